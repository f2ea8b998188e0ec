// Special functions against independent references: the C++ library's
// special functions, high-precision values and the handbook tables.
#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/numerics/functions_data.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/child.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {

// The arithmetic traps of the real program, on while our functions run.
struct TrapsOn {
  // Enabling comes after clearing because a flag left over from earlier arithmetic can, on some
  // floating-point units, trap as soon as its exception is unmasked. Underflow and inexact stay
  // masked, so results that fade to zero or are merely rounded do not trap.
  TrapsOn() {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  // Switches every trap off instead of restoring the mask found on entry, so a guard nested inside
  // another would end trapping for both. Keep each one in the smallest block that needs it.
  ~TrapsOn() { fedisableexcept(FE_ALL_EXCEPT); }
};

// Units 11 and 15 connected to files of a temporary directory.


double rel(double a, double b) { return b == 0.0 ? std::fabs(a) : std::fabs(a - b) / std::fabs(b); }

// One row of the agreement table. The function under test is a plain pointer from double to
// double, so a routine with more arguments or with output parameters needs a test of its own.
struct Case {
  const char* name;
  double x;
  double (*ours)(double);
  double ref;
};

// Every argument range of every Chebyshev-series function, with the
// reference from <cmath>, a 30-digit value or the exact limit.
TEST(SpecialFunctions, ChebyshevSeriesFunctionsAgreeWithReferences) {
  using std::exp;
  // The references are computed while this table is being built, before any TrapsOn exists, so
  // flags raised inside the C++ library cannot end the test. A reference of zero, as for acosh at
  // 1, makes rel return the absolute error, since a relative one is undefined there.
  const Case cases[] = {
      {"asinh small", 1.0e-9, zqora::asinh, std::asinh(1.0e-9)},
      {"asinh series", 0.3, zqora::asinh, std::asinh(0.3)},
      {"asinh series neg", -0.99, zqora::asinh, std::asinh(-0.99)},
      {"asinh log", 7.5, zqora::asinh, std::asinh(7.5)},
      {"asinh huge", -1.0e12, zqora::asinh, std::asinh(-1.0e12)},
      {"acosh", 1.5, zqora::acosh, std::acosh(1.5)},
      {"acosh 1", 1.0, zqora::acosh, 0.0},
      {"erf tiny", -1.0e-10, erffun, std::erf(-1.0e-10)},
      {"erf series", 0.5, erffun, std::erf(0.5)},
      {"erf via erfc", -1.7, erffun, std::erf(-1.7)},
      {"erf via erfc far", 4.5, erffun, std::erf(4.5)},
      {"erf saturated", 7.0, erffun, 1.0},
      {"erfc series", 0.8, erfcfn, std::erfc(0.8)},
      {"erfc (1,2]", 1.6, erfcfn, std::erfc(1.6)},
      {"erfc beyond 2", 3.2, erfcfn, std::erfc(3.2)},
      {"erfc far tail", 26.0, erfcfn, std::erfc(26.0)},
      {"erfc negative", -1.3, erfcfn, std::erfc(-1.3)},
      {"erfc large negative", -30.0, erfcfn, 2.0},
      {"dawson tiny", 1.0e-9, dawsni, 9.99999999999999999e-10},
      {"dawson series", 0.3, dawsni, 0.282631665021311929},
      {"dawson at 1", 1.0, dawsni, 0.538079506912768419},
      {"dawson (1,4]", 2.5, dawsni, 0.223083722167435481},
      {"dawson at 4", -4.0, dawsni, -0.129348001236005116},
      {"dawson asymptotic", 7.0, dawsni, 0.072180974658236292},
      {"dawson asymptotic 30", 30.0, dawsni, 0.0166759414010591758},
      {"dawson 1/(2x)", 1.0e5, dawsni, 5.00000000025e-6},
      {"I0 small", 1.0e-9, besi0d, 1.0},
      {"I0 series", 2.2, besi0d, std::cyl_bessel_i(0.0, 2.2)},
      {"I0 (3,8]", -5.5, besi0d, std::cyl_bessel_i(0.0, 5.5)},
      {"I0 beyond 8", 40.0, besi0d, std::cyl_bessel_i(0.0, 40.0)},
      {"I1 series", 1.1, besi1d, std::cyl_bessel_i(1.0, 1.1)},
      {"I1 negative", -2.9, besi1d, -std::cyl_bessel_i(1.0, 2.9)},
      {"I1 (3,8]", 6.0, besi1d, std::cyl_bessel_i(1.0, 6.0)},
      {"I1 beyond 8", 25.0, besi1d, std::cyl_bessel_i(1.0, 25.0)},
      {"I1 tiny", 1.0e-12, besi1d, 0.5e-12},
      {"eI0", 2.0, ebsi0d, exp(-2.0) * std::cyl_bessel_i(0.0, 2.0)},
      {"eI0 (3,8]", 4.0, ebsi0d, exp(-4.0) * std::cyl_bessel_i(0.0, 4.0)},
      {"eI0 beyond 8", 300.0, ebsi0d, exp(-300.0) * std::cyl_bessel_i(0.0, 300.0)},
      {"eI0 tiny negative", -1.0e-9, ebsi0d, 1.0 - 1.0e-9},
      {"eI1", -2.0, ebsi1d, -exp(-2.0) * std::cyl_bessel_i(1.0, 2.0)},
      {"eI1 (3,8]", 7.5, ebsi1d, exp(-7.5) * std::cyl_bessel_i(1.0, 7.5)},
      {"eI1 beyond 8", -100.0, ebsi1d, -exp(-100.0) * std::cyl_bessel_i(1.0, 100.0)},
      {"K0 small", 1.0e-9, besk0d, std::cyl_bessel_k(0.0, 1.0e-9)},
      {"K0 series", 0.7, besk0d, std::cyl_bessel_k(0.0, 0.7)},
      {"K0 at 2", 2.0, besk0d, std::cyl_bessel_k(0.0, 2.0)},
      {"K0 (2,8]", 5.0, besk0d, std::cyl_bessel_k(0.0, 5.0)},
      {"K0 beyond 8", 30.0, besk0d, std::cyl_bessel_k(0.0, 30.0)},
      {"K1 small", 1.0e-7, besk1d, std::cyl_bessel_k(1.0, 1.0e-7)},
      {"K1 series", 1.5, besk1d, std::cyl_bessel_k(1.0, 1.5)},
      {"K1 (2,8]", 3.3, besk1d, std::cyl_bessel_k(1.0, 3.3)},
      {"K1 beyond 8", 12.0, besk1d, std::cyl_bessel_k(1.0, 12.0)},
      {"eK0", 0.4, ebsk0d, exp(0.4) * std::cyl_bessel_k(0.0, 0.4)},
      {"eK0 (2,8]", 2.5, ebsk0d, exp(2.5) * std::cyl_bessel_k(0.0, 2.5)},
      {"eK0 beyond 8", 500.0, ebsk0d, exp(500.0) * std::cyl_bessel_k(0.0, 500.0)},
      {"eK1", 1.9, ebsk1d, exp(1.9) * std::cyl_bessel_k(1.0, 1.9)},
      {"eK1 (2,8]", 7.9, ebsk1d, exp(7.9) * std::cyl_bessel_k(1.0, 7.9)},
      {"eK1 beyond 8", 60.0, ebsk1d, exp(60.0) * std::cyl_bessel_k(1.0, 60.0)},
      {"gamma 1", 1.0, gamfun, 1.0},
      {"gamma 0.5", 0.5, gamfun, std::sqrt(std::numbers::pi)},
      {"gamma small", 1.0e-5, gamfun, std::tgamma(1.0e-5)},
      {"gamma up", 7.3, gamfun, std::tgamma(7.3)},
      {"gamma 10", 10.0, gamfun, 362880.0},
      {"gamma down", -2.5, gamfun, std::tgamma(-2.5)},
      {"gamma down far", -9.7, gamfun, std::tgamma(-9.7)},
      {"gamma Stirling", 30.5, gamfun, std::tgamma(30.5)},
      {"gamma near overflow", 171.0, gamfun, std::tgamma(171.0)},
      {"gamma reflection", -15.3, gamfun, std::tgamma(-15.3)},
      {"gamma reflection deep", -170.2, gamfun, std::tgamma(-170.2)},
  };
  // Results are stored first and judged later, so that only our own functions run with traps on.
  // The comparisons and the failure messages run after the guard is gone.
  double got[std::size(cases)];
  {
    TrapsOn traps;
    for (std::size_t i = 0; i < std::size(cases); ++i) got[i] = cases[i].ours(cases[i].x);
  }
  // Above 10 gamma is the exponential of a Stirling sum of up to ~700,
  // whose rounding alone is ~700 eps relative.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_LE(rel(got[i], cases[i].ref), cases[i].ours == gamfun && std::fabs(cases[i].x) > 10.0 ? 2.0e-13 : 1.0e-14) << cases[i].name << " x=" << cases[i].x << " got " << got[i]
                                                   << " ref " << cases[i].ref;
}

// Compares the leading coefficient of each listed table, then the lengths of some of them. A wrong
// digit further down a series would show up only in the value comparisons of the test above.
TEST(SpecialFunctions, SeriesTablesAreThePublishedExpansions) {
  namespace cs = chebyshev_series;
  // Leading coefficients as published (to their 31 digits, rounded here to double).
  struct Row {
    const char* name;
    double have, published;
  } rows[] = {
      {"asnhcs", cs::asnhcs[0], -.12820039911738186343372127359268},
      {"erfcs", cs::erfcs[0], -.049046121234691808039984544033376},
      {"erfccs", cs::erfccs[0], .0715179310202924774503697709496},
      {"erc2cs", cs::erc2cs[0], -.0696013466023095011273915082619},
      {"dawcs", cs::dawcs[0], -.006351734375145949201065127736293},
      {"bi0cs", cs::bi0cs[0], -.07660547252839144951081894976243285},
      {"ai0cs", cs::ai0cs[0], .07575994494023795942729872037438},
      {"bi1cs", cs::bi1cs[0], -.001971713261099859731613850321815},
      {"bk0cs", cs::bk0cs[0], -.0353273932339027687201140060063153},
      {"ak0cs", cs::ak0cs[0], -.07643947903327941424082978270088},
      {"bk1cs", cs::bk1cs[0], .0253002273389477705325311208685},
      {"gamcs", cs::gamcs[0], .008571195590989331421920062399942},
      {"algmcs", cs::algmcs[0], .1666389480451863247205729650822},
  };
  // Exact equality is right here: the same decimal text rounds to the same double, and digits
  // beyond double precision make no difference.
  for (const Row& r : rows) EXPECT_EQ(r.have, r.published) << r.name;
  const std::size_t lengths[] = {std::size(cs::asnhcs), std::size(cs::erfcs), std::size(cs::bi0cs),
                                 std::size(cs::bi1cs),  std::size(cs::bk0cs), std::size(cs::bk1cs),
                                 std::size(cs::gamcs),  std::size(cs::algmcs)};
  // Runs parallel to the array above, entry by entry, and a failure prints only the index. Index
  // 3, for example, is bi1cs with 17 terms, so both arrays must be changed together.
  const std::size_t published[] = {39, 21, 18, 17, 16, 16, 42, 15};
  for (std::size_t i = 0; i < std::size(lengths); ++i) EXPECT_EQ(lengths[i], published[i]) << i;
}

// The correction is what remains of ln gamma after the main Stirling terms. At x = 10 the first
// two series terms give 0.00833333 - 0.00000278 = 0.00833056, which already matches the reference
// to about six digits; smaller arguments are refused.
TEST(SpecialFunctions, StirlingCorrectionIsTheLogGammaRemainder) {
  // 30-digit values of ln gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)).
  struct Row {
    double x, ref;
  } rows[] = {{10.0, 0.00833056343336287125646}, {13.7, 0.00608164642011568411085811},
              {55.0, 0.00151513482084360291972397}};
  for (const Row& r : rows) EXPECT_LE(rel(crlggm(r.x), r.ref), 1.0e-14) << r.x;
  // Far out the asymptotic series 1/(12x) - 1/(360x^3) is exact to double precision.
  for (double x : {1.0e3, 1.0e7, 1.0e9}) EXPECT_LE(rel(crlggm(x), 1.0 / (12.0 * x) - 1.0 / (360.0 * x * x * x)), 1.0e-14) << x;
  // Here x cubed would overflow, so the expected value is the first term alone, with no second
  // term formed.
  EXPECT_EQ(crlggm(1.0e300), 1.0 / 12.0e300);
  // 1/(12e307) is about 8.3e-309, below the smallest normal double of about 2.2e-308, and the
  // result is zero without an abort.
  EXPECT_EQ(crlggm(1.0e307), 0.0);  // beyond the underflow limit
  expect_abort([] { crlggm(9.99); }, "CRLGGM", "X MUST BE GE 10");
}

TEST(SpecialFunctions, GammaArgumentLimits) {
  double xmin, xmax;
  // Both limits come back through reference arguments. The upper window fits the neighbouring
  // tests: gamma(171) = 170!, about 7.3e306, is computed, while gamma(172) = 171!, about 1.2e309,
  // exceeds the largest double and must abort.
  gmfnlm(xmin, xmax);
  // Gamma(xmax) and 1/Gamma(-xmin) stay representable just inside.
  EXPECT_GT(xmax, 171.5);
  EXPECT_LT(xmax, 171.7);
  EXPECT_LT(xmin, -170.5);
  EXPECT_GT(xmin, -171.0);
  EXPECT_TRUE(std::isfinite(std::tgamma(xmax)));
}

TEST(SpecialFunctions, AbortsWithTheirReasons) {
  expect_abort([] { gamfun(-2.0); }, "GAMFUN", "X IS A NEGATIVE INTEGER");
  // The argument lies 1e-9 from the pole at -2, where doubles are spaced about 4e-16 apart.
  // Rounding of x alone then gives a relative error near 2e-7, worse than half of double
  // precision, about 1.5e-8.
  expect_abort([] { gamfun(-2.000000001); }, "GAMFUN", "ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER");
  // An exact integer, yet the expected reason is the one about nearness, unlike -2.0 above. The
  // text therefore depends on the size of the argument as well as on its being an integer.
  expect_abort([] { gamfun(-20.0); }, "GAMFUN", "ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER");
  expect_abort([] { gamfun(0.0); }, "GAMFUN", "X IS 0");
  expect_abort([] { gamfun(172.0); }, "GAMFUN", "X SO BIG GAMMA OVERFLOWS");
  expect_abort([] { gamfun(-180.5); }, "GAMFUN", "X SO SMALL GAMMA UNDERFLOWS");
  // erfc(26.6) is about 1e-309, below the normal range of doubles, whereas the far-tail case at
  // 26.0 in the agreement table still has a normal value.
  expect_abort([] { erfcfn(26.6); }, "ERFCFN", "X SO BIG ERFC UNDERFLOWS");
  expect_abort([] { besi0d(-710.0); }, "BESI0D", "ABS(X) SO BIG I0 OVERFLOWS");
  expect_abort([] { besi1d(710.0); }, "BESI1D", "ABS(X) SO BIG I1 OVERFLOWS");
  // I1 is about x/2 = 5e-309 here. The scaled function aborts on it, while besi1d returns a quiet
  // zero for the same argument, as the test of quiet limits expects.
  expect_abort([] { ebsi1d(1.0e-308); }, "EBSI1D", "ABS(X) SO SMALL I1 UNDERFLOWS");
  expect_abort([] { besk0d(0.0); }, "BESK0D", "X IS ZERO OR NEGATIVE");
  expect_abort([] { ebsk0d(-1.0); }, "EBSK0D", "X IS ZERO OR NEGATIVE");
  expect_abort([] { besk1d(-0.5); }, "BESK1D", "X IS ZERO OR NEGATIVE");
  expect_abort([] { besk1d(1.0e-308); }, "BESK1D", "X SO SMALL K1 OVERFLOWS");
  expect_abort([] { ebsk1d(0.0); }, "EBSK1D", "X IS ZERO OR NEGATIVE");
  expect_abort([] { ebsk1d(1.0e-308); }, "EBSK1D", "X SO SMALL K1 OVERFLOWS");
  expect_abort([] { dlgomn(2.0, 3.0, 1.0, -1); }, "DLGOMN", "N OUT OF RANGE");
  // A single coefficient is enough because the bad counts have to be refused before the array is
  // read; summing 1001 terms would run far past its end.
  const double one[1] = {1.0};
  expect_abort([&] { chbyev(0.5, one, 0); }, "CHBYEV", "NUMBER OF TERMS .LE. 0");
  expect_abort([&] { chbyev(0.5, one, 1001); }, "CHBYEV", "NUMBER OF TERMS .GT. 1000");
  expect_abort([&] { chbyev(1.01, one, 1); }, "CHBYEV", "X OUTSIDE THE INTERVAL (-1,+1)");
  expect_abort([&] { inchby(one, 0, 1.0e-17f); }, "INCHBY", "Number of coefficients is less than 1");
  // The only coefficient, 1.0, already exceeds the accuracy 1e-17, so no term can be dropped and
  // the series counts as too short. An accepted series must have at least one negligible term at
  // its end.
  expect_abort([&] { inchby(one, 1, 1.0e-17f); }, "INCHBY", "Chebyshev series too short for specified accuracy");
  // acosh below 1 is an orderly stop with its text, not an abort.
  try {
    // Only a RunStopped with the right text and status passes. Returning normally and throwing
    // RunAborted are each reported as a separate failure, so the message tells which of them
    // happened.
    zqora::acosh(0.5);
    ADD_FAILURE() << "acosh(0.5) returned";
  } catch (const RunAborted&) {
    ADD_FAILURE() << "acosh aborted";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "ACOSH");
    EXPECT_EQ(s.status(), 1);
  }
}

