// The beta-like sampler against its density (a Kolmogorov test for the
// flat case, chi-square tests in every orientation, with the small-x cut
// and on a symmetric interval), its repairs and diagnostics, and the
// truncated exponential moment against its closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chain/chainkin.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "support/capture.h"

namespace zqora {
namespace {

struct Betrst : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    // The traps of the real program: no case may divide by zero or overflow.
    trapfpe();
    reset_random_generator();
    zq64in(4321, 8765, 0, 0);
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
};

TEST_F(Betrst, FlatCaseIsUniformByKolmogorov) {
  constexpr int n = 100000;
  std::vector<double> x(n);
  for (double& v : x) v = betrst(1.0, 1.0, 0.0, 1.0, 0.0);
  std::sort(x.begin(), x.end());
  double d = 0.0;
  for (int i = 0; i < n; ++i) d = std::max({d, std::fabs((i + 1.0) / n - x[i]), std::fabs(x[i] - double(i) / n)});
  EXPECT_LT(d * std::sqrt(double(n)), 1.628);  // 1 % critical value
  EXPECT_EQ(cap.err(), "");
}

// The integral of f over [a, b] by the midpoint rule after x = a + (b - a) u^2
// (which takes an integrable x^-1/2 singularity at a).
double integral(const std::function<double(double)>& f, double a, double b) {
  constexpr int m = 4000;
  double s = 0.0;
  for (int k = 0; k < m; ++k) {
    const double u = (k + 0.5) / m, x = a + (b - a) * u * u;
    s += f(x) * 2.0 * (b - a) * u;
  }
  return s / m;
}

TEST_F(Betrst, SamplesFollowTheDensityInEveryOrientation) {
  struct Case {
    const char* what;
    double gam, eta, x0, x1, xmn;
  };
  const Case cases[] = {
      {"direct", 0.5, 2.5, 0.0, 1.0, 0.0},
      {"mirrored", 3.0, 1.5, 0.0, 1.0, 0.0},
      {"direct with the cut", 0.5, 3.0, 0.0, 1.0, 0.05},
      {"mirrored with the cut on the rejection", 0.7, 0.4, 0.0, 0.9, 0.1},
      {"symmetric interval", 1.5, 1.5, 0.2, 0.8, 0.0},
      {"equal exponents, narrow interval", 2.0, 2.0, 0.1, 0.4, 0.0},
      {"integer rejection power", 0.5, 4.0, 0.05, 0.7, 0.0},
      {"flat factor left for the rejection, mirrored onto x = 1", 1.0, 0.5, 0.0, 1.0, 0.0},
      {"no rejection factor, up to 1 (a sea pair's x)", 0.0, 1.0, 0.04, 1.0, 0.06},
  };
  constexpr int n = 40000, bins = 20;
  for (const Case& c : cases) {
    SetUp();
    const bool cut = c.xmn > 5e-16 && c.gam < 1.0;
    const auto density = [&](double x) {
      const double xf = cut ? std::pow(x * x + c.xmn * c.xmn, 0.5 * (c.gam - 1.0)) : std::pow(x, c.gam - 1.0);
      return xf * std::pow(1.0 - x, c.eta - 1.0);
    };
    std::vector<double> expected(bins);
    double total = 0.0;
    const double w = (c.x1 - c.x0) / bins;
    for (int b = 0; b < bins; ++b) total += expected[b] = integral(density, c.x0 + b * w, c.x0 + (b + 1) * w);
    std::vector<int> count(bins, 0);
    for (int i = 0; i < n; ++i) {
      const double x = betrst(c.gam, c.eta, c.x0, c.x1, c.xmn);
      ASSERT_GE(x, c.x0) << c.what;
      ASSERT_LE(x, c.x1) << c.what;
      ++count[std::min(bins - 1, int((x - c.x0) / w))];
    }
    double chi2 = 0.0;
    for (int b = 0; b < bins; ++b) {
      const double e = n * expected[b] / total;
      chi2 += (count[b] - e) * (count[b] - e) / e;
    }
    EXPECT_LT(chi2, 43.8) << c.what;  // 19 degrees of freedom, 0.1 %
  }
  EXPECT_EQ(cap.err(), "");
}

// A zero rejection power with the interval reaching 1 divides nothing by
// the zero distance to 1.
TEST_F(Betrst, ZeroRejectionPowerAtOneRaisesNoDivisionByZero) {
  std::feclearexcept(FE_ALL_EXCEPT);
  for (int i = 0; i < 1000; ++i) {
    const double x = betrst(0.0, 1.0, 0.04, 1.0, 0.06);
    ASSERT_TRUE(x >= 0.04 && x <= 1.0) << x;
  }
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
}

TEST_F(Betrst, SymmetricModeIsSymmetricAboutOneHalf) {
  constexpr int n = 40000;
  int below = 0, above = 0;
  double mean = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = betrst(0.6, 0.6, 0.1, 0.9, 0.0);
    mean += x / n;
    below += x < 0.3, above += x > 0.7;
  }
  EXPECT_NEAR(mean, 0.5, 0.005);
  EXPECT_NEAR(double(below - above) / n, 0.0, 0.01);
}

