// Sampling of an integer charge state around the effective charge of an ion.
#include <cmath>

#include "dedx/dedx.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

// Draws a whole charge state from a truncated Gaussian, or from a uniform spread when the cut is
// at most 0.5 widths; an ion within 0.2% of its bare charge keeps zeffct unrounded.
double zffrnd(double zffabs, double zffsig, double zsgmax) {
  double g;
  if (zsgmax > 0.5) {
    do {
      zqnrrn(g);
    } while (std::fabs(g) >= zsgmax);
  } else {
    g = (2.0 * zqrndm(0.0) - 1.0) * zsgmax;
  }
  return zffabs + g * zffsig;
}

double zffcrt(int izproj, double zeffct) {
  const int z1 = std::abs(izproj);
  if (0.002 * z1 > std::fabs(zeffct - izproj)) return zeffct;
  double c0, smax;
  const double sig = zffsgm(z1, std::fabs(zeffct), c0, smax);
  const double q = zffrnd(c0, sig, smax);
  const double n = std::trunc(q);
  // Rounding up with probability r keeps the mean square at q*q: q = 2.5 gives r = 0.45, and
  // 0.55*4 + 0.45*9 = 6.25.
  const double r = (q - n) * (q + n) / (2.0 * n + 1.0);
  const double u = zqrndm(0.0);
  const double state = u < r ? n + 1.0 : n;
  return izproj < 0 ? -state : state;
}

}  // namespace zqora
