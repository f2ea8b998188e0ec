// Step-length optimisation: the energy-loss limit, the regimes without and
// with multiple scattering, single-scattering mode, step halving and the
// collision-count fraction, and the refusal of a non-positive stopping power.
#include <cmath>

#include "records/dpdxcm.h"
#include "records/mulbou.h"
#include "records/multmp.h"
#include "records/thrscm.h"
#include "transport/kaskad_services.h"
#include "transport/mcs_fixture.h"

namespace {

using namespace zqora;
using zqtest::kCopper;

struct Stepop : zqtest::McsFixture {
  double tmxs = 0, tmxsef = 0, tmxssn = 0, sigmlr = 0, rhalf = 1;
  bool lrhalf = false;
  void SetUp() override {
    McsFixture::SetUp();
    mulini();
    THRSCM = Thrscm{};
    THRSCM.ethrij[1] = 0.001;
    THRSCM.pthrij[1] = std::sqrt(0.001 * (0.001 + 2 * PAPROP.am[1]));
    MULBOU = Mulbou{};
    MULTMP = Multmp{};  // an earlier single-scattering call leaves its flag set
    MULHD.parnsr[kCopper] = std::sqrt(1.5);
    DPDXCM.t0dpdx[kCopper] = 1e30;
  }
  // The momentum-loss limit (cm) far above the threshold, heesli 0.
  static double trange(double p, double s) { return std::min(0.1, 0.1 * (2.0 / p + 40.0 / 3.0) / (20.0 + p)) * p / s; }
  // A proton of momentum p in copper losing s GeV/c per cm.
  double step(double p, double s, double tstep = 1e30) {
    const double m = PAPROP.am[1], t = std::sqrt(p * p + m * m) - m;
    return stepop(1, 1.0, kCopper, 1, p, t, s, tstep, 1.0, tmxs, tmxsef, tmxssn, sigmlr, rhalf, lrhalf);
  }
};

TEST_F(Stepop, NonPositiveStoppingPowerAborts) {
  zqtest::expect_abort([&] { step(1.0, 0.0); }, "STEPOP", "dp/dx=<0");
  EXPECT_NE(cap.out().find(" Stepop, dp/dx=<0!! ij, z, a, mmat, ekin, pthrmx, dpdx0"), std::string::npos);
  EXPECT_NE(cap.err().find(" Stepop, dp/dx=<0!!"), std::string::npos);
}

TEST_F(Stepop, BelowTheScatteringCutOnlyTheEnergyLossLimits) {
  // No multiple scattering at all for this particle: the single-scattering
  // request is dropped and the step is the momentum-loss limit.
  for (int s = 1; s <= 2; ++s) MULHD.ecutm(kCopper, 1, s) = 2e15;
  MULBOU.lsnsct = true;
  MULHD.heesli[kCopper] = 0.0;
  // At p = 1 GeV/c the largest loss is estepf (2 + 40/3) / 21 of p.
  const double frac = 0.1 * (2.0 + 40.0 / 3.0) / 21.0;
  EXPECT_NEAR(step(1.0, 0.01), frac * 1.0 / 0.01, 1e-12);
  EXPECT_FALSE(MULBOU.lsnsct);
  EXPECT_EQ(tmxs, tmxsef);
  EXPECT_EQ(step(1.0, 0.01, 2.5), 2.5);  // the caller's limit

  // Just above the threshold the step ends 0.1 % below it.
  const double pthr = THRSCM.pthrij[1], p = 1.01 * pthr;
  EXPECT_NEAR(step(p, 0.01), (p - 0.999 * pthr) / 0.01, 1e-12);

  // Below 0.999 of the threshold nothing is left: the least step, reported.
  EXPECT_EQ(step(0.99 * pthr, 0.01), 5e-16);
  EXPECT_EQ(tmxs, 5e-16);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" Stepop, Pla < Pthrij!!"), std::string::npos);
  EXPECT_NE(out.find(" *** Stepop: Trange < 0, Ij,Pla,Pthr"), std::string::npos);
}

