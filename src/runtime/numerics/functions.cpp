// Special functions of real argument in double precision.
//
// The elementary special functions are evaluated from Chebyshev expansions
// over fixed argument ranges (functions_data.cpp), each function choosing the
// number of terms and its range limits from the machine constants on its
// first call. The elliptic integrals use the handbook polynomial
// approximations; the polylogarithms use power series and the reflection
// and inversion formulae.
#include <cmath>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/numerics/functions_data.h"
#include "runtime/numerics/integer_power.h"
#include "runtime/units.h"

namespace zqora {

namespace cs = chebyshev_series;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double sqrtpi = 1.77245385090551602729816748334115;
constexpr double sq2pil = 0.91893853320467274178032973640562;  // ln(sqrt(2 pi))
constexpr double pi2_6 = 1.6449340668482264;                     // pi^2/6
constexpr double pi2_3 = 3.289868133696453;                      // pi^2/3

// Accuracy asked of the series: a tenth of the relative precision.
float series_eta() { return 0.1f * static_cast<float>(d1mach(3)); }

// N is deduced from the array, so the length handed to inchby cannot disagree with the table. A
// table too short for the accuracy ends in the abort of inchby, not in a shorter sum.
template <int N>
int terms_for(const double (&series)[N]) {
  return inchby(series, N, series_eta());
}

// A zero b of either sign counts as positive, because -0.0 >= 0.0 holds; std::copysign would
// differ there.
double sign_of(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Kept set-up of each function: term counts and range limits.
struct {
  // As in the structs below, the other members mean nothing until done is true, so a function must
  // run its set-up before it reads a limit or a term count.
  bool done = false;
  int nterms;
  double xmax, sqeps;
} asinh_c;

struct {
  bool done = false;
  int nterf, nterfc, nterc2;
  double xsml, xmax, xbig, sqeps;
} erf_c;

struct {
  bool done = false;
  int ntdaw, ntdaw2, ntdawa;
  double xsml, xbig, xmax;
} daw_c;

struct {
  bool done = false;
  int nti0, ntai0, ntai02;
  double xsml, xmax;
} i0_c;

struct {
  bool done = false;
  int nti1, ntai1, ntai12;
  double xmin, xsml, xmax;
} i1_c;

struct {
  bool done = false;
  int ntk0, ntak0, ntak02;
  double xsml, xmax;
} k0_c;

struct {
  bool done = false;
  int ntk1, ntak1, ntak12;
  double xmin, xsml, xmax;
} k1_c;

struct {
  bool done = false;
  int ngam;
  double xmin, xmax, dxrel;
} gam_c;

struct {
  bool done = false;
  int nalgm;
  double xbig, xmax;
} lgmc_c;

// The bound chbyev puts on |x|, a little above 1, so that an argument mapped to an interval end
// and rounded just past it is still accepted.
bool chbyev_done = false;
double chbyev_onepl = 0.0;

double pllog2_last = 0.0;
double pllog3_last = 0.0;

// For y above xbig, erfc(y) is below the relative precision: erf is then 1 and, on the negative
// side, erfc is 2. With d1mach(3) = 2^-53, sqrt(-ln(1.97e-16)) gives xbig = 6.01 and xsml = -6.01.
void setup_erf() {
  if (erf_c.done) return;
  erf_c.nterf = terms_for(cs::erfcs);
  erf_c.nterfc = terms_for(cs::erfccs);
  erf_c.nterc2 = terms_for(cs::erc2cs);
  const double eps3 = d1mach(3);
  erf_c.xsml = -std::sqrt(-std::log(sqrtpi * eps3));
  erf_c.xbig = std::sqrt(-std::log(sqrtpi * eps3));
  const double txmax = std::sqrt(-std::log(sqrtpi * d1mach(1)));
  // erfc(x) behaves as exp(-x^2)/(x sqrt(pi)). txmax leaves out the factor 1/x, and the term in
  // ln(txmax) is one Newton step that puts it back. For a smallest number of 2.2e-308, 26.605 -
  // 0.062 - 0.01 gives about 26.53.
  erf_c.xmax = txmax - 0.5 * std::log(txmax) / txmax - 0.01;
  erf_c.sqeps = std::sqrt(2.0 * eps3);
  erf_c.done = true;
}

void setup_i0() {
  if (i0_c.done) return;
  i0_c.nti0 = terms_for(cs::bi0cs);
  i0_c.ntai0 = terms_for(cs::ai0cs);
  i0_c.ntai02 = terms_for(cs::ai02cs);
  // I0(x) = 1 + x^2/4 + ..., so at this limit the second term has shrunk to about the relative
  // precision.
  i0_c.xsml = std::sqrt(4.5 * d1mach(3));
  i0_c.xmax = std::log(d1mach(2));
  i0_c.done = true;
}

void setup_i1() {
  if (i1_c.done) return;
  i1_c.nti1 = terms_for(cs::bi1cs);
  i1_c.ntai1 = terms_for(cs::ai1cs);
  i1_c.ntai12 = terms_for(cs::ai12cs);
  // I1(x) is close to x/2 for small x, so below twice the smallest normal number the result would
  // underflow.
  i1_c.xmin = 2.0 * d1mach(1);
  i1_c.xsml = std::sqrt(4.5 * d1mach(3));
  i1_c.xmax = std::log(d1mach(2));
  i1_c.done = true;
}

// Beyond xmax the functions K0 and K1 underflow.
double k_xmax() {
  const double xmaxt = -std::log(d1mach(1));
  // One Newton step for x + ln(x)/2 = xmaxt, the exponent of exp(-x)/sqrt(x), which K0 and K1
  // follow at large x. With xmaxt = 708.40 the step takes off 3.28 and leaves about 705.1.
  return xmaxt - 0.5 * xmaxt * std::log(xmaxt) / (xmaxt + 0.5);
}

void setup_k0() {
  if (k0_c.done) return;
  k0_c.ntk0 = terms_for(cs::bk0cs);
  k0_c.ntak0 = terms_for(cs::ak0cs);
  k0_c.ntak02 = terms_for(cs::ak02cs);
  k0_c.xsml = std::sqrt(4.0 * d1mach(3));
  k0_c.xmax = k_xmax();
  k0_c.done = true;
}

void setup_k1() {
  if (k1_c.done) return;
  k1_c.ntk1 = terms_for(cs::bk1cs);
  k1_c.ntak1 = terms_for(cs::ak1cs);
  k1_c.ntak12 = terms_for(cs::ak12cs);
  // K1(x) grows as 1/x. In logarithms the limit keeps x above the smallest number and 1/x below
  // the largest, whichever is stricter, and 0.01 adds a margin of one per cent.
  k1_c.xmin = std::exp(std::max(std::log(d1mach(1)), -std::log(d1mach(2))) + 0.01);
  k1_c.xsml = std::sqrt(4.0 * d1mach(3));
  k1_c.xmax = k_xmax();
  k1_c.done = true;
}

// K0 for 0 < x <= 2: the logarithmic part from I0 and a series in x^2.
double k0_small(double x) {
  // The caller must have run setup_k0. Below xsml the square is dropped, which puts the series
  // argument at exactly -1; at x = 2 it is 0.5 * 4 - 1 = 1. besi0d gets at most 2 here and so
  // stays on its own series.
  const double y = x > k0_c.xsml ? x * x : 0.0;
  return -std::log(0.5 * x) * besi0d(x) - 0.25 + chbyev(0.5 * y - 1.0, cs::bk0cs, k0_c.ntk0);
}

// K1 for xmin <= x <= 2.
double k1_small(double x) {
  const double y = x > k1_c.xsml ? x * x : 0.0;
  return std::log(0.5 * x) * besi1d(x) + (0.75 + chbyev(0.5 * y - 1.0, cs::bk1cs, k1_c.ntk1)) / x;
}

}  // namespace

// Clenshaw summation of c0/2 + sum c(k) T_k(x).
double chbyev(double x, const double* cs, int n) {
  if (!chbyev_done) {
    chbyev_onepl = 1.0 + d1mach(4);
    chbyev_done = true;
  }
  // An empty sum is refused, as is a count above 1000; n must not exceed the length of cs, which
  // is not known here.
  if (n <= 0) zqabrt("CHBYEV", "NUMBER OF TERMS .LE. 0");
  if (n > 1000) zqabrt("CHBYEV", "NUMBER OF TERMS .GT. 1000");
  if (std::fabs(x) > chbyev_onepl) zqabrt("CHBYEV", "X OUTSIDE THE INTERVAL (-1,+1)");
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  const double twox = 2.0 * x;
  for (int i = 1; i <= n; ++i) {
    // The recurrence runs from the last coefficient to the first. For c = (2, 3) and x = 0.5, b0
    // is 3, then 1 * 3 - 0 + 2 = 5 with b2 = 0, and the result is 2.5 = 2/2 + 3 * 0.5. Taking half
    // of b0 - b2 is what halves c0, so the tables must hold the doubled first coefficient.
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + cs[n - i];
  }
  return 0.5 * (b0 - b2);
}

// Terms needed: the tail, summed in single precision from the last
// coefficient backwards, first exceeds eta at the returned index.
int inchby(const double* os, int nos, float eta) {
  if (nos < 1) zqabrt("INCHBY", "Number of coefficients is less than 1");
  float err = 0.0f;
  int i = 1;
  // With coefficients 1, 0.1, 0.001, 0.00001 and eta = 0.0005 the tail is 0.00001 at i = 4 and
  // 0.00101 at i = 3, so 3 is returned and only the fourth term is dropped. If the whole sum stays
  // within eta, the loop runs out and returns 1.
  for (int ii = 1; ii <= nos; ++ii) {
    i = nos + 1 - ii;
    err = err + std::fabs(static_cast<float>(os[i - 1]));
    if (err > eta) break;
  }
  // The last coefficient alone exceeded eta, so nothing shows that the terms beyond the table are
  // small. A table of one coefficient always ends here.
  if (i == nos) zqabrt("INCHBY", "Chebyshev series too short for specified accuracy");
  return i;
}

double asinh(double x) {
  if (!asinh_c.done) {
    asinh_c.nterms = terms_for(cs::asnhcs);
    asinh_c.sqeps = std::sqrt(d1mach(3));
    asinh_c.xmax = 1.0 / asinh_c.sqeps;
    asinh_c.done = true;
  }
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y <= asinh_c.sqeps) return x;
    return x * (1.0 + chbyev(2.0 * x * x - 1.0, cs::asnhcs, asinh_c.nterms));
  }
  double v;
  if (y < asinh_c.xmax) {
    // The logarithm is taken of |x| and the sign is restored at the end: for a large negative x, x
    // + sqrt(x^2 + 1) would cancel. From xmax on, the 1 under the root is lost to rounding, so
    // ln(2y) serves and y * y is not formed.
    v = std::log(y + std::sqrt(y * y + 1.0));
  } else {
    v = std::log(y) + std::numbers::ln2;
  }
  return sign_of(v, x);
}

