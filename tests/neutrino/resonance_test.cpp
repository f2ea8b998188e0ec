// Resonance events: the Delta of each collision and the isospin factor of
// its cross section, the start-up maxima, the W range of the sampler, the
// flat-only and power-law-only Q2 envelopes, the transition options and the
// end of a sampler that finds nothing.
#include <cmath>

#include "nu_tables_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

class ResonanceTest : public NuTest {
 protected:
  void SetUp() override {
    NuTest::SetUp();
    NURSCM = Nurscm{};
    NIKNCM.lnurok = true;
    resini();
  }
  void TearDown() override { NURSCM = Nurscm{}; }
  static double dsigma(double e, double w, double q2) {
    double f = 0.0;
    nudlds(e, w, q2, f);
    return f;
  }
};

TEST_F(ResonanceTest, DeltaOfEachCollisionAndItsIsospinFactor) {
  struct Case {
    int kp, kt, current, delta;
    double factor;  // over the same collision on the other nucleon
  };
  const Case cases[] = {
      {kNuMu, kProton, 1, 53, 3.0},
      {kNuMu, kNeutron, 1, 54, 1.0 / 3.0},
      {kNuMu, kNeutron, 0, 55, 1.0},
      {kNuMuBar, kNeutron, 1, 56, 3.0},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(setup(c.kp, c.kt, c.current, 2, 3.0));
    const double here = dsigma(3.0, 1.23, 0.3);
    int ismpln = 0;
    NDNICM.ncdcsc = 0;
    dorsnc(ismpln);
    const Ndnicm& d = NDNICM;
    ASSERT_EQ(d.ncdcsc, 2);
    EXPECT_EQ(d.kncdcs[1], NIKNCM.klnikn);
    EXPECT_EQ(d.kncdcs[2], c.delta);
    EXPECT_EQ(NIKNCM.kbnikn, c.delta);
    EXPECT_DOUBLE_EQ(d.amndni[2], NIKNCM.ambnik);
    EXPECT_DOUBLE_EQ(NIKNCM.w2nikn, d.amndni[2] * d.amndni[2]);
    EXPECT_NEAR(d.etndni[1] + d.etndni[2], NIKNCM.umnikn, 1e-12);
    EXPECT_NEAR(d.pxndni[1] + d.pxndni[2], 0.0, 1e-14);
    const double p1 = std::hypot(d.pxndni[1], d.pyndni[1], d.pzndni[1]);
    EXPECT_NEAR(d.etndni[1] * d.etndni[1] - p1 * p1, d.amndni[1] * d.amndni[1], 1e-9);
    ASSERT_FALSE(setup(c.kp, c.kt == kProton ? kNeutron : kProton, c.current, 2, 3.0));
    EXPECT_NEAR(here / dsigma(3.0, 1.23, 0.3), c.factor, 0.01 * c.factor) << c.delta;
  }
}

TEST_F(ResonanceTest, StartUpMaxima) {
  const Nurscm& r = NURSCM;
  EXPECT_EQ(r.watmax[1], 1.2152);
  EXPECT_EQ(r.watmax[2], 1.2172);
  ASSERT_FALSE(setup(PART.iptokp[5], kProton, 0, 2, 1e5));
  EXPECT_DOUBLE_EQ(r.smxnrs(1, 1, 1), dsigma(1e5, 1.2152, 0.105));
  ASSERT_FALSE(setup(PART.iptokp[6], kNeutron, 1, 2, 1e5));
  EXPECT_DOUBLE_EQ(r.smxnrs(2, 2, 2), dsigma(1e5, 1.2172, 0.105));
  ASSERT_FALSE(setup(PART.iptokp[5], kProton, 1, 2, 1e5));
  const double d = std::pow(1.2 * dsigma(1e5, 1.2172, 1.0) * 1.3 / r.smxnrs(1, 1, 2), 0.25);
  EXPECT_DOUBLE_EQ(r.qcnurs(1, 2), 2.4 * d - 1.4);
  EXPECT_DOUBLE_EQ(r.benurs(1, 2), std::pow(1.0 + r.qcnurs(1, 2) / 1.4, 4.0) * 0.4666666666666666);
  EXPECT_EQ(dsigma(1e5, 1.05, 0.1), 0.0);  // below the pion-nucleon threshold
}

