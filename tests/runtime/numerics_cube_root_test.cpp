// The inline cube root: its error in units of the last place against a
// root of 64-bit precision, its distance from std::cbrt, exact cubes, and
// the zeros, infinities, NaN, negative and subnormal arguments.
#include <gtest/gtest.h>

#include <fenv.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "runtime/numerics/cube_root.h"

using zqora::cube_root;

namespace {

// Error of got in units of the last place of the exactly rounded root.
double ulps_from(double got, long double exact) {
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs((static_cast<long double>(got) - exact) / ulp));
}

struct Sweep {
  double worst = 0.0;      // largest error against the 64-bit root (ulps)
  double worst_libm = 0.0;  // largest distance from std::cbrt (ulps of the root)
};

// Log-uniform arguments in [lo, hi], either sign.
Sweep sweep(double lo, double hi, int n) {
  std::mt19937_64 g(12345);
  std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
  Sweep s;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 2 ? -1.0 : 1.0) * std::exp(u(g));
    const double got = cube_root(x);
    s.worst = std::fmax(s.worst, ulps_from(got, cbrtl(static_cast<long double>(x))));
    s.worst_libm = std::fmax(s.worst_libm, ulps_from(got, std::cbrt(x)));
  }
  return s;
}

// The local density over the central density in the tails of the nuclear
// quadratures (out to 69 diffusenesses) and up to the centre, the range of
// the arguments in the potential integrands; then the whole normal range.
TEST(CubeRoot, WithinHalfAnUlpAndAFewUlpsOfTheLibrary) {
  if (std::numeric_limits<long double>::digits < 64) GTEST_SKIP() << "needs a long double of 64-bit precision";
  struct Row {
    double lo, hi;
  } rows[] = {{1e-32, 1.0}, {1.0, 8.0}, {DBL_MIN, DBL_MAX}};
  for (const Row& r : rows) {
    const Sweep s = sweep(r.lo, r.hi, 400000);
    EXPECT_LE(s.worst, 0.6) << r.lo << " " << r.hi;
    // std::cbrt is itself up to a few ulps off the root.
    EXPECT_LE(s.worst_libm, 4.0) << r.lo << " " << r.hi;
  }
}

TEST(CubeRoot, ExactCubesGiveTheirRoot) {
  // Every integer k whose cube is a double, and k 2^-17.
  for (long k = 1; k <= 208063; ++k) {
    const double y = static_cast<double>(k), x = y * y * y;
    ASSERT_EQ(cube_root(x), y) << k;
    const double f = std::ldexp(y, -17);
    ASSERT_EQ(cube_root(f * f * f), f) << k;
    ASSERT_EQ(cube_root(-x), -y) << k;
  }
}

TEST(CubeRoot, SpecialArguments) {
  EXPECT_EQ(cube_root(0.0), 0.0);
  EXPECT_TRUE(std::signbit(cube_root(-0.0)));
  EXPECT_EQ(cube_root(INFINITY), INFINITY);
  EXPECT_EQ(cube_root(-INFINITY), -INFINITY);
  EXPECT_TRUE(std::isnan(cube_root(NAN)));
  EXPECT_TRUE(std::isnan(cube_root(-NAN)));
  // Subnormals: the smallest is 2^-1074 = (2^-358)^3; the others within
  // half an ulp of the root.
  EXPECT_EQ(cube_root(std::ldexp(1.0, -1074)), std::ldexp(1.0, -358));
  EXPECT_EQ(cube_root(-std::ldexp(1.0, -1074)), -std::ldexp(1.0, -358));
  if (std::numeric_limits<long double>::digits >= 64) {
    for (const double x : {std::ldexp(1.0, -1073), 3.3e-310, 1e-320, DBL_MIN * (1.0 - DBL_EPSILON), DBL_MIN, DBL_MAX})
      EXPECT_LE(ulps_from(cube_root(x), cbrtl(static_cast<long double>(x))), 0.5) << x;
  }
}

// The program runs with the invalid, divide-by-zero and overflow traps on:
// the special arguments must come back without raising any of them.
TEST(CubeRoot, SpecialArgumentsRaiseNoTrap) {
  struct TrapsOn {
    TrapsOn() {
      feclearexcept(FE_ALL_EXCEPT);
      feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    }
    ~TrapsOn() { fedisableexcept(FE_ALL_EXCEPT); }
  };
  volatile double inf = INFINITY, nan = NAN, tiny = 1e-320, big = DBL_MAX;
  double got[6];
  {
    const TrapsOn traps;
    got[0] = cube_root(inf);
    got[1] = cube_root(-inf);
    got[2] = cube_root(nan);
    got[3] = cube_root(-tiny);
    got[4] = cube_root(big);
    got[5] = cube_root(-0.0);
  }
  EXPECT_EQ(got[0], INFINITY);
  EXPECT_EQ(got[1], -INFINITY);
  EXPECT_TRUE(std::isnan(got[2]));
  EXPECT_LT(got[3], 0.0);
  EXPECT_GT(got[4], 5.6e102);
  EXPECT_TRUE(got[5] == 0.0 && std::signbit(got[5]));
}

}  // namespace