double acosh(double x) {
  if (x < 1.0) zqstop_error("ACOSH");
  // Uses acosh(x) = asinh(sqrt(x^2 - 1)) for x >= 1. The factored form keeps the digits of x - 1
  // near 1, where x * x - 1 would cancel.
  return asinh(std::sqrt((x - 1.0) * (x + 1.0)));
}

double erffun(double x) {
  setup_erf();
  const double y = std::fabs(x);
  if (y <= erf_c.sqeps) return 2.0 * x / sqrtpi;
  if (y <= 1.0) return x * (1.0 + chbyev(2.0 * x * x - 1.0, cs::erfcs, erf_c.nterf));
  // Above 1 the result comes from the complement. xbig lies well below the xmax of erfcfn, so the
  // underflow abort there is not reached from here.
  if (y <= erf_c.xbig) return sign_of(1.0 - erfcfn(y), x);
  return sign_of(1.0, x);
}

double erfcfn(double x) {
  setup_erf();
  if (x <= erf_c.xsml) return 2.0;
  if (x > erf_c.xmax) zqabrt("ERFCFN", "X SO BIG ERFC UNDERFLOWS");
  const double ax = std::fabs(x);
  if (ax <= 1.0) {
    if (ax < erf_c.sqeps) return 1.0 - 2.0 * x / sqrtpi;
    return 1.0 - x * (1.0 + chbyev(2.0 * x * x - 1.0, cs::erfcs, erf_c.nterf));
  }
  // exp(x^2) x erfc(x) for |x| > 1, on (1, 2] and beyond 2.
  const double y2 = x * x;
  double v;
  if (y2 <= 4.0) {
    // The argument maps y2 = 1 to 1 and y2 = 4 to -1; the other branch maps y2 = 4 to 1 and
    // infinity to -1. Moving the limit at 4 would send chbyev outside [-1, 1].
    v = std::exp(-y2) / ax * (0.5 + chbyev((8.0 / y2 - 5.0) / 3.0, cs::erc2cs, erf_c.nterc2));
  } else {
    v = std::exp(-y2) / ax * (0.5 + chbyev(8.0 / y2 - 1.0, cs::erfccs, erf_c.nterfc));
  }
  // The value so far belongs to |x|; erfc(-x) = 2 - erfc(x) turns it into that of a negative x.
  if (x < 0.0) v = 2.0 - v;
  return v;
}

