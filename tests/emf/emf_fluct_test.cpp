// Ionisation-loss fluctuations of electrons and positrons on a hand-made
// silicon medium: the mean loss is kept on every road, the variance of the
// cumulant road is the model's, the moments of the close range against
// numerical integrals of the Moller and Bhabha cross sections, the edge
// cases of the sampler and the explicit deposit list of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "emf/emfloss.h"
#include "records/alldlt.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/rtflgs.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"
#include "emf_setup_fixture.h"

namespace {

using namespace zqora;

constexpr double kMass = 0.51099906;
constexpr double kI = 173e-6;           // mean excitation energy of silicon (MeV)
constexpr double kRho = 2.33;
constexpr double kD0 = 0.0765338;       // K/2 Z/A of silicon (MeV cm2/g)
constexpr double kAvionr2 = kI * 2.718281828459045 / 1.781072417990198;  // close-collision floor, two levels
constexpr double kPi = 3.141592653589793;

// Simpson's rule of f over [a, b] in ln x (n even).
double integrate(const std::function<double(double)>& f, double a, double b, int n = 4000) {
  const double la = std::log(a), h = (std::log(b) - la) / n;
  double s = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double x = std::exp(la + i * h);
    s += (i == 0 || i == n ? 1.0 : i % 2 ? 4.0 : 2.0) * f(x) * x;
  }
  return s * h / 3.0;
}

// The close-collision cross sections per unit x = T/E, without 1/beta^2:
// Moller of identical electrons, Bhabha with its coefficients B1..B4.
double moller(double gamma, double x) {
  const double g2 = gamma * gamma;
  return 1.0 / (x * x) + 1.0 / ((1 - x) * (1 - x)) + (gamma - 1) * (gamma - 1) / g2 - (2 * gamma - 1) / g2 / (x * (1 - x));
}
double bhabha(double gamma, double x) {
  const double b2 = 1.0 - 1.0 / (gamma * gamma), y = 1.0 / (gamma + 1.0), o = 1.0 - 2.0 * y;
  const double b1 = 2.0 - y * y, bb2 = o * (3.0 + y * y), b4 = o * o * o, b3 = b4 + o * o;
  return 1.0 / (x * x) - b2 * (b1 / x - bb2 + b3 * x - b4 * x * x);
}

// Medium 1 = material 3, silicon with a 10 keV delta-ray threshold.
struct Fluct : ::testing::Test {
  void SetUp() override {
    emftest::reset_em_records();
    ALLDLT = Alldlt{};
    RTFLGS = Rtflgs{};
    zq64in(1234, 5678, 0, 0);
    EMFMAT.rhoemf[1] = kRho;
    EMFMAT.aipemf[1] = 173.0;
    EMFMAT.d0demf[1] = kD0;
    EMFCMP.metozq[1] = 3;
    EMFCMP.pliemf[1] = 31.05e-6;
    EMFTHR.eepmin[1] = kMass + 0.01;
  }
  void TearDown() override {
    emftest::reset_em_records();
    ALLDLT = Alldlt{};
  }
};

struct Sample {
  double mean = 0, var = 0, max = 0;
  int cumulant = 0;  // calls that ended on the cumulant road
  int n = 0;
};

// n calls on the same sub-step; the list is cleared before each.
Sample sample(bool positron, double eke0, double eloss, double tstep, int n, int ilvl = 1, int nermil = 2,
              int nkedge = 0, std::vector<double>* all = nullptr) {
  Sample s;
  s.n = n;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < n; ++i) {
    ALLDLT.nalldl = 0;
    double l = eloss;
    bool ldextr = false;
    if (positron) pdedxf(eke0, l, tstep, 1, ilvl, nermil, nkedge, ldextr);
    else ededxf(eke0, l, tstep, 1, ilvl, nermil, nkedge, ldextr);
    sum += l, sum2 += l * l;
    s.max = std::max(s.max, l);
    s.cumulant += RTFLGS.lrtcml;
    if (all) all->push_back(l);
  }
  s.mean = sum / n;
  s.var = (sum2 - sum * sum / n) / (n - 1);
  return s;
}

