// Single scattering of electrons and positrons: the reference rate, the
// thinning against it, the distance to an accepted scattering and the form
// factor of a one-element medium.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/emfmcs.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

struct EmSingle : ::testing::Test {
  void SetUp() override {
    ELEINP = Eleinp{};
    MULTS = Mults{};
    EMFTHR = Emfthr{};
    EMFCMP = Emfcmp{};
    EMFMAT = Emfmat{};
    EMFRGN = Emfrgn{};
    // A copper-like medium 1 with one element slot.
    ELEINP.blcce[1] = 7.3e4;
    ELEINP.blccre[1] = 0.12;
    ELEINP.xcce[1] = 3.87;
    EMFCMP.ic0emf[1] = 0;
    EMFCMP.iclemf[1] = 1;
    EMFCMP.zetemf[1] = 29;
    EMFCMP.atwemf[1] = 63.546;
    EMFCMP.cnea13[1] = std::cbrt(63.546);
    EMFTHR.ethnsz[1] = 1e30;  // no form factor unless a test lowers it
    reset_random_generator();
    zq64in(99, 1, 0, 0);
  }
  static double beta2_of(double e) { return 1.0 - 0.51099906 * 0.51099906 / (e * e); }
};

TEST_F(EmSingle, AtTheTotalRateEveryTrialScatters) {
  const double e = 5.0, b2 = beta2_of(e);
  double sig, sigx;
  smlemf(-1, 1, e, b2, sig, false);
  smlemf(-1, 1, e, b2, sigx, true);
  EXPECT_GT(sigx, sig);
  for (int i = 0; i < 200; ++i) {
    double u = 0, v = 0, w = 1, c;
    bool ok;
    emsnsc(-1, 1, e, b2, sig, u, v, w, c, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(w, c, 1e-12);  // along the axis: no frame rotation
  }
  EXPECT_EQ(EMFRGN.emsngl, 200.0);
}

// With the spin-relativistic correction the exact reference rate of a
// pulled-back step must bound the corrected cross section: the scatterings
// made per unit of reference rate then add up to that cross section, here
// worked out by integrating the Mott factor over the screened Rutherford
// angles. A rate without the correction's bound loses about 1 % of them
// (copper, 2 MeV) and has the thinning warn on every call.
TEST_F(EmSingle, ExactRateBoundsTheSpinCorrectedCrossSection) {
  MULTS.lsrcre[1] = true;
  MULTS.alztle[1] = 29.0 / 137.036;
  const double e = 2.0, b2 = beta2_of(e), beta = std::sqrt(b2), a = MULTS.alztle[1];
  // The screened cross section and screening parameter, from the card data.
  const double b = ELEINP.blcce[1] / ((ELEINP.blccre[1] / b2) * std::sqrt(1.0 - 0.51099906 / e) + 1.0);
  const double sigma0 = b / b2 / 0.856902333773754;
  const double xa2 = ELEINP.xcce[1] * ELEINP.xcce[1] * 0.856902333773754 / b / b2 / (e * e);
  const double sigma = sigma0 / (xa2 / 4.0 + 1.0);
  double mott = 0.0;  // mean Mott factor over the angles, midpoint rule in the uniform
  const int m = 200000;
  for (int i = 0; i < m; ++i) {
    const double x = (i + 0.5) / m, tau = x * (xa2 / (xa2 + 4.0)) / (1.0 - x), nu2 = tau / (tau + 1.0);
    mott += (1.0 - nu2 * b2 + (1.0 - std::sqrt(nu2)) * std::sqrt(nu2) * a * beta) / m;
  }
  double rate;
  smlemf(-1, 1, e, b2, rate, false);
  int made = 0;
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    double u = 0, v = 0, w = 1, c;
    bool ok;
    emsnsc(-1, 1, e, b2, rate, u, v, w, c, ok);
    made += ok;
  }
  const double p = static_cast<double>(made) / n;
  EXPECT_NEAR(rate * p / (sigma * mott), 1.0, 4.0 * std::sqrt((1.0 - p) / p / n) + 1e-4);
  EXPECT_NE(mott, 1.0);
}

TEST_F(EmSingle, DistanceToAnAcceptedScatteringIsExponential) {
  const double e = 2.0, b2 = beta2_of(e);
  double sig;
  smlemf(1, 1, e, b2, sig, false);
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double d, u = 0, v = 0, w = 1;
    emsnbk(1, 1, e, b2, d, u, v, w, false);
    sum += d;
    ASSERT_EQ(w, 1.0);  // loksct false: the direction stays
  }
  EXPECT_NEAR(sum / n * sig, 1.0, 0.03);
}

TEST_F(EmSingle, FormFactorOfOneElementDrawsNoNumber) {
  int a1, a2, c0, c0b, c1, c1b;
  zqrnoc(a1, a2, c0, c0b);
  const double f = formfe(1, 50.0, beta2_of(50.0), 0.1);
  zqrnoc(a1, a2, c1, c1b);
  EXPECT_EQ(c1, c0);
  EXPECT_GT(f, 0.0);
  EXPECT_LT(f, 1.0);
}

}  // namespace