double dawsni(double x) {
  if (!daw_c.done) {
    daw_c.ntdaw = terms_for(cs::dawcs);
    daw_c.ntdaw2 = terms_for(cs::daw2cs);
    daw_c.ntdawa = terms_for(cs::dawacs);
    const double eps3 = d1mach(3);
    // xsml and xbig are rounded to single precision before use, which shifts the switch points
    // slightly; xmax stays in double.
    daw_c.xsml = static_cast<float>(std::sqrt(1.5 * eps3));
    daw_c.xbig = static_cast<float>(std::sqrt(0.5 / eps3));
    daw_c.xmax = std::exp(std::min(-std::log(2.0 * d1mach(1)), std::log(d1mach(2))) - 0.001);
    daw_c.done = true;
  }
  const double y = std::fabs(x);
  if (y <= 1.0) {
    if (y <= daw_c.xsml) return x;
    return x * (0.75 + chbyev(2.0 * y * y - 1.0, cs::dawcs, daw_c.ntdaw));
  }
  if (y <= 4.0) return x * (0.25 + chbyev(0.125 * y * y - 1.0, cs::daw2cs, daw_c.ntdaw2));
  if (y <= daw_c.xmax) {
    // The function tends to 1/(2x); beyond xbig the next term, of relative size 1/(2x^2), is below
    // the precision. The series argument 32/y^2 - 1 runs from 1 at y = 4 down towards -1.
    if (y > daw_c.xbig) return 0.5 / x;
    return (0.5 + chbyev(32.0 / (y * y) - 1.0, cs::dawacs, daw_c.ntdawa)) / x;
  }
  // Too large an argument is reported on unit 15 and gives 0; it does not go through zqabrt.
  unit_write(15, " DAWSNI: ABS(X) SO LARGE DAWSNI UNDERFLOWS");
  return 0.0;
}

