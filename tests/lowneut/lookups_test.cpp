// The look-ups of the multigroup transport (group of an energy, group
// values of a medium, energy of a stopped neutron), the conversion of the
// single-precision values of data files, and the Maxwellian group
// functions against a quadrature of the Maxwellian.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lowneut/lowneut.h"
#include "lowneut/lowneut_fixture.h"

namespace {

using namespace zqora;

TEST(Wrea8, KeepsSixSignificantDigitsOfTheSinglePrecisionValue) {
  struct Case {
    float in;
    double out;
  } cases[] = {{0.0f, 0.0},           {0.1f, 0.1},          {123.456f, 123.456}, {-2.5e-7f, -2.5e-7},
               {0.02f, 0.02},         {-123.456f, -123.456}, {999998.5f, 999999.0}, {-999998.5f, -999999.0},
               {999999.5f, 1000000.0}, {2.5f, 2.5}};
  for (const Case& c : cases) EXPECT_EQ(wrea8(c.in), c.out) << c.in;
  // The sign only mirrors the value, over the whole range of floats.
  for (float f = 1e-37f; f < 1e37f; f *= 1.37f) EXPECT_EQ(wrea8(-f), -wrea8(f)) << f;
  // A value that is not finite comes back as it is.
  EXPECT_TRUE(std::isnan(wrea8(std::nanf(""))));
  EXPECT_EQ(wrea8(INFINITY), INFINITY);
  EXPECT_EQ(wrea8(-INFINITY), -INFINITY);
  // Beyond 1e6 the result is R / 10^IA with 10^-4 built from 0.1 by
  // squaring: it stays within a few units of the last place.
  EXPECT_NEAR(wrea8(2e9f), 2e9, 1e-5);
  EXPECT_NE(static_cast<double>(0.1f), 0.1);
}

// 37 decreasing upper limits, group g from 1 GeV / 2^(g-1).
std::vector<double> limits(int n) {
  std::vector<double> e(n);
  for (int g = 1; g <= n; ++g) e[g - 1] = std::ldexp(1.0, 1 - g);
  return e;
}

TEST(Igsttn, FindsTheGroupWhoseLimitsEncloseTheEnergy) {
  zqtest::Capture cap;
  const std::vector<double> e = limits(37);
  struct Case {
    const char* what;
    double ekin;
    int group;
  } cases[] = {
      {"upper limit of group 10", e[9], 10},
      {"just above it", e[9] * (1 + 1e-15), 9},
      {"inside group 30", 0.75 * e[29], 30},
      {"upper limit of group 2", e[1], 2},
      {"zero", 0.0, 37},
      {"below the last limit", 1e-30, 37},
      {"the top", e[0], 1},
  };
  for (const Case& c : cases) EXPECT_EQ(igsttn(c.ekin, 1, 37, e.data()), c.group) << c.what;
  EXPECT_EQ(cap.out(), "");
}

TEST(Igsttn, AboveTheTopWritesOnBothUnitsAndGivesGroupOne) {
  zqtest::Capture cap;
  const std::vector<double> e = limits(37);
  EXPECT_EQ(igsttn(1.5, 1, 37, e.data()), 1);
  EXPECT_EQ(cap.out(), "  **** Kasneu: above max. en. neutron  1.5\n");
  EXPECT_EQ(cap.err(), cap.out());
}

TEST(Igsttn, OddCountStartsAtTheLowerMiddleGroup) {
  // With group 17's limit spoiled, a search that started at 17 would go
  // the wrong way; one that starts at 18 (37 / 2) is not affected.
  std::vector<double> e = limits(37);
  e[16] = 1e-20;
  EXPECT_EQ(igsttn(0.9 * e[17], 1, 37, e.data()), 18);
  EXPECT_EQ(igsttn(0.9 * e[18], 1, 37, e.data()), 19);
}

// A medium of two groups laid out by hand: total cross sections and
// non-absorption probabilities at their relative pointers.
class GroupValues : public lowtest::LowneutTest {
 protected:
  void SetUp() override {
    LowneutTest::SetUp();
    LOWNPT.jxffst[4] = 1000;
    LOWNPT.jxstlc[4] = 10;
    LOWNPT.jnvctg[4] = 20;
    BLNKCM.siggtt(1012) = 3.5f;
    BLNKCM.siggtt(1022) = 0.25f;
    LOWNEU.isenav = 500;
    BLNKCM.gmstor(502) = 2.5e-11;
  }
};

TEST_F(GroupValues, XtlwntReturnsTheGroupValues) {
  double xstot = 0, prnabs = 0;
  bool lcnmed = true;
  xtlwnt(2, 1e-11, false, 4, xstot, prnabs, lcnmed);
  EXPECT_EQ(xstot, 3.5);
  EXPECT_EQ(prnabs, 0.25);
  EXPECT_FALSE(lcnmed);
}

TEST_F(GroupValues, APointwiseMediumGivesGroupValuesWithoutAnExactEnergy) {
  LOWNEU.icnmed[4] = 1001;
  double xstot = 0, prnabs = 0;
  bool lcnmed = false;
  xtlwnt(2, 1e-11, false, 4, xstot, prnabs, lcnmed);
  EXPECT_EQ(xstot, 3.5);
  EXPECT_TRUE(lcnmed);
  // With an exact energy its data set must exist; none is ever loaded.
  zqtest::expect_abort([&] { xtlwnt(2, 1e-11, true, 4, xstot, prnabs, lcnmed); }, "XTLWNT",
                       "POINT-XSEC-NOT-IMPLEMENTED-FOR-THIS-MEDIUM");
}

TEST_F(GroupValues, LowresLeavesTheAverageEnergyOnlyForAStoppedNeutron) {
  double ekerma = 1, ewbind = 1, delage = 1;
  lowres(2, 7, -1, ekerma, ewbind, delage);
  EXPECT_EQ(ekerma, 2.5e-11);
  EXPECT_EQ(ewbind, 0.0);
  EXPECT_EQ(delage, 0.0);
  lowres(2, 7, 0, ekerma, ewbind, delage);
  EXPECT_EQ(ekerma, 0.0);
}

// Integral of f over [a, b] by Simpson's rule.
template <class F>
double simpson(F f, double a, double b, int n = 20000) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return s * h / 3.0;
}

