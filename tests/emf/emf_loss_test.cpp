// Continuous loss of electrons and positrons on small hand-made tables: the
// path for a given loss, the mean stopping power over a step, the loss over
// a step in sub-steps, and the shell oscillators of the media.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/emfloss.h"
#include "emf/emfset.h"
#include "records/alldlt.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/zqgsco.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "emf_setup_fixture.h"

namespace {

using namespace zqora;

constexpr int kNodes = 40;      // last node
constexpr double kRatio = 1.1;  // node j at T = 1.1^j MeV
constexpr double kMass = 0.51099906;

double node_energy(int j) { return std::pow(kRatio, j); }

// Medium 1 (material 3): electron and positron tables on the grid above;
// the stopping power is set per test, the NIEL tables are constants.
struct Loss : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    emftest::reset_em_records();
    ALLDLT = Alldlt{};
    blnk_reset(20000);
    EMFMAT.mxtbek[1] = kNodes;
    EMFMAT.rhoemf[1] = 1.0;
    EMFMAT.estepe[1] = 0.2;
    EMFMAT.aipemf[1] = 75.0;
    EMFCMP.metozq[1] = 3;
    ELEINP.eke1[1] = 1.0 / std::log(kRatio);
    ELEINP.eke0[1] = 0.0;
    ELEINP.ekrat[1] = kRatio;
    EMFTHR.eepmin[1] = kMass + node_energy(2);
    ELEINP.ieddxt[1] = 1000, ELEINP.ipddxt[1] = 2000;
    ELEINP.iednxt[1] = 3000, ELEINP.ipdnxt[1] = 4000;
    ELEINP.iedrxt[1] = 5000, ELEINP.ipdrxt[1] = 6000;
    ELEINP.iedpxt[1] = 7000, ELEINP.ipdpxt[1] = 8000;
    stopping([](double) { return 2.0; });
    for (int j = 0; j <= kNodes; ++j) {
      BLNKCM.gmstor(3000 + j) = BLNKCM.gmstor(4000 + j) = 0.01;
      BLNKCM.gmstor(5000 + j) = BLNKCM.gmstor(6000 + j) = 0.005;
      BLNKCM.gmstor(7000 + j) = BLNKCM.gmstor(8000 + j) = 0.002;
    }
  }
  void TearDown() override {
    emftest::reset_em_records();
    ALLDLT = Alldlt{};
    blnk_reset(kBlnkWords);
  }
  // Stopping power table of electrons (positrons: 1.5 times) from s(T).
  template <class F>
  static void stopping(F s) {
    for (int j = 0; j <= kNodes; ++j) {
      BLNKCM.gmstor(1000 + j) = s(node_energy(j));
      BLNKCM.gmstor(2000 + j) = 1.5 * s(node_energy(j));
    }
  }
};

TEST_F(Loss, PathForALoss) {
  // Constant stopping power: the path is the loss over it, inside one
  // interval and across several.
  EXPECT_DOUBLE_EQ(fededx(20, 1, node_energy(20) * 1.05, 2.0, 0.01, 1.0), 0.005);
  EXPECT_NEAR(fededx(20, 1, node_energy(20) * 1.05, 2.0, 2.0, 1.0), 1.0, 1e-12);
  EXPECT_NEAR(fpdedx(20, 1, node_energy(20) * 1.05, 6.0, 2.0, 2.0), 2.0 / 6.0, 1e-12);
  // S = T: a loss that reaches a node takes the whole intervals by the
  // trapezoid rule of 1/S, (T_a - T_b)(1/T_a + 1/T_b)/2.
  stopping([](double t) { return t; });
  const double e = node_energy(20);
  double sum = 0.0;
  for (int j = 20; j > 17; --j) sum += (node_energy(j) - node_energy(j - 1)) * (1.0 / node_energy(j) + 1.0 / node_energy(j - 1)) / 2.0;
  EXPECT_NEAR(fededx(19, 1, e, e, (e - node_energy(17)) * (1.0 + 1e-12), 1.0), sum, 1e-10);
  // Within the last interval the stopping power is linear in path: the
  // path solves r = Sa x + (Sb - Sa) x^2 / (2 h), h = 2 w / (Sa + Sb).
  const double r = 0.3 * (e - node_energy(19));
  const double x = fededx(19, 1, e, e, r, 1.0);
  const double h = 2.0 * (e - node_energy(19)) / (e + node_energy(19));
  EXPECT_NEAR(e * x + (node_energy(19) - e) * x * x / (2.0 * h), r, 1e-12);
}