double besi0d(double x) {
  setup_i0();
  const double y = std::fabs(x);
  if (y <= 3.0) {
    if (y <= i0_c.xsml) return 1.0;
    return 2.75 + chbyev(y * y / 4.5 - 1.0, cs::bi0cs, i0_c.nti0);
  }
  if (y > i0_c.xmax) zqabrt("BESI0D", "ABS(X) SO BIG I0 OVERFLOWS");
  // Here y > 3, so ebsi0d takes one of its large-argument series. The scaled value is below 1, so
  // the limit on exp(y) bounds the product too.
  return std::exp(y) * ebsi0d(x);
}

double besi1d(double x) {
  setup_i1();
  const double y = std::fabs(x);
  // Returning 0 here also keeps tiny arguments, zero included, away from ebsi1d, which aborts for
  // a nonzero y up to the same xmin.
  if (y <= i1_c.xmin) return 0.0;
  if (y > i1_c.xmax) zqabrt("BESI1D", "ABS(X) SO BIG I1 OVERFLOWS");
  return std::exp(y) * ebsi1d(x);
}

double ebsi0d(double x) {
  setup_i0();
  const double y = std::fabs(x);
  if (y <= 3.0) {
    // The scaled function is even: 1 - |x| to first order.
    if (y <= i0_c.xsml) return 1.0 - y;
    return std::exp(-y) * (2.75 + chbyev(y * y / 4.5 - 1.0, cs::bi0cs, i0_c.nti0));
  }
  // The argument runs from (16 - 11)/5 = 1 at y = 3 to (6 - 11)/5 = -1 at y = 8, and on the next
  // line from 1 at y = 8 towards -1. Each limit is tied to its table.
  if (y <= 8.0) return (0.375 + chbyev((48.0 / y - 11.0) / 5.0, cs::ai0cs, i0_c.ntai0)) / std::sqrt(y);
  return (0.375 + chbyev(16.0 / y - 1.0, cs::ai02cs, i0_c.ntai02)) / std::sqrt(y);
}

double ebsi1d(double x) {
  setup_i1();
  const double y = std::fabs(x);
  if (y <= 3.0) {
    if (y == 0.0) return 0.0;
    if (y <= i1_c.xmin) zqabrt("EBSI1D", "ABS(X) SO SMALL I1 UNDERFLOWS");
    double v = 0.5 * x;
    if (y > i1_c.xsml) v = x * (0.875 + chbyev(y * y / 4.5 - 1.0, cs::bi1cs, i1_c.nti1));
    return std::exp(-y) * v;
  }
  double v;
  if (y <= 8.0) {
    v = (0.375 + chbyev((48.0 / y - 11.0) / 5.0, cs::ai1cs, i1_c.ntai1)) / std::sqrt(y);
  } else {
    v = (0.375 + chbyev(16.0 / y - 1.0, cs::ai12cs, i1_c.ntai12)) / std::sqrt(y);
  }
  // I1 is odd, and these two branches worked with |x|; the branch up to 3 carries the sign through
  // its factor x.
  return sign_of(v, x);
}

