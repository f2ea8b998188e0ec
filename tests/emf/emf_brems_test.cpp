// Bremsstrahlung of electrons and positrons: the data file and its reader,
// the radiative stopping power of water and lead against reference values,
// the sampling tables, the sampled photon spectrum and the LPM suppression.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "emf/brems.h"
#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "library_files.h"
#include "photon_media.h"
#include "records/emfbrm.h"
#include "records/rslbrm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "transport/mulhad.h"
#include "support/python.h"

namespace {

using namespace zqora;
using emftest::kMe;

constexpr int kWaterMedium = 1, kLeadMedium = 2;

// Water (medium 1) and lead (medium 2) with their real stopping powers and
// medium constants; beam (GeV), e+/e- kinetic and photon production cuts
// (GeV). The spectrum functions work on the medium built last (lead), or
// on water alone.
struct Brems : emftest::EmfTables {
  void media(double beam, double ecut, double pcut, bool water_only = false) {
    if (water_only) {
      regions_with_stopping({{26, 26}});
    } else {
      regions_with_stopping({{26, 26}, {17, 17}});
    }
    // The atom densities and fractions of water from its two components,
    // as the compound card leaves them.
    ZQXMAT.aocmbm[26] = ZQXCMP.aocmbc[1] + ZQXCMP.aocmbc[2];
    ZQXCMP.sumacn[1] = ZQXCMP.aocmbc[1] / ZQXMAT.aocmbm[26];
    ZQXCMP.sumacn[2] = 1.0;
    ZQXMAT.amssem[26] = ZQXMAT.amss[26];
    BEAMCM.pbmmax = beam;
    for (int m : {17, 26}) {
      EMFSWT.t0emfp[m] = ecut;
      EMFSWT.p0emfp[m] = pcut;
    }
    emfmnb();
    mcs_setup_reset();
    mulini();
    emfstp();
  }
  // The spectrum of medium m prepared for an electron of total energy e.
  static void prepare(int m, double e, bool positron = false) {
    CMPEMF.mdpmf = m;
    CMPEMF.lposit = positron;
    (void)bremdt(e, 0.5 * (e - kMe));
  }
};

TEST_F(Brems, WaterStoppingPowerAt10MeV) {
  // No delta ray (5 MeV cut) and no photon (10 MeV cut) below 10 MeV: the
  // restricted stopping power is the whole of it.
  media(0.02, 0.005, 0.01, true);
  const double e = 10.0 + kMe;
  EXPECT_NEAR(ededxt(std::log(10.0), kWaterMedium), 2.151, 0.05 * 2.151);
  CMPEMF.mdpmf = kWaterMedium;
  EXPECT_NEAR(brdedx(-1, e), 0.1832, 0.10 * 0.1832);
  // Positrons radiate less than electrons at 10 MeV in water.
  const double pos = brdedx(1, e);
  EXPECT_LT(pos, brdedx(-1, e));
  EXPECT_GT(pos, 0.85 * brdedx(-1, e));
}

// The radiative stopping power of electrons in water (MeV cm2/g) against
// the standard tables (ICRU Report 37), with a photon cut at the kinetic
// energy so that every photon counts.
TEST_F(Brems, WaterRadiativeStoppingPowerAt1MeVFollowsTheStandardTables) {
  media(0.02, 0.0005, 0.001, true);
  CMPEMF.mdpmf = kWaterMedium;
  EXPECT_NEAR(brdedx(-1, 1.0 + kMe), 0.01275, 0.03 * 0.01275);
}

TEST_F(Brems, WaterRadiativeStoppingPowerAt10MeVFollowsTheStandardTables) {
  media(0.02, 0.005, 0.01, true);
  CMPEMF.mdpmf = kWaterMedium;
  EXPECT_NEAR(brdedx(-1, 10.0 + kMe), 0.1811, 0.03 * 0.1811);
}

TEST_F(Brems, RadiativeLossPerUnitEnergyIsTheInverseRadiationLength) {
  const double e = 1000.0 + kMe;
  for (const auto& [m, x0, rho] : {std::tuple{kWaterMedium, 36.08, 1.0}, std::tuple{kLeadMedium, 6.37, 11.35}}) {
    media(1.5, 0.001, 1.5, m == kWaterMedium);
    CMPEMF.mdpmf = m;
    EXPECT_NEAR(brdedx(-1, e) / rho / e, 1.0 / x0, 0.03 / x0) << m;
    // Above the cut no photon is made.
    EXPECT_EQ(bremsg(-1, e), 0.0);
  }
}

// Every block total of the work-area tables is the sum of its bins; the
// layout of the blocks kept fits the pointers of each particle.
TEST_F(Brems, BlockTotalsAreTheSumsOfTheirBins) {
  media(2.0, 0.0001, 0.0001);
  const Emfbrm& b = EMFBRM;
  for (int m : {kWaterMedium, kLeadMedium}) {
    ASSERT_TRUE(b.lnwbrm[m]);
    for (int il = 1; il <= 2; ++il) {
      const int top = b.ind1br(il, m) - b.ind0br(il, m);
      int blocks = 0;
      for (int n = 1; b.indsum[n + 1] <= top; ++n) {
        const int i0 = b.ind0br(il, m) + b.indsum[n];
        double sum = 0.0;
        for (int ik = 1; ik <= n; ++ik) {
          const double bin = BLNKCM.gmstor(i0 + 1 + ik);
          ASSERT_GE(bin, 0.0) << m << " " << il << " " << n << " " << ik;
          sum += bin;
        }
        ASSERT_NEAR(BLNKCM.gmstor(i0 + 1), sum, 1e-12 * sum) << m << " " << il << " " << n;
        ++blocks;
      }
      EXPECT_GT(blocks, 40) << m;
    }
  }
  EXPECT_LE(2 * b.jnd1br(2, kLeadMedium), ADDRCM.kblnkl);
  // The per-cm cross section of the tables agrees with the integral at a node.
  const int n = 30, m = kLeadMedium;
  const double t = (b.thbrem[m] - kMe) / b.aktild[n];
  CMPEMF.mdpmf = m;
  EXPECT_NEAR(BLNKCM.gmstor(b.ind0br(1, m) + b.indsum[n] + 1), bremsg(-1, t + kMe), 1e-3 * bremsg(-1, t + kMe));
}

// The electron of kinetic energy t (MeV) along z on the stack.
void electron(double t, int charge = -1) {
  Emfstk& s = EMFSTK;
  s.npemf = 1;
  s.etemf[1] = t + kMe;
  s.pmemf[1] = std::sqrt(t * (t + 2.0 * kMe));
  s.uemf[1] = 0.0, s.vemf[1] = 0.0, s.wemf[1] = 1.0;
  s.ichemf[1] = charge;
  s.lloemf[1] = 2;
  s.wtemf[1] = 1.0;
  s.iremf[1] = 4;
  EMFAUX.eke = t;
  EMFAUX.elke = std::log(t);
}

TEST_F(Brems, SampledPhotonSpectrumFollowsTheTables) {
  media(2.0, 0.0001, 0.0001);
  zq64in(4711, 815, 0, 0);
  const int m = kLeadMedium;
  const double kc = EMFTHR.ephmin[m];
  for (double t : {1.0, 10.0, 1000.0}) {
    constexpr int kBins = 10, kSamples = 20000;
    std::vector<double> counts(kBins, 0.0), expected(kBins, 0.0);
    const double lr = std::log(t / kc) / kBins;
    prepare(m, t + kMe);
    for (int i = 0; i < kBins; ++i) expected[i] = bremrm(t + kMe, kc * std::exp(i * lr), kc * std::exp((i + 1) * lr));
    for (int k = 0; k < kSamples; ++k) {
      electron(t);
      bremnw(m);
      const Emfstk& s = EMFSTK;
      ASSERT_EQ(s.npemf, 2);
      const int photon = s.ichemf[2] == 0 ? 2 : 1, charged = 3 - photon;
      const double esg = s.etemf[photon];
      ASSERT_GE(esg, kc * (1.0 - 1e-12)) << t;
      ASSERT_LE(esg, t) << t;
      ASSERT_NEAR(esg + s.etemf[charged], t + kMe, 1e-9 * t);
      ASSERT_EQ(s.wemf[charged], 1.0);
      // The lower energy is on top.
      ASSERT_LE(s.etemf[2], s.etemf[1]);
      const int bin = std::min(kBins - 1, static_cast<int>(std::log(esg / kc) / lr));
      counts[bin] += 1.0;
    }
    const emftest::ChiSquare c(counts, expected);
    EXPECT_LT(c.chi2, c.bound) << "T = " << t;
  }
}

TEST_F(Brems, VanishingCrossSectionsAndStackStops) {
  media(0.1, 0.0001, 0.001);
  // Below the photon cut: a photon of zero energy and the two warning lines.
  electron(0.5e-3);
  bremnw(kLeadMedium);
  EXPECT_EQ(EMFSTK.npemf, 2);
  EXPECT_EQ(EMFSTK.etemf[2], 0.0);
  EXPECT_EQ(EMFSTK.etemf[1], 0.5e-3 + kMe);
  EXPECT_EQ(EMFSTK.lloemf[1], 2);
  EXPECT_NE(out().find(" ***          bremsstrahlung when cross section is zero ***"), std::string::npos);
  // A full stack stops with status 1.
  electron(5.0);
  EMFSTK.npemf = 100;
  try {
    bremnw(kLeadMedium);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(out().find(" EMF stack too small! Stop in Bremnw"), std::string::npos);
  EMFBRM.lnwbrm[kLeadMedium] = false;
  zqtest::expect_abort([] { bremnw(kLeadMedium); }, "BREMNW", "OLD PEGS/PEMF DATA NO LONGER SUPPORTED");
}

TEST_F(Brems, TablesBeyondTheGridOrTheScratchSpaceAbort) {
  // 160 table energies above a 10 keV photon cut reach 4e13 GeV; about 113
  // fit the scratch tables of both particles (up to some 1e8 GeV).
  zqtest::expect_abort([this] { media(1e15, 0.0001, 0.00001, true); }, "BRMFIN", "MAX. BREMSS ENERGY EXCEEDED");
  zqtest::expect_abort([this] { media(1e9, 0.0001, 0.00001, true); }, "BRMFIN", "TOO MANY BREMSS. ENTRIES");
}

TEST_F(Brems, LpmEffectSuppressesSoftPhotonsOfTeVElectronsInLead) {
  media(2000.0, 1.0, 1.0);
  const double e = 1e6 + kMe;
  auto ratio = [&](double k) {
    prepare(kLeadMedium, e);
    const double suppressed = bremft(k), factor = fcmig1(e, k) * fcmig2(e, k);
    CMPEMF.lmigd1 = CMPEMF.lmigd2 = false;
    prepare(kLeadMedium, e);
    const double bh = bremft(k);
    CMPEMF.lmigd1 = CMPEMF.lmigd2 = true;
    EXPECT_NEAR(suppressed / bh, factor, 1e-9 * factor) << k;
    return suppressed / bh;
  };
  EXPECT_LT(ratio(1e3), 0.5);
  EXPECT_LT(ratio(1e1), ratio(1e3));
  EXPECT_GT(ratio(5e5), 0.95);
  // The tables of the medium carry the suppression: fewer photons above
  // 1 GeV than the unsuppressed spectrum gives.
  CMPEMF.mdpmf = kLeadMedium;
  const double with = bremsg(-1, e);
  CMPEMF.lmigd1 = CMPEMF.lmigd2 = false;
  const double without = bremsg(-1, e);
  CMPEMF.lmigd1 = CMPEMF.lmigd2 = true;
  EXPECT_LT(with, 0.97 * without);
}

// The suppression the spectra use is the product of the two factors, bit
// for bit, from the fully suppressed to the free region, in both media and
// with the switches off.
TEST_F(Brems, SuppressionIsTheProductOfBothFactors) {
  media(2000.0, 1.0, 1.0);
  for (int m : {kWaterMedium, kLeadMedium}) {
    CMPEMF.mdpmf = m;
    for (bool on : {true, false}) {
      CMPEMF.lmigd1 = CMPEMF.lmigd2 = on;
      for (double e : {2.0, 30.0, 1e3, 1e5, 1e6 + kMe}) {
        for (double x = 1e-7; x < 1.0; x *= 1.7) {
          const double k = x * (e - kMe);
          EXPECT_EQ(fcmig(e, k), fcmig1(e, k) * fcmig2(e, k)) << m << " " << e << " " << k;
        }
      }
    }
  }
  CMPEMF.lmigd1 = CMPEMF.lmigd2 = true;
}

// Electrons and positrons share an integral only where their spectra are
// the same: at 3 GeV in water the data of both charges coincide, at 10 MeV
// they do not. Each value is the one computed afresh for that charge alone.
TEST_F(Brems, ChargesShareIntegralsOnlyOfTheSameSpectrum) {
  media(5.0, 0.001, 0.001, true);
  CMPEMF.mdpmf = kWaterMedium;
  for (double t : {3000.0, 10.0}) {
    const double e = t + kMe;
    const double ele = bremsg(-1, e), pos = bremsg(1, e), ele_loss = brdedx(-1, e), pos_loss = brdedx(1, e);
    bremdt_forget();
    EXPECT_EQ(bremsg(1, e), pos) << t;
    bremdt_forget();
    EXPECT_EQ(brdedx(1, e), pos_loss) << t;
    bremdt_forget();
    EXPECT_EQ(bremsg(-1, e), ele) << t;
    if (t < 100.0) {
      EXPECT_NE(pos, ele);
      EXPECT_NE(pos_loss, ele_loss);
    } else {
      EXPECT_EQ(pos, ele);
    }
  }
}

// The integral of one charge takes the photon points of the other charge's
// integral over the same limits at the same energy, in the same medium,
// while its subdivision follows the same path. Each value is the one
// computed afresh for that charge alone: after the other charge at the
// same energy (either charge first), after the other charge at another
// energy (the loss integrals of every energy share their limits) and after
// the other charge in the other medium.
TEST_F(Brems, IntegralsAfterTheOtherChargeAreTheFreshOnes) {
  media(2000.0, 0.001, 0.001);
  auto integral = [](int m, int iq, double e, bool loss) {
    CMPEMF.mdpmf = m;
    return loss ? brdedx(iq, e) : bremsg(iq, e);
  };
  auto fresh = [&](int m, int iq, double e, bool loss) {
    bremdt_forget();
    return integral(m, iq, e, loss);
  };
  struct Case {
    int m;
    double t, other_t;  // kinetic energies (MeV) of the integral and of the other charge's
    int other_m;
  };
  for (const Case c : {Case{kLeadMedium, 3.0, 3.0, kLeadMedium}, {kLeadMedium, 30.0, 30.0, kLeadMedium},
                       {kLeadMedium, 30.0, 31.0, kLeadMedium}, {kLeadMedium, 30.0, 30.0, kWaterMedium}}) {
    const double e = c.t + kMe, other_e = c.other_t + kMe;
    for (int iq : {-1, 1}) {
      for (bool loss : {true, false}) {
        const double expected = fresh(c.m, iq, e, loss);
        bremdt_forget();
        (void)integral(c.other_m, -iq, other_e, loss);
        EXPECT_EQ(integral(c.m, iq, e, loss), expected) << c.m << " " << c.t << " " << c.other_t << " " << iq;
      }
    }
  }
  // The two charges' spectra differ at these energies: the integrals ran.
  EXPECT_NE(fresh(kLeadMedium, 1, 30.0 + kMe, false), fresh(kLeadMedium, -1, 30.0 + kMe, false));
}

// --- The data file and its reader --------------------------------------------

// A file of the committed layout with the given element blocks (tables of
// zeros except chi(1, 1) = Z); switches and sizes as given.
void bremss_file(const std::vector<int>& zs, int lbrslf = 1, int lpored = 1, int nktl = 17) {
  emftest::RecordFile f;
  f.add(emftest::Rec().i4(lbrslf).i4(lpored).i4(nktl).i4(140).i4(1).i4(-3).i4(10));
  emftest::Rec g;
  for (int i = 0; i < 17; ++i) g.r4(static_cast<float>(i) / 16.0f);
  f.add(g);
  for (int z : zs) {
    f.add(emftest::Rec().i4(1).i4(z));
    for (int l = 0; l < 2; ++l) {
      emftest::Rec t;
      for (int k = 0; k < 17 * 140; ++k) t.r4(k == 0 ? static_cast<float>(z) + 0.1f * l : 0.0f);
      f.add(t);
    }
  }
  f.save("brems_fin.bin");
}

std::vector<int> all_elements() {
  std::vector<int> z;
  for (int k = 1; k <= 100; ++k) z.push_back(k);
  return z;
}

struct BremssFile : emftest::EmfSetup {
  // bersel's stop: its status (-1 when it returns) and text in `text`.
  std::string text;
  int stop_status() {
    try {
      bersel();
    } catch (const RunStopped& s) {
      text = s.text();
      return s.status();
    }
    return -1;
  }
};

TEST_F(BremssFile, ReaderTakesTheFirstHundredDistinctElements) {
  std::vector<int> z = all_elements();
  z.push_back(26);  // a 101st block, after the last distinct element
  bremss_file(z);
  bersel();
  const Rslbrm& b = RSLBRM;
  EXPECT_EQ(b.emrb0, 0.001);
  EXPECT_NEAR(b.emrb0 * std::pow(b.emrbrt, 139), 0.001 * std::pow(10.0, 13.9), 1e-9 * std::pow(10.0, 10.9));
  EXPECT_EQ(b.bktild[17], 1.0);
  EXPECT_EQ(b.indchi[100], 100);
  // An element's values are rounded to six digits once it is taken into a
  // medium; a second call leaves them.
  bersel_element(82);
  bersel_element(82);
  EXPECT_EQ(RSLBRM.chitab(1, 1, 1, 82), 82.0);
  EXPECT_EQ(RSLBRM.chitab(1, 1, 2, 82), 82.1);
  EXPECT_EQ(RSLBRM.chitab(2, 1, 1, 82), 0.0);
}

TEST_F(BremssFile, BadFilesStop) {
  // The contents of "brems_bas.bin" under the name of "brems_fin.bin".
  bremss_file(all_elements(), 1, 0);
  EXPECT_EQ(stop_status(), 1);
  EXPECT_EQ(text, "LPORED");
  bremss_file(all_elements(), 1, 1, 16);
  EXPECT_EQ(stop_status(), 1);
  EXPECT_EQ(text, "NKTL");
  // Element 26 twice among the first hundred blocks, 100 missing but later.
  std::vector<int> z = all_elements();
  z[99] = 26;
  z.push_back(100);
  bremss_file(z);
  EXPECT_EQ(stop_status(), 1);
  EXPECT_NE(out().find(" *** Not all element data on (bremms) file ***"), std::string::npos);
  // A file cut short in a table record.
  bremss_file({1, 2});
  {
    std::string bytes = zqtest::slurp("brems_fin.bin");
    std::ofstream("brems_fin.bin", std::ios::binary) << bytes.substr(0, bytes.size() - 100);
  }
  EXPECT_EQ(stop_status(), 1);
  EXPECT_NE(out().find(" *** End of (bremss) file or read error on unit 1 ***"), std::string::npos);
  std::remove("brems_fin.bin");
  CMPEMF.lbrslf = false;  // "brems_egs.bin" is not in the library
  zqtest::expect_abort([] { bersel(); }, "BERSEL", "BREMSS FILE NOT FOUND");
}

// The committed data file and angular table are what their generators write.
TEST(BremssData, CommittedFilesAreTheGeneratorOutput) {
  ZQTEST_PYTHON(py);
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR, bin = (dir / "brems_fin.bin").string(), hdr = (dir / "phiytb.h").string();
  ASSERT_EQ(std::system((py.command() + src + "/tools/brems/genbrems.py " + bin + " > /dev/null").c_str()), 0);
  ASSERT_EQ(std::system((py.command() + src + "/tools/brems/genphiytb.py " + hdr).c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(bin) == zqtest::slurp(src + "/data/brems_fin.bin"));
  EXPECT_TRUE(zqtest::slurp(hdr) == zqtest::slurp(src + "/src/records/phiytb.h"));
  // The four given values of the screening table are kept.
  EXPECT_EQ(BREANG.phiytb[30], -0.70898442714132);
  EXPECT_EQ(BREANG.phiytb[60], -0.058204750137887);
}

}  // namespace