TEST_F(Stepop, MultipleScatteringModeBoundsAndHalving) {
  const double p = 2.0, s = 0.015;
  const double tr = trange(p, s), trnabs = p / 3.0 / s;
  struct Case {
    double rhalf;
    bool lrhalf;
    double factor;  // tmxsef / tmxs, 0: from omegah (at least 1/8)
    double rhalf_after;
  } cases[] = {
      {1.0, false, 1.0, 1.0},
      {0.5, false, 0.5, 1.0},
      {0.2, false, 0.2, 0.4},
      {0.05, false, 0.125, 0.25},  // never below an eighth
      {0.01, false, 0.0, -1.0},    // recomputed from the collision count
      {0.3, true, 0.0, -1.0},
  };
  for (const Case& c : cases) {
    rhalf = c.rhalf;
    lrhalf = c.lrhalf;
    const double r = step(p, s, 50.0);
    EXPECT_LE(tmxs, tr);
    EXPECT_LE(r, std::min({50.0, trnabs, tmxsef}) * (1 + 1e-15));
    EXPECT_EQ(tmxssn, 1e30);
    EXPECT_EQ(sigmlr, 1e-30);
    EXPECT_FALSE(lrhalf);
    EXPECT_FALSE(MULTMP.lmltmp);
    EXPECT_GE(MULTMP.fanouc, 1.0);
    if (c.factor > 0) {
      EXPECT_DOUBLE_EQ(tmxsef, c.factor * tmxs) << c.rhalf;
      EXPECT_DOUBLE_EQ(rhalf, c.rhalf_after) << c.rhalf;
    } else {
      EXPECT_GE(tmxsef, 0.125 * tmxs * (1 - 1e-15)) << c.rhalf;
      EXPECT_LE(tmxsef, tmxs) << c.rhalf;
      EXPECT_DOUBLE_EQ(rhalf, std::min(2.0 * tmxsef / tmxs, 1.0)) << c.rhalf;
    }
  }
}

TEST_F(Stepop, OptimalStepOptionSetsTheHalvingBack) {
  MULHD.ltopt[kCopper] = true;
  rhalf = 0.2;
  lrhalf = true;
  step(2.0, 0.015);
  EXPECT_EQ(rhalf, 1.0);
  EXPECT_FALSE(lrhalf);
  EXPECT_EQ(tmxsef, tmxs);
}

TEST_F(Stepop, SingleScatteringModeStepsToTheNextScattering) {
  MULBOU.lsnsct = MULBOU.llda = MULBOU.lstnew = MULBOU.lagain = true;
  rhalf = 0.5;
  const double p = 2.0, s = 0.015;
  const double r = step(p, s, 3.0);
  EXPECT_TRUE(MULBOU.lsnsct);
  EXPECT_FALSE(MULBOU.llda || MULBOU.lstnew || MULBOU.lagain);
  EXPECT_GT(sigmlr, 1e-30);
  EXPECT_GE(tmxssn, 0.0);
  EXPECT_EQ(r, std::min({tmxssn, 3.0, trange(p, s)}));
  EXPECT_EQ(tmxsef, r);
  EXPECT_DOUBLE_EQ(rhalf, 0.6);  // grows by 1.2 in this mode
  EXPECT_FALSE(MULTMP.lmltmp);
  // The distance to the next scattering is exponential with mean 1/sigma.
  double sum = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    MULBOU.lsnsct = true;
    step(p, s);
    sum += tmxssn;
  }
  EXPECT_NEAR(sum / n * sigmlr, 1.0, 0.06);
}