TEST(SpecialFunctions, QuietLimits) {
  // K0 falls off roughly as exp(-x), and exp(-800) is about 1e-347, smaller than any double. Zero
  // is the expected answer, with no abort.
  EXPECT_EQ(besk0d(800.0), 0.0);
  EXPECT_EQ(besk1d(800.0), 0.0);
  EXPECT_EQ(besi1d(0.0), 0.0);
  EXPECT_EQ(besi1d(1.0e-308), 0.0);
  EXPECT_EQ(ebsi1d(0.0), 0.0);
  // Only the sign is checked: erf is close to 1.128 x for tiny x, so the result must be a small
  // negative number and not zero.
  EXPECT_LT(erffun(-1.0e-300), 0.0);
}

TEST(SpecialFunctions, ChebyshevSummationAndTermCounts) {
  // c0/2 + c1 T1 + c2 T2 with T2(x) = 2x^2 - 1.
  const double c[3] = {2.0, 0.5, 0.25};
  // The first coefficient counts half, so 2.0 contributes 1.0. The sum is 1.0 + 0.15 - 0.205 =
  // 0.945.
  EXPECT_DOUBLE_EQ(chbyev(0.3, c, 3), 1.0 + 0.15 + 0.25 * (2 * 0.09 - 1));
  // Tail sums from the end: 1e-20, then 1e-10 exceeds 1e-15 at index 4.
  const double s[5] = {1.0, 0.1, 1.0e-5, 1.0e-10, 1.0e-20};
  // The result is the number of terms to keep, counted from 1: dropping only the last term leaves
  // 4.
  EXPECT_EQ(inchby(s, 5, 1.0e-15f), 4);
  // All five magnitudes add up to about 1.10001, which never reaches 10, so the backward scan runs
  // to the first coefficient and the answer is 1, not 0.
  EXPECT_EQ(inchby(s, 5, 10.0f), 1);
}

