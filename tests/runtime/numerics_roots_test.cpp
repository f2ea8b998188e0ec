// Zero finders, the parabola through three points and the roots of cubics.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/child.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {



using Finder = bool (*)(double, double, double&, double&, double, int, NumFunc);
struct Named {
  Finder f;
  const char* name;
};
const Named finders[] = {{dzerof, "DZEROF"}, {dzero2, "DZERO2"}, {dzerop, "DZEROP"}};

// A function that records its calls.
struct Counted {
  std::function<double(double)> f;
  int calls = 0;
  double first = NAN, last = NAN;
  double operator()(double x) {
    if (calls == 0) first = x;
    ++calls;
    last = x;
    return f(x);
  }
};

TEST(ZeroFinders, LinearFunctionFoundAtTheFirstStep) {
  for (const Named& n : finders) {
    Counted c{[](double x) { return x - 0.3; }};
    double x0, resid;
    n.f(0.0, 1.0, x0, resid, 1.0e-8, 10000, c);
    EXPECT_NEAR(x0, 0.3, 1.0e-15) << n.name;
  }
  // False position hits 0.3 and confirms it at the second step; the
  // safeguarded finder bisects first (0.5) and stops on the exact zero, so
  // its step estimate is the last move.
  double x0, resid;
  dzero2(0.0, 1.0, x0, resid, 1.0e-8, 10000, [](double x) { return x - 0.3; });
  EXPECT_LT(resid, 1.0e-8);
  dzerop(0.0, 1.0, x0, resid, 1.0e-8, 10000, [](double x) { return x - 0.3; });
  EXPECT_NEAR(resid, 0.2, 1.0e-15);
  // False position: ends, the exact zero, its confirmation, the final call.
  Counted c{[](double x) { return x - 0.3; }};
  dzerof(0.0, 1.0, x0, resid, 1.0e-8, 10000, c);
  EXPECT_LT(resid, 1.0e-8);
  EXPECT_EQ(c.calls, 5);
}

TEST(ZeroFinders, EitherOrderOfTheEndsAndNonlinearFunctions) {
  const auto cubic = [](double x) { return x * x * x - 2.0 * x - 5.0; };  // zero 2.0945514815423265
  for (const Named& n : finders) {
    double a0, r0, b0, r1;
    n.f(1.0, 3.0, a0, r0, 1.0e-12, 10000, cubic);
    n.f(3.0, 1.0, b0, r1, 1.0e-12, 10000, cubic);
    EXPECT_NEAR(a0, 2.0945514815423265, 1.0e-11) << n.name;
    EXPECT_EQ(a0, b0) << n.name;
  }
  // A steep function where plain false position crawls: the bisection
  // steps of the safeguarded finder get there in few calls.
  Counted steep{[](double x) { return std::pow(x, 9) - 1.0e-3; }};
  double x0, resid;
  dzerop(0.0, 4.0, x0, resid, 1.0e-12, 10000, steep);
  EXPECT_NEAR(x0, std::pow(1.0e-3, 1.0 / 9.0), 1.0e-10);
  EXPECT_LT(steep.calls, 200);
}

TEST(ZeroFinders, SafeguardedFinderDoesNotStopWhereFalsePositionStalls) {
  // From a bracket end next to the other zero at 0, with the far end's
  // value 1e8 times larger, false position creeps by 1e-11 per step; the
  // zero sought is ln 2.
  const auto f = [](double x) { return (std::exp(x) - 1.0) * (std::exp(x) - 2.0); };
  double x0, resid;
  dzerop(5.0e-8, 10.0, x0, resid, 1.0e-10, 20000, f);
  EXPECT_NEAR(x0, std::log(2.0), 1.0e-9);
}

TEST(ZeroFinders, ZeroAtAnEnd) {
  for (const Named& n : finders) {
    Counted c{[](double x) { return x - 1.0; }};
    double x0, resid;
    n.f(1.0, 5.0, x0, resid, 1.0e-8, 10000, c);
    EXPECT_EQ(x0, 1.0);
    EXPECT_EQ(resid, 0.0);
    EXPECT_EQ(c.calls, 2) << n.name;  // f(a), then the final call at a
    EXPECT_EQ(c.last, 1.0);
  }
}