TEST_F(Loss, PathBeyondTheGridBottom) {
  // A loss larger than the energy above node 0 is finished in the last
  // interval with a message on both units.
  const double p = fededx(3, 1, node_energy(3) * 1.01, 2.0, node_energy(3), 1.0);
  EXPECT_NEAR(p, node_energy(3) / 2.0, 1e-12);
  EXPECT_NE(cap.out().find(" ** FEDEDX: EKE, LELKE, DELTAE, ERESID"), std::string::npos);
  EXPECT_NE(cap.err().find(" ** FEDEDX: EKE, LELKE, DELTAE, ERESID"), std::string::npos);
}

TEST_F(Loss, MeanStoppingPowerOverAStep) {
  Emfaux& a = EMFAUX;
  a.eke = node_energy(30);
  a.srhemi = a.srhemo = 1.0;
  // Within 10 %: the mean of the two ends, and of the NIEL parts.
  // (A stopping power linear in ln T is read exactly from the table.)
  stopping([](double t) { return 1.0 + 0.01 * std::log(t); });
  double n = 0.02, r = 0.01, p = 0.004;
  const double s0 = 1.0 + 0.01 * std::log(a.eke);
  a.tustep = 1.0;
  const double e1 = a.eke - s0;
  EXPECT_NEAR(fdedxm(1, -1, 30, true, false, true, s0, n, r, p), (s0 + 1.0 + 0.01 * std::log(e1)) / 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(n, 0.015);
  EXPECT_EQ(r, 0.0);
  EXPECT_DOUBLE_EQ(p, 0.003);
  // A large change is integrated down the grid: S = T over a step that
  // halves the energy (the path is the integral of dT/T = ln 2).
  stopping([](double t) { return t; });
  a.tustep = std::log(2.0);
  const double mean = fdedxm(1, -1, 30, false, false, false, a.eke, n, r, p);
  EXPECT_NEAR((a.eke - mean * a.tustep) / a.eke, 0.5, 2e-3);
  EXPECT_EQ(n + r + p, 0.0);
}

TEST_F(Loss, MeanStoppingPowerAtTheGridBottom) {
  Emfaux& a = EMFAUX;
  a.eke = node_energy(2) * 1.01;
  a.tustep = 5.0;
  stopping([](double t) { return t; });
  double n = 0, r = 0, p = 0;
  fdedxm(1, 1, 2, false, false, false, 1.5 * a.eke, n, r, p);
  EXPECT_NE(cap.out().find(" *** Fdedxm e+ ???? *** EKE"), std::string::npos);
  EXPECT_NE(cap.err().find(" EKE,LELKE,LELKEN,ELELKE"), std::string::npos);
  EXPECT_NE(cap.err().find(" MEDIUM,TSTEP,TUSTEP,FPDEDX"), std::string::npos);
}

TEST_F(Loss, StepWithoutCharge) {
  ALLDLT.nalldl = 7;
  ALLDLT.lalldl = true;
  double n = 1, r = 1, p = 1;
  EXPECT_EQ(emenio(0, 10.0, 1.0, 2.0, n, r, p, 1), 0.0);
  EXPECT_EQ(ALLDLT.nalldl, 0);
  EXPECT_FALSE(ALLDLT.lalldl);
}

TEST_F(Loss, StepLossesAndNonIonisingParts) {
  ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lrniel = ZQGSCO.lredpa = true;
  struct Case {
    double eke, rcm;
  } cases[] = {{10.0, 0.1}, {10.0, 1.0}, {10.0, 3.0 * 0.07 * 10.0 / 2.0}, {30.0, 5.0}};
  for (const auto& c : cases) {
    // Constant stopping power: the loss is rcm S however the step is cut,
    // and the non-ionising parts are rcm times their constants.
    double n = 0.01, r = 0.005, p = 0.002;
    EXPECT_NEAR(emenio(-1, c.eke, c.rcm, 2.0, n, r, p, 1), 2.0 * c.rcm, 1e-12) << c.rcm;
    EXPECT_NEAR(n, 0.01 * c.rcm, 1e-14);
    EXPECT_NEAR(r, 0.005 * c.rcm, 1e-14);
    EXPECT_NEAR(p, 0.002 * c.rcm, 1e-14);
  }
  // S proportional to 1/T: the inverse stopping power is linear in T, so
  // the solved loss is exact: T0^2 - T1^2 = 2 c rcm for S = c / T (up to
  // the table interpolation in ln T); the first-order loss would be 3.
  stopping([](double t) { return 20.0 / t; });
  double n = 0, r = 0, p = 0;
  const double l = emenio(-1, 10.0, 1.5, 2.0, n, r, p, 1);
  EXPECT_NEAR(l, 10.0 - std::sqrt(100.0 - 2.0 * 20.0 * 1.5), 2e-3);
}

TEST_F(Loss, SubStepsOfALongStep) {
  // A mean loss of 3 f eke (f = 7 %) is cut into NINT(3.6) + 1 = 5
  // sub-steps: the NIEL, linear in ln T, is integrated by the trapezoid
  // rule over those five.
  ZQGSCO.lniels = ZQGSCO.luniel = true;
  for (int j = 0; j <= kNodes; ++j) BLNKCM.gmstor(3000 + j) = 0.01 * (1.0 + j * std::log(kRatio));
  auto niel = [](double t) { return 0.01 * (1.0 + std::log(t)); };
  const double rcm = 3.0 * 0.07 * 10.0 / 2.0;
  auto trapezoid = [&](int n) {
    double sum = 0.0, s = rcm / n;
    for (int k = 0; k < n; ++k) sum += s * 0.5 * (niel(10.0 - 2.0 * s * k) + niel(10.0 - 2.0 * s * (k + 1)));
    return sum;
  };
  double n = niel(10.0), r = 0, p = 0;
  emenio(-1, 10.0, rcm, 2.0, n, r, p, 1);
  EXPECT_NEAR(n, trapezoid(5), 1e-14);
  EXPECT_GT(std::fabs(trapezoid(5) - trapezoid(4)), 1e-9);
}

TEST_F(Loss, ParticleStoppedWithinTheStep) {
  ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lrniel = ZQGSCO.lredpa = true;
  for (double rcm : {6.0, 5.2}) {
    double n = 0.01, r = 0.005, p = 0.002;
    EXPECT_DOUBLE_EQ(emenio(-1, 10.0, rcm, 2.0, n, r, p, 1), 10.0 * 0.999999999999999) << rcm;
    EXPECT_GE(n, 0.0);
    EXPECT_DOUBLE_EQ(r, n * 0.5);
    EXPECT_DOUBLE_EQ(p, n * 0.2);
  }
}

TEST_F(Loss, SmallLossSampledWithARaisedSetting) {
  // A material without fluctuations and a loss below 3 I: the setting is
  // raised for the sampler, which then keeps a deposit list, and restored
  // afterwards. The medium has no loss constant, so no close collision:
  // the sampled loss is a whole number of quanta I = 75 eV.
  EMFMAT.lemfla[1] = true;
  DPDXCM.msdpdx[3] = 20;
  DPDXCM.anpicm[3] = 0.0;
  double n = 0, r = 0, p = 0;
  const double q = emenio(1, 10.0, 1.0e-5, 3.0, n, r, p, 1) / 75e-6;
  EXPECT_NEAR(q, std::round(q), 1e-9);
  EXPECT_TRUE(ALLDLT.lalldl);
  EXPECT_EQ(DPDXCM.msdpdx[3], 20);
  EXPECT_EQ(DPDXCM.anpicm[3], 0.0);
}

// Media for the oscillators: edges of element Z at 0.01 Z^2 keV (shower
// unit MeV), one edge per element.
struct Oscillators : ::testing::Test {
  zqtest::Capture cap;
  // The edges are made up here: the loaded data come back afterwards.
  inline static Fluoxr saved{};
  void SetUp() override {
    saved = FLUOXR;
    emftest::reset_em_records();
    for (int z = 1; z <= 100; ++z) {
      FLUOXR.nflndx(2, z - 1) = z - 1;
      FLUOXR.eiedge[z] = 1.0e-5 * z * z;
    }
    EMFMAT.nkdgem = 2;
  }
  void TearDown() override {
    emftest::reset_em_records();
    FLUOXR = saved;
  }
  void medium(int m, std::initializer_list<std::pair<double, double>> zn, double ai, bool fluct) {
    Emfcmp& c = EMFCMP;
    c.ic0emf[m] = m == 1 ? 0 : c.ic0emf[m - 1] + c.iclemf[m - 1];
    c.iclemf[m] = static_cast<int>(zn.size());
    int e = c.ic0emf[m];
    for (auto [z, n] : zn) {
      ++e;
      c.zetemf[e] = z, c.atwemf[e] = 2.0 * z, c.aocmbe[e] = n;
    }
    EMFMAT.aipemf[m] = ai;
    EMFMAT.rhoemf[m] = 1.0;
    EMFMAT.lemfla[m] = fluct;
    EMFMAT.nmdemf = m;
  }
};

TEST_F(Oscillators, StrengthsAndMeanLogarithm) {
  medium(1, {{1, 0.067}, {8, 0.033}}, 75.0, true);            // water
  medium(2, {{1, 0.5}, {2, 0.5}}, 30.0, true);                // hydrogen and helium
  medium(3, {{3, 0.1}, {6, 0.1}, {14, 0.1}, {29, 0.1}}, 200.0, true);  // more than nkdgem
  medium(4, {{6, 0.1}, {8, 0.1}}, 80.0, false);               // no fluctuations
  bool lxflfi = false;
  hosuem(lxflfi);
  const Emfcmp& c = EMFCMP;
  const int count[] = {0, 2, 1, 3, 1};
  int run = 0;
  for (int m = 1; m <= 4; ++m) {
    EXPECT_EQ(c.jc0emf[m], run) << m;
    EXPECT_EQ(c.jchemf[m], count[m]) << m;
    double sf = 0.0, sl = 0.0;
    for (int k = run + 1; k <= run + c.jchemf[m]; ++k) sf += c.fosemf[k], sl += c.fosemf[k] * c.elnhem[k];
    EXPECT_NEAR(sf, 1.0, 1e-14) << m;
    EXPECT_NEAR(sl, std::log(EMFMAT.aipemf[m] * 1.0e-6), 1e-12) << m;
    run += c.jchemf[m];
  }
  // Water: the oxygen K shell holds 2 of the 10 electrons.
  EXPECT_NEAR(c.fosemf[1], 2 * 0.033 / (0.067 + 8 * 0.033), 1e-15);
  EXPECT_EQ(c.zhoemf[1], 8.0);
  EXPECT_EQ(c.zhoemf[2], -1.0);
  // Single oscillators at I.
  EXPECT_DOUBLE_EQ(c.ehoemf[3], 30.0e-6);
  EXPECT_EQ(c.eliemf[3], -1.0e30);
  EXPECT_DOUBLE_EQ(c.ehoemf[7], 80.0e-6);
  // The weakest products strength x energy (lithium, carbon) were merged.
  EXPECT_EQ(c.zhoemf[4], 14.0);
  EXPECT_EQ(c.zhoemf[5], 29.0);
  EXPECT_NEAR(c.pliemf[1], 28.816e-6 * std::sqrt(0.067 + 8 * 0.033) / std::sqrt(2 * 0.067 + 16 * 0.033), 1e-15);
}

TEST_F(Oscillators, TooManyOscillatorsStopTheRun) {
  medium(1, {{8, 0.1}}, 95.0, true);
  EMFMAT.nmdemf = 1;
  EMFCMP.ic0emf[1] = 0;
  EMFCMP.iclemf[1] = MXEMSH;
  bool lxflfi = false;
  try {
    hosuem(lxflfi);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(cap.out().find(" *** Zqora stopped in Hosuem, increase the ICHMAX parameter ***"), std::string::npos);
}

}  // namespace