TEST(SpecialFunctions, DawsonBeyondItsRangeWritesItsLine) {
  Capture cap;
  // The value would be near 1/(2x) = 5e-309, under the normal range. Unlike the aborting routines,
  // this one reports on the error unit and returns zero, so the capture has to exist before the
  // call.
  EXPECT_EQ(dawsni(1.0e308), 0.0);
  EXPECT_EQ(cap.err(), " DAWSNI: ABS(X) SO LARGE DAWSNI UNDERFLOWS\n");
}

// The argument is the modulus k, as in the C++ library, and not its square. Both integrals depend
// on k only through its square, which is why negative values are valid input.
TEST(SpecialFunctions, EllipticIntegralsToThePolynomialAccuracy) {
  for (double k : {0.0, 0.1, 0.5, -0.7, 0.9, 0.99, 0.999999}) {
    double ck, ce;
    {
      TrapsOn traps;
      celkef(k, ck, ce);
    }
    EXPECT_NEAR(ck, std::comp_ellint_1(k), 3.0e-8) << k;
    EXPECT_NEAR(ce, std::comp_ellint_2(k), 3.0e-8) << k;
  }
  for (double k : {1.0, -1.0}) {
    double ck, ce;
    // The first integral diverges at |k| = 1, so a fixed 1e30 stands in for infinity. With the
    // traps on, the routine must get there without taking the logarithm of zero or dividing by
    // zero.
    TrapsOn traps;
    celkef(k, ck, ce);
    EXPECT_EQ(ck, 1.0e30);
    EXPECT_EQ(ce, 1.0);
  }
}

