// The adaptive Gauss-Legendre integration of zqgaus and zqgau2 as a
// template over the integrand. The library entries hand it a NumFunc; a
// caller whose integrand is one callable object evaluated thousands of
// times per integral instantiates it on the object's own type (zqgaus_of,
// dgausf_of), so that the integrand is called without the indirection:
// the pieces, the points, the order of the sums and the aborts are those
// of zqgaus. An object that gives its values at the two points of a node
// together (PairedIntegrand) is evaluated so when no power factors apply.
#pragma once

#include <cmath>

#include "runtime/abort.h"
#include "runtime/numerics/integer_power.h"
#include "runtime/numerics/quadrature_data.h"

namespace zqora::gauss_adaptive {

// A rule of the integrators' table: its first entry (0-based) and number of
// positive nodes.
struct Rule {
  int first;
  int count;
};
inline constexpr Rule rule6{0, 3}, rule8{3, 4}, rule10{7, 5}, rule12{12, 6}, rule16{18, 8}, rule20{26, 10};

// The values of an integrand at the two points m + d and m - d of a node.
struct NodePair {
  double plus, minus;
};

// An integrand whose values at the two points of a node share work that
// depends on the midpoint alone (an exponential of m + d as the product of
// those of m and d): f.about(m, h) keeps that work for the piece with
// midpoint m and half-width h, and f.pair(about, d, m + d, m - d) gives the
// NodePair of the node at distance d <= h.
template <class F>
concept PairedIntegrand = requires(const F& f, double x) { f.pair(f.about(x, x), x, x, x); };

// One rule of a paired integrand: the points, weights and order of the sums
// of apply_rule.
template <Rule R, class F>
double apply_paired_rule(const F& f, double m, double h) {
  const auto about = f.about(m, h);
  double sum = 0.0;
#pragma GCC unroll 10
  for (int i = R.first; i < R.first + R.count; ++i) {
    const double d = h * gauss_tables::tabscq[i];
    const NodePair v = f.pair(about, d, m + d, m - d);
    sum += gauss_tables::weighq[i] * (v.plus + v.minus);
  }
  return h * sum;
}

// One rule on the piece with midpoint m and half-width h; the integrand is
// called at m + h t and then m - h t for each node t in ascending order.
// Powers is false when nxexp is known to be 0 (no power factors). The rule
// is a constant of each instantiation, so that its loop is laid out node by
// node.
template <Rule R, bool Powers = true, class F>
double apply_rule(const F& f, double m, double h, int nxexp) {
  if constexpr (!Powers && PairedIntegrand<F>) return apply_paired_rule<R>(f, m, h);
  double sum = 0.0;
#pragma GCC unroll 10
  for (int i = R.first; i < R.first + R.count; ++i) {
    const double xp = m + h * gauss_tables::tabscq[i];
    double fp = f(xp);
    if (Powers && nxexp != 0) fp *= integer_power(xp, nxexp);
    const double xm = m - h * gauss_tables::tabscq[i];
    double fm = f(xm);
    if (Powers && nxexp != 0) fm *= integer_power(xm, nxexp);
    sum += gauss_tables::weighq[i] * (fp + fm);
  }
  return h * sum;
}

// The integral over [xa, xb] with the rule pair Lower, Higher and the
// constant K of the subdivision limit: a piece is accepted when the lower
// and the higher rule agree, and the integration goes on with the whole
// remainder; otherwise the left half is tried. name and message are the
// abort's.
template <Rule Lower, Rule Higher, bool Powers, class F>
double adaptive_pair(const char* name, const char* message, const F& f, double xa, double xb, double epseps,
                     double kconst, int nxexp) {
  double total = 0.0;
  const double c = 1.0 / ((xb - xa) * kconst);
  double a = xa, b = xb;
  for (;;) {
    const double m = 0.5 * (a + b);
    const double h = 0.5 * (b - a);
    const double est_a = apply_rule<Lower, Powers>(f, m, h, nxexp);
    const double est_b = apply_rule<Higher, Powers>(f, m, h, nxexp);
    if (std::fabs(est_b - est_a) <= epseps * (1.0 + std::fabs(est_b))) {
      // Accepted: go on with the whole remainder of the interval.
      total += est_b;
      if (b == xb) return total;
      a = b;
      b = xb;
    } else {
      // Rejected: try the left half, unless the pieces become too small to
      // be resolved against the whole interval.
      b = m;
      if (1.0 + std::fabs(h * c) == 1.0) zqabrt(name, message);
    }
  }
}

// The rule pair of iopt: 6 and 12 points (1), 10 and 20 (3), otherwise 8
// and 16.
template <bool Powers = true, class F>
double adaptive(const char* name, const char* message, const F& f, double xa, double xb, double epseps, int iopt,
                int nxexp) {
  if (xb == xa) return 0.0;
  if (iopt == 1) return adaptive_pair<rule6, rule12, Powers>(name, message, f, xa, xb, epseps, 160.0, nxexp);
  if (iopt == 3) return adaptive_pair<rule10, rule20, Powers>(name, message, f, xa, xb, epseps, 240.0, nxexp);
  return adaptive_pair<rule8, rule16, Powers>(name, message, f, xa, xb, epseps, 200.0, nxexp);
}

}  // namespace zqora::gauss_adaptive

namespace zqora {

// zqgaus and dgausf of a callable object F (called as f(x) on a const F).
template <class F>
double zqgaus_of(const F& f, double xa, double xb, double epseps, int iopt, int nxexp) {
  constexpr const char* name = "ZQGAUS";
  constexpr const char* message = "ZQGAUS: too much accuracy required";
  if (nxexp == 0) return gauss_adaptive::adaptive<false>(name, message, f, xa, xb, epseps, iopt, 0);
  return gauss_adaptive::adaptive(name, message, f, xa, xb, epseps, iopt, nxexp);
}
template <class F>
double dgausf_of(const F& f, double xa, double xb, double epseps) {
  return zqgaus_of(f, xa, xb, epseps, 2, 0);
}

}  // namespace zqora
