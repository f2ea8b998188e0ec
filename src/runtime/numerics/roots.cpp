// Zeros of functions of one variable and real roots of polynomials up to
// the third degree.
//
// The zero finders bracket the zero and refine it by false position; the
// safeguarded variant alternates bisection steps with false-position steps
// whenever false position moves slowly. Their working values live on the
// stack of each call, so dzerof and dzero2 are true twins that may nest.
#include <cmath>
#include <complex>

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

struct Finder {
  const char* name;     // routine name in aborts
  const char* message;  // start of the too-many-calls line
  bool safeguarded;     // bisection steps between false-position steps
  bool closing_call;    // the root is evaluated once more on return
};
constexpr Finder finder_f{"DZEROF", " DZEROF:", false, true};
constexpr Finder finder_2{"DZERO2", " DZERO2:", false, true};
constexpr Finder finder_p{"DZEROP", " DZEROP:", true, true};
constexpr Finder finder_r{"DZEROF", " DZEROF:", false, false};

// Strictly the same sign, without forming the product (which could
// overflow or underflow).
bool same_sign(double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); }

struct Bracket {
  double a, fa;  // negative end: fa < 0
  double b, fb;  // positive end: fb >= 0

  // Zero of the secant through both ends, formed from the end whose value
  // is smaller in magnitude.
  double false_position() const {
    if (std::fabs(fb) <= std::fabs(fa)) return b - fb * (a - b) / (fa - fb);
    return a - fa * (b - a) / (fb - fa);
  }
  void update(double t, double ft) {
    if (ft < 0.0) {
      a = t;
      fa = ft;
    } else {
      b = t;
      fb = ft;
    }
  }
};

// Returns false when the search ran out of calls (and wrote so).
bool find_zero(const Finder& fd, double xstrt, double xend, double& x0, double& resid, double epseps,
               int mxcall, NumFunc func) {
  const int limit = mxcall < 0 ? -mxcall : mxcall;
  double t = 0.0, p = 0.0;
  auto converged = [&](double tt, double pp, double ft) {
    if (epseps > 0.0) return std::fabs(tt - pp) < epseps * (std::fabs(tt) + 1.0) || (fd.safeguarded && ft == 0.0);
    return std::fabs(ft) < -epseps;
  };
  // evaluated: the last call of func was at t.
  auto finish = [&](bool evaluated) {
    x0 = t;
    if (fd.closing_call || !evaluated) func(x0);
    resid = std::fabs(x0 - p);
  };
  auto too_many_calls = [&](const Bracket& br) {
    for (int unit : {11, 15}) write_fmt(unit, "(A,' too many function calls')", {fd.message});
    t = br.false_position();
    finish(false);
  };

  Bracket br;
  br.a = std::fmin(xstrt, xend);
  br.b = std::fmax(xstrt, xend);
  br.fa = func(br.a);
  int ncall = 1;
  if (br.fa == 0.0) {
    t = p = br.a;
    finish(true);
    return true;
  }
  br.fb = func(br.b);
  ncall = 2;
  if (br.fb == 0.0) {
    t = p = br.b;
    finish(true);
    return true;
  }
  if (same_sign(br.fa, br.fb)) {
    if (mxcall > 0) zqabrt(fd.name, "FUNCXA and FUNCXB have the same sign");
    // Scan 19 inner points for the first sign change from the left end.
    const double dx = (br.b - br.a) / 20.0;
    bool found = false;
    for (int i = 1; i <= 19; ++i) {
      const double xp = br.a + i * dx;
      const double fp = func(xp);
      if (!same_sign(br.fa, fp)) {
        br.b = xp;
        br.fb = fp;
        found = true;
        break;
      }
    }
    if (!found) zqabrt(fd.name, "No zero found on Xstart-Xend");
  }
  // From here on a is the end with the negative value.
  if (br.fa > br.fb) {
    std::swap(br.a, br.b);
    std::swap(br.fa, br.fb);
  }

  if (!fd.safeguarded) {
    p = br.a;
    for (;;) {
      t = br.false_position();
      const double ft = func(t);
      ++ncall;
      if (converged(t, p, ft)) {
        finish(true);
        return true;
      }
      br.update(t, ft);
      p = t;
      if (ncall >= limit) {
        too_many_calls(br);
        return false;
      }
    }
  }

  // Safeguarded: a bisection step, then false-position steps for as long as
  // they change x (relative to the bracket) no faster than 20 times the
  // relative change of the function.
  for (;;) {
    t = 0.5 * (br.a + br.b);
    double ft = func(t);
    ++ncall;
    br.update(t, ft);
    for (;;) {
      p = t;
      const double q = ft;
      t = br.false_position();
      ft = func(t);
      ++ncall;
      const double dfun = std::fabs(q - ft) / (br.fb - br.fa);
      const double dxx = std::fabs(t - p) / std::fabs(br.b - br.a);
      const bool slow = !(dxx < 20.0 * dfun);
      // A tiny false-position step is no convergence when it only shows that
      // false position is stalling at one end of a wide bracket (a bracket
      // end whose value is far larger in magnitude than the other's); then
      // the bisection goes on until the bracket itself is narrow.
      const bool stalled = slow && epseps > 0.0 && ft != 0.0 &&
                           std::fabs(br.b - br.a) >= epseps * (std::fabs(t) + 1.0);
      if (converged(t, p, ft) && !stalled) {
        finish(true);
        return true;
      }
      br.update(t, ft);
      if (ncall >= limit) {
        too_many_calls(br);
        return false;
      }
      if (slow) break;  // slow progress: bisect again
    }
  }
}