double besk0d(double x) {
  setup_k0();
  if (x <= 0.0) zqabrt("BESK0D", "X IS ZERO OR NEGATIVE");
  // Up to 2 the unscaled form is used directly; going through ebsk0d would multiply by exp(x) and
  // then by exp(-x).
  if (x <= 2.0) return k0_small(x);
  if (x > k0_c.xmax) return 0.0;
  return std::exp(-x) * ebsk0d(x);
}

double besk1d(double x) {
  setup_k1();
  if (x <= 0.0) zqabrt("BESK1D", "X IS ZERO OR NEGATIVE");
  if (x <= 2.0) {
    // K0 grows only as -ln(x) and needs no such lower limit, but 1/x in K1 can overflow.
    if (x < k1_c.xmin) zqabrt("BESK1D", "X SO SMALL K1 OVERFLOWS");
    return k1_small(x);
  }
  if (x > k1_c.xmax) return 0.0;
  return std::exp(-x) * ebsk1d(x);
}

double ebsk0d(double x) {
  setup_k0();
  if (x <= 0.0) zqabrt("EBSK0D", "X IS ZERO OR NEGATIVE");
  if (x <= 2.0) return std::exp(x) * k0_small(x);
  // The argument falls from 1 at x = 2 to -1 at x = 8; the last series takes over with 16/8 - 1 =
  // 1.
  if (x <= 8.0) return (1.25 + chbyev((16.0 / x - 5.0) / 3.0, cs::ak0cs, k0_c.ntak0)) / std::sqrt(x);
  return (1.25 + chbyev(16.0 / x - 1.0, cs::ak02cs, k0_c.ntak02)) / std::sqrt(x);
}

double ebsk1d(double x) {
  setup_k1();
  if (x <= 0.0) zqabrt("EBSK1D", "X IS ZERO OR NEGATIVE");
  if (x <= 2.0) {
    if (x < k1_c.xmin) zqabrt("EBSK1D", "X SO SMALL K1 OVERFLOWS");
    return std::exp(x) * k1_small(x);
  }
  if (x <= 8.0) return (1.25 + chbyev((16.0 / x - 5.0) / 3.0, cs::ak1cs, k1_c.ntak1)) / std::sqrt(x);
  return (1.25 + chbyev(16.0 / x - 1.0, cs::ak12cs, k1_c.ntak12)) / std::sqrt(x);
}

// Argument range of the gamma function: below xmin it underflows, above
// xmax it overflows. Newton iterations on the Stirling approximation.
void gmfnlm(double& xmin, double& xmax) {
  const double alnsml = std::log(d1mach(1));
  xmin = -alnsml;
  bool found = false;
  for (int i = 1; i <= 10; ++i) {
    const double xold = xmin;
    const double xln = std::log(xmin);
    // xmin is held as a positive number during the iteration, and its sign is turned afterwards.
    // Correction and divisor are both multiplied by xmin, so the divisor is xmin times the
    // derivative ln(xmin) + 0.5/xmin.
    xmin = xmin - xmin * ((xmin + 0.5) * xln - xmin - 0.2258 + alnsml) / (xmin * xln + 0.5);
    if (std::fabs(xmin - xold) < 0.005) {
      found = true;
      break;
    }
  }
  if (!found) zqabrt("GMFNLM", "UNABLE TO FIND XMIN");
  // The shift of 0.01 is twice the convergence tolerance and moves the limit to the inner side;
  // xmax is shifted inwards likewise below.
  xmin = -xmin + 0.01;

  const double alnbig = std::log(d1mach(2));
  xmax = alnbig;
  found = false;
  for (int i = 1; i <= 10; ++i) {
    const double xold = xmax;
    const double xln = std::log(xmax);
    // The same iteration on (x - 0.5) ln(x) - x + ln(sqrt(2 pi)) = ln(largest number). For IEEE
    // doubles it ends near 171.6, and xmin near -170.6.
    xmax = xmax - xmax * ((xmax - 0.5) * xln - xmax + 0.9189 - alnbig) / (xmax * xln - 0.5);
    if (std::fabs(xmax - xold) < 0.005) {
      found = true;
      break;
    }
  }
  if (!found) zqabrt("GMFNLM", "UNABLE TO FIND XMAX");
  xmax = xmax - 0.01;
  // Keeps 1 - xmin from exceeding xmax, so that the gamma function at the reflected argument stays
  // in range.
  xmin = std::max(xmin, 1.0 - xmax);
}

