// Table interpolators: their worked values, their behaviour outside the
// table, point-wise interpolation laws, and the two curve families.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/child.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {



// Cubes are useful because neither a parabola nor the Catmull-Rom formula reproduces them in
// general, so each interpolated value reveals which formula was used.
const double cubes[5] = {1.0, 8.0, 27.0, 64.0, 125.0};  // x^3 at x = 1..5

TEST(EquallySpaced, FourPointValuesInsideAndAtTheEnds) {
  struct Row {
    const char* why;
    double x, want;
  } rows[] = {
      {"Catmull-Rom, not the exact 11.390625", 2.25, 11.484375},
      {"Catmull-Rom at the midpoint", 2.5, 15.625},
      {"node", 3.0, 27.0},
      {"last interval: parabola through 27, 64, 125", 4.5, 91.5},
      {"first interval: parabola through 1, 8, 27", 1.5, 3.0},
      {"half a step below: the first parabola extrapolates", 0.5, 2.0},
      {"first node", 1.0, 1.0},
      {"last node", 5.0, 125.0},
      {"last node within single-precision resolution", 5.0 + 1.0e-9, 125.0},
  };
  Capture cap;
  for (const Row& r : rows) {
    // Starting from -1, a value no row expects, exposes a call that returns without storing a
    // result.
    double v = -1.0;
    e4intp(r.x, v, 1.0, 1.0, cubes, 5);
    EXPECT_NEAR(v, r.want, 1.0e-12) << r.why;
  }
  EXPECT_EQ(cap.out(), "");
  EXPECT_EQ(cap.err(), "");
}

TEST(EquallySpaced, OutsideTheTable) {
  {
    Capture cap;
    double v = -1.0;
    // The printed 4.5 and 4. agree with the distances of x and of the last node from the first
    // node, (5.5 - 1)/1 and (5 - 1)/1. Both units receive the same text.
    e4intp(5.5, v, 1.0, 1.0, cubes, 5);  // beyond the last node: last value, message
    EXPECT_EQ(v, 125.0);
    EXPECT_EQ(cap.out(), "  E4intp Error!!  5.5 6 5  4.5  4.  1.  1.\n");
    EXPECT_EQ(cap.err(), cap.out());
  }
  {
    Capture cap;
    double v = -1.0;
    e4intp(0.0, v, 1.0, 1.0, cubes, 5);  // one step below: message, left as it was
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(cap.out(), "  E4intp Error!! -1\n");
    // Converting a position of -1e30 straight to an integer would be undefined, so the routine has
    // to bound it first. Below the table the output stays untouched, while far above it still
    // becomes the last value.
    e4intp(-1.0e30, v, 1.0, 1.0, cubes, 5);  // far below: no overflow of the index
    EXPECT_EQ(v, -1.0);
    e4intp(1.0e30, v, 1.0, 1.0, cubes, 5);
    EXPECT_EQ(v, 125.0);
  }
}

TEST(EquallySpaced, SeveralColumnsAtOnce) {
  // Three columns of 5 points: x^3, x^2 and a column left alone.
  double tab[15];
  for (int i = 0; i < 5; ++i) {
    tab[i] = cubes[i];
    tab[5 + i] = (i + 1.0) * (i + 1.0);
    tab[10 + i] = 99.0;
  }
  double out[3] = {-1.0, -1.0, -1.0};
  // Columns are stored one after another, five points each. The final two arguments select columns
  // 1 to 2, counted from 1 and inclusive, and each result goes to the place of its own column, so
  // out[2] must keep its -1.
  e4aint(2.25, out, 1.0, 1.0, tab, 5, 3, 1, 2);
  EXPECT_NEAR(out[0], 11.484375, 1.0e-12);
  EXPECT_NEAR(out[1], 2.25 * 2.25, 1.0e-12);  // Catmull-Rom is exact for parabolas
  EXPECT_EQ(out[2], -1.0);
  e4aint(5.0, out, 1.0, 1.0, tab, 5, 3, 2, 3);  // exactly the last node: the last row
  EXPECT_EQ(out[1], 25.0);
  EXPECT_EQ(out[2], 99.0);
  e4aint(0.5, out, 1.0, 1.0, tab, 5, 3, 1, 1);
  EXPECT_NEAR(out[0], 2.0, 1.0e-12);
  for (double x : {0.0, 5.5}) {
    Capture cap;
    out[0] = out[1] = out[2] = -1.0;
    // Outside the table all selected columns become zero, unlike e4intp, which keeps the last
    // value above and leaves the output alone below.
    e4aint(x, out, 1.0, 1.0, tab, 5, 3, 1, 3);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
    const std::string o = cap.out(), e = cap.err();
    const char* head = x < 1.0 ? "\n  E4aint Error!! N1: -1\n\n" : "\n  E4aint Error!! N3 6 5  4.5  4.\n\n";
    EXPECT_EQ(o, head);
    // Above the table the two units get slightly different texts, with a colon after N3 only on
    // the error unit, so they cannot be compared with each other there.
    EXPECT_EQ(e, x < 1.0 ? o : std::string("\n  E4aint Error!! N3: 6 5  4.5  4.\n\n"));
  }
  // A first column greater than the last selects nothing. There is no assertion; the check is only
  // that the call returns normally.
  e4aint(2.0, out, 1.0, 1.0, tab, 5, 3, 3, 2);  // empty column range
}

