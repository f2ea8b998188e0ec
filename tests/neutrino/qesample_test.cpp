// Quasi-elastic sampling: the envelope covers the cross section, its flat
// and tail forms, the axial-mass scaling of the safety factors, the
// antinucleon-like target, and the sampled Q2 follows dsigma/dQ2.
#include <cmath>

#include "nu_fixture.h"
#include "runtime/numerics.h"

namespace zqtest {
namespace {

using namespace zqora;

struct Envelope {
  double p = 0, f = 0, c = 0, a = 0, qs = 0, s = 0;
  bool flat = false;
  double at(double q) const {
    if (flat || q <= p) return s * f;
    return s * c / ((1.0 + a * q) * (1.0 + a * q));
  }
};

Envelope envelope() {
  Envelope e;
  apqenc(e.p, e.f, e.flat, e.c, e.a, e.qs, e.s);
  return e;
}

double f38(double q) { return 1e11 * (NIKNCM.icnikn == 1 ? qeccds(q) : qencds(q)); }

TEST_F(NuTest, EnvelopeCoversTheCrossSection) {
  struct Case {
    int kp, kt, ic;
    double e;
  };
  const Case cases[] = {{kNuMu, kNeutron, 1, 0.3},  {kNuMu, kNeutron, 1, 1.0},   {kNuMu, kNeutron, 1, 10.0},
                        {kNuMuBar, kProton, 1, 2.0}, {kNuE, kNeutron, 1, 50.0},   {kNuTau, kNeutron, 1, 5.0},
                        {kNuTau, kNeutron, 1, 40.0}, {kNuTauBar, kProton, 1, 8.0}, {kNuMu, kProton, 0, 1.0},
                        {kNuMuBar, kNeutron, 0, 20.0}};
  for (const Case& c : cases) {
    ASSERT_FALSE(setup(c.kp, c.kt, c.ic, 1, c.e));
    const Envelope e = envelope();
    EXPECT_TRUE(e.flat || (std::isfinite(e.a) && e.a > 0.0));
    const double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
    for (int i = 0; i <= 400; ++i) {
      const double q = q1 + (q2 - q1) * i / 400.0;
      EXPECT_LE(f38(q), e.at(q)) << c.kp << " " << c.e << " q2 " << q;
    }
  }
}

TEST_F(NuTest, FlatEnvelopeAndTailFit) {
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 1, 0.3));
  Envelope e = envelope();
  ASSERT_TRUE(e.flat);
  EXPECT_NEAR(e.s, 1.1, 1e-15);
  EXPECT_EQ(e.c, e.f);
  EXPECT_EQ(e.a, 0.0);
  EXPECT_EQ(e.qs, 0.0);
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 1, 10.0));
  e = envelope();
  ASSERT_FALSE(e.flat);
  EXPECT_NEAR(e.s, 1.3, 1e-15);
  // the tail meets the flat level at the peak and the cross section at its fit point
  EXPECT_NEAR(e.c / std::pow(1.0 + e.a * e.p, 2), e.f, 1e-12 * e.f);
  EXPECT_NEAR(e.c / std::pow(1.0 + e.a * e.qs, 2), f38(e.qs), 1e-9 * e.f);
}

// The tau flavour's trial point from the masses; outside the Q2 range the
// lower limit takes its place, so the peak is at one of the limits.
TEST_F(NuTest, TauPeakTrialPointInsideAndOutsideTheRange) {
  bool inside = false, outside = false;
  for (double energy : {3.5, 3.7, 6.0, 40.0}) {
    ASSERT_FALSE(setup(kNuTau, kNeutron, 1, 1, energy));
    const double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk, ma2 = 1.03 * 1.03, m = NIKNCM.amlnik;
    const double a = (9.0 * q1 + m * m / 40.0) / ma2;
    const double qf = ma2 * a / (std::sqrt(3.0 * a * a + 4.0) + 2.0);
    const Envelope e = envelope();
    if (q1 < qf && qf < q2) {
      inside = true;
      EXPECT_TRUE(e.p == qf || e.p == q1 || e.p == q2) << energy;
    } else {
      outside = true;
      EXPECT_TRUE(e.p == q1 || e.p == q2) << energy;
    }
  }
  EXPECT_TRUE(inside);
  EXPECT_TRUE(outside);
}

TEST_F(NuTest, SafetyFactorsScaleWithTheAxialMass) {
  struct Case {
    double ma, factor;
  };
  for (const Case c : {Case{1.03, 1.0}, Case{1.2, std::sqrt(1.2 / 1.03)}, Case{0.9, std::sqrt(1.03 / 0.9)}}) {
    NIKNCM.axlmss = c.ma;
    ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 1, 10.0));
    const Envelope e = envelope();
    EXPECT_NEAR(e.s, (e.flat ? 1.1 : 1.3) * c.factor, 1e-14) << c.ma;
  }
}

TEST_F(NuTest, AntineutronLikeTargetUsesTheReactionBelow) {
  ASSERT_FALSE(setup(kNuMuBar, kProton, 1, 1, 10.0));
  NIKNCM.ktnikn = 9;  // antineutron: reaction 28 - 1 = 27 on a neutron-like target
  const Envelope e = envelope();
  EXPECT_NEAR(e.s, e.flat ? 1.1 : 1.3, 1e-15);
  NIKNCM.ktnikn = 3;
  EXPECT_EQ(stop_of([] { envelope(); }).first, "STOP:FQEMAX-UNKNOWN-TARGET-QE-CC");
  EXPECT_NE(cap.out().find(" *** Unknown target for QE CC"), std::string::npos);
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 2, 10.0));
  EXPECT_EQ(stop_of([] { envelope(); }).first, " STOP:APQENC-IDNIKN-NE-1");
}

// The sampled mean Q2 against the mean of dsigma/dQ2, and the lepton angle.
TEST_F(NuTest, SampledQ2FollowsTheCrossSection) {
  for (double energy : {1.0, 10.0}) {
    ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 1, energy));
    const double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
    const double norm = zqgaus(f38, q1, q2, 1e-10, 2, 0);
    const double mean = zqgaus(f38, q1, q2, 1e-10, 2, 1) / norm;
    const int n = 40000;
    double sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < n; ++i) {
      int trials = 0;
      doqenc(trials);
      const double q = NIKNCM.q2nikn;
      ASSERT_GE(q, q1);
      ASSERT_LE(q, q2);
      EXPECT_NEAR(NIKNCM.omcsnk, (q - q1) / (2.0 * NIKNCM.pcmink * NIKNCM.pcmonk), 1e-15);
      sum += q;
      sum2 += q * q;
    }
    const double m = sum / n, sd = std::sqrt((sum2 / n - m * m) / n);
    EXPECT_NEAR(m, mean, 4.0 * sd) << energy;
  }
}

}  // namespace
}  // namespace zqtest
