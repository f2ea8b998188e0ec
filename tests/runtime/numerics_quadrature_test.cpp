// Gauss-Legendre integration: exactness, subdivision, its limits and aborts,
// nesting of the two copies, and the point tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/numerics.h"

#include "support/capture.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {


// A polynomial sum c(k) x^k that counts its calls.
struct Poly {
  // The coefficients are fixed as c(k) = k + 1; degree 1 is 1 + 2x.
  int degree;
  int calls = 0;
  double operator()(double x) {
    ++calls;
    double v = 0.0;
    // Horner's scheme from the highest coefficient down: for degree 1, v is 2 and then 2x + 1.
    for (int k = degree; k >= 0; --k) v = v * x + (k + 1);
    return v;
  }
  // The factor k + 1 cancels against the antiderivative's divisor, so degree 1 on [0, 1] gives 1 +
  // 1 = 2.
  double integral(double a, double b) const {
    double s = 0.0;
    for (int k = 0; k <= degree; ++k) s += (k + 1) * (std::pow(b, k + 1) - std::pow(a, k + 1)) / (k + 1);
    return s;
  }
};

// An n-point Gauss rule is exact up to degree 2n - 1, so the degrees 11, 15 and 19 belong to 6, 8
// and 10 points. The call counts equal one pass of that rule plus one with twice the points, 6 +
// 12 = 18 for the first row. A higher count would mean that the interval had been halved.
TEST(Quadrature, PolynomialsOfTheLowerRuleOrderInOneAttempt) {
  struct Row {
    int iopt, degree, calls;
  } rows[] = {{1, 11, 18}, {2, 15, 24}, {3, 19, 30}};
  for (const Row& r : rows) {
    for (auto adaptive : {zqgaus, zqgau2}) {
      Poly p{r.degree};
      const double v = adaptive(p, -0.5, 1.5, 1.0e-10, r.iopt, 0);
      EXPECT_NEAR(v, p.integral(-0.5, 1.5), 1.0e-12 * std::fabs(p.integral(-0.5, 1.5))) << r.iopt;
      EXPECT_EQ(p.calls, r.calls) << r.iopt;
    }
  }
}

TEST(Quadrature, FixedOrderMapAndItsInvalidOrders) {
  struct Row {
    // An odd order next above a valid one falls back to it, 7 to 6 and 17 to 16, whereas 14 and 18
    // in the list further down are refused.
    int iorder, points;
  } rows[] = {{6, 6}, {7, 6}, {8, 8}, {10, 10}, {12, 12}, {16, 16}, {17, 16}, {20, 20}, {21, 20}};
  for (const Row& r : rows) {
    Poly p{2 * r.points - 1};  // the highest degree the rule integrates exactly
    const double v = zqgafx(p, 0.0, 2.0, r.iorder, 0);
    EXPECT_NEAR(v, p.integral(0.0, 2.0), 1.0e-12 * p.integral(0.0, 2.0)) << r.iorder;
    EXPECT_EQ(p.calls, r.points) << r.iorder;
    Poly q{3};
    EXPECT_NEAR(zqgaf2(q, 0.0, 2.0, r.iorder, 0), q.integral(0.0, 2.0), 1.0e-13 * q.integral(0.0, 2.0));
  }
  Poly p{1};
  for (int bad : {14, 2, 40, 18, 0, -6}) {
    expect_abort([&] { zqgafx(p, 0.0, 1.0, bad, 0); }, "ZQGAFX", "ZQGAFX: invalid quadrature order");
    expect_abort([&] { zqgaf2(p, 0.0, 1.0, bad, 0); }, "ZQGAF2", "ZQGAF2: invalid quadrature order");
  }
  EXPECT_NEAR(dgaufx(p, 0.0, 1.0), 1.0 + 1.0, 1.0e-15);
  EXPECT_NEAR(dgauf2(p, 0.0, 1.0), 2.0, 1.0e-15);
}

TEST(Quadrature, EmptyAndReversedIntervals) {
  Poly p{3};
  EXPECT_EQ(zqgaus(p, 1.5, 1.5, 1.0e-8, 2, 0), 0.0);
  EXPECT_EQ(zqgafx(p, 1.5, 1.5, 16, 0), 0.0);
  // The shared counter shows that an empty interval returns 0 without evaluating the integrand.
  EXPECT_EQ(p.calls, 0);
  const auto f = [](double x) { return std::exp(x); };
  const double up = zqgaus(f, 0.0, 3.0, 1.0e-12, 2, 0);
  const double down = zqgaus(f, 3.0, 0.0, 1.0e-12, 2, 0);
  EXPECT_NEAR(up, std::exp(3.0) - 1.0, 1.0e-11);
  EXPECT_NEAR(down, -up, 1.0e-11);
}

TEST(Quadrature, AdaptiveSubdivisionReachesTheAccuracy) {
  // Peaked integrand: the halving must concentrate near the peak.
  const auto lorentz = [](double x) { return 1.0 / (1.0e-4 + x * x); };
  // The integral of 1 / (c^2 + x^2) over [-1, 1] is 2 atan(1/c) / c, here with c = 0.01.
  const double exact = 2.0 * std::atan(1.0 / 1.0e-2) / 1.0e-2;
  EXPECT_NEAR(dgausf(lorentz, -1.0, 1.0, 1.0e-10), exact, 1.0e-8 * exact);
  EXPECT_NEAR(dgaus2(lorentz, -1.0, 1.0, 1.0e-10), exact, 1.0e-8 * exact);
  // Tiny integrals are accepted on an absolute test.
  const auto tiny = [](double x) { return 1.0e-20 * std::sin(x); };
  EXPECT_NEAR(zqgaus(tiny, 0.0, std::numbers::pi, 1.0e-6, 1, 0), 2.0e-20, 1.0e-26);
}

