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