// Sub-steps of a 1 GeV particle with a mean loss of 2 MeV/cm. Without a
// deposit list the first explicit stage starts at t = tstep d0 rho/(2
// avionr) avionr and the close range left below it has 2t - 2 collisions
// on average: all explicit for t below 1 (thin), all cumulant for t far
// above 7 (thick), split between the two near t = 6.75.
constexpr double kThin = 0.001, kThick = 0.2;
const double kSplit = 6.75 * 2.0 * kAvionr2 / (kD0 * kRho);

TEST_F(Fluct, MeanLossIsKeptOnEveryRoad) {
  const struct {
    bool positron;
    double tstep;
    int n;
    int cumulant;  // 0 never, 1 always
  } cases[] = {{false, kThin, 200000, 0}, {false, kSplit, 100000, 1}, {false, kThick, 20000, 1},
               {true, kThin, 200000, 0},  {true, kSplit, 100000, 1},  {true, kThick, 20000, 1}};
  for (const auto& c : cases) {
    const double mean = 2.0 * c.tstep;
    const Sample s = sample(c.positron, 1000.0, mean, c.tstep, c.n);
    EXPECT_NEAR(s.mean / mean, 1.0, 0.005) << c.positron << " " << c.tstep;
    // The standard error leaves the 0.5 % a margin of three.
    EXPECT_LT(3.0 * std::sqrt(s.var / c.n), 0.005 * mean) << c.positron << " " << c.tstep;
    EXPECT_EQ(s.cumulant, c.cumulant * c.n) << c.positron << " " << c.tstep;
  }
}

// The variance of a Poisson sum is the sum over its collision kinds of
// the mean number times the squared energy: the close collisions from the
// cross section, the levels n I (n = 2 with two levels) with d0/(n - 1)
// of the rate, level 1 at I with the rest of the mean loss.
TEST_F(Fluct, VarianceOfTheCumulantRoadIsTheModels) {
  for (bool positron : {false, true}) {
    const double e = 1000.0 - 0.2, gamma = 1.0 + e / kMass, b2 = 1.0 - 1.0 / (gamma * gamma);
    const double d0 = kD0 * kRho / b2, tdmax = positron ? 0.01 : std::min(0.01, e / 2);
    auto w = [&](double x) { return positron ? bhabha(gamma, x) : moller(gamma, x); };
    const double xa = kAvionr2 / e, xb = tdmax / e;
    const double close_rate = d0 * integrate([&](double x) { return x * w(x); }, xa, xb);
    const double close_var = d0 * e * integrate([&](double x) { return x * x * w(x); }, xa, xb);
    const double level2 = d0, level1 = 2.0 - close_rate - level2;
    const double model = kThick * (close_var + level2 * 2.0 * kI + level1 * kI);
    const int n = 40000;
    const Sample s = sample(positron, 1000.0, 2.0 * kThick, kThick, n, 1);
    ASSERT_EQ(s.cumulant, n);
    EXPECT_NEAR(s.var / model, 1.0, 3.0 * std::sqrt(2.0 / n)) << positron;
  }
}