TEST_F(ResonanceTest, SampledWStaysBelowTheTransitionEnd) {
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 2, 10.0));
  double wmax = 0.0, wmin = 10.0;
  for (int i = 0; i < 3000; ++i) {
    double w = 0.0, q2 = 0.0;
    int irej = 0;
    ressam(10.0, w, q2, false, irej);
    wmax = std::max(wmax, w);
    wmin = std::min(wmin, w);
    ASSERT_GE(fw2thr(w * w, 2), 0.0);
    ASSERT_LE(fw2thr(w * w, 2), 1.0);
  }
  EXPECT_LE(wmax, 2.0);
  EXPECT_GT(wmax, 1.6);
  EXPECT_GE(wmin, std::sqrt(NIKNCM.w2mnnk));
}

// The accepted (W, Q2) follow the cross section whatever covering
// envelope is used: a flat-only Q2 envelope (its end above Q2max) gives
// the same mean Q2 as the start-up envelope; a power-law-only one (its
// flat part empty) samples inside the limits.
TEST_F(ResonanceTest, FlatOnlyAndPowerLawOnlyEnvelopes) {
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 2, 1.5));
  auto mean_q2 = [](int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      double w = 0.0, q2 = 0.0;
      int irej = 0;
      ressam(1.5, w, q2, false, irej);
      EXPECT_GE(q2, NIKNCM.q2mnnk);
      EXPECT_LE(q2, NIKNCM.q2mxnk);
      s += q2;
    }
    return s / n;
  };
  const double standard = mean_q2(4000);
  NURSCM.qcnurs(1, 2) = NIKNCM.q2mxnk + 1.0;
  const double flat = mean_q2(4000);
  EXPECT_NEAR(flat, standard, 0.03 * standard);
  NURSCM.qcnurs(1, 2) = NIKNCM.q2mnnk;
  NURSCM.benurs(1, 2) = std::pow(1.0 + NIKNCM.q2mnnk / 1.4, 4.0) * 0.4666666666666666;
  const double power = mean_q2(500);
  EXPECT_GT(power, 0.0);
}

TEST_F(ResonanceTest, TransitionOptionsAndAnEmptyRange) {
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 2, 10.0));
  NIKNCM.iwrsds = 3;
  double w = 0.0, q2 = 0.0;
  int irej = 0;
  ressam(10.0, w, q2, false, irej);
  EXPECT_EQ(cap.err(), " RESSAM: OPTION NOT YET IMPLEMENTED\n");
  EXPECT_NE(cap.out().find(" RESSAM: OPTION NOT YET IMPLEMENTED\n"), std::string::npos);
  NIKNCM.iwrsds = 1;
  NIKNCM.wrsdsl = 1.0;  // below the lowest W
  expect_abort([&] { ressam(10.0, w, q2, false, irej); }, "RESSAM", "NO ACCEPTABLE W AND Q2");
}

TEST_F(ResonanceTest, WithoutTheResonanceGeneratorTheEventIsDeepInelastic) {
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 2, 3.0));
  NIKNCM.lnurok = false;
  NIKNCM.lnunok = false;  // the deep-inelastic driver then makes it quasi-elastic
  NDNICM.ncdcsc = 0;
  int ismpln = 0;
  dorsnc(ismpln);
  ASSERT_EQ(NDNICM.ncdcsc, 2);
  EXPECT_EQ(NDNICM.kncdcs[2], kProton);
}

}  // namespace
}  // namespace zqtest