TEST(TabulatedAbscissae, OverlappingParabolas) {
  // A parabola must come back exactly from any three nodes, however unevenly spaced, so the same
  // expected value holds at nodes, between them and beyond both ends.
  const auto q = [](double x) { return 3.0 * x * x - 2.0 * x + 0.5; };
  const double x3[3] = {0.0, 1.0, 3.0};
  const double y3[3] = {q(0.0), q(1.0), q(3.0)};
  const double x6[6] = {-2.0, -0.5, 0.0, 1.0, 3.0, 3.5};
  double y6[6];
  for (int i = 0; i < 6; ++i) y6[i] = q(x6[i]);
  for (double x : {-1.0, 0.0, 0.4, 2.0, 3.0, 5.0}) {
    double v;
    d4intp(x, v, x3, y3, 3);
    EXPECT_NEAR(v, q(x), 1.0e-12) << x;
    d4intp(x, v, x6, y6, 6);
    EXPECT_NEAR(v, q(x), 1.0e-12) << x;
  }
  // A cubic is blended from two different parabolas inside an interval.
  const double xc[4] = {0.0, 1.0, 2.0, 3.0};
  const double yc[4] = {0.0, 1.0, 8.0, 27.0};
  double v;
  d4intp(1.5, v, xc, yc, 4);
  // The parabola through 0, 1, 2 lies 0.375 above the cube at 1.5 and the one through 1, 2, 3 lies
  // 0.375 below. Equal weights at the midpoint cancel the errors and give 3.375.
  EXPECT_NEAR(v, 0.5 * (1.5 * 1.5 * 1.5 - 0.375) + 0.5 * (1.5 * 1.5 * 1.5 + 0.375), 1.0e-12);
}

TEST(TabulatedAbscissae, LogarithmicParabolasAndPowerLawFallOff) {
  const double x[3] = {0.0, 1.0, 2.0};
  const double y[3] = {4.0, 2.0, 0.0};
  double v;
  // The last value is zero and has no logarithm, so a power of the distance to the end is used.
  // Its exponent is ln(4/2)/ln(2/1) = 1, giving 2 (2 - 1.5) = 1.
  u4intp(1.5, v, x, y, 3);
  EXPECT_NEAR(v, 1.0, 1.0e-14);  // 2 (2 - x)^1
  u4intp(2.0, v, x, y, 3);
  EXPECT_EQ(v, 0.0);
  u4intp(-1.0, v, x, y, 3);
  EXPECT_EQ(v, 4.0);
  u4intp(2.5, v, x, y, 3);
  EXPECT_EQ(v, 0.0);
  // Exponentials are reproduced: their logarithm is a straight line.
  const double xe[5] = {0.0, 0.5, 1.5, 2.0, 4.0};
  double ye[5];
  for (int i = 0; i < 5; ++i) ye[i] = 3.0 * std::exp(-1.7 * xe[i]);
  for (double t : {0.2, 0.5, 1.0, 1.8, 3.0}) {
    u4intp(t, v, xe, ye, 5);
    EXPECT_NEAR(v, 3.0 * std::exp(-1.7 * t), 1.0e-14) << t;
  }
  // Interior fall-off: in [1, 2] the next point (3) is negligible against
  // the point at 2, so the right estimate is the power law through points
  // 2 and 3 that vanishes at 3, blended with the log parabola of 1, 2, 3.
  const double xf[4] = {0.0, 1.0, 2.0, 3.0};
  const double yf[4] = {9.0, 4.0, 1.0, 1.0e-9};
  u4intp(1.5, v, xf, yf, 4);
  // The exponent is 2, so the power law is (3 - x)^2, or 2.25 at x = 1.5. It passes through 4 at x
  // = 1 and 1 at x = 2.
  const double p = std::log(4.0 / 1.0) / std::log(2.0 / 1.0);
  const double right = std::log(4.0 / std::pow(2.0, p)) + p * std::log(3.0 - 1.5);
  double aa, bb, cc;
  parabo(aa, bb, cc, 0.0, 1.0, 2.0, std::log(9.0), std::log(4.0), std::log(1.0));
  const double left = (aa * 1.5 + bb) * 1.5 + cc;
  // Blending is done on logarithms, so the result is the geometric mean of the two estimates:
  // about sqrt(2.149 * 2.25) = 2.199.
  EXPECT_NEAR(v, std::exp(0.5 * left + 0.5 * right), 1.0e-12);
}