// The cumulants of a close range against numerical moments of the cross
// sections; only the first ilvl + 2 are written. The second Moller range
// is narrow enough at small x for the short series of the tails.
TEST(FlucMoments, CloseRangeCumulantsAreTheMomentsOfTheCrossSection) {
  const struct {
    double gamma, xmin, xmax;
  } ranges[] = {{3.0, 0.01, 0.3}, {2000.0, 1e-4, 4.9e-4}, {1.05, 0.02, 0.45}};
  for (const auto& r : ranges)
    for (int ilvl : {1, 2, 3, 4})
      for (bool positron : {false, true}) {
        auto w = [&](double x) { return positron ? bhabha(r.gamma, x) : moller(r.gamma, x); };
        const double g2 = r.gamma * r.gamma, b2 = 1.0 - 1.0 / g2;
        const double f0 = integrate(w, r.xmin, r.xmax), f1 = integrate([&](double x) { return x * w(x); }, r.xmin, r.xmax);
        const double avenum = 7.0, epseff = 1.0 / r.xmin;
        Array<double, 1, 6> esc;
        esc.fill(-7.0);
        if (positron) {
          const double y = 1.0 / (r.gamma + 1.0), o = 1.0 - 2.0 * y;
          Array<double, 1, 5> cib{};
          cib[1] = 1.0, cib[2] = -b2 * (2.0 - y * y), cib[3] = b2 * o * (3.0 + y * y);
          cib[4] = -b2 * (o * o + o * o * o), cib[5] = b2 * o * o * o;
          Array<double, 1, 9> p{};
          for (int k = 1; k <= 4; ++k) p[k] = std::pow(r.xmax, k) - std::pow(r.xmin, k);
          pdflin(ilvl, avenum, cib, std::log(r.xmax / r.xmin), r.xmin, r.xmax, r.xmin * r.xmin, r.xmax * r.xmax, p,
                 f0, f1, epseff, esc);
        } else {
          const double ymin = 1.0 - r.xmax, ymax = 1.0 - r.xmin;
          edflin(ilvl, avenum, (r.gamma - 1) * (r.gamma - 1) / g2, (2 * r.gamma - 1) / g2, std::log(ymax / ymin),
                 r.xmin, r.xmax, ymin, ymax, r.xmax - r.xmin, r.xmax * r.xmax - r.xmin * r.xmin, r.xmin * r.xmax,
                 ymin * ymax, f0, f1, epseff, esc);
        }
        for (int k = 1; k <= 6; ++k) {
          if (k > ilvl + 2) {
            EXPECT_EQ(esc[k], -7.0) << k << " " << ilvl;
            continue;
          }
          const double m = integrate([&](double x) { return std::pow(x, k) * w(x); }, r.xmin, r.xmax);
          EXPECT_NEAR(esc[k] / (avenum * std::pow(epseff, k) * m / f0), 1.0, 1e-6)
              << positron << " gamma " << r.gamma << " k " << k << " ilvl " << ilvl;
        }
      }
}

TEST_F(Fluct, EdgeCasesOfTheSampler) {
  // A mean loss above a third of the energy comes back unchanged.
  for (bool positron : {false, true}) {
    RTFLGS.lrtcml = true;
    double l = 0.34;
    bool ldextr = true;
    positron ? pdedxf(1.0, l, 0.1, 1, 1, 2, 0, ldextr) : ededxf(1.0, l, 0.1, 1, 1, 2, 0, ldextr);
    EXPECT_EQ(l, 0.34);
    EXPECT_FALSE(ldextr);
    EXPECT_FALSE(RTFLGS.lrtcml);
  }
  // Below the close-collision floor and at most 5 I: the mean is kept.
  for (auto [positron, eke] : {std::pair{false, kI}, std::pair{true, 0.5 * kI}}) {
    double l = 0.1 * eke;
    bool ldextr = true;
    positron ? pdedxf(eke, l, 1e-6, 1, 1, 2, 0, ldextr) : ededxf(eke, l, 1e-6, 1, 1, 2, 0, ldextr);
    EXPECT_EQ(l, 0.1 * eke);
    EXPECT_FALSE(ldextr);
  }
}

TEST_F(Fluct, WithoutThresholdTheLargestTransferIsKinematic) {
  // 1 MeV: an electron gives at most half its energy to one atomic
  // electron, a positron all of it (the step is short enough for two
  // large transfers in one call to be rare).
  EMFTHR.eepmin[1] = 0.0;
  const Sample e = sample(false, 1.0, 0.007, 0.002, 100000);
  const Sample p = sample(true, 1.0, 0.007, 0.002, 100000);
  EXPECT_GT(e.max, 0.3);
  EXPECT_LT(e.max, 0.5 + 0.05);
  EXPECT_GT(p.max, 0.6);
}

