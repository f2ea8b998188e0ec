// Interpolation with exponential fits of the table end.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/numerics.h"
#include "records/expexp.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/child.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {


class ExpFit : public ::testing::Test {
 protected:
  void SetUp() override { EXPEXP = Expexp{}; }
  double at(double x, int np0 = -1) {
    double v = NAN;
    finter(x, v, xi, tab, np, np0);
    return v;
  }
  void fill(double (*f)(double)) {
    for (int i = 0; i < np; ++i) tab[i] = f(xi[i]);
  }
  int np = 6;
  double xi[6] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  double tab[6] = {};
};

TEST_F(ExpFit, ExponentOfThreePoints) {
  EXPECT_NEAR(fzero(1.0, 2.0, 1.0, 2.0, 4.0), std::log(2.0), 1.0e-10);
  EXPECT_NEAR(fzero(0.5, 2.0, 5.0, 5.0 - 3.0 * (1.0 - std::exp(-0.4)), 5.0 - 3.0 * (1.0 - std::exp(-1.6))), -0.8,
              1.0e-9);
  EXPECT_EQ(fexpon(0.0), 0.0);
  EXPECT_EQ(fexpo0(0.3), fexpon(0.3));
}

TEST_F(ExpFit, CollinearPointsHaveNoExponent) {
  Capture cap;
  EXPECT_EQ(fzero(1.0, 2.0, 0.0, 1.0, 2.0), 0.0);
  // A free-form line: its own leading blank, the text, the four values.
  EXPECT_EQ(cap.out().rfind("  FZERO: IMPOSSIBLE TO FIND A ROOT ", 0), 0u) << cap.out();
  EXPECT_EQ(cap.err(), cap.out());
}

TEST_F(ExpFit, SwitchIsNormalisedAndOutsidePointsClamped) {
  fill([](double x) { return x * x; });
  for (auto [in, out] : {std::pair{0, -1}, {-5, -1}, {7, 2}, {1, 1}, {2, 2}}) {
    int np0 = in;
    double v;
    finter(2.5, v, xi, tab, np, np0);
    EXPECT_EQ(np0, out) << in;
    EXPECT_EQ(EXPEXP.lexnp, out >= 1 ? EXPEXP.lexnp : false);
    EXPEXP = Expexp{};
  }
  Capture cap;
  EXPECT_EQ(at(-1.0), 0.0);
  EXPECT_EQ(at(0.0), 0.0);
  EXPECT_EQ(at(7.0), 25.0);
  EXPECT_EQ(cap.out(), "");
}

TEST_F(ExpFit, ParabolasAndEndCubicsWithoutFits) {
  np = 4;
  fill([](double x) { return x * x; });
  // End cubic through (0, 0) and (1, 1) with the parabola's slope 2 at 1
  // and no curvature at 0: u/2 + u^3/2.
  EXPECT_NEAR(at(0.5), 0.3125, 1.0e-14);
  EXPECT_NEAR(at(1.5), 2.25, 1.0e-14);  // blend of two exact parabolas
  // Mirror image at the last point: 9 + 5.5 u - 0.5 u^3, u = x - 3.
  EXPECT_NEAR(at(2.5), 6.3125, 1.0e-14);
  np = 6;
  fill([](double x) { return x * x; });
  for (double x : {1.5, 2.5, 3.5}) EXPECT_NEAR(at(x), x * x, 1.0e-13) << x;
  EXPECT_FALSE(EXPEXP.lexnp);
}

double twice(double u) { return std::exp2(u); }
double thrice(double u) { return std::pow(3.0, u); }
double decay(double u) { return 7.0 - 4.0 * std::exp(-0.6 * u); }

TEST_F(ExpFit, FitsServeTheLastIntervals) {
  fill(twice);
  EXPECT_NEAR(at(4.5, 1), std::exp2(4.5), 1.0e-8);
  // Interval [3, 4]: the parabola through 4, 8, 16 (9.98 at 3.3) blended
  // with the exact fit.
  EXPECT_NEAR(at(3.3, 1), 0.7 * 9.98 + 0.3 * std::exp2(3.3), 1.0e-9);
  EXPECT_TRUE(EXPEXP.lexnp);
  EXPECT_FALSE(EXPEXP.lxnpm1);
  // Both fits: the second-last interval blends two exact fits.
  EXPEXP = Expexp{};
  fill(decay);
  for (double x : {3.2, 3.7, 4.4, 4.9}) EXPECT_NEAR(at(x, 2), decay(x), 1.0e-8) << x;
  EXPECT_TRUE(EXPEXP.lexnp);
  EXPECT_TRUE(EXPEXP.lxnpm1);
}

