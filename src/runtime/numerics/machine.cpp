// Machine constants of the double-precision arithmetic.
//
// The base, the number of digits, the rounding mode, the exponent range and
// the under- and overflow thresholds are found once, at the first request,
// by experiments with sums and quotients that are forced through memory so
// that no wider register value takes part. On IEEE double precision the
// results are base 2, 53 digits, rounding, emin -1021, emax 1024.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/fortfmt.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

struct MachineConstants {
  bool done = false;
  double base = 0, t = 0, rnd = 0, eps = 0, prec = 0, emin = 0, rmin = 0, emax = 0, rmax = 0, sfmin = 0;
};
MachineConstants mach;
double dblpri_last = 0.0;

bool d1mach_done = false;
double d1mach_table[5] = {};

// Sum through memory, as every experiment below needs.
double sum3(double a, double b) {
  double c;
  dblpr3(a, b, c);
  return c;
}

void determine_constants() {
  int beta, it, imin, imax;
  bool lrnd;
  double eps, rmin, rmax;
  dblpr2(beta, it, lrnd, eps, imin, rmin, imax, rmax);
  MachineConstants& m = mach;
  m.base = beta;
  m.t = it;
  if (lrnd) {
    m.rnd = 1.0;
    m.eps = std::pow(m.base, 1 - it) / 2.0;
  } else {
    m.rnd = 0.0;
    m.eps = std::pow(m.base, 1 - it);
  }
  m.prec = m.eps * m.base;
  m.emin = imin;
  m.emax = imax;
  m.rmin = rmin;
  m.rmax = rmax;
  m.sfmin = rmin;
  const double small = 1.0 / rmax;
  // Use a value slightly above the reciprocal of the overflow threshold, so
  // that 1/sfmin cannot overflow.
  if (small >= m.sfmin) m.sfmin = small * (1.0 + m.eps);
  m.done = true;
}

}  // namespace

void dblpr3(double a, double b, double& c) {
  volatile double sum = a + b;
  c = sum;
  volatile double diff = c - a;
  diff = diff - b;
  const double tol = 1.0e-10 * std::fabs(c);
  if (std::fabs(diff) > tol) write_free(15, {"HUGE ROUNDING", a, b, c, static_cast<double>(diff), tol});
}

// Base, digits, rounding and IEEE-style rounding of the arithmetic.
void dblpr1(int& beta, int& t, bool& rnd, bool& ieee1) {
  static bool first = true;
  static int lbeta, lt;
  static bool lrnd, lieee1;
  if (first) {
    const double one = 1.0;
    // a = 2^m, the smallest power of two for which fl(a + 1) - a is not 1.
    double a = 1.0, c = 1.0;
    while (c == one) {
      a = 2.0 * a;
      c = sum3(a, one);
      c = sum3(c, -a);
    }
    // The smallest b = 2^k for which fl(a + b) differs from a; the
    // difference then is the base.
    double b = 1.0;
    c = sum3(a, b);
    while (c == a) {
      b = 2.0 * b;
      c = sum3(a, b);
    }
    const double qtr = one / 4.0;
    const double savec = c;
    c = sum3(c, -a);
    lbeta = static_cast<int>(c + qtr);
    // Rounding or chopping: add a little less and a little more than half the base.
    b = lbeta;
    double f = sum3(b / 2.0, -b / 100.0);
    c = sum3(f, a);
    lrnd = (c == a);
    f = sum3(b / 2.0, b / 100.0);
    c = sum3(f, a);
    if (lrnd && c == a) lrnd = false;
    // IEEE round-to-nearest ties to even: a + b/2 stays a, savec + b/2 goes up.
    const double t1 = sum3(b / 2.0, a);
    const double t2 = sum3(b / 2.0, savec);
    lieee1 = (t1 == a) && (t2 > savec) && lrnd;
    // Number of base digits: the smallest power of the base for which
    // fl(a + 1) - a is not 1.
    lt = 0;
    a = 1.0;
    c = 1.0;
    while (c == one) {
      ++lt;
      a = a * lbeta;
      c = sum3(a, one);
      c = sum3(c, -a);
    }
    first = false;
  }
  beta = lbeta;
  t = lt;
  rnd = lrnd;
  ieee1 = lieee1;
}