// The last argument is a power p, and the routines integrate x^p f(x). With f = x and p = -1 the
// product is 1 even though the interval starts at 0, because Gauss points lie strictly inside it.
// With f = 1 and p = 5 on [1, 2] the result is (2^6 - 1) / 6 = 10.5.
TEST(Quadrature, PowerFactor) {
  const auto id = [](double x) { return x; };
  EXPECT_NEAR(zqgaus(id, 0.0, 1.0, 1.0e-12, 2, -1), 1.0, 1.0e-15);
  const auto one = [](double) { return 1.0; };
  EXPECT_NEAR(zqgaus(one, 1.0, 2.0, 1.0e-12, 3, 5), (64.0 - 1.0) / 6.0, 1.0e-12);
  EXPECT_NEAR(zqgafx(one, 1.0, 2.0, 20, -2), 0.5, 1.0e-15);
}

TEST(Quadrature, TooMuchAccuracyAborts) {
  // The slope of the square root is unbounded at 0, so polynomial rules of different order keep
  // disagreeing there and a tolerance of 0 is not met by halving.
  const auto f = [](double x) { return std::sqrt(x); };
  expect_abort([&] { zqgaus(f, 0.0, 1.0, 0.0, 2, 0); }, "ZQGAUS", "ZQGAUS: too much accuracy required");
  expect_abort([&] { zqgau2(f, 0.0, 1.0, 0.0, 1, 0); }, "ZQGAU2", "ZQGAU2: too much accuracy required");
}

TEST(Quadrature, AnIntegrandMayIntegrateWithTheSecondCopy) {
  // Integral over the unit square of x y^2 = 1/6: the inner integral uses copy 2.
  double xouter = 0.0;
  // The inner integrand sees the outer point through xouter, so each outer function must set it
  // before it starts the inner integration.
  const auto inner = [&](double y) { return xouter * y * y; };
  const auto outer = [&](double x) {
    xouter = x;
    return dgaus2(inner, 0.0, 1.0, 1.0e-12);
  };
  EXPECT_NEAR(dgausf(outer, 0.0, 1.0, 1.0e-12), 1.0 / 6.0, 1.0e-14);
  const auto outer_fixed = [&](double x) {
    xouter = x;
    return dgauf2(inner, 0.0, 1.0);
  };
  EXPECT_NEAR(dgaufx(outer_fixed, 0.0, 1.0), 1.0 / 6.0, 1.0e-14);
}

TEST(Quadrature, PointTablesOfAllOrders) {
  // Room for the largest order accepted, 64.
  double x[64], w[64];
  for (int n = 4; n <= 64; n += 2) {
    zqgsqd(n, x, w, 1.0, 3.0);
    double sumw = 0.0, moment = 0.0;
    for (int i = 0; i < n; ++i) {
      // The points are roots of P_n mapped onto [1, 3], ascending, mirrored.
      EXPECT_NEAR(std::legendre(n, x[i] - 2.0), 0.0, 1.0e-12) << n << " " << i;
      if (i > 0) {
        EXPECT_LT(x[i - 1], x[i]);
      }
      EXPECT_EQ(w[i], w[n - 1 - i]);
      EXPECT_NEAR(x[i] - 2.0, 2.0 - x[n - 1 - i], 1.0e-15);
      sumw += w[i];
      moment += w[i] * std::pow(x[i], 2 * n - 1);
    }
    // The weights add up to 2, the length of [-1, 1]. An integral therefore needs the factor (xb -
    // xa) / 2, which is 1 for the interval used here.
    EXPECT_NEAR(sumw, 2.0, 1.0e-14) << n;
    // For n = 4 this is (3^8 - 1) / 8 = 820.
    const double exact = (std::pow(3.0, 2 * n) - 1.0) / (2 * n);  // exact for degree 2n - 1
    EXPECT_NEAR(moment * (3.0 - 1.0) / 2.0, exact, 1.0e-12 * exact) << n;
  }
  zqgsqd(64, x, w, 2.0, -2.0);  // descending when xa > xb
  EXPECT_GT(x[0], x[63]);
  expect_abort([&] { zqgsqd(8, x, w, 1.0, 1.0); }, "ZQGSQD", "XA=XB");
  expect_abort([&] { zqgsqd(5, x, w, 0.0, 1.0); }, "ZQGSQD", "NGSSQD ODD");
  // -3 is odd too but reports the range, so the range is tested before the parity.
  for (int bad : {66, 2, -3, 0})
    expect_abort([&] { zqgsqd(bad, x, w, 0.0, 1.0); }, "ZQGSQD", "NGSSQD OUT OF RANGE");
}

TEST(Quadrature, GeneralisedLaguerrePolynomials) {
  double plag[8];
  // A marker value: order 0 must leave the entries above plag[0] alone.
  plag[1] = 42.0;
  EXPECT_EQ(zqagrr(0.7, 0, 1.5, plag), 1.0);
  EXPECT_EQ(plag[1], 42.0);
  EXPECT_DOUBLE_EQ(zqagrr(0.7, 1, 1.5, plag), 1.5 + 1.0 - 0.7);
  const double v = zqagrr(2.3, 7, 3.0, plag);
  // The library function takes an integer upper index, hence the 3.0 in the call above. Order 7
  // fills plag[0] to plag[7], which uses the whole array.
  for (int k = 0; k <= 7; ++k) EXPECT_NEAR(plag[k], std::assoc_laguerre(k, 3, 2.3), 1.0e-13) << k;
  EXPECT_EQ(v, plag[7]);
}

}  // namespace
