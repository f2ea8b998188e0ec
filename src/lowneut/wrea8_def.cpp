// wrea8: single-precision values of data files as doubles with six
// significant decimal digits.
#include <cmath>
#include <cstdlib>

#include "lowneut/lowneut.h"

namespace zqora {

namespace {

// 10^n by repeated squaring of 10 (of 0.1 for negative n), in double precision.
double power_of_ten(int n) {
  double base = n < 0 ? 0.1 : 10.0, r = 1.0;
  for (unsigned k = static_cast<unsigned>(std::abs(n)); k > 0; k >>= 1) {
    if (k & 1u) r *= base;
    base *= base;
  }
  return r;
}

}  // namespace

double wrea8(float rea4) {
  if (rea4 == 0.0f) return 0.0;
  const double x = rea4;
  const float l = static_cast<float>(std::log10(std::fabs(x)));
  const int ib = static_cast<int>(l);  // toward zero
  const int ia = std::fabs(x) < 1.0 ? 6 - ib : 5 - ib;
  const double scale = power_of_ten(ia);
  return std::round(x * scale) / scale;
}

}  // namespace zqora
