// The energy of a hadron split off a chain end: the shape of eta between its
// limits, the resample request on a rejection, a rejection that changes the
// hadron.
#include <algorithm>
#include <cmath>
#include <functional>

#include "chain/energi.h"
#include "chain_fixture.h"

namespace chaintest {
namespace {

struct Energi : ChainTest {
  RankInt iv{};
  RankReal re{};
  EnergiArgs a;
  void SetUp() override {
    ChainTest::SetUp();
    iv(1, 0) = 1;  // a meson vertex
    re(0, 0) = 10.0;
    a.it = 1, a.ll = 0, a.iv = &iv, a.re = &re;
    a.rxmnm = 0.5;
    hadron(0.5);
  }
  void hadron(double m) {
    FINPAR.amf[1] = FINPAR.hef[1] = m;
    FINPAR.pxf[1] = FINPAR.pyf[1] = FINPAR.pzf[1] = 0.0;
    FINPAR.noqrk[1] = 1;
  }
};

// Kolmogorov distance of n values of eta against a cumulative law.
double kolmogorov(std::vector<double> v, const std::function<double(double)>& cdf) {
  std::sort(v.begin(), v.end());
  const double n = v.size();
  double d = 0.0;
  for (std::size_t k = 0; k < v.size(); ++k) d = std::max({d, std::fabs(cdf(v[k]) - k / n), std::fabs(cdf(v[k]) - (k + 1) / n)});
  return d;
}

// Option word 0: plain energy fractions, every sample accepted, so eta = 1 - he / rx
// lies on [0, 1 - m / rx].
TEST_F(Energi, EtaIsFlatOrAPowerLawBetweenItsLimits) {
  const double rx = 9.5, hi = 1.0 - 0.5 / rx;
  struct Case {
    double a1, an;
  } cases[] = {{0.0, 2.0}, {1.0, 2.0}, {1.0, 0.5}};
  for (const Case& c : cases) {
    a.a1m = c.a1, a.anm = c.an, a.ifrflg = 0;
    std::vector<double> eta;
    for (int k = 0; k < 10000; ++k) {
      energi(a);
      ASSERT_FALSE(a.lirsmp);
      eta.push_back(1.0 - a.he / rx);
      ASSERT_NEAR(re(1, 0), eta.back() * rx + a.rxmnm, 1e-12);
    }
    const auto cdf = [&](double x) {
      if (c.a1 == 0.0) return x / hi;
      return std::pow(x, c.an + 1) / std::pow(hi, c.an + 1);
    };
    EXPECT_LT(kolmogorov(eta, cdf), 1.628 / 100.0) << c.a1 << " " << c.an;
  }
}

// With weight mode 3 and the resample digit, a rejection hands the step
// back: nothing of the hadron or the side is written.
TEST_F(Energi, RejectionWithTheResampleDigitAsksForTheStepAgain) {
  a.a1m = 1.0, a.anm = 0.82, a.bzm = 50.0, a.ifrflg = 13;
  int rejected = 0;
  for (int k = 0; k < 200; ++k) {
    re(1, 0) = -3.0;
    FINPAR.hef[1] = 0.5;
    a.he = -4.0;
    energi(a);
    if (!a.lirsmp) continue;
    ++rejected;
    EXPECT_EQ(re(1, 0), -3.0);
    EXPECT_EQ(a.he, -4.0);
    EXPECT_EQ(FINPAR.hef[1], 0.5);
    EXPECT_FALSE(a.lvrsmp);
  }
  EXPECT_GT(rejected, 100);
}

// Without the resample digit a rejection takes another candidate of side 1;
// the step ends with one of them, its energy split off the side.
TEST_F(Energi, RejectionTakesAnotherCandidate) {
  Hdslcm& h = HDSLCM;
  h.nidsel[1] = 2;
  h.nqdsel[1] = 2;
  const int k[2] = {13, 32};
  for (int id = 1; id <= 2; ++id) {
    h.kidsel(id, 1) = k[id - 1];
    h.pidsel(id, 1) = 0.5;
    h.aidsel(id, 1) = h.atdsel(id, 1) = PART.am[k[id - 1]];
  }
  a.a1m = 1.0, a.anm = 0.82, a.bzm = 0.85, a.ifrflg = 40102203;
  hadron(0.7);
  for (int n = 0; n < 50; ++n) {
    FINPAR.noqrk[1] = 1;
    energi(a);
    ASSERT_FALSE(a.lirsmp);
    EXPECT_NEAR(re(1, 0), re(0, 0) - a.he, 1e-12);
    EXPECT_EQ(FINPAR.hef[1], a.he);
    EXPECT_GT(a.he, FINPAR.amf[1]);
  }
}

}  // namespace
}  // namespace chaintest