TEST_F(Stepop, CollisionFractionOfAStep) {
  // With the screening constant of the step given, the fraction is 1 up to
  // omemnm collisions, then (1 + a) / (Omega0 / omemnm + a), never below 1/96.
  const double p = 2.0, m = PAPROP.am[1], e = std::hypot(p, m), t = e - m, beta2 = p * p / (e * e);
  const double dpdx = 0.015, d = p / e * dpdx;
  MULTMP.efblcc = 1000.0;
  struct Case {
    double step, expected;
  } cases[] = {
      {29.0 * beta2 / 1000.0, 1.0},
      {1e6, 1.0 / 96.0},
      {0.5, 0.0},  // worked out below
  };
  for (const Case& c : cases) {
    MULTMP.lmltmp = true;
    double want = c.expected;
    if (want == 0.0) {
      const double omega0 = c.step * 1000.0 / beta2, a = 0.5 * d * c.step / (t - 0.5 * c.step * d);
      want = (1 + a) / (omega0 / 29.68263182051532 + a);
    }
    EXPECT_NEAR(omegah(1, 1.0, t, p, c.step, dpdx, kCopper, 1.0), want, 1e-14 * want) << c.step;
  }
  // Computed afresh, the screening constant includes the Fano factor.
  MULTMP.lmltmp = false;
  omegah(1, 1.0, t, p, 0.5, dpdx, kCopper, 1.0);
  EXPECT_TRUE(MULTMP.lmltmp);
  EXPECT_GE(MULTMP.fanouc, 1.0);
  EXPECT_GT(MULTMP.efblcc, 0.0);
}

}  // namespace

// The nuclear-size limit is left out of the step's minimum where its lower
// bound already exceeds the other limits by a margin of 1e-6: the bound must
// never exceed the limit itself (the arcsine, logarithm and exponential
// form), on either side of ln arg = 2.25, for small and large arguments and
// for an near 1, where the arcsine is far above its argument.
TEST(StepopNuclearSize, LowerBoundNeverExceedsTheLimit) {
  struct Case {
    double em, betam, efblcc, an, dn, f;
    bool formed;  // a bound is formed (the argument's lower bound is at least 1)
  } cases[] = {
      {0.2, 0.5, 3e5, 1e-5, 1e-2, 1.0, false},     // lo below 1: no bound
      {1.0, 0.9, 1e6, 1e-3, 1.5e-3, 1.0, true},    // lo in [1, 2)
      {1.0, 0.9, 1e6, 1e-2, 1.5e-3, 1.0, true},    // ln arg below 2.25
      {1.0, 0.9, 1e6, 1.0e-2, 1.0e-3, 0.7, true},  // near ln arg = 2.25
      {1.0, 0.9, 1e6, 1.1e-2, 1.0e-3, 0.7, true},
      {1.0, 0.9, 1e6, 1.2e-2, 1.0e-3, 0.7, true},
      {10.0, 0.99, 4e7, 5e-4, 2e-4, 1.0, true},    // large argument
      {1e3, 0.999999, 1e9, 3e-6, 1e-6, 2.0, true},
      {0.3, 0.6, 5e5, 0.999, 1e-2, 1.0, true},     // asin(an) far above an
      {0.3, 0.6, 5e5, 0.5, 1e-2, 1.0, true},
  };
  for (const Case& c : cases) {
    const double betam2 = c.betam * c.betam;
    const double arg = 2.0 * c.em * c.betam * std::sqrt(c.efblcc) * std::asin(c.an) / c.dn;
    const double bn = arg > 0.0 ? std::max(4.5, 2.0 * std::log(arg)) : 4.5;
    const double limit = bn == 4.5 ? std::exp(4.5) * betam2 / (bn * c.efblcc) / c.f
                                   : std::min(arg * arg, std::exp(bn)) * betam2 / (bn * c.efblcc) / c.f;
    const double lower = nuclear_size_lower_bound(c.em, c.betam, betam2, c.efblcc, c.an, c.dn, c.f);
    EXPECT_EQ(lower > 0.0, c.formed) << c.an;
    EXPECT_LE(lower, limit * (1.0 + 1e-12)) << c.em << " " << c.an;
    if (c.formed && c.an < 0.1) {
      EXPECT_GE(lower, 0.5 * limit) << c.em << " " << c.an;  // close enough to pay
    }
  }
  // An undefined screening constant forms no bound.
  EXPECT_EQ(nuclear_size_lower_bound(1.0, 0.9, 0.81, std::nan(""), 1e-2, 1e-3, 1.0), 0.0);
}
