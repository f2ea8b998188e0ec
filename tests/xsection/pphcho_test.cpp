// Photonuclear macroscopic cross sections of materials from their isotopes,
// the component switches of PHOTONUC, the thresholds, and the choice of the
// target isotope.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "nucleus_fixture.h"
#include "emf/shower.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "xsection/photonuclear.h"

namespace {

using namespace zqora;

constexpr double kNA = 0.00060221367;

struct PhotonTargets : xstest::NucleusTest {
  void SetUp() override {
    NucleusTest::SetUp();
    PHNCCM = Phnccm{};
    GDRDCM = Gdrdcm{};
    RESNUC = Resnuc{};
  }
  static double sigma(double e, int m) {
    double s = -1.0;
    pphcho(e, m, s, false);
    return s;
  }
  // Sum over the natural isotopes of element material m at ratio mol/cm3,
  // above every threshold.
  static double natural_sum(double e, int z, double ratio) {
    double s = 0.0;
    for (int k = ISOTOP.isondx(1, z); k <= ISOTOP.isondx(2, z); ++k)
      s += xtgnuc(e, ISOTOP.isomnm[k], z) * ISOTOP.abuiso[k] * ratio;
    return s * kNA;
  }
};

TEST_F(PhotonTargets, ComponentSwitchesFollowThePhotonucDigits) {
  struct Case {
    int ifphnc;
    double gdr, qd, delta, high;
  } cases[] = {{1010, 1, 0, 1, 0}, {0, 1, 1, 1, 1}, {-5, 1, 1, 1, 1}, {1111, 1, 1, 1, 1}, {101, 0, 1, 0, 1}};
  for (const Case& c : cases) {
    PHNCCM.ifphnc[xstest::kLead] = c.ifphnc;
    sigma(0.3, xstest::kLead);
    EXPECT_EQ(PHNCCM.wgdrtt, c.gdr) << c.ifphnc;
    EXPECT_EQ(PHNCCM.wquade, c.qd) << c.ifphnc;
    EXPECT_EQ(PHNCCM.wgdelt, c.delta) << c.ifphnc;
    EXPECT_EQ(PHNCCM.wgamhg, c.high) << c.ifphnc;
  }
  // With the quasi-deuteron part switched off lead's cross section at
  // 100 MeV (quasi-deuteron region) is far smaller.
  PHNCCM.ifphnc[xstest::kLead] = 1111;
  const double all = sigma(0.1, xstest::kLead);
  PHNCCM.ifphnc[xstest::kLead] = 1011;
  EXPECT_LT(sigma(0.1, xstest::kLead), 0.5 * all);
}

TEST_F(PhotonTargets, FreeProtonHasNoContributionUpToThePionThreshold) {
  const int m = xstest::kHydrogen;
  ZQXMAT.mssnum[m] = 1;
  ZQXMAT.msindx[m] = natural(1, 1);
  const double mp = 0.93827231, mpi = PAPROP.am[23] + 1e-4;
  const double eth = mpi * (2 * mp + mpi) / (2 * mp);
  EXPECT_EQ(sigma(eth * (1 - 1e-9), m), 0.0);
  EXPECT_EQ(sigma(eth, m), 0.0);
  const double e = eth * 1.5;
  const double above = sigma(e, m);
  EXPECT_GT(above, 0.0);
  // Within twice the threshold the threshold factor (here 1) applies.
  EXPECT_LE(above, xtgnuc(e, 1, 1) * ZQXMAT.rho[m] / ZQXMAT.amss[m] * kNA * (1 + 1e-12));
}

TEST_F(PhotonTargets, NothingAtOrBelowANucleusThreshold) {
  // 208Pb as a single isotope: its tabulated photon threshold (the neutron
  // separation, 7.37 MeV) plus the margin of 2e-5 GeV.
  const int m = xstest::kLead;
  ZQXMAT.mssnum[m] = 208;
  ZQXMAT.msindx[m] = natural(208, 82);
  int slot = 0;
  exmsaz(208, 82, true, slot);
  const double eth = std::max(0.0, ISOTOP.thrnci(0, 208, slot)) + 2e-5;
  EXPECT_NEAR(eth, 0.00737, 0.0001);
  EXPECT_EQ(sigma(eth, m), 0.0);
  EXPECT_GT(sigma(eth * 1.01, m), 0.0);
  // At the giant-resonance peak the full cross section of 208Pb.
  EXPECT_DOUBLE_EQ(sigma(0.0135, m), xtgnuc(0.0135, 208, 82) * ZQXMAT.rho[m] / ZQXMAT.amss[m] * kNA);
}

TEST_F(PhotonTargets, WaterSumsEveryNaturalIsotopeByAbundanceAndPartialDensity) {
  const int water = 30;
  compound(water, {xstest::kHydrogen, xstest::kOxygen}, {0.111894, 0.888106});
  const double e = 0.3;
  const double expected = natural_sum(e, 1, 0.111894 / ZQXMAT.amss[xstest::kHydrogen]) +
                          natural_sum(e, 8, 0.888106 / ZQXMAT.amss[xstest::kOxygen]);
  EXPECT_NEAR(sigma(e, water), expected, 1e-12 * expected);
  // The choice reaches only the natural isotopes of hydrogen and oxygen.
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) {
    double s = 0.0;
    pphcho(e, water, s, true);
    ++seen[RESNUC.ichtar * 1000 + RESNUC.ibtar];
    EXPECT_EQ(ISOTOP.isomnm[NCSFTA.icriso[1]], RESNUC.ibtar);
  }
  for (const auto& [key, n] : seen) EXPECT_TRUE(key == 1001 || key == 1002 || (key >= 8016 && key <= 8018)) << key;
  EXPECT_GT(seen[1001], 0);
  EXPECT_GT(seen[8016], 0);
}

