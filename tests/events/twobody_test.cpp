// Two-body final states of the resonance model: the forward first particle
// of identical incoming ones, the angle of the projectile's kind in n p
// charge exchange, the slope bins of the general law, the state below
// threshold, the stop on a nucleon pair without the projectile's kind, and
// the laboratory transformation along -z.
#include <gtest/gtest.h>

#include <cmath>

#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/hadflg.h"
#include "records/slhdcm.h"
#include "runtime/random.h"
#include "events/resonance_tables.h"
#include "support/capture.h"
#include "xsection/elastic.h"

namespace zqora {
namespace {

class TwoBody : public ::testing::Test {
 protected:
  zqtest::SavedResonanceTables saved;
  zqtest::Capture cap;
  void SetUp() override {
    zqtest::fresh_resonance_tables();
    hadden();
    reset_random_generator();
    zq64in(4711, 815, 0, 0);
  }
  struct Pair {
    double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, q, u, am1, am2;
    int it1, it2;
  };
  static Pair collide(int n, int itta, int it1, int it2, double plab) {
    const Abltis& a = ABLTIS;
    const double mn = a.am[n], mt = a.am[itta];
    const double w = std::sqrt(mn * mn + mt * mt + 2.0 * mt * std::sqrt(mn * mn + plab * plab));
    const double pcm = plab * mt / w, ecm = std::sqrt(pcm * pcm + mn * mn);
    Pair r{};
    r.it1 = it1, r.it2 = it2, r.am1 = a.am[it1], r.am2 = a.am[it2];
    twopar(r.e1, r.e2, r.p1, r.p2, r.c1, r.c2, r.f1, r.f2, r.s1, r.s2, r.q, r.u, r.it1, r.it2, w, ecm, pcm, n, itta,
           r.am1, r.am2, false);
    return r;
  }
};

TEST_F(TwoBody, IdenticalNucleonsLeaveTheFirstForward) {
  for (int k = 0; k < 500; ++k) {
    const Pair r = collide(1, 1, 1, 1, 1.2);
    ASSERT_GE(r.c1, 0.0);
    ASSERT_EQ(r.c2, -r.c1);
    ASSERT_NEAR(r.e1 + r.e2, std::sqrt(2.0 * ABLTIS.am[1] * (ABLTIS.am[1] + std::sqrt(ABLTIS.am[1] * ABLTIS.am[1] + 1.44))),
                1e-12);
  }
  // p p to pi+ d keeps its order whatever the angle
  int backward = 0;
  for (int k = 0; k < 200; ++k) {
    const Pair r = collide(1, 1, 13, -3, 1.2);
    ASSERT_EQ(r.it1, 13);
    backward += r.c1 < 0.0;
  }
  EXPECT_GT(backward, 0);
  // The pion absorption distribution is served for pions without a message.
  EXPECT_EQ(cap.out().find("CSTABS"), std::string::npos);
}

TEST_F(TwoBody, ChargeExchangeAngleRefersToTheProton) {
  const Abltis& a = ABLTIS;
  // n p -> p n: particle i = 1 (proton), projectile 8 is the second
  const double p1cm = 0.5, pncm = 0.5;
  const double e1cm = std::sqrt(a.am[1] * a.am[1] + p1cm * p1cm), encm = std::sqrt(a.am[8] * a.am[8] + pncm * pncm);
  double t = 0.0, c = 0.0;
  reset_random_generator();
  zq64in(1, 2, 0, 0);
  tsampl(t, c, pncm, p1cm, encm, e1cm, 1, 8, 8, 1, a.am[1], a.am[8], false);
  reset_random_generator();
  zq64in(1, 2, 0, 0);
  zqrndm();  // the law's number
  const double rs = e1cm + std::sqrt(a.am[8] * a.am[8] + p1cm * p1cm);
  const double mt = a.am[1];
  double cs = 0.0, om = 0.0;
  ssncnc(8, 1, (rs - mt - a.am[8]) * (rs + mt + a.am[8]) / (2.0 * mt), p1cm * rs / mt, cs, om);
  EXPECT_EQ(c, -cs);
  zqtest::expect_abort(
      [&] { tsampl(t, c, pncm, p1cm, encm, e1cm, 8, 8, 1, 1, a.am[8], a.am[8], false); }, "TSAMPL",
      " STOP:TSAMPL-NN-ELA-N.NE.I.AND.N.NE.II");
}

TEST_F(TwoBody, GeneralLawSlopeBins) {
  const Abltis& a = ABLTIS;
  struct Case {
    int i, ii;
    double slope;
    const char* why;
  };
  const Case cases[] = {
      {15, 31, SLHDCM.bbmhad[1], "eta: below 0.8, bin 1"},
      {15, 102, SLHDCM.bbmhad[25], "a 2.4 GeV meson system: bin 25"},
      {15, 63, SLHDCM.bbbhad[15], "N*(1520): a baryon's slope"},
      {32, 34, SLHDCM.bbmhad[1], "both at or above 31, equal masses: ii"},
  };
  const double pncm = 1.0, p1cm = 0.8, encm = std::sqrt(a.am[15] * a.am[15] + 1.0), e1cm = 1.0;
  for (const Case& c : cases) {
    const double script[] = {0.9, 0.5};
    zqrndm_script(script);
    double t = 0.0, cth = 0.0;
    tsampl(t, cth, pncm, p1cm, encm, e1cm, c.i, c.ii, 15, 1, a.am[c.i], a.am[c.ii], false);
    const double tmax = a.am[15] * a.am[15] + a.am[c.i] * a.am[c.i] - 2.0 * (encm * e1cm - pncm * p1cm);
    const double e = std::exp(-c.slope * 4.0 * pncm * p1cm);
    const double dt = std::log(1.0 - 0.5 * (1.0 - e)) / c.slope;
    EXPECT_NEAR(t, tmax + dt, 1e-13) << c.why;
    EXPECT_NEAR(cth, 1.0 + dt / (2.0 * p1cm * pncm), 1e-13) << c.why;
  }
}

TEST_F(TwoBody, BelowThresholdAtRest) {
  const Abltis& a = ABLTIS;
  Pair r{};
  r.it1 = 1, r.it2 = 53, r.am1 = a.am[1], r.am2 = a.am[53];
  const double w = a.am[1] + a.am[53] - 0.01;
  twopar(r.e1, r.e2, r.p1, r.p2, r.c1, r.c2, r.f1, r.f2, r.s1, r.s2, r.q, r.u, r.it1, r.it2, w, 1.0, 0.3, 1, 1,
         r.am1, r.am2, false);
  EXPECT_EQ(r.p1, 0.0);
  EXPECT_EQ(r.e1, a.am[1]);
  EXPECT_EQ(r.e2, a.am[53]);
  EXPECT_EQ(r.c2, -r.c1);
}

TEST_F(TwoBody, TransformationAlongMinusZ) {
  double pl1, x1, y1, z1, e1, pl2, x2, y2, z2, e2;
  trafo(1.5, std::sqrt(1.25), 0.0, 0.0, 1.0, 0.3, 0.6, 0.8, 0.4, 1.0, pl1, x1, y1, z1, e1);
  trafo(1.5, std::sqrt(1.25), 0.0, 0.0, -1.0, 0.3, 0.6, 0.8, 0.4, 1.0, pl2, x2, y2, z2, e2);
  EXPECT_EQ(pl1, pl2);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(y1, y2);
  EXPECT_EQ(z2, -z1);
  EXPECT_NEAR(x1 * x1 + y1 * y1 + z1 * z1, 1.0, 1e-15);
  // a tilted axis: the direction stays a unit vector and the axis is its pole
  trafo(1.0, 0.0, 0.6, 0.0, 0.8, 1.0, 1.0, 0.0, 0.4, 1.0, pl1, x1, y1, z1, e1);
  EXPECT_NEAR(x1, 0.6, 1e-15);
  EXPECT_NEAR(z1, 0.8, 1e-15);
}

}  // namespace
}  // namespace zqora