TEST_F(Betrst, ReversedLimitsAreRepairedAndReported) {
  struct Case {
    double x0, x1, lo, hi;
  };
  const Case cases[] = {{0.8, 0.3, 0.8, 1.0}, {0.99, 0.2, 0.95, 1.0}, {0.4, 0.1, 0.4, 0.6}};
  for (const Case& c : cases) {
    for (int i = 0; i < 200; ++i) {
      const double x = betrst(1.0, 1.0, c.x0, c.x1, 0.0);
      ASSERT_GE(x, c.lo);
      ASSERT_LE(x, c.hi);
    }
  }
  EXPECT_NE(cap.out().find(" Betrst: x1<x0, gam, eta"), std::string::npos);
  EXPECT_NE(cap.err().find(" Betrst: x1<x0, gam, eta"), std::string::npos);
}

TEST_F(Betrst, DiagnosticsOfTheLimitsAndExponents) {
  EXPECT_EQ(betrst(1.0, 1.0, 1.5, 2.0, 0.0), 0.0);
  EXPECT_NE(cap.out().find(" Betrst: x0>1, gam, eta"), std::string::npos);
  const double x = betrst(-0.5, 2.0, 0.1, 0.9, 0.0);
  EXPECT_GE(x, 0.1);
  EXPECT_NE(cap.out().find(" Betrst: gam<0,eta<0"), std::string::npos);
  EXPECT_NE(cap.err().find(" Betrst: gam<0,eta<0"), std::string::npos);
  // The cut is ignored for gam >= 1: the same numbers as without it.
  SetUp();
  const double a = betrst(1.5, 2.0, 0.0, 1.0, 0.3);
  SetUp();
  EXPECT_EQ(a, betrst(1.5, 2.0, 0.0, 1.0, 0.0));
}

TEST(Zqbeta, ClosedFormOfTheTruncatedExponentialMoment) {
  struct Case {
    double x1, x2, bet;
  };
  const Case cases[] = {{1.0, 0.0, 1.0}, {3.0, 0.5, 2.5}, {2.0, 1.0, -0.7}, {100.0, 0.1, 0.8}, {0.5, 0.2, 1e-17}};
  for (const Case& c : cases) {
    const double b = c.bet;
    double want;
    if (std::fabs(b) < 5e-16) want = (c.x1 * c.x1 - c.x2 * c.x2) / 2.0;
    else want = ((1 + b * c.x2) * std::exp(-b * c.x2) - (1 + b * c.x1) * std::exp(-b * c.x1)) / (b * b);
    EXPECT_NEAR(zqbeta(c.x1, c.x2, b), want, 1e-14 * std::fabs(want)) << c.x1 << " " << c.bet;
  }
  EXPECT_EQ(zqbeta(0.5, 0.5, 1.0), 0.0);
  EXPECT_EQ(zqbeta(0.2, 0.5, 1.0), 0.0);
  // Past ln 1e30 only the lower term remains.
  EXPECT_EQ(zqbeta(70.0, 0.5, 1.0), 1.5 * std::exp(-0.5));
}

}  // namespace
}  // namespace zqora