// The smallest loss of a thin step that is not a multiple of I is a close
// collision: above avionr, which is I/e^C with one level and e I/e^C with
// two; with a threshold below every avionr there are none at all.
TEST_F(Fluct, DistantLevels) {
  const struct {
    int nermil;
    double threshold;  // MeV above the mass
    double floor;      // in I
    bool close;
  } cases[] = {{1, 0.01, 1.0 / 1.781072417990198, true}, {2, 0.01, 2.718281828459045 / 1.781072417990198, true},
               {6, 0.5 * kI, 0.0, false}};
  for (const auto& c : cases) {
    EMFTHR.eepmin[1] = kMass + c.threshold;
    std::vector<double> all;
    sample(false, 1.0, 3e-5, 1e-5, 20000, 1, c.nermil, 0, &all);
    double lowest = 1e30;
    for (double l : all) {
      const double q = l / kI;
      if (std::fabs(q - std::round(q)) > 1e-9) lowest = std::min(lowest, q);
    }
    if (c.close) {
      EXPECT_GE(lowest, c.floor * (1 - 1e-12)) << c.nermil;
      EXPECT_LT(lowest, 1.1 * c.floor) << c.nermil;
    } else {
      EXPECT_EQ(lowest, 1e30);
    }
  }
}

// Inner shells: a K shell of 1.84 keV in 14 % of the electrons, the outer
// electrons at 60 eV. Below the shell's reach (an electron of 3 keV, a
// positron of 1.5 keV) the shell changes nothing, draw for draw; above
// it the mean is still kept.
TEST_F(Fluct, InnerShells) {
  auto shells = [](int n) {
    EMFCMP.jc0emf[1] = 0;
    EMFCMP.jchemf[1] = n + 1;
    EMFCMP.ehoemf[1] = 1.84e-3, EMFCMP.elnhem[1] = std::log(1.84e-3), EMFCMP.fosemf[1] = 0.14;
    EMFCMP.eliemf[1] = 4.0;
    const int o = n + 1;
    EMFCMP.ehoemf[o] = 60e-6, EMFCMP.elnhem[o] = std::log(60e-6), EMFCMP.fosemf[o] = 0.86;
  };
  for (auto [positron, eke] : {std::pair{false, 3e-3}, std::pair{true, 1.5e-3}}) {
    std::vector<double> with, without;
    shells(1);
    zq64in(11, 12, 0, 0);
    sample(positron, eke, 2e-5, 1e-5, 2000, 1, 2, 2, &with);
    shells(0);
    zq64in(11, 12, 0, 0);
    sample(positron, eke, 2e-5, 1e-5, 2000, 1, 2, 2, &without);
    EXPECT_EQ(with, without) << positron;
  }
  shells(1);
  for (bool positron : {false, true})
    for (double tstep : {kThin, kThick}) {
      const Sample s = sample(positron, 1000.0, 2.0 * tstep, tstep, tstep == kThin ? 200000 : 20000, 1, 2, 2);
      EXPECT_NEAR(s.mean / (2.0 * tstep), 1.0, 0.005) << positron << " " << tstep;
    }
}

// ---------------------------------------------------------------------------
// The explicit deposit list.

struct DepositList : Fluct {
  void SetUp() override {
    Fluct::SetUp();
    Dpdxcm& d = DPDXCM;
    d.anpicm[3] = kD0 * kRho / 2e-5;  // 1/T^2 ionisations above 20 eV
    d.frstip[3] = 8.15e-9;
    // Minimum ionisation 2.5 MeV/cm with a cut of 1 MeV: a relativistic
    // rise at 1 GeV.
    d.dedxmp(-2, 3) = d.dedxmp(-1, 3) = 2.5e-3;
    d.tmxmip(-2, 3) = d.tmxmip(-1, 3) = 1e-3;
  }
  // One call; the list's entries (GeV) and count.
  static double call(bool positron, double eke0, double eloss, double tstep, std::vector<double>* entries = nullptr) {
    bool ldextr = false;
    if (positron) pdedxf(eke0, eloss, tstep, 1, 1, 2, 0, ldextr);
    else ededxf(eke0, eloss, tstep, 1, 1, 2, 0, ldextr);
    if (entries)
      for (int i = 1; i <= std::min(ALLDLT.nalldl, MXALLD); ++i) entries->push_back(ALLDLT.talldl[i]);
    return eloss;
  }
};

