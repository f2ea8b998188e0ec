// Interpolation of a smooth table whose last points may follow an
// exponential law y = a exp(lambda u) + b better than a parabola.
//
// Inside the table two overlapping parabolas are blended; the first and the
// last interval use a cubic with zero curvature at the table end; on
// request the last intervals use exponential fits through three
// consecutive points, computed once per table and kept until the caller
// clears the switches of EXPEXP.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "records/expexp.h"

namespace zqora {

namespace {

// An exponential fit through three points k, k+1, k+2. A failed exponent
// search leaves lambda 0: the fit is then its limit, the straight line
// through the first two points.
struct ExpFit {
  double xk = 0.0;      // abscissa of point k
  double lambda = 0.0;  // exponent
  double a = 0.0;       // amplitude (slope when lambda is 0)
  double b = 0.0;       // offset
  double value(double x) const {
    const double u = x - xk;
    if (lambda == 0.0) return b + a * u;
    return a * std::exp(lambda * u) + b;
  }
};
ExpFit fit_last;      // through np-2, np-1, np (switch lexnp)
ExpFit fit_previous;  // through np-3, np-2, np-1 (switch lxnpm1)

ExpFit compute_fit(const double* xi, const double* tab, int k) {
  auto x = [xi](int i) { return xi[i - 1]; };
  auto y = [tab](int i) { return tab[i - 1]; };
  ExpFit f;
  f.xk = x(k);
  const double h2 = x(k + 1) - x(k);
  const double h3 = x(k + 2) - x(k);
  f.lambda = fzero(h2, h3, y(k), y(k + 1), y(k + 2));
  const double em1 = std::expm1(f.lambda * h2);
  if (f.lambda == 0.0 || em1 == 0.0) {
    f.lambda = 0.0;
    f.a = (y(k + 1) - y(k)) / h2;
    f.b = y(k);
  } else {
    f.a = (y(k + 1) - y(k)) / (std::exp(f.lambda * h2) - 1.0);
    f.b = y(k) - f.a;
  }
  return f;
}

constexpr int kFitCalls = 20000;  // the call limit of the exponent's zero finder

// The sign used by the bracketing: +1 for 0 or more, -1 otherwise.
double sign_value(double v) { return v >= 0.0 ? 1.0 : -1.0; }

// min(x, 700) as fmin takes it, a NaN giving 700, without the call.
double below_700(double x) { return x < 700.0 ? x : 700.0; }

}  // namespace

double fexpon(double xlamb) {
  // Exponents are held below the overflow threshold; the sign of the
  // function is what the bracketing needs far from the zero.
  const double e3 = std::exp(below_700(xlamb * CEXPON.x3));
  const double e2 = std::exp(below_700(xlamb * CEXPON.x2));
  return e3 - CEXPON.ff * e2 - CEXPON.omff;
}

double fexpo0(double xlamb) { return fexpon(xlamb); }

namespace {

// The exponent of the last fits, kept with the bits of their five inputs:
// the spectra of the two charges, and those asked again after the tables of
// an energy are forgotten, fit the same three points again. A search that
// wrote a message is not kept, so that a repeat writes it again.
struct KeptFit {
  std::uint64_t key[5] = {};
  double lambda = 0.0;
  bool valid = false;
};
constexpr int kKeptFits = 8;
KeptFit g_fits[kKeptFits];
int g_next_fit = 0;

double search_exponent(double xx2, double xx3, bool& wrote);

}  // namespace

double fzero(double xx2, double xx3, double f1, double f2, double f3) {
  // Equal first values have no fit of this form.
  if (f2 == f1) return 0.0;
  CEXPON.x2 = xx2;
  CEXPON.x3 = xx3;
  CEXPON.ff = (f3 - f1) / (f2 - f1);
  CEXPON.omff = 1.0 - CEXPON.ff;
  const std::uint64_t key[5] = {std::bit_cast<std::uint64_t>(xx2), std::bit_cast<std::uint64_t>(xx3),
                                std::bit_cast<std::uint64_t>(f1), std::bit_cast<std::uint64_t>(f2),
                                std::bit_cast<std::uint64_t>(f3)};
  for (const KeptFit& k : g_fits)
    if (k.valid && std::equal(key, key + 5, k.key)) return k.lambda;
  bool wrote = false;
  const double lambda = search_exponent(xx2, xx3, wrote);
  if (!wrote) {
    KeptFit& k = g_fits[g_next_fit];
    g_next_fit = (g_next_fit + 1) % kKeptFits;
    std::copy(key, key + 5, k.key);
    k.lambda = lambda;
    k.valid = true;
  }
  return lambda;
}

namespace {

// The zero of fexpon away from the trivial one at 0, with CEXPON set; wrote
// tells whether a message was written (a zero finder out of calls, or no
// zero at all).
double search_exponent(double xx2, double xx3, bool& wrote) {
  const auto zero_between = [&](double lo, double hi) {
    double x0 = 0.0, resid = 0.0;
    wrote = !dzerop(lo, hi, x0, resid, 1.0e-10, kFitCalls, fexpon);
    return x0;
  };
  // Step away from the trivial zero at 0 on both sides.
  const double xscale = std::fmax(std::fabs(xx2), std::fabs(xx3));
  auto leave_zero = [xscale](double start) {
    double v = start;
    while (std::fabs(fexpon(v)) < 1.0e-8 && std::fabs(5.0 * v) * xscale < 700.0) v *= 5.0;
    return v;
  };
  double p = leave_zero(1.0e-8);
  const double sp = sign_value(fexpon(p));
  double q = leave_zero(-1.0e-8);
  const double sq = sign_value(fexpon(q));
  // Extremum of fexpon; undefined for a non-monotonic triple, taken as 0 there.
  const double arg = xx2 * CEXPON.ff / xx3;
  const double xlmin = arg > 0.0 ? std::log(arg) / (xx3 - xx2) : 0.0;
  double fwin = 10.0;
  double a = -fwin, b = fwin;
  for (;;) {
    a = -fwin;
    b = fwin;
    if (sign_value(fexpon(a)) != sq) return zero_between(a, q);
    if (sign_value(fexpon(b)) != sp) return zero_between(p, b);
    if (5.0 * std::fabs(xlmin) > fwin) {
      fwin += 10.0;
    } else if (25.0 * std::fabs(xlmin) > fwin) {
      fwin += 30.0;
    } else {
      break;
    }
    q = a;
    p = b;
  }
  for (int unit : {11, 15})
    write_free(unit, {" FZERO: IMPOSSIBLE TO FIND A ROOT", fexpon(a), fexpon(q), fexpon(p), fexpon(b)});
  wrote = true;
  return 0.0;
}

}  // namespace

namespace {

// The parabola through three consecutive points i, i+1, i+2 with the
// abscissae measured from x0, and the end cubic of the first or the last
// interval, as the interpolation evaluates them.
struct Parabola {
  double aa, bb, cc;
};
struct EndCubic {
  double alpha, gamma;
};

Parabola parabola_of(const double* xi, const double* tab, int i, double x0) {
  auto x = [xi](int k) { return xi[k - 1]; };
  auto y = [tab](int k) { return tab[k - 1]; };
  Parabola c;
  parabo(c.aa, c.bb, c.cc, x(i) - x0, x(i + 1) - x0, x(i + 2) - x0, y(i), y(i + 1), y(i + 2));
  return c;
}

// Cubic through the end point i0 and its neighbour i1 with the slope of
// the end parabola (i0, i1, i2) at the neighbour and zero curvature at the
// end point.
EndCubic end_cubic_of(const double* xi, const double* tab, int i0, int i1, int i2) {
  auto x = [xi](int k) { return xi[k - 1]; };
  auto y = [tab](int k) { return tab[k - 1]; };
  const double h = x(i1) - x(i0);
  double aa, bb, cc;
  parabo(aa, bb, cc, 0.0, h, x(i2) - x(i0), y(i0), y(i1), y(i2));
  const double s = 2.0 * aa * h + bb;
  const double alpha = (h * s + y(i0) - y(i1)) / (2.0 * h * h * h);
  return {alpha, s - 3.0 * alpha * h * h};
}

// Every coefficient computed where it is needed, and every interval tried.
struct DirectCoefficients {
  int first_candidate(double) const { return 1; }
  Parabola parabola(const double* xi, const double* tab, int i, int, double x0) {
    return parabola_of(xi, tab, i, x0);
  }
  ExpFit fit(const double* xi, const double* tab, int k, int) { return compute_fit(xi, tab, k); }
  EndCubic cubic(const double* xi, const double* tab, int i0, int i1, int i2, int) {
    return end_cubic_of(xi, tab, i0, i1, i2);
  }
};

// The interpolation of xx in the table, the coefficients from co. The origins
// of the parabolas are 0 (origin 0), x(1) (origin 1) or x(np) (origin 2).
template <class Coefficients>
void interpolate_with(Coefficients& co, double xx, double& tintp, const double* xi, const double* tab, int np, int& np0) {
  auto x = [xi](int i) { return xi[i - 1]; };
  auto y = [tab](int i) { return tab[i - 1]; };
  if (xx <= x(1)) {
    tintp = y(1);
    return;
  }
  if (np < 2) {
    tintp = y(np);
    return;
  }
  int m = 0;
  for (int j = co.first_candidate(xx); j <= np - 1; ++j) {
    if (xx <= x(j + 1)) {
      m = j;
      break;
    }
  }
  if (m == 0) {
    tintp = y(np);
    return;
  }
  if (np0 <= 0) {
    np0 = -1;
  } else if (np0 > 2) {
    np0 = 2;
  }
  // Tables too short for the end cubics: the line or parabola through all points.
  if (np == 2) {
    tintp = y(1) + (xx - x(1)) * (y(2) - y(1)) / (x(2) - x(1));
    return;
  }

  // Parabola through points i, i+1, i+2 at xx, abscissae measured from the origin.
  auto par = [&](int i, int origin) {
    const double x0 = origin == 0 ? 0.0 : origin == 1 ? x(1) : x(np);
    const Parabola c = co.parabola(xi, tab, i, origin, x0);
    const double u = xx - x0;
    return (c.aa * u + c.bb) * u + c.cc;
  };
  if (np == 3) {
    tintp = par(1, 0);
    return;
  }
  auto fit_e = [&](int k) -> const ExpFit& {
    if (k == np - 2) {
      if (!EXPEXP.lexnp) {
        fit_last = co.fit(xi, tab, k, 0);
        EXPEXP.lexnp = true;
      }
      return fit_last;
    }
    if (!EXPEXP.lxnpm1) {
      fit_previous = co.fit(xi, tab, k, 1);
      EXPEXP.lxnpm1 = true;
    }
    return fit_previous;
  };
  auto end_cubic = [&](int i0, int i1, int i2, int end) {
    const EndCubic c = co.cubic(xi, tab, i0, i1, i2, end);
    const double u = xx - x(i0);
    return y(i0) + c.gamma * u + c.alpha * u * u * u;
  };
  const double w = (xx - x(m)) / (x(m + 1) - x(m));
  auto blend = [w](double l, double r) { return (1.0 - w) * l + w * r; };

  if (m == 1) {
    tintp = end_cubic(1, 2, 3, 0);
  } else if (m == 2 && np0 < np - 3) {
    tintp = blend(par(1, 1), par(2, 1));
  } else if (m == 2 && np == 4) {
    tintp = blend(par(1, 0), fit_e(np - 2).value(xx));
  } else if (m == 2) {
    tintp = blend(par(1, 0), fit_e(np - 3).value(xx));
  } else if (m == np - 1 && np0 == -1) {
    tintp = end_cubic(np, np - 1, np - 2, 1);
  } else if (m == np - 1) {
    tintp = fit_e(np - 2).value(xx);
  } else if (m == np - 2 && np0 == -1) {
    tintp = blend(par(m - 1, 0), par(m, 2));
  } else if (m == np - 2 && np0 == 1) {
    tintp = blend(par(m - 1, 0), fit_e(np - 2).value(xx));
  } else if (m == np - 2) {
    tintp = blend(fit_e(np - 3).value(xx), fit_e(np - 2).value(xx));
  } else if (m == np - 3 && np0 == 2) {
    tintp = blend(par(m - 1, 0), fit_e(np - 3).value(xx));
  } else {
    tintp = blend(par(m - 1, 0), par(m, 0));
  }
}

}  // namespace

void finter(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0) {
  DirectCoefficients direct;
  interpolate_with(direct, xx, tintp, xi, tab, np, np0);
}

// The search of the interval of xx may start past the points below the
// lower edge of its bucket in [0, 1): they lie below xx too. The edges are
// multiples of a power of two, so that the bucket of xx and its edge are
// exact. A value below 0 (or a NaN) is searched from the first interval.
int FinterCache::first_candidate(double xx) {
  if (!(xx >= 0.0)) return 1;
  if (!start_set_) find_starts();
  return start_[xx < 1.0 ? static_cast<int>(xx * kBuckets) : kBuckets - 1];
}

// The start of each bucket's search, from points 2 to np of the table in
// hand; kept while those points stay (a table whose values alone change).
void FinterCache::find_starts() {
  start_set_ = true;
  if (start_np_ == np_ && std::equal(xi_ + 1, xi_ + np_, start_x_ + 1)) return;
  start_np_ = np_;
  std::copy(xi_, xi_ + np_, start_x_);
  int j = 1;
  for (int b = 0; b < kBuckets; ++b) {
    const double edge = static_cast<double>(b) / kBuckets;
    while (j <= np_ - 1 && xi_[j] < edge) ++j;  // xi_[j] is point j + 1
    start_[b] = static_cast<std::uint8_t>(j);
  }
}

void FinterCache::forget() {
  start_set_ = false;
  for (auto& row : parabola_set_)
    for (bool& b : row) b = false;
  cubic_set_[0] = cubic_set_[1] = false;
  fit_set_[0] = fit_set_[1] = false;
}

void FinterCache::interpolate(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0) {
  if (np > kMaxPoints) {
    finter(xx, tintp, xi, tab, np, np0);
    return;
  }
  if (xi != xi_ || tab != tab_ || np != np_) {
    forget();
    xi_ = xi, tab_ = tab, np_ = np;
  }
  // Each coefficient set computed at its first use, then taken as kept.
  struct Keeping {
    FinterCache& f;
    int first_candidate(double x) { return f.first_candidate(x); }
    Parabola parabola(const double* x, const double* y, int i, int origin, double x0) {
      double* k = f.parabola_[i - 1][origin];
      if (!f.parabola_set_[i - 1][origin]) {
        const Parabola c = parabola_of(x, y, i, x0);
        k[0] = c.aa, k[1] = c.bb, k[2] = c.cc;
        f.parabola_set_[i - 1][origin] = true;
      }
      return {k[0], k[1], k[2]};
    }
    EndCubic cubic(const double* x, const double* y, int i0, int i1, int i2, int end) {
      double* k = f.cubic_[end];
      if (!f.cubic_set_[end]) {
        const EndCubic c = end_cubic_of(x, y, i0, i1, i2);
        k[0] = c.alpha, k[1] = c.gamma;
        f.cubic_set_[end] = true;
      }
      return {k[0], k[1]};
    }
    // The exponential fits of the table end: the switches of EXPEXP still
    // tell when one is due, the fit itself is computed once.
    ExpFit fit(const double* x, const double* y, int k, int which) {
      double* kept = f.fit_[which];
      if (!f.fit_set_[which]) {
        const ExpFit e = compute_fit(x, y, k);
        kept[0] = e.xk, kept[1] = e.lambda, kept[2] = e.a, kept[3] = e.b;
        f.fit_set_[which] = true;
      }
      ExpFit e;
      e.xk = kept[0], e.lambda = kept[1], e.a = kept[2], e.b = kept[3];
      return e;
    }
  } keeping{*this};
  interpolate_with(keeping, xx, tintp, xi, tab, np, np0);
}

}  // namespace zqora