// The reference is the integral from omega0 to omega of w^(n-1) ln(omemax/w). For n = 0 it is half
// the difference of squared logarithms: with omemax 1, (ln(0.2)^2 - ln(0.7)^2)/2 = (2.5903 -
// 0.1272)/2 = 1.2315, the first row.
TEST(SpecialFunctions, PowerTimesLogIntegral) {
  struct Row {
    double omega, omemax, omega0;
    int n;
    double ref;  // 30-digit quadrature
  } rows[] = {
      {0.7, 1.0, 0.2, 0, 1.23153668917326853},
      {0.7, 1.0, 0.2, 1, 0.42778487827029259},
      {5.0, 10.0, 1.0, 3, 41.8913819367774838},
      {0.9999999, 1.0, 0.999999, 2, 4.94999833499958337e-13},  // both ends next to omemax
      {1.0, 1.0, 0.99999, 1, 5.0000166667500005e-11},           // upper end at omemax
  };
  for (const Row& r : rows) {
    const double v = dlgomn(r.omega, r.omemax, r.omega0, r.n);
    // Next to omemax the logarithm is about 1 - w, so the last row is nearly (1e-5)^2/2 = 5e-11, a
    // tiny remainder in which cancellation costs digits. Such rows are held to 1e-5 instead of
    // 1e-14.
    EXPECT_LE(rel(v, r.ref), r.ref > 1.0e-6 ? 1.0e-14 : 1.0e-5) << r.n << " " << r.omega;
  }
  // From 0: integral of w ln(1/w) = w^2/4 (1 + 2 ln(1/w)).
  {
    TrapsOn traps;
    // The lower limit 0 makes ln(1/w) infinite although the integral is finite, about 0.149. The
    // traps check that the endpoint is handled without evaluating that logarithm.
    EXPECT_NEAR(dlgomn(0.5, 1.0, 0.0, 2), 0.0625 * (1.0 + 2.0 * std::log(2.0)), 1.0e-15);
  }
  // Equal limits must give exactly zero, both for n = 0, whose antiderivative is purely
  // logarithmic, and for a positive n.
  EXPECT_EQ(dlgomn(0.4, 1.0, 0.4, 0), 0.0);
  EXPECT_EQ(dlgomn(0.4, 1.0, 0.4, 2), 0.0);
}