// Outside the table yd2int and ye2int continue the end segment, so x = 3 gives 30 + 20 = 50,
// whereas yinter returns zero.
TEST(LinearInterpolation, ExtrapolatingAndNot) {
  const double xt[3] = {0.0, 1.0, 2.0};
  const double yt[3] = {0.0, 10.0, 30.0};
  struct Row {
    double x, yd2, yinter;
  } rows[] = {{-1.0, -10.0, 0.0}, {0.0, 0.0, 0.0}, {0.5, 5.0, 5.0},
              {1.0, 10.0, 10.0},  {1.5, 20.0, 20.0}, {3.0, 50.0, 0.0}};
  for (const Row& r : rows) {
    EXPECT_NEAR(yd2int(r.x, xt, yt, 3), r.yd2, 1.0e-13) << r.x;
    EXPECT_NEAR(ye2int(r.x, 1.0, 0.0, yt, 3), r.yd2, 1.0e-13) << r.x;
    EXPECT_NEAR(yinter(r.x, xt, yt, 3), r.yinter, 1.0e-13) << r.x;
  }
  EXPECT_EQ(yinter(0.0, xt, yt, 1), 0.0);
  // The last slope, 20, is carried out to 1e30, so the segment number must be limited before it
  // becomes an integer. The tolerance is about 5e-15 relative.
  EXPECT_NEAR(ye2int(1.0e30, 1.0, 0.0, yt, 3), 20.0e30, 1.0e17);
}

TEST(Grid, BilinearInTwoDimensions) {
  const auto f = [](double x, double y) { return 1.0 + 2.0 * x + 3.0 * y + 4.0 * x * y; };
  const int nmx[2] = {4, 5};
  // Both axes share one array, the four x nodes first and the y nodes from index 4. In the value
  // table x runs fastest.
  const double ax[9] = {0.0, 1.0, 2.0, 4.0, /* y: */ 0.0, 0.5, 1.0, 3.0, 5.0};
  double fv[20];
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 4; ++i) fv[i + 4 * j] = f(ax[i], ax[4 + j]);
  // The last two points lie outside the grid. The function is bilinear, so extending the edge
  // cells reproduces it exactly there as well.
  const double pts[][2] = {{0.3, 0.2}, {1.5, 2.0}, {3.9, 4.9}, {2.0, 1.0}, {-1.0, 7.0}, {6.0, -2.0}};
  for (const auto& p : pts) EXPECT_NEAR(zq2int(2, p, nmx, ax, fv), f(p[0], p[1]), 1.0e-12) << p[0] << " " << p[1];
  expect_abort([&] { zq2int(3, pts[0], nmx, ax, fv); }, "ZQ2INT", "INVALID NDIM");
}

TEST(PointWise, InterpolationLaws) {
  const double e[4] = {1.0, 2.0, 4.0, 8.0};
  // Two quantities per energy: 10 E and E^2.
  const double f[8] = {10.0, 1.0, 20.0, 4.0, 40.0, 16.0, 80.0, 64.0};
  double s[2];
  // The law code is read by digits: the last is the interpolation law, the hundreds digit the rule
  // below the table and the ten-thousands digit the rule above. A rule of 0 keeps the end value, 1
  // gives zero and 2 extrapolates log-log, so 20105 means law 5, zero below and extrapolation
  // above.
  struct Row {
    const char* why;
    double energy;
    int law;
    double s1, s2;
  } rows[] = {
      {"lin-lin", 1.5, 2, 15.0, 2.5},
      {"law 0 is lin-lin", 3.0, 0, 30.0, 10.0},
      {"histogram takes the lower point", 3.9, 1, 20.0, 4.0},
      {"lin in ln x", 2.0 * std::sqrt(2.0), 3, 30.0, 10.0},
      {"ln y lin in x", 3.0, 4, std::sqrt(800.0), 8.0},
      {"log-log", 2.0 * std::sqrt(2.0), 5, 20.0 * std::sqrt(2.0), 8.0},
      {"interior node", 4.0, 5, 40.0, 16.0},
      {"first energy counts as below", 1.0, 2, 10.0, 1.0},
      {"below: first values", 0.5, 2, 10.0, 1.0},
      {"above: last values", 9.0, 5, 80.0, 64.0},
      {"below, zero", 0.5, 105, 0.0, 0.0},
      {"inside with 105", 2.0, 105, 20.0, 4.0},
      {"last energy counts as above, zero", 8.0, 10005, 0.0, 0.0},
      {"log-log extrapolation above", 16.0, 20105, 160.0, 256.0},
      {"log-log extrapolation below", 0.5, 205, 5.0, 0.25},
  };
  for (const Row& r : rows) {
    s[0] = s[1] = -1.0;
    inpwxs(r.energy, f, e, 2, 4, r.law, s);
    EXPECT_NEAR(s[0], r.s1, 1.0e-12 * (1.0 + std::fabs(r.s1))) << r.why;
    EXPECT_NEAR(s[1], r.s2, 1.0e-12 * (1.0 + std::fabs(r.s2))) << r.why;
  }
  // Law 5 between (1, 1) and (4, 16) at 2 gives 4.
  const double e2[2] = {1.0, 4.0};
  const double f2[2] = {1.0, 16.0};
  inpwxs(2.0, f2, e2, 1, 2, 5, s);
  EXPECT_NEAR(s[0], 4.0, 1.0e-14);
  expect_abort([&] { inpwxs(3.0, f, e, 2, 4, 7, s); }, "INPWXS", "Unimplemented interpolation law");
  // Log-log extrapolation is accepted only together with law 5, and the mismatch aborts only when
  // the energy really falls on that side.
  expect_abort([&] { inpwxs(0.5, f, e, 2, 4, 202, s); }, "INPWXS", "INTLOW=2,INTLAW!=5");
  expect_abort([&] { inpwxs(9.0, f, e, 2, 4, 20002, s); }, "INPWXS", "INTHGH=2,INTLAW!=5");
  inpwxs(3.0, f, e, 2, 4, 20202, s);  // inside the table the same code interpolates
  EXPECT_NEAR(s[0], 30.0, 1.0e-12);
  inpwxs(0.5, f, e, 2, 4, 107, s);  // zeros below answer before the law is looked at
  EXPECT_EQ(s[0], 0.0);
}