double gamfun(double x) {
  if (!gam_c.done) {
    gam_c.ngam = terms_for(cs::gamcs);
    gmfnlm(gam_c.xmin, gam_c.xmax);
    gam_c.dxrel = std::sqrt(d1mach(4));
    gam_c.done = true;
  }
  double y = std::fabs(x);
  if (y <= 10.0) {
    // gamma(1 + y) on [0, 1] from the series, then the recurrence up or down.
    int n = static_cast<int>(x);
    // The cast truncates towards zero, so a negative x needs one less for y to lie in [0, 1]. For
    // x = -1.5, n becomes -2 and y = 0.5; after the next step n = -3, and gamma(1.5) = 0.8862 is
    // divided by -1.5, -0.5 and 0.5 to give 2.3633.
    if (x < 0.0) n = n - 1;
    y = x - n;
    n = n - 1;
    double g = 0.9375 + chbyev(2.0 * y - 1.0, cs::gamcs, gam_c.ngam);
    if (n == 0) return g;
    if (n > 0) {
      // For x = 3.5, y = 0.5 and n = 2: 0.8862 * 1.5 * 2.5 = 3.3234.
      for (int i = 1; i <= n; ++i) g = (y + i) * g;
      return g;
    }
    n = -n;
    if (x == 0.0) zqabrt("GAMFUN", "X IS 0");
    // For x = -2 the steps above give y = 1 and n = 4, so x + 2 = 0: one of the divisors below
    // would be zero.
    if (x < 0.0 && x + (n - 2) == 0.0) zqabrt("GAMFUN", "X IS A NEGATIVE INTEGER");
    // For negative x, trunc(x - 0.5) is the nearest integer, so the test is on the relative
    // distance from a pole.
    if (x < -0.5 && std::fabs((x - std::trunc(x - 0.5)) / x) < gam_c.dxrel)
      zqabrt("GAMFUN", "ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER");
    // The integer shift is formed first: (x + i) - 1 would lose the low
    // digits of a small x.
    for (int i = 1; i <= n; ++i) g = g / (x + (i - 1));
    return g;
  }
  if (x > gam_c.xmax) zqabrt("GAMFUN", "X SO BIG GAMMA OVERFLOWS");
  if (x < gam_c.xmin) zqabrt("GAMFUN", "X SO SMALL GAMMA UNDERFLOWS");
  // Stirling's formula with its correction term. y is above 10 in this part, which meets the lower
  // limit that crlggm insists on.
  const double g = std::exp((y - 0.5) * std::log(y) - y + sq2pil + crlggm(y));
  if (x > 0.0) return g;
  if (std::fabs((x - std::trunc(x - 0.5)) / x) < gam_c.dxrel)
    zqabrt("GAMFUN", "ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER");
  const double sinpiy = std::sin(pi * y);
  if (sinpiy == 0.0) zqabrt("GAMFUN", "X IS A NEGATIVE INTEGER");
  // Reflection formula; divided in this order so that the product of y,
  // sin(pi y) and gamma(y) near the overflow threshold is never formed.
  return -(pi / (y * sinpiy)) / g;
}

double crlggm(double x) {
  if (!lgmc_c.done) {
    // Uses the first 15 coefficients and the full d1mach(3) as tolerance, ten times what terms_for
    // asks.
    lgmc_c.nalgm = inchby(cs::algmcs, 15, static_cast<float>(d1mach(3)));
    lgmc_c.xbig = 1.0 / std::sqrt(d1mach(3));
    lgmc_c.xmax = std::exp(std::min(std::log(d1mach(2) / 12.0), -std::log(12.0 * d1mach(1))));
    lgmc_c.done = true;
  }
  if (x < 10.0) zqabrt("CRLGGM", "X MUST BE GE 10");
  if (x >= lgmc_c.xmax) return 0.0;
  // The correction is 1/(12x) plus terms of relative order 1/x^2, which no longer count beyond
  // xbig. From xmax on, 1/(12x) itself would underflow or 12x overflow, hence the 0 above.
  if (x >= lgmc_c.xbig) return 1.0 / (12.0 * x);
  const double r = 10.0 / x;
  return chbyev(2.0 * r * r - 1.0, cs::algmcs, lgmc_c.nalgm) / x;
}