TEST_F(DepositList, EachKindKeepsTheMeanAndReportsItsSmallestDeposit) {
  // The Lorentzian width of kind 4 from its first guess.
  const double tmn = 2e-5, td = kAvionr2, f = 8.15e-6, tau = td - f, c = kPi / 4;
  const double a0 = tmn * c * tau * tau / (td * td - tmn * f), p = a0 / tau;
  const double width = a0 * (1 + p * p - p * p * p / c);
  const double tallmn[5] = {0, 0.0, tmn * 1e-3, 0.0, width * 1e-3};
  for (int kind = 1; kind <= 4; ++kind)
    for (bool positron : {false, true}) {
      DPDXCM.msdpdx[3] = kind;
      DPDXCM.liopos[3] = true;
      const int n = 100000;
      double sum = 0, listed = 0;
      int entries = 0;
      for (int i = 0; i < n; ++i) {
        ALLDLT.nalldl = 0;
        sum += call(positron, 1000.0, 0.002, kThin);
        entries += ALLDLT.nalldl;
        for (int k = 1; k <= ALLDLT.nalldl; ++k) listed += ALLDLT.talldl[k];
      }
      EXPECT_TRUE(ALLDLT.lalldl);
      EXPECT_NEAR(sum / n / 0.002, 1.0, 0.01) << kind << " " << positron;
      EXPECT_NEAR(ALLDLT.tallmn, tallmn[kind], 1e-15) << kind;
      // Some ten primary ionisations per sub-step, listed below what was lost.
      EXPECT_GT(entries, 5 * n) << kind;
      EXPECT_LT(listed, sum * 1e-3) << kind;
      EXPECT_FALSE(RTFLGS.lrtcml);
    }
}

TEST_F(DepositList, WithoutIonisationDensityOnlyCloseCollisionsAreListed) {
  DPDXCM.msdpdx[3] = 1;
  DPDXCM.anpicm[3] = 0.0;
  for (int i = 0; i < 2000; ++i) {
    ALLDLT.nalldl = 0;
    std::vector<double> e;
    const double l = call(false, 1000.0, 0.002, kThin, &e);
    double s = 0;
    for (double x : e) {
      EXPECT_GE(x, kAvionr2 * 1e-3 * (1 - 1e-12));
      s += x;
    }
    EXPECT_LE(s, l * 1e-3 * (1 + 1e-12));
    EXPECT_DOUBLE_EQ(ALLDLT.tallmn, kAvionr2 * 1e-3);
  }
}

TEST_F(DepositList, OverflowKeepsTheEnergyInTheLastEntry) {
  // A thick step lists its some 135 close collisions one by one.
  DPDXCM.msdpdx[3] = 1;
  DPDXCM.anpicm[3] = 0.0;
  std::vector<double> fresh;
  zq64in(5, 6, 0, 0);
  ALLDLT.nalldl = 0;
  const double l1 = call(false, 1000.0, 2.0 * kThick, kThick, &fresh);
  ASSERT_GT(fresh.size(), 20u);
  ALLDLT = Alldlt{};
  ALLDLT.nalldl = MXALLD - 10;
  zq64in(5, 6, 0, 0);
  const double l2 = call(false, 1000.0, 2.0 * kThick, kThick);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(ALLDLT.nalldl, MXALLD - 10 + static_cast<int>(fresh.size()));
  double tail = 0, last = 0;
  for (std::size_t i = 9; i < fresh.size(); ++i) tail += fresh[i];
  for (int i = MXALLD - 9; i < MXALLD; ++i) EXPECT_EQ(ALLDLT.talldl[i], fresh[i - (MXALLD - 9)]);
  last = ALLDLT.talldl[MXALLD];
  EXPECT_NEAR(last, tail, 1e-15);
}

TEST_F(DepositList, UnknownKindStopsTheRun) {
  for (bool positron : {false, true}) {
    DPDXCM.msdpdx[3] = 7;
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_child(dir.path(), [positron] {
      unit_open(11, "fort.11", OpenSpec{});
      return run_program(positron ? +[] { DepositList::call(true, 1000.0, 0.002, kThin); }
                                  : +[] { DepositList::call(false, 1000.0, 0.002, kThin); });
    });
    EXPECT_EQ(r.status, 1);
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_NE(out.find(std::string(" Abort called from ") + (positron ? "PDEDXF" : "EDEDXF") + " reason UNKNOWN IFLDST"),
              std::string::npos)
        << out;
  }
}

}  // namespace