TEST(Maxwellian, GroupFunctionsAgreeWithQuadratureOfTheMaxwellian) {
  // Speeds x in units of the thermal speed: density 4/sqrt(pi) x^2 e^-x^2,
  // flux 2 x^3 e^-x^2, both normalised to 1.
  const double c = 4.0 / std::sqrt(std::acos(-1.0));
  auto density = [c](double x) { return c * x * x * std::exp(-x * x); };
  auto flux = [](double x) { return 2.0 * x * x * x * std::exp(-x * x); };
  struct Range {
    double xa, xb;
  } ranges[] = {{0.0, 0.3}, {0.0, 8.0}, {0.8, 1.3}, {2.0, 2.5}, {3.5, 6.0}};
  for (const Range& r : ranges) {
    const double f = simpson(density, r.xa, r.xb);
    const double phi = simpson(flux, r.xa, r.xb);
    const double mean = simpson([&](double x) { return x * density(x); }, r.xa, r.xb) / f;
    const double square = simpson([&](double x) { return x * x * density(x); }, r.xa, r.xb) / f;
    EXPECT_NEAR(maxwell_density_share(r.xa, r.xb), f, 1e-10 + 1e-9 * f) << r.xa;
    EXPECT_NEAR(maxwell_flux_share(r.xa, r.xb), phi, 1e-10 + 1e-9 * phi) << r.xa;
    EXPECT_NEAR(maxwell_mean_speed(r.xa, r.xb), mean, 1e-8 * mean) << r.xa;
    EXPECT_NEAR(maxwell_square_share(r.xa, r.xb) / f, square, 1e-8 * square) << r.xa;
  }
}

}  // namespace