// Real cube root with the sign of the argument.
double real_cbrt(double v) { return v >= 0.0 ? std::cbrt(v) : -std::cbrt(-v); }

}  // namespace

bool dzerof(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func) {
  return find_zero(finder_f, xstrt, xend, x0, resid, epseps, mxcall, func);
}

bool dzerof_repeatable(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
                       NumFunc func) {
  return find_zero(finder_r, xstrt, xend, x0, resid, epseps, mxcall, func);
}

bool dzero2(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func) {
  return find_zero(finder_2, xstrt, xend, x0, resid, epseps, mxcall, func);
}

bool dzerop(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func) {
  return find_zero(finder_p, xstrt, xend, x0, resid, epseps, mxcall, func);
}

void parabo(double& aa, double& bb, double& cc, double x1, double x2, double x3, double y1, double y2,
            double y3) {
  aa = (y3 - y2) / ((x3 - x1) * (x3 - x2)) - (y2 - y1) / ((x3 - x1) * (x2 - x1));
  bb = (y3 - y2) / (x3 - x2) - (x3 + x2) * aa;
  cc = y3 - x3 * (x3 * aa) - x3 * bb;
}

void radcub(double aa0, double aa1, double aa2, double aa3, Array<double, 1, 3>& x, double& x0, int& nrad) {
  if (std::fabs(x0) < 1.0e-30) x0 = 1.0;
  const double s = x0;
  if (std::fabs(aa0) > 1.0e-30 * s * s * s) {
    // Cubic in y = x/x0: y^3 + a1 y^2 + a2 y + a3 = 0.
    const double a1 = aa1 / (aa0 * s);
    const double a2 = aa2 / (aa0 * s * s);
    const double a3 = aa3 / (aa0 * s * s * s);
    const double q = (3.0 * a2 - a1 * a1) / 9.0;
    const double r = (9.0 * a1 * a2 - 27.0 * a3 - 2.0 * a1 * a1 * a1) / 54.0;
    const double d = q * q * q + r * r;
    const double shift = a1 / 3.0;
    if (d > 0.0) {
      // One real root (Cardano).
      const double sq = std::sqrt(d);
      const double ss = real_cbrt(r + sq);
      const double tt = real_cbrt(r - sq);
      x[1] = s * (ss + tt - shift);
      x[2] = xnot;
      x[3] = xnot;
      nrad = 1;
    } else if (d < 0.0) {
      // Three real roots through the complex cube roots of R +- sqrt(D),
      // which are complex conjugates.
      const std::complex<double> sd = std::sqrt(std::complex<double>(d, 0.0));
      const std::complex<double> cs = std::pow(std::complex<double>(r, 0.0) + sd, 1.0 / 3.0);
      const std::complex<double> ct = std::pow(std::complex<double>(r, 0.0) - sd, 1.0 / 3.0);
      const double u = cs.real() + ct.real();
      const double v = -std::sqrt(3.0) * (cs.imag() - ct.imag());
      x[1] = s * (u - shift);
      x[2] = s * ((-u + v) / 2.0 - shift);
      x[3] = s * ((-u - v) / 2.0 - shift);
      nrad = 3;
    } else {
      // A double root (or, with R = 0, a triple root): 2c and -c twice,
      // c the real cube root of R.
      const double c = real_cbrt(r);
      x[1] = s * (2.0 * c - shift);
      x[2] = s * (-c - shift);
      x[3] = x[2];
      nrad = 3;
    }
    return;
  }
  if (std::fabs(aa1) > 1.0e-30 * s * s) {
    // Quadratic in y, solved without the cancellation of the textbook formula.
    const double b1 = aa2 / (aa1 * s);
    const double b0 = aa3 / (aa1 * s * s);
    const double d = b1 * b1 - 4.0 * b0;
    if (d < 0.0) {
      nrad = 0;
      return;
    }
    const double r = std::sqrt(d);
    if (b1 > 0.0) {
      x[1] = s * (-2.0 * b0 / (b1 + r));
      x[2] = s * (-b1 - r) / 2.0;
    } else {
      x[1] = s * (r - b1) / 2.0;
      // r - b1 = 0 only for the double root at 0.
      x[2] = (r - b1) != 0.0 ? s * (2.0 * b0 / (r - b1)) : 0.0;
    }
    x[3] = xnot;
    nrad = 2;
    return;
  }
  if (std::fabs(aa2) > 1.0e-30 * s) {
    x[1] = -aa3 / aa2;
    x[2] = xnot;
    x[3] = xnot;
    nrad = 1;
    return;
  }
  if (std::fabs(aa3) < 1.0e-30) {
    write_fmt(11, "(A)", {" Radcub: identity! all coefficients are zero!!"});
    nrad = 999999999;
  } else {
    write_free(11, {" Radcub: impossible equation!!! ", static_cast<float>(aa3), "=   0"});
    nrad = -1;
  }
}

}  // namespace zqora
