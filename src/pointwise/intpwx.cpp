// Point-wise interpolation of a single-precision table, with the table's
// ends held constant outside it. The logarithms of table entries are taken
// in single precision, the precision of the table; the requested energy's
// and the weights are double.
#include "pointwise/intpwx.h"

#include <cmath>

#include "runtime/abort.h"

namespace zqora {

namespace {

// Value of law 4 or 5 between ya and yb at weight wa of ya; a point of zero
// weight takes no part, and a non-positive value has no logarithm (the
// interpolation goes to 0 toward it).
double log_value(float ya, float yb, double wa) {
  if (wa == 1.0) return ya;
  if (wa == 0.0) return yb;
  if (!(ya > 0.0f && yb > 0.0f)) return 0.0;
  return std::exp(wa * std::log(ya) + (1.0 - wa) * std::log(yb));
}

}  // namespace

void intpwx(double e, const float* table, int ncol, int n, int law, double* result) {
  if (law < 0 || law > 5) zqabrt("INTPWX", "Unimplemented interpolation law");
  auto at = [table, ncol](int i, int c) { return table[static_cast<long>(i) * ncol + c]; };
  const int nv = ncol - 1;
  auto copy_point = [&](int i) {
    for (int c = 1; c <= nv; ++c) result[c - 1] = at(i, c);
  };
  if (n < 2 || e <= at(0, 0)) return copy_point(0);
  if (e >= at(n - 1, 0)) return copy_point(n - 1);
  // Bisection for E(a) <= e < E(b): a point repeated at an edge is never
  // an interval of its own.
  int a = 0, b = n - 1;
  while (b - a > 1) {
    const int m = (a + b) / 2;
    if (e >= at(m, 0)) a = m;
    else b = m;
  }
  if (law == 1) return copy_point(a);
  const float ea = at(a, 0), eb = at(b, 0);
  double wa;
  if (e == ea) {
    wa = 1.0;  // a table energy gives its own values exactly
  } else if (law == 3 || law == 5) {
    const float la = std::log(ea), lb = std::log(eb);
    wa = (lb - std::log(e)) / (static_cast<double>(lb) - la);
  } else {
    wa = (eb - e) / (static_cast<double>(eb) - ea);
  }
  for (int c = 1; c <= nv; ++c) {
    const float ya = at(a, c), yb = at(b, c);
    result[c - 1] = law <= 3 ? wa * ya + (1.0 - wa) * yb : log_value(ya, yb, wa);
  }
}

}  // namespace zqora
