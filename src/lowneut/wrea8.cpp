// Six significant digits of a single-precision value: with
// d = 5 - int(log10 |x|) (plus 1 when |x| < 1) the result is
// nint(x 10^d) / 10^d, worked with exact powers of ten where they exist.
#include "lowneut/wrea8.h"

#include <cmath>

namespace zqora {

double wrea8(float x) {
  const double v = x;
  if (v == 0.0 || !std::isfinite(v)) return v;
  const double a = std::fabs(v);
  int d = 5 - static_cast<int>(std::log10(a));
  if (a < 1.0) ++d;
  // Powers of ten up to 1e22 are exact doubles: scale by an exact factor,
  // dividing for negative d rather than multiplying by an inexact 10^d.
  if (d >= 0) {
    const double p = std::pow(10.0, d);
    return std::round(v * p) / p;
  }
  const double p = std::pow(10.0, -d);
  return std::round(v / p) * p;
}

}  // namespace zqora