// Handbook polynomial approximations in the complementary parameter
// m1 = 1 - k^2 (absolute error about 2e-8).
void celkef(double k, double& ck, double& ce) {
  const double m1 = (1.0 - k) * (1.0 + k);
  // A |k| above 1 makes m1 negative and takes this branch too, so the logarithm below sees only
  // positive arguments.
  if (m1 <= 0.0) {
    // |k| = 1: K diverges logarithmically, E = 1.
    ck = 1.0e30;
    ce = 1.0;
    return;
  }
  const double el = std::log(m1);
  const double a = 1.38629436112 + m1 * (0.09666344259 + m1 * (0.03590092383 + m1 * (0.03742563713 + m1 * 0.01451196212)));
  const double b = 0.5 + m1 * (0.12498593597 + m1 * (0.06880248576 + m1 * (0.03328355346 + m1 * 0.00441787012)));
  const double c = 1.0 + m1 * (0.44325141463 + m1 * (0.0626060122 + m1 * (0.04757383546 + m1 * 0.01736506451)));
  const double d = m1 * (0.2499836831 + m1 * (0.09200180037 + m1 * (0.04069697526 + m1 * 0.00526449639)));
  // At k = 0, m1 = 1 and the logarithm vanishes, so ck and ce are the plain coefficient sums of a
  // and c, both 1.570796 = pi/2.
  ck = a - el * b;
  ce = c - el * d;
}

double dlgomn(double omega, double omemax, double omega0, int n) {
  if (n < 0) zqabrt("DLGOMN", "N OUT OF RANGE");
  double v;
  if (n == 0) {
    // The integral of ln(omemax/w)/w from omega0 to omega, with the difference of two squared
    // logarithms written as a product. Unlike the case n > 0 it has no finite limit at 0, so both
    // ends must be positive.
    v = 0.5 * std::log(omega / omega0) * std::log(omemax * omemax / (omega * omega0));
  } else {
    // G(w) = w^n/n^2 (1 + n ln(omemax/w)); near omemax the constant
    // omemax^n/n^2 is taken out of both ends to avoid the cancellation.
    const double an2 = static_cast<double>(n) * n;
    const double omn = integer_power(omega, n);
    const double om0n = integer_power(omega0, n);
    const double omaxn = integer_power(omemax, n);
    // An end at 0 (or so small that w^n underflows) contributes the limit
    // G(0) = 0; it is far from omemax, so its t only has to fail the test.
    const double t = omn > 0.0 ? (omaxn - omn) / omn : 1.0;
    const double t0 = om0n > 0.0 ? (omaxn - om0n) / om0n : 1.0;
    // tw is (omemax/w)^n - 1, so ln(1 + tw) equals n ln(omemax/w).
    auto full = [an2](double wn, double tw) { return wn > 0.0 ? wn / an2 * (1.0 + std::log(1.0 + tw)) : 0.0; };
    double g, g0;
    if (t < 2.0e-5 && t0 < 2.0e-5) {
      // Without the constant an end is w^n (ln(1 + t) - t)/n^2, expanded here as -t^2/2 + t^3/3.
      // Both ends leave out the same constant, so it drops out of g - g0.
      g = -0.5 * omn * t * t * (1.0 - 2.0 * t / 3.0) / an2;
      g0 = -0.5 * om0n * t0 * t0 * (1.0 - 2.0 * t0 / 3.0) / an2;
    } else if (t < 2.0e-5) {
      // Only omega is near omemax: g0 is the full value, so the constant has to be added back to
      // g.
      g = (omaxn - 0.5 * omn * t * t * (1.0 - 2.0 * t / 3.0)) / an2;
      g0 = full(om0n, t0);
    } else {
      g = full(omn, t);
      g0 = full(om0n, t0);
    }
    v = g - g0;
  }
  // Rounding noise of an (almost) empty range is no negative integral.
  if (v < 0.0 && omega > omega0 && std::fabs(v) < 1.0e-12 &&
      (omega - omega0 < 1.0e-9 * omega0 || omemax - omega < 1.0e-9 * omemax))
    v = 0.0;
  return v;
}

// Legendre polynomials P0 to Pl by upward recurrence, all left in p, which needs l + 1 places. For
// x = 0.5 and l = 2, (3 * 0.5 * 0.5 - 1)/2 = -0.125. A negative l returns 0 and leaves p
// untouched.
double zqgndr(double x, int l, double* p) {
  if (l < 0) return 0.0;
  p[0] = 1.0;
  if (l >= 1) p[1] = x;
  for (int k = 2; k <= l; ++k) p[k] = ((2 * k - 1) * x * p[k - 1] - (k - 1) * p[k - 2]) / k;
  return p[l];
}