TEST(SpecialFunctions, LegendrePolynomials) {
  // Orders 0 to 11 need 12 places: the routine writes every order up to the requested one and
  // returns the highest.
  double p[12];
  for (double x : {-1.0, -0.37, 0.0, 0.5, 0.93, 1.0}) {
    const double pl = zqgndr(x, 11, p);
    EXPECT_EQ(pl, p[11]);
    for (int l = 0; l <= 11; ++l) EXPECT_NEAR(p[l], std::legendre(l, x), 1.0e-15) << l << " " << x;
  }
  p[1] = 42.0;
  EXPECT_EQ(zqgndr(0.3, 0, p), 1.0);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 42.0);  // only P0 is written
}

// The expected form is exp(-x/2) x^(a/2) times the sum of c[k] L_k^a(x). With a = 2 the power is a
// plain factor x, and with a = 0 it disappears. The second argument is the highest order, so 3
// means four coefficients.
TEST(SpecialFunctions, LaguerreExpansion) {
  const double c[4] = {0.5, -1.0, 0.25, 2.0};
  for (double x : {0.1, 1.0, 3.7}) {
    double sum = 0.0;
    for (int k = 0; k <= 3; ++k) sum += c[k] * std::assoc_laguerre(k, 2, x);
    EXPECT_NEAR(zqgexp(x, 3, 2.0, c), std::exp(-0.5 * x) * x * sum, 1.0e-14) << x;
    double sum0 = 0.0;
    for (int k = 0; k <= 3; ++k) sum0 += c[k] * std::laguerre(k, x);
    EXPECT_NEAR(zqgexp(x, 3, 0.0, c), std::exp(-0.5 * x) * sum0, 1.0e-14) << x;
  }
  // Order 21 would need 22 coefficients and c has four, so the range check has to come before any
  // of them is read.
  expect_abort([&] { zqgexp(1.0, 21, 0.0, c); }, "ZQGEXP", "N OUT OF RANGE");
}