// The exponent reached by dividing start by the base before underflow
// changes the quotient.
void dblpr4(int& emin, double start, int base) {
  double a = start;
  const double one = 1.0;
  const double rbase = one / base;
  const double zero = 0.0;
  emin = 1;
  double b1 = sum3(a * rbase, zero);
  double c1 = a, c2 = a, d1 = a, d2 = a;
  while (c1 == a && c2 == a && d1 == a && d2 == a) {
    --emin;
    a = b1;
    b1 = sum3(a / base, zero);
    c1 = sum3(b1 * base, zero);
    d1 = zero;
    for (int i = 1; i <= base; ++i) d1 = d1 + b1;
    const double b2 = sum3(a * rbase, zero);
    c2 = sum3(b2 / rbase, zero);
    d2 = zero;
    for (int i = 1; i <= base; ++i) d2 = d2 + b2;
  }
}

// Largest exponent and overflow threshold from the other parameters and the
// width of the exponent field.
void dblpr5(int beta, int t, int emin, bool ieee, int& emax, double& rmax) {
  const double zero = 0.0, one = 1.0;
  // The smallest power of two, uexp, not below -emin; the exponent field
  // has exbits bits.
  int lexp = 1, exbits = 1, tryexp;
  for (;;) {
    tryexp = lexp * 2;
    if (tryexp <= -emin) {
      lexp = tryexp;
      ++exbits;
    } else {
      break;
    }
  }
  int uexp;
  if (lexp == -emin) {
    uexp = lexp;
  } else {
    uexp = tryexp;
    ++exbits;
  }
  // The exponent range is 2^exbits wide; put it where emin says.
  int expsum;
  if ((uexp + emin) > (-lexp - emin)) {
    expsum = 2 * lexp;
  } else {
    expsum = 2 * uexp;
  }
  emax = expsum + emin - 1;
  const int nbits = 1 + exbits + t;
  // An odd total word length on a binary machine means the exponent range
  // lost one value to a special use.
  if (nbits % 2 == 1 && beta == 2) emax = emax - 1;
  // IEEE arithmetic keeps the largest exponent for infinity and not-a-number.
  if (ieee) emax = emax - 1;
  // Largest mantissa, 1 - beta^-t, then scaled up emax times.
  const double recbas = one / beta;
  double z = beta - one;
  double y = zero, oldy = zero;
  for (int i = 1; i <= t; ++i) {
    z = z * recbas;
    if (y < one) oldy = y;
    y = sum3(y, z);
  }
  if (y >= one) y = oldy;
  for (int i = 1; i <= emax; ++i) y = sum3(y * beta, zero);
  rmax = y;
}