TEST_F(PhotonTargets, WithoutTheChoiceNoRandomNumberIsDrawn) {
  RESNUC.ibtar = 77;
  RESNUC.ichtar = 33;
  NCSFTA.icriso[1] = 5;
  const double scripted[] = {0.25};
  zqrndm_script(scripted);
  EXPECT_GT(sigma(0.0135, xstest::kLead), 0.0);
  EXPECT_EQ(zqrndm_script_left(), 1);
  EXPECT_EQ(RESNUC.ibtar, 77);
  EXPECT_EQ(RESNUC.ichtar, 33);
  EXPECT_EQ(NCSFTA.icriso[1], 5);
  EXPECT_EQ(zqrndm(), 0.25);
}

TEST_F(PhotonTargets, TargetChosenInProportionToItsContribution) {
  const int m = xstest::kLead;
  const double e = 0.0135;
  double total = 0.0;
  std::map<int, double> share;
  for (int k = ISOTOP.isondx(1, 82); k <= ISOTOP.isondx(2, 82); ++k) {
    share[ISOTOP.isomnm[k]] = xtgnuc(e, ISOTOP.isomnm[k], 82) * ISOTOP.abuiso[k];
    total += share[ISOTOP.isomnm[k]];
  }
  const int n = 40000;
  std::map<int, int> count;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    pphcho(e, m, s, true);
    ++count[RESNUC.ibtar];
    EXPECT_EQ(RESNUC.ichtar, 82);
  }
  double chi2 = 0.0;
  for (const auto& [a, w] : share) {
    const double expected = n * w / total;
    chi2 += (count[a] - expected) * (count[a] - expected) / expected;
  }
  EXPECT_LT(chi2, 16.3);  // 3 degrees of freedom, 0.1 %
  // After the choice the components left in PHNCCM are the chosen target's.
  double s = 0.0;
  pphcho(e, m, s, true);
  const double left = PHNCCM.sgamtt;
  EXPECT_DOUBLE_EQ(left, xtgnuc(e, RESNUC.ibtar, 82));
}

TEST_F(PhotonTargets, ShowerEntryReturnsTheBiasingOfPhotons) {
  PAPROP.biasin[7] = -0.3;
  ZQXMAT.libsnm[xstest::kLead] = true;
  double s = 0.0, b = 0.0;
  bool l = false;
  pphemf(0.0135, xstest::kLead, s, false, b, l);
  EXPECT_DOUBLE_EQ(b, 0.3);
  EXPECT_TRUE(l);
  EXPECT_DOUBLE_EQ(s, sigma(0.0135, xstest::kLead));
}

}  // namespace