TEST_F(ExpFit, StoredFitIsKeptUntilTheSwitchIsCleared) {
  fill(twice);
  at(4.5, 1);
  fill(thrice);
  EXPECT_NEAR(at(4.5, 1), std::exp2(4.5), 1.0e-8);  // still the fit of the first table
  EXPEXP.lexnp = false;
  EXPECT_NEAR(at(4.5, 1), std::pow(3.0, 4.5), 1.0e-7);
}

// The cache gives finter's values to the last bit and leaves the same
// switches, for every table length and fit option, at nodes, between them
// and outside; forget() takes new values of the same arrays, other arrays
// or another length start afresh by themselves.
TEST_F(ExpFit, CacheGivesTheValuesAndSwitchesOfFinter) {
  // Two tables on an ascending grid, one on a grid with two nodes swapped.
  double x[17], swapped[17], y1[17], y2[17];
  for (int i = 0; i < 17; ++i) {
    x[i] = 0.3 * i + 0.01 * i * i;
    swapped[i] = 0.3 * (i == 3 ? 4 : i == 4 ? 3 : i) + 0.01 * i * i;
    y1[i] = 5.0 - 4.0 * std::exp(-0.4 * x[i]) + 0.05 * x[i];
    y2[i] = std::exp2(x[i]) + 0.3 * std::sin(3.0 * x[i]);
  }
  FinterCache cache;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (auto [x, y] : {std::pair{x, y1}, std::pair{x, y2}, std::pair{swapped, y2}}) {
    cache.forget();
    for (int n = 2; n <= 17; ++n) {
      for (int np0 : {-1, 0, 1, 2, 3}) {
        // Each way keeps its own switches, cleared now and then as a
        // caller does.
        Expexp direct_switches{}, kept_switches{};
        for (int k = -2; k <= 4 * n + 2; ++k) {
          if (k % 7 == 0) direct_switches = kept_switches = Expexp{};
          // Ascending, then back and forth.
          const int q = k % 2 == 0 ? k : 4 * n - k;
          const double xx = x[0] + 0.25 * q * (x[n - 1] - x[0]) / (n - 1);
          double direct = NAN, kept = NAN;
          int o1 = np0, o2 = np0;
          EXPEXP = direct_switches;
          finter(xx, direct, x, y, n, o1);
          direct_switches = EXPEXP;
          EXPEXP = kept_switches;
          cache.interpolate(xx, kept, x, y, n, o2);
          kept_switches = EXPEXP;
          EXPECT_EQ(bits(kept), bits(direct)) << n << " " << np0 << " " << xx;
          EXPECT_EQ(o2, o1);
          EXPECT_EQ(kept_switches.lexnp, direct_switches.lexnp);
          EXPECT_EQ(kept_switches.lxnpm1, direct_switches.lxnpm1);
        }
      }
    }
  }
}

// The cache's shortened search of the interval finds finter's: on grids
// inside [0, 1] (dense at one end, with nodes on the edges of its search
// buckets), on a grid from below 0, and on a grid whose points change in
// the same array before forget(); at nodes, at bucket edges, between them,
// outside, and at a NaN.
TEST_F(ExpFit, CacheFindsTheIntervalsOfFinterOnEveryGrid) {
  double x[17], y[17];
  FinterCache cache;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const auto grid = [&](int kind) {
    for (int i = 0; i < 17; ++i) {
      const double u = i / 16.0;
      x[i] = kind == 0 ? u * u * u : kind == 1 ? 1.0 - (1.0 - u) * (1.0 - u) : kind == 2 ? 2.0 * u - 0.5 : u / 8.0;
      y[i] = 2.0 + std::sin(3.0 * x[i]) + x[i] * x[i];
    }
    x[5] = 5.0 / 128.0;  // a node on a bucket edge
  };
  for (int kind = 0; kind < 4; ++kind) {
    grid(kind);
    cache.forget();
    for (int n = 2; n <= 17; ++n) {
      std::vector<double> probes{NAN, -1.0, -0.001, 0.0, 1.0, 1.5, 1e300, -1e300};
      for (int b = 0; b <= 128; ++b) probes.push_back(b / 128.0);
      for (int i = 0; i < n; ++i) probes.insert(probes.end(), {x[i], std::nextafter(x[i], 2.0), std::nextafter(x[i], -2.0)});
      for (int np0 : {-1, 2}) {
        for (double xx : probes) {
          double direct = NAN, kept = NAN;
          int o1 = np0, o2 = np0;
          EXPEXP = Expexp{};
          finter(xx, direct, x, y, n, o1);
          EXPEXP = Expexp{};
          cache.interpolate(xx, kept, x, y, n, o2);
          EXPECT_EQ(bits(kept), bits(direct)) << kind << " " << n << " " << np0 << " " << xx;
        }
      }
    }
  }
}

}  // namespace
