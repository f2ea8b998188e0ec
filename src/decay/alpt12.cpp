// Half-life against alpha decay of a nucleus without decay data, from the
// four-class systematics: log10 T = a - b A^(1/6) sqrt(Z) + c Z / sqrt(Q),
// one set of coefficients for each parity class of Z and N.
#include <cmath>

#include "nuclear/nuclear.h"

namespace zqora {

double alpt12(int ia, int iz, double qalpha) {
  struct Coef {
    double a, b, c;
  };
  static constexpr Coef kCoef[2][2] = {
      {{-25.31, 1.1629, 1.5864}, {-26.65, 1.0859, 1.5848}},  // Z even: N even, N odd
      {{-25.68, 1.1423, 1.592}, {-29.48, 1.113, 1.6971}},    // Z odd: N even, N odd
  };
  const Coef& k = kCoef[iz % 2][(ia - iz) % 2];
  const double z = iz;
  const double l = k.a - k.b * std::pow(static_cast<double>(ia), 1.0 / 6.0) * std::sqrt(z) + k.c * z / std::sqrt(qalpha);
  return std::pow(10.0, l);
}

}  // namespace zqora