double zqgexp(double x, int n, double a, const double* c) {
  if (n < 0 || n > 20) zqabrt("ZQGEXP", "N OUT OF RANGE");
  // Holds orders 0 to 20, which is why n is limited to 20; c must supply n + 1 coefficients.
  double plag[21];
  zqagrr(x, n, a, plag);
  double sum = 0.0;
  for (int k = 0; k <= n; ++k) sum += c[k] * plag[k];
  double v = sum * std::exp(-0.5 * x);
  if (std::fabs(a) > 5.0e-16) v *= std::pow(x, 0.5 * a);
  return v;
}

double pllg2h(double x) {
  if (x >= 0.0 && x <= 0.5) {
    double s = 0.0, xk = 1.0;
    // At x = 0.5, the largest argument, the first term left out is 0.5^28/784, about 5e-12. Larger
    // arguments are reflected to keep this bound.
    for (int k = 1; k <= 27; ++k) {
      xk *= x;
      s += xk / (static_cast<double>(k) * k);
    }
    return s;
  }
  if (x > 0.5 && x <= 1.0) {
    // Reflection Li2(x) = pi^2/6 - ln(x) ln(1 - x) - Li2(1 - x).
    const double e = 1.0 - x;
    double s;
    if (x < 1.0 - 1.0e-15) {
      s = pi2_6 - std::log(x) * std::log(e);
    } else if (e > 1.0e-30) {
      // Very near 1, ln(x) is replaced by -e. At x = 1 itself e is 0, and the last branch avoids
      // ln(0).
      s = pi2_6 + e * std::log(e);
    } else {
      s = pi2_6;
    }
    double ek = 1.0;
    for (int k = 1; k <= 27; ++k) {
      ek *= e;
      s -= ek / (static_cast<double>(k) * k);
    }
    return s;
  }
  return 0.0;
}

double pllog2(double x) {
  if (x >= 0.0 && x <= 1.0) {
    pllog2_last = pllg2h(x);
  } else if (x < 0.0) {
    const double l1 = std::log(1.0 - x);
    // Maps a negative x to 1/(1 - x) in (0, 1). At x = -1, 0.582241 + 0.240227 - 0 - 1.644934 =
    // -0.822467, which is -pi^2/12.
    pllog2_last = pllg2h(1.0 / (1.0 - x)) + 0.5 * l1 * l1 - std::log(-x) * l1 - pi2_6;
  } else if (x > 1.0) {
    const double lx = std::log(x);
    // The real part of the dilogarithm above its branch point. At x = 2, 3.289868 - 0.582241 -
    // 0.240227 = 2.467401 = pi^2/4.
    pllog2_last = pi2_3 - pllg2h(1.0 / x) - 0.5 * lx * lx;
  }
  return pllog2_last;
}

double pllog3(double x) {
  if (x >= -1.0 && x <= 0.5) {
    // Series in L = ln(1 - x).
    const double el = std::log(1.0 - x);
    static constexpr double c[12] = {-1.0,
                                     -0.375,
                                     -0.0787037037037037,
                                     -0.008680555555555556,
                                     -0.00012962962962962963,
                                     0.00008101851851851852,
                                     3.4193571608537595e-6,
                                     -1.328656462585034e-6,
                                     -8.660871756109851e-8,
                                     2.52608759553204e-8,
                                     2.144694468364065e-9,
                                     -5.140110622012979e-10};
    double s = 0.0;
    // The multiplication follows the addition, so the series starts at the first power of L and is
    // exactly 0 at x = 0. On this range |L| is at most ln(2) = 0.693, reached at both ends.
    for (int k = 11; k >= 0; --k) s = (s + c[k]) * el;
    pllog3_last = s;
  } else if (x > 0.5 && x <= 1.0) {
    // Expansion about x = 1 in R = ln(x); the term R^2 ln(1 - x) vanishes at x = 1.
    const double r = std::log(x);
    const double r2 = r * r;
    const double lterm = x < 1.0 ? (0.75 - 0.5 * std::log(1.0 - x)) * r2 : 0.0;
    pllog3_last = 1.202056903159594 + 1.6449340668482262 * r + lterm + r2 * r / 6.0 +
                  r2 * r2 *
                      (0.017361111111111112 +
                       r2 * (-0.00016203703703703703 +
                             r2 * (2.657312925170068e-6 + r2 * (-5.05217519106408e-8 + r2 * 1.0280221244025959e-9))));
  } else {
    // An argument outside the range is reported on unit 15 and leaves pllog3_last unchanged.
    write_free(15, {" PLLOG3: Invalid argument passed -1<=X<=1 ", x});
  }
  return pllog3_last;
}

}  // namespace zqora