TEST(PointWise, EndfRangesChooseTheirLaw) {
  const double e[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  const double f[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  // Range 1 (points 1..3) lin-lin with zero above its end; range 2 (3..6) histogram.
  const int nend[2] = {3, 6};
  const int law[2] = {10002, 1};
  double s = -1.0;
  inpwdt(2.5, f, e, 1, 6, law, nend, 2, &s);
  EXPECT_NEAR(s, 2.5, 1.0e-14);
  // Range 1 alone would answer zero here, because its code 10002 treats its last energy as above
  // the table. Getting 3 shows that range 2 was chosen.
  inpwdt(3.0, f, e, 1, 6, law, nend, 2, &s);  // a boundary belongs to the range that begins there
  EXPECT_EQ(s, 3.0);
  inpwdt(4.7, f, e, 1, 6, law, nend, 2, &s);
  EXPECT_EQ(s, 4.0);
}

TEST(Curves, GaussianShapeAndItsInverse) {
  const double e0 = 3.0, e1 = 5.0, f0 = 0.5, f1 = 2.0;
  EXPECT_NEAR(fd0int(e0, e0, e1, f0, f1), f0, 1.0e-15);
  EXPECT_NEAR(fd0int(e1, e0, e1, f0, f1), f1, 1.0e-15);
  // The test energies all lie below the centre e1 = 5. The curve is symmetric, so each value
  // belongs to two energies, and the inverse returns the lower one.
  for (double e : {1.0, 3.7, 4.9}) EXPECT_NEAR(fid0in(fd0int(e, e0, e1, f0, f1), e0, e1, f0, f1), e, 1.0e-12) << e;
  EXPECT_EQ(fid0in(2.5, e0, e1, f0, f1), e1);  // above the maximum: the centre
}

TEST(Curves, BezierCurveAndItsLogarithmicIntegral) {
  const double p[4] = {1.0, 2.0, -1.0, 0.5};
  EXPECT_EQ(fbezie(0.0, p), 1.0);
  EXPECT_EQ(fbezie(1.0, p), 0.5);
  // At the midpoint the weights are 1, 3, 3 and 1 eighths, giving 4.5/8 = 0.5625.
  EXPECT_NEAR(fbezie(0.5, p), (1.0 + 6.0 - 3.0 + 0.5) / 8.0, 1.0e-15);
  const double w0 = 0.2, w1 = 0.9, wmax = 1.0;
  for (int n : {0, 1, 2}) {
    const auto integrand = [&](double w) {
      return fbezie((w - w0) / (w1 - w0), p) * std::pow(w, n - 1) * std::log(wmax / w);
    };
    // The curve spans w0 to w1, but the integral stops at 0.7, inside that span. The reference is
    // numerical quadrature to 1e-13, tighter than the 1e-11 allowed for the closed form.
    const double ref = dgausf(integrand, w0, 0.7, 1.0e-13);
    EXPECT_NEAR(bezlni(0.7, wmax, w1, w0, p, n), ref, 1.0e-11) << n;
  }
}

}  // namespace