TEST(SpecialFunctions, DilogarithmOnTheWholeLine) {
  struct Row {
    double x, ref;
  } rows[] = {{-10.0, -4.19827788685810386}, {-1.0, -0.822467033424113218}, {-0.3, -0.280074333759582904},
              {0.0, 0.0},                    {0.2, 0.211003775439704773},   {0.5, 0.582240526465012506},
              {0.7, 0.889377624286038739},   {0.999, 1.63702260527611774},  {1.0, std::numbers::pi * std::numbers::pi / 6},
              {3.0, 2.3201804233130984},     {50.0, -4.38219476282177257}};
  TrapsOn traps;
  // Above 1 the dilogarithm is complex and the references are its real part. The tolerance grows
  // with the size of the reference, so that zero and -4.38 are both judged sensibly.
  for (const Row& r : rows) EXPECT_NEAR(pllog2(r.x), r.ref, 1.0e-11 * (1.0 + std::fabs(r.ref))) << r.x;
  // Outside 0 to 1 this helper answers zero without a message, so a caller has to map its argument
  // into that interval first.
  EXPECT_EQ(pllg2h(1.5), 0.0);
  EXPECT_EQ(pllg2h(-0.1), 0.0);
  // The argument rounds to the double just below 1. The true value is short of pi^2/6 by only
  // about 4e-15, which fits the tolerance.
  EXPECT_NEAR(pllg2h(1.0 - 1.0e-16), std::numbers::pi * std::numbers::pi / 6, 1.0e-14);
}

