// The transverse-momentum sampler: the mean of the gamma mode, modes 2 and 3
// against their densities, and the edge cases of the set-up.
#include <cmath>
#include <functional>

#include "chain_fixture.h"

namespace chaintest {
namespace {

using Ptintr = ChainTest;

// Chi-square of the probability transforms of n samples in 20 equal bins.
double chi_square(int n, const std::function<double()>& cdf_of_sample) {
  int bins[20] = {};
  for (int k = 0; k < n; ++k) {
    const double u = cdf_of_sample();
    bins[std::min(19, std::max(0, static_cast<int>(20.0 * u)))]++;
  }
  double chi = 0.0;
  const double expected = n / 20.0;
  for (int b : bins) chi += (b - expected) * (b - expected) / expected;
  return chi;
}
constexpr double kChi19 = 43.82;  // 19 degrees of freedom, 0.1 %

// Integral of f on [a, b] by Simpson's rule on 2000 steps.
double simpson(const std::function<double(double)>& f, double a, double b) {
  const int n = 2000;
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
  return s * h / 3;
}

TEST_F(Ptintr, GammaModeHasTheMeanFourOverBSquared) {
  for (const double b : {2.0, 5.0}) {
    double sum = 0.0;
    const int n = 100000;
    for (int k = 0; k < n; ++k) {
      double ptmin = 0.0, ptmax = 1e10, plong = -1.0;
      const double pt = ptintr(b, 0.0, 0.14, 100.0, ptmin, ptmax, plong, 1);
      ASSERT_NEAR(ptmin, std::sqrt(0.14 * 0.14 + pt * pt) - 0.14, 1e-12);
      ASSERT_EQ(plong, -1.0);
      sum += ptmin;
    }
    EXPECT_NEAR(sum / n / (4.0 / (b * b)), 1.0, 0.01) << b;
  }
}

// Mode 2: density (m + Et) exp(-b Et) on 0 <= Et <= E - m, times exp(-c pt^2).
TEST_F(Ptintr, ExponentialModeFollowsItsDensity) {
  struct Case {
    double b, c, m, e;
  } cases[] = {{2.0, 0.0, 0.5, 2.0}, {6.0, 0.0, 0.14, 10.0}, {3.0, 2.0, 0.94, 2.0}};
  for (const Case& c : cases) {
    const double k = c.e - c.m;
    const auto density = [&](double x) { return (c.m + x) * std::exp(-c.b * x - c.c * x * (x + 2 * c.m)); };
    const double total = simpson(density, 0.0, k);
    const double chi = chi_square(20000, [&] {
      double ptmin = 0.0, ptmax = 1e10, plong = 0.0;
      ptintr(c.b, c.c, c.m, c.e, ptmin, ptmax, plong, 2);
      return simpson(density, 0.0, ptmin) / total;
    });
    EXPECT_LT(chi, kChi19) << c.b << " " << c.c;
  }
}

// Mode 3: p_l on [-p, p] with density exp(-b Et) forward and exp(-b (E - m)) backward.
TEST_F(Ptintr, FixedMomentumModeFollowsItsDensity) {
  struct Case {
    double b, m, p;
  } cases[] = {{1.0, 0.3, 1.0}, {3.0, 0.5, 3.0}, {2.0, 0.94, 1.5}, {1.0, 1.0, 40.0}, {0.5, 0.14, 30.0}};
  for (const Case& c : cases) {
    const double e = std::hypot(c.p, c.m);
    const auto forward = [&](double x) { return std::exp(-c.b * (std::sqrt(c.m * c.m + c.p * c.p - x * x) - c.m)); };
    const double back = std::exp(-c.b * (e - c.m));
    // Forward mass in u = sqrt(1 - p_l / p), where it is smooth.
    const auto fu = [&](double u) { return 2 * u * c.p * forward(c.p * (1 - u * u)); };
    const double fwd = simpson(fu, 0.0, 1.0), total = fwd + back * c.p;
    const double chi = chi_square(20000, [&] {
      double ptmin = 0.0, ptmax = c.p, plong = 0.0;
      const double pt = ptintr(c.b, 0.0, c.m, e, ptmin, ptmax, plong, 3);
      EXPECT_NEAR(pt * pt + plong * plong, c.p * c.p, 1e-9 * c.p * c.p);
      if (plong < 0) return (fwd + back * (c.p + plong)) / total;
      return simpson(fu, 0.0, std::sqrt(std::max(0.0, 1 - plong / c.p))) / total;
    });
    EXPECT_LT(chi, kChi19) << c.b << " " << c.m << " " << c.p;
  }
}

TEST_F(Ptintr, EdgeCasesOfTheSetUp) {
  const double m = 0.5, e = 1.5, p = std::sqrt(e * e - m * m);
  struct Case {
    const char* what;
    double b, ptmin, ptmax, ep;
    int iflg;
    double pt, ptmin_out, ptmax_out, plong;  // NAN: not checked
  } cases[] = {
      {"steep slope", 201.0, 0.3, 1.0, e, 1, 0.0, 0.0, 1.0, p},
      {"at rest", 3.0, 0.0, 0.0, m * (1 + 1e-16), 1, 0.0, 0.0, 0.0, 0.0},
      {"fixed pt", 3.0, 0.4, 1.0, e, -1000, 0.4, std::sqrt(m * m + 0.16) - m, 1.0, 99.0},
      {"fixed pt, full momentum", 3.0, 0.4, p, e, -1000, 0.4, std::sqrt(m * m + 0.16) - m, p,
       std::sqrt(p * p - 0.16)},
      {"energy limit is all kinetic energy", 3.0, 0.0, -(e - m), e, -1000, 0.0, 0.0, p, p},
  };
  for (const Case& c : cases) {
    double ptmin = c.ptmin, ptmax = c.ptmax, plong = 99.0;
    const double pt = ptintr(c.b, 0.0, m, c.ep, ptmin, ptmax, plong, c.iflg);
    EXPECT_NEAR(pt, c.pt, 1e-12) << c.what;
    EXPECT_NEAR(ptmin, c.ptmin_out, 1e-12) << c.what;
    EXPECT_NEAR(ptmax, c.ptmax_out, 1e-12) << c.what;
    EXPECT_NEAR(plong, c.plong, 1e-12) << c.what;
  }
  // A momentum limit of 2E or more is not the full momentum: plong stays.
  double ptmin = 0.0, ptmax = 2 * e, plong = 99.0;
  ptintr(3.0, 0.0, m, e, ptmin, ptmax, plong, 2);
  EXPECT_EQ(plong, 99.0);
  // -13 is mode 3: the full momentum is shared between pt and plong.
  ptmax = p;
  const double pt = ptintr(3.0, 0.0, m, e, ptmin, ptmax, plong, -13);
  EXPECT_NEAR(pt * pt + plong * plong, p * p, 1e-12);
  for (int iflg : {10, 6, -9}) {
    double a = 0.0, b = 1.0, c = 0.0;
    zqtest::expect_abort([&] { ptintr(3.0, 0.0, m, e, a, b, c, iflg); }, "PTINTR", "STOP:PTINTR-JFLG");
  }
  // Limits that no sample can meet end the call instead of running on.
  double lo = -0.95, hi = -0.9, pl = 0.0;
  zqtest::expect_abort([&] { ptintr(3.0, 0.0, m, e, lo, hi, pl, 1); }, "PTINTR", "LIMITS NOT REACHABLE");
}

// Mode 3 beyond b (E - m) = ln 1e30 is mode 2, number for number.
TEST_F(Ptintr, SteepFixedMomentumModeIsTheExponentialMode) {
  const double m = 0.14, e = 40.0;
  for (int k = 0; k < 100; ++k) {
    zq64in(77, 88 + k, 0, 0);
    double a = 0.0, b = std::sqrt(e * e - m * m), pl3 = 0.0;
    const double pt3 = ptintr(2.0, 0.0, m, e, a, b, pl3, 3);
    zq64in(77, 88 + k, 0, 0);
    double c = 0.0, d = b, pl2 = 0.0;
    const double pt2 = ptintr(2.0, 0.0, m, e, c, d, pl2, 2);
    ASSERT_EQ(pt3, pt2);
    ASSERT_EQ(pl3, pl2);
  }
}

}  // namespace
}  // namespace chaintest