TEST(ZeroFinders, SameSignAtBothEnds) {
  const auto twozeros = [](double x) { return (x - 0.3) * (x - 0.7); };
  for (const Named& n : finders) {
    double x0, resid;
    expect_abort([&] { n.f(0.0, 1.0, x0, resid, 1.0e-10, 10000, twozeros); }, n.name,
                 "FUNCXA and FUNCXB have the same sign");
    // A negative budget scans the inner points: the first change of sign
    // (at 0.35) bounds the interval, so the zero at 0.3 is found.
    n.f(0.0, 1.0, x0, resid, 1.0e-12, -10000, twozeros);
    EXPECT_NEAR(x0, 0.3, 1.0e-10) << n.name;
    expect_abort([&] { n.f(-1.0, 1.0, x0, resid, 1.0e-10, -10000, [](double x) { return x * x + 1.0; }); },
                 n.name, "No zero found on Xstart-Xend");
  }
}

TEST(ZeroFinders, TestOnTheFunctionValue) {
  Counted c{[](double x) { return std::exp(x) - 2.0; }};
  double x0, resid;
  EXPECT_TRUE(dzerof(0.0, 2.0, x0, resid, -1.0e-6, 10000, c));  // within its calls
  EXPECT_LT(std::fabs(std::exp(x0) - 2.0), 1.0e-6);
  EXPECT_GT(std::fabs(std::exp(x0) - 2.0), 1.0e-12);  // stopped on |f|, not on x
}

TEST(ZeroFinders, CallBudgetGivesTheMessageAndTheNextEstimate) {
  const char* lines[] = {" DZEROF: too many function calls\n", " DZERO2: too many function calls\n",
                         " DZEROP: too many function calls\n"};
  for (int i = 0; i < 3; ++i) {
    Capture cap;
    double x0, resid;
    EXPECT_FALSE(finders[i].f(0.0, 3.0, x0, resid, 1.0e-14, 3, [](double x) { return std::exp(x) - 2.0; }));
    EXPECT_EQ(cap.out(), lines[i]);
    EXPECT_EQ(cap.err(), lines[i]);
    EXPECT_GT(x0, 0.0);
    EXPECT_LT(x0, 3.0);
    EXPECT_GT(resid, 0.0);
  }
}

TEST(ZeroFinders, AFunctionSolvedByOneCopyMaySolveWithAnother) {
  // Solve for a with the root of x^2 = a equal to 1.5.
  const auto outer = [](double a) {
    double x0, resid;
    dzero2(0.0, 10.0, x0, resid, 1.0e-13, 10000, [a](double x) { return x * x - a; });
    return x0 - 1.5;
  };
  double a0, resid;
  dzerof(0.5, 5.0, a0, resid, 1.0e-12, 10000, outer);
  EXPECT_NEAR(a0, 2.25, 1.0e-9);
}

TEST(ZeroFinders, RepeatableResidualSkipsOnlyTheRepeatedClosingCall) {
  // On every exit dzerof_repeatable returns dzerof's root and estimate bit
  // for bit, its calls are dzerof's less the closing one, and its last call
  // is at the root it returns; after too many calls the new estimate is
  // still evaluated.
  struct Case {
    const char* what;
    double a, b, eps;
    int budget;
    double (*f)(double);
  };
  const Case cases[] = {
      {"converged on x", 1.0, 3.0, 1.0e-12, 10000, [](double x) { return x * x * x - 2.0 * x - 5.0; }},
      {"converged on |f|", 0.0, 2.0, -1.0e-6, 10000, [](double x) { return std::exp(x) - 2.0; }},
      {"zero at the lower end", 1.0, 5.0, 1.0e-8, 10000, [](double x) { return x - 1.0; }},
      {"zero at the upper end", 0.0, 1.0, 1.0e-8, 10000, [](double x) { return x - 1.0; }},
      {"inner scan", 0.0, 1.0, 1.0e-12, -10000, [](double x) { return (x - 0.3) * (x - 0.7); }},
      {"too many calls", 0.0, 3.0, 1.0e-14, 3, [](double x) { return std::exp(x) - 2.0; }},
  };
  for (const Case& c : cases) {
    std::vector<double> full, kept;
    double x_full, r_full, x_kept, r_kept;
    {
      Capture cap;
      dzerof(c.a, c.b, x_full, r_full, c.eps, c.budget, [&](double x) { full.push_back(x); return c.f(x); });
      dzerof_repeatable(c.a, c.b, x_kept, r_kept, c.eps, c.budget, [&](double x) { kept.push_back(x); return c.f(x); });
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x_kept), std::bit_cast<std::uint64_t>(x_full)) << c.what;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r_kept), std::bit_cast<std::uint64_t>(r_full)) << c.what;
    ASSERT_FALSE(kept.empty()) << c.what;
    EXPECT_EQ(kept.back(), x_kept) << c.what;
    std::vector<double> expected(full.begin(), full.end() - 1);
    if (c.budget == 3) expected = full;
    EXPECT_EQ(kept, expected) << c.what;
  }
}

