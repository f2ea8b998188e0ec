// Photoabsorption by nuclei and nucleons, component by component, against
// measured and published values; and muon pairs made by photons on lead.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nucleus_fixture.h"
#include "records/blnkcm.h"
#include "records/cmphnu.h"
#include "records/isotop.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "runtime/workarea.h"
#include "xsection/photonuclear.h"

namespace {

using namespace zqora;

struct Photonuclear : xstest::NucleusTest {
  void SetUp() override {
    NucleusTest::SetUp();
    PHNCCM = Phnccm{};
    GDRDCM = Gdrdcm{};
  }
};

// Simpson's rule of f over [a, b] in n (even) steps.
template <class F>
double simpson(F f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return s * h / 3.0;
}

TEST_F(Photonuclear, LeadGiantResonanceAndTheSumRule) {
  // 208Pb at 13.5 MeV: its evaluated set (640 mb at 13.43 MeV) less a small
  // quasi-deuteron part.
  const double peak = xtgnuc(0.0135, 208, 82);
  EXPECT_NEAR(peak, 640.0, 64.0);
  EXPECT_EQ(GDRDCM.igdrmt, -1);
  EXPECT_DOUBLE_EQ(GDRDCM.fgdrpk[1], 13.43);
  // 207Pb has no set of its own: the systematics, about 390 mb at 13.7 MeV.
  xtgnuc(0.0137, 207, 82);
  EXPECT_EQ(GDRDCM.igdrmt, 0);
  EXPECT_NEAR(GDRDCM.fgdrxp[1], 390.0, 10.0);
  EXPECT_NEAR(GDRDCM.fgdrpk[1], 13.7, 0.1);

  // Integrated from the neutron separation energy (7.37 MeV) to 40 MeV:
  // 1.1 to 1.5 times the Thomas-Reiche-Kuhn sum 60 NZ/A (measured
  // photoabsorption of lead: 1.2 to 1.3).
  const double trk = 60.0 * 126.0 * 82.0 / 208.0;
  const double integral = simpson([](double e) { return xtgnuc(0.001 * e, 208, 82); }, 7.37, 40.0, 2000);
  const double ratio = integral / trk;
  EXPECT_GT(ratio, 1.1);
  EXPECT_LT(ratio, 1.5);
  RecordProperty("pb208_trk_ratio", std::to_string(ratio));
}

TEST_F(Photonuclear, DeuteronDeltaAndFreeProton) {
  // Deuteron at 4.4 MeV: photodisintegration only (its Gaussian term adds
  // about 0.0006 mb).
  EXPECT_NEAR(xtgnuc(0.0044, 2, 1), 2.349, 0.001);
  EXPECT_EQ(PHNCCM.sgdrtt, 0.0);
  // Delta region: 0.36 mb per nucleon near 330 MeV.
  EXPECT_NEAR(gdelta(330.0, 27, 13) / 27.0, 0.36, 0.01);
  // Free proton at 200 GeV: the measured gamma-p total, about 0.117 mb.
  EXPECT_NEAR(xtgnuc(200.0, 1, 1), 0.117, 0.002);
  // The free-proton table holds its Delta maximum at node 20 (0.3206 GeV)
  // and joins the high-energy form at 4.5 GeV.
  const double e20 = std::exp(std::log(0.155) + 19 * 0.03825871211709027);
  EXPECT_NEAR(sggmpn(e20, 1), 525.53, 1e-6);
  EXPECT_LT(sggmpn(e20 * 1.02, 1), 525.53);
  EXPECT_LT(sggmpn(e20 / 1.02, 1), 525.53);
  const double l = std::log(4.5);
  EXPECT_NEAR(sggmpn(4.5 - 1e-9, 1), 147 - 17 * l + 2.2 * l * l, 1e-6);
}

TEST_F(Photonuclear, EdgeCases) {
  // Free nucleons: nothing below 60 MeV; between 60 and 600 MeV 0.001 times
  // the free-nucleon value, which is 0 up to 0.155 GeV.
  for (int z : {0, 1}) {
    EXPECT_EQ(xtgnuc(0.059, 1, z), 0.0);
    EXPECT_EQ(xtgnuc(0.150, 1, z), 0.0);
    EXPECT_DOUBLE_EQ(xtgnuc(0.3, 1, z), 0.001 * sggmpn(0.3, 2 - z));
  }
  // A heavy nucleus at 500 MeV: the GDR tail (less the quasi-deuteron part,
  // which exceeds it on lead) and the quasi-deuteron part, Delta = A x
  // 0.2121 mb, the high-energy part with shadowing.
  xtgnuc(0.5, 208, 82);
  EXPECT_EQ(PHNCCM.sgdrtt, 0.0);
  EXPECT_NEAR(PHNCCM.squade, quadeu(500.0, 208, 82), 1e-12);
  EXPECT_GT(PHNCCM.squade, 1.0);
  EXPECT_NEAR(PHNCCM.sgdelt, 208 * 0.2121, 1e-9);
  EXPECT_NEAR(PHNCCM.sgamhg, gamhig(500.0, 208, 82), 1e-12);
  EXPECT_LT(PHNCCM.sgamhg, 82 * 0.042661 + 126 * 0.039078);  // shadowed
  EXPECT_GT(PHNCCM.sgamhg, 0.0);
  // At 600 MeV no GDR or QD, the Delta part still counts.
  xtgnuc(0.6, 208, 82);
  EXPECT_EQ(PHNCCM.sgdrtt, 0.0);
  EXPECT_EQ(PHNCCM.squade, 0.0);
  EXPECT_NEAR(PHNCCM.sgdelt, 208 * 0.1022, 1e-9);
  // All four weights 0: nothing.
  PHNCCM.wgdrtt = PHNCCM.wquade = PHNCCM.wgdelt = PHNCCM.wgamhg = 0.0;
  for (double e : {0.0135, 0.3, 0.6, 50.0}) EXPECT_EQ(xtgnuc(e, 56, 26), 0.0) << e;
  // A = 0: no quasi-deuteron; Delta and high energy summed over the
  // natural isotopes by abundance.
  EXPECT_EQ(quadeu(50.0, 0, 26), 0.0);
  double delta = 0.0, high = 0.0;
  for (int k = ISOTOP.isondx(1, 26); k <= ISOTOP.isondx(2, 26); ++k) {
    delta += ISOTOP.abuiso[k] * ISOTOP.isomnm[k] * gdelta(330.0, 1, 26);
    high += ISOTOP.abuiso[k] * gamhig(2000.0, ISOTOP.isomnm[k], 26);
  }
  EXPECT_NEAR(gdelta(330.0, 0, 26), delta, 1e-12);
  EXPECT_NEAR(gamhig(2000.0, 0, 26), high, 1e-12);
  // No shadowing at zero energy.
  for (double a : {1.0, 12.0, 208.0}) EXPECT_EQ(shadow(a, 0.0), 1.0);
  // Z = 0 is only the neutron.
  zqtest::expect_abort([] { xtgnuc(0.1, 2, 0); }, "XTGNUC", "Z=0,A!=1");
  // The threshold factor: 0 at the threshold, 1 from threshold + delta on.
  const double ethr = 0.00737, eth0 = 0.007, d = std::min(std::max(0.5 * ethr, 0.005 / std::cbrt(208.0)), 2 * (ethr - eth0));
  EXPECT_EQ(xtgthr(ethr, ethr, eth0, 208), 0.0);
  EXPECT_NEAR(xtgthr(ethr + 0.5 * d, ethr, eth0, 208), 0.75, 1e-12);
  EXPECT_EQ(xtgthr(ethr + d, ethr, eth0, 208), 1.0);
  // A virtual photon: the shadowed form keeps the unshadowed sum.
  const double s = sganuc(1.0, 56, 26, 1);
  EXPECT_NEAR(CMPHNU.sgphub, 26 * sggmpn(1.0, 1) + 30 * sggmpn(1.0, 2), 1e-9);
  EXPECT_LT(s, CMPHNU.sgphub);
  EXPECT_EQ(sganuc(1.0, 56, 26, 0), CMPHNU.sgphub);
}

// A nucleus with its own tabulated cross section: read inside its range
// (less the quasi-deuteron part when the table holds it), 0 outside with
// the table's index reported.
TEST_F(Photonuclear, TabulatedGiantResonance) {
  blnk_reset(1000);
  const int k = natural(208, 82);
  ASSERT_GT(k, 0);
  GDRDCM.ngdrpn[k] = 5;
  GDRDCM.egdrth[k] = 10.0;
  GDRDCM.igdrpn[k] = 101;
  for (int i = 0; i < 5; ++i) BLNKCM.siggtt(101 + i) = static_cast<float>(100.0 * (i + 1));
  EXPECT_NEAR(gdrtot(10.3, 208, 82), 250.0, 1e-4);
  EXPECT_EQ(GDRDCM.igdrmt, k);
  EXPECT_EQ(gdrtot(12.0, 208, 82), 0.0);
  EXPECT_EQ(GDRDCM.igdrmt, 100000 + k);
  GDRDCM.ltgdrt = true;
  EXPECT_NEAR(gdrtot(10.3, 208, 82), 250.0 - quadeu(10.3, 208, 82), 1e-4);
}

// --- Muon pairs ----------------------------------------------------------------

TEST_F(Photonuclear, MuonPairsOnLeadRiseBelowTheirAsymptote) {
  double last = 0.0;
  for (double e : {1.0, 10.0, 100.0, 1000.0}) {
    const double s = xgphmu(e, 208, 82);
    EXPECT_GT(s, last) << e;
    // Complete screening with the nuclear form factor: 28/9 alpha r_mu^2 Z^2 ln W = 2.2 mb.
    EXPECT_LT(s, 2.2) << e;
    last = s;
    RecordProperty("mumu_pb208_" + std::to_string(static_cast<int>(e)) + "GeV_mb", std::to_string(s));
    // The grid of the last evaluation: non-decreasing, ending at the value.
    const Phmpcm& m = PHMPCM;
    for (int i = 1; i <= 10000; ++i) ASSERT_GE(m.cmphmp[i], m.cmphmp[i - 1]) << i;
    EXPECT_EQ(m.cmphmp[10000], s);
    EXPECT_EQ(RESNUC.ibtar, 208);
    EXPECT_EQ(RESNUC.ichtar, 82);
  }
  EXPECT_GT(last, 1.0);
}

TEST_F(Photonuclear, MuonPairThresholdsAndLimits) {
  // Lead material: nothing below M + 2 m_mu + 10 MeV of invariant mass
  // (0.2214 GeV of photon energy on 208Pb), something above.
  double s = 1.0;
  sgmupr(0.22, xstest::kLead, s);
  EXPECT_EQ(s, 0.0);
  sgmupr(1.0, xstest::kLead, s);
  EXPECT_GT(s, 0.0);
  // The kinematic limits without warnings for a negative mode, with them
  // for a positive one; the rejection either way.
  double egamin = 0, cthmax = 0, pmin = 0, pmax = 0;
  int irej = 0;
  klphmu(egamin, cthmax, pmin, pmax, 0.1, 0.5, 1.0, 193.7, 193.7, -1111, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(cap.err().find("Warning"), std::string::npos);
  klphmu(egamin, cthmax, pmin, pmax, 0.1, 0.5, 1.0, 193.7, 193.7, 1111, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_NE(cap.err().find("Warning: x < m/k !!!"), std::string::npos);
  // At 10 TeV and above the small-angle minimum transfer.
  double tmin = 0, tmax = 0, uu = 0;
  const double x = 0.3, th = std::acos(std::cos(1e-6)), k = 2e4;
  const double l = (th * x * k / 0.105658389) * (th * x * k / 0.105658389);
  tbphmu(tmin, tmax, uu, k, x, std::cos(th), 193.7, 193.7, irej);
  ASSERT_EQ(irej, 0);
  const double q = (1 + l) * 0.011163695166075321 / (2 * k * x * (1 - x));
  EXPECT_NEAR(tmin, q * q, 1e-12 * q * q);
  // No muon of vanishing energy fraction.
  EXPECT_EQ(s2phmu(10.0, 1e-31, 0.001, 193.7, 208, 82, 10), 0.0);
}

TEST_F(Photonuclear, TooManyNuclidesForTheMuonPairSum) {
  // A compound of 28 tin slots: 280 nuclides.
  std::initializer_list<int> tin = {22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
                                    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};
  std::initializer_list<double> rho = {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25,
                                       0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25,
                                       0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25};
  compound(30, tin, rho, 100);
  double s = 0.0;
  zqtest::expect_abort([&] { sgmupr(1.0, 30, s); }, "SGMUPR", "TOO MANY NUCLIDES");
}

}  // namespace