void dblpr2(int& beta, int& t, bool& rnd, double& eps, int& emin, double& rmin, int& emax, double& rmax) {
  static bool first = true;
  static bool iwarn = false;
  static int lbeta, lt, lemin, lemax;
  static bool lrnd;
  static double leps, lrmin, lrmax;
  if (first) {
    const double zero = 0.0, one = 1.0, two = 2.0;
    bool lieee1;
    dblpr1(lbeta, lt, lrnd, lieee1);
    // eps starts at base^-t and is refined by an iteration that settles on
    // the smallest power of the base whose addition to 1/2 is seen.
    double b = lbeta;
    double a = std::pow(b, -lt);
    leps = a;
    b = two / 3.0;
    const double half = one / 2.0;
    const double sixth = sum3(b, -half);
    const double third = sum3(sixth, sixth);
    b = sum3(third, -half);
    b = sum3(b, sixth);
    b = std::fabs(b);
    if (b < leps) b = leps;
    leps = 1.0;
    while (leps > b && b > zero) {
      leps = b;
      double c = sum3(half * leps, std::pow(two, 5) * (leps * leps));
      c = sum3(half, -c);
      b = sum3(half, c);
      c = sum3(half, -b);
      b = sum3(half, c);
    }
    if (a < leps) leps = a;
    // Four underflow experiments: from 1 and -1, and from 1 and -1 raised
    // by base^-3, which reveal gradual underflow and two's-complement
    // exponent ranges.
    const double rbase = one / lbeta;
    double small = one;
    for (int i = 1; i <= 3; ++i) small = sum3(small * rbase, zero);
    a = sum3(one, small);
    int ngpmin, ngnmin, gpmin, gnmin;
    dblpr4(ngpmin, one, lbeta);
    dblpr4(ngnmin, -one, lbeta);
    dblpr4(gpmin, a, lbeta);
    dblpr4(gnmin, -a, lbeta);
    bool ieee = false;
    if (ngpmin == ngnmin && gpmin == gnmin) {
      if (ngpmin == gpmin) {
        // Sign-magnitude exponents, no gradual underflow.
        lemin = ngpmin;
      } else if (gpmin - ngpmin == 3) {
        // Gradual underflow, as IEEE arithmetic has it.
        lemin = ngpmin - 1 + lt;
        ieee = true;
      } else {
        lemin = std::min(ngpmin, gpmin);
        iwarn = true;
      }
    } else if (ngpmin == gpmin && ngnmin == gnmin) {
      if (std::abs(ngpmin - ngnmin) == 1) {
        // Two's-complement exponents, no gradual underflow.
        lemin = std::max(ngpmin, ngnmin);
      } else {
        lemin = std::min(ngpmin, ngnmin);
        iwarn = true;
      }
    } else if (std::abs(ngpmin - ngnmin) == 1 && gpmin == gnmin) {
      if (gpmin - std::min(ngpmin, ngnmin) == 3) {
        // Two's-complement exponents with gradual underflow.
        lemin = std::max(ngpmin, ngnmin) - 1 + lt;
      } else {
        lemin = std::min(ngpmin, ngnmin);
        iwarn = true;
      }
    } else {
      lemin = std::min(std::min(ngpmin, ngnmin), std::min(gpmin, gnmin));
      iwarn = true;
    }
    first = false;
    if (iwarn) {
      for (int unit : {11, 15}) {
        write_fmt(unit,
                  "(/' WARNING. The value IEMIN may be incorrect:-',' IEMIN = ',I8,"
                  "/' If, after inspection, the value IEMIN looks',' acceptable please comment out ',"
                  "/' the IF block as marked within the code of routine',' DBLPR2,',"
                  "/' otherwise supply IEMIN explicitly.',/)",
                  {lemin});
      }
    }
    // Underflow threshold base^(emin - 1), formed by repeated division.
    ieee = ieee || lieee1;
    lrmin = 1.0;
    for (int i = 1; i <= 1 - lemin; ++i) lrmin = sum3(lrmin * rbase, zero);
    dblpr5(lbeta, lt, lemin, ieee, lemax, lrmax);
  }
  beta = lbeta;
  t = lt;
  rnd = lrnd;
  eps = leps;
  emin = lemin;
  rmin = lrmin;
  emax = lemax;
  rmax = lrmax;
}

double dblpri(std::string_view cmach) {
  if (!mach.done) determine_constants();
  const char c = cmach.empty() ? ' ' : cmach.front();
  double v;
  switch (c) {
    case 'B': case 'b': v = mach.base; break;
    case 'E': case 'e': v = mach.eps; break;
    case 'L': case 'l': v = mach.emax; break;
    case 'M': case 'm': v = mach.emin; break;
    case 'N': case 'n': v = mach.t; break;
    case 'O': case 'o': v = mach.rmax; break;
    case 'P': case 'p': v = mach.prec; break;
    case 'R': case 'r': v = mach.rnd; break;
    case 'S': case 's': v = mach.sfmin; break;
    case 'U': case 'u': v = mach.rmin; break;
    default: v = dblpri_last; break;
  }
  dblpri_last = v;
  return v;
}

double d1mach(int i) {
  if (!d1mach_done) {
    d1mach_table[0] = dblpri("U");
    d1mach_table[1] = dblpri("O");
    d1mach_table[2] = dblpri("E");
    d1mach_table[3] = dblpri("P");
    d1mach_table[4] = std::log10(dblpri("B"));
    d1mach_done = true;
  }
  if (i < 1 || i > 5) zqabrt("D1MACH", "I OUT OF BOUNDS");
  return d1mach_table[i - 1];
}

}  // namespace zqora