TEST(SpecialFunctions, TrilogarithmAndItsInvalidArgument) {
  struct Row {
    double x, ref;
  } rows[] = {{-1.0, -0.901542677369695714}, {-0.4, -0.382037102939309969}, {0.3, 0.312400177892892621},
              {0.5, 0.537213193608040201},  {0.6, 0.656002513632980683},   {0.9, 1.04965895018643987},
              {0.9999, 1.20189245508458161}, {1.0, std::riemann_zeta(3.0)}};
  {
    TrapsOn traps;
    // The truncated expansions are good to a few 1e-13 at their seam, x = 0.5.
    for (const Row& r : rows) EXPECT_NEAR(pllog3(r.x), r.ref, 1.0e-12) << r.x;
  }
  Capture cap;
  // An invalid argument returns the result of the preceding call, so the function keeps state
  // between calls. Another pllog3 call placed between these two lines would change the expected
  // value.
  const double previous = pllog3(0.3);
  EXPECT_EQ(pllog3(2.0), previous);
  const std::string err = cap.err();
  EXPECT_NE(err.find("PLLOG3: Invalid argument passed -1<=X<=1"), std::string::npos) << err;
  // The search starts at the end of the message text, so the digit found belongs to the printed
  // argument 2.
  EXPECT_NE(err.find("2", err.find("X<=1")), std::string::npos) << err;
}

}  // namespace
