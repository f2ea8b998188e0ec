// Pauli factors of the in-nucleus transport: the part of the low-energy n-p
// elastic angular distribution outside a window of centre-of-mass cosines,
// and the correlation function of a free Fermi gas.
#include <algorithm>
#include <cmath>
#include <limits>

#include "cascade/intra_services.h"
#include "pointwise/pointwise.h"

namespace zqora {

namespace {

constexpr int kMaxOrder = 8;  // orders of the expansion that are used

// Integral of the Legendre polynomial P_l from x to 1, l = 1..8, as the
// closed polynomials.
double above(int l, double x) {
  const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2, x8 = x4 * x4;
  switch (l) {
    case 1: return (1.0 - x2) / 2.0;
    case 2: return x * (1.0 - x2) / 2.0;
    case 3: return (6.0 * x2 - 1.0 - 5.0 * x4) / 8.0;
    case 4: return x * (10.0 * x2 - 3.0 - 7.0 * x4) / 8.0;
    case 5: return (35.0 * x4 + 1.0 - 15.0 * x2 - 21.0 * x6) / 16.0;
    case 6: return x * (63.0 * x4 + 5.0 - 35.0 * x2 - 33.0 * x6) / 16.0;
    case 7: return (924.0 * x6 + 140.0 * x2 - 5.0 - 630.0 * x4 - 429.0 * x8) / 128.0;
    default: return x * (1716.0 * x6 + 420.0 * x2 - 35.0 - 1386.0 * x4 - 715.0 * x8) / 128.0;
  }
}

// Integral of P_l from -1 to x: (-1)^l times the integral from -x to 1.
double below(int l, double x) { return (l % 2 == 0 ? 1.0 : -1.0) * above(l, -x); }

}  // namespace

double paufnp(double ekelab, double csthmn, double csthmx) {
  int ieofst = -1, ipofst = -1;
  const double ekeneu = std::min(ekelab, 0.1);
  const double elnneu = std::log(ekeneu);
  int nlgndr = 0;
  double coenow[14] = {};
  lg1hpw(ekeneu, elnneu, ieofst, ipofst, nlgndr, coenow);
  const int nl = std::min(nlgndr, kMaxOrder);
  const double x1 = csthmn, x2 = csthmx;
  if (std::fabs(x1 + x2) < 1e-6) {
    // Symmetric window [-x2, x2]: the odd orders cancel.
    double f = 1.0 - x2;
    for (int l = 2; l <= nl; l += 2) f += 2.0 * coenow[l - 1] * above(l, x2);
    return f;
  }
  double f = ((1.0 - x2) + (1.0 + x1)) / 2.0;
  for (int l = 1; l <= nl; ++l) f += coenow[l - 1] * (above(l, x2) + below(l, x1));
  return f;
}

double fpauco(double x) {
  // Beyond 1e6, |a| < 3.1e-12 and 1 - a^2/2 rounds to 1 exactly: the sine
  // and cosine of a large argument (a phase of 1e30 marks "no correlation")
  // are not needed.
  if (x >= 1e6 && x <= std::numeric_limits<double>::max()) return 1.0;
  double a;
  if (x > 1e-7)
    a = 3.0 * (std::sin(x) / x - std::cos(x)) / (x * x);
  else
    a = 1.0 - x * x / 10.0;
  return 1.0 - a * a / 2.0;
}

double fpauco_floor(double x) {
  // For x >= 2, |sin x / x - cos x| <= 1/x + 1 <= 1.5, so |a| <= 4.5 / x^2
  // and 1 - a^2/2 >= 1 - 10.125 / x^4; the rounding of fpauco's operations
  // (and of the sine and cosine, which stay within [-1, 1]) takes a few
  // units in the last place of that. The floor keeps twice the term and an
  // absolute margin of 1e-15 below it.
  if (!(x >= 2.0 && x <= std::numeric_limits<double>::max())) return -1.0;
  const double x2 = x * x;
  return 1.0 - 20.0 / (x2 * x2) - 1e-15;
}

}  // namespace zqora