TEST(Parabola, ThroughThreePoints) {
  double aa, bb, cc;
  parabo(aa, bb, cc, -1.0, 0.5, 2.0, 4.0, -2.0, 1.0);  // 2x^2 - 3x - 1
  EXPECT_NEAR(aa, 2.0, 1.0e-15);
  EXPECT_NEAR(bb, -3.0, 1.0e-15);
  EXPECT_NEAR(cc, -1.0, 1.0e-15);
}

TEST(Cubic, RootsOfTheWorkedCases) {
  struct Row {
    const char* why;
    double a0, a1, a2, a3, scale;
    int nrad;
    double r1, r2, r3;
  } rows[] = {
      {"quadratic, b1 <= 0", 0.0, 1.0, -3.0, 2.0, 1.0, 2, 2.0, 1.0, xnot},
      {"quadratic, b1 > 0", 0.0, 2.0, 6.0, 4.0, 1.0, 2, -1.0, -2.0, xnot},
      {"three real roots", 1.0, -6.0, 11.0, -6.0, 1.0, 3, 3.0, 1.0, 2.0},
      {"one real root", 1.0, 0.0, 1.0, -10.0, 1.0, 1, 2.0, xnot, xnot},  // (x-2)(x^2+2x+5)
      {"scaled roots", 1.0, -6.0e3, 11.0e6, -6.0e9, 1.0e3, 3, 3.0e3, 1.0e3, 2.0e3},
      {"double root", 1.0, -4.0, 5.0, -2.0, 1.0, 3, 2.0, 1.0, 1.0},     // (x-1)^2 (x-2)
      {"triple root", 2.0, -6.0, 6.0, -2.0, 1.0, 3, 1.0, 1.0, 1.0},
      {"double root at 0", 0.0, 1.0, 0.0, 0.0, 1.0, 2, 0.0, 0.0, xnot},
      {"linear", 0.0, 0.0, 4.0, -2.0, 1.0, 1, 0.5, xnot, xnot},
  };
  for (const Row& r : rows) {
    Array<double, 1, 3> x;
    x.fill(7.0);
    double x0 = r.scale;
    int nrad = 0;
    radcub(r.a0, r.a1, r.a2, r.a3, x, x0, nrad);
    EXPECT_EQ(nrad, r.nrad) << r.why;
    const double want[3] = {r.r1, r.r2, r.r3};
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(x[k], want[k - 1], 1.0e-9 * (1.0 + std::fabs(want[k - 1]))) << r.why << k;
  }
}

TEST(Cubic, DegenerateEquations) {
  Array<double, 1, 3> x;
  x.fill(7.0);
  int nrad = 0;
  double x0 = 1.0;
  radcub(0.0, 1.0, 0.0, 1.0, x, x0, nrad);  // x^2 + 1
  EXPECT_EQ(nrad, 0);
  EXPECT_EQ(x[1], 7.0);
  x0 = 0.0;
  radcub(0.0, 0.0, 3.0, 6.0, x, x0, nrad);
  EXPECT_EQ(x0, 1.0);  // a zero scale is taken as 1 and returned so
  EXPECT_EQ(x[1], -2.0);
  {
    Capture cap;
    x.fill(7.0);
    radcub(0.0, 0.0, 0.0, 0.0, x, x0, nrad);
    EXPECT_EQ(nrad, 999999999);
    EXPECT_EQ(x[1], 7.0);
    EXPECT_EQ(cap.out(), " Radcub: identity! all coefficients are zero!!\n");
  }
  {
    Capture cap;
    radcub(0.0, 0.0, 0.0, 5.0, x, x0, nrad);
    EXPECT_EQ(nrad, -1);
    EXPECT_EQ(cap.out(), "  Radcub: impossible equation!!!   5.=   0\n");
  }
}

}  // namespace
