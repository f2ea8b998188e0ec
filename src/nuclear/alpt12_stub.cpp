// Stand-in of the alpha-decay half-life estimate of the radioactive-decay
// subsystem: 10 to the power a + b A^(1/6) sqrt(Z) + c Z / sqrt(Q), with the
// three coefficients of the standard systematics for each parity class of
// Z and N. Says once on the main output that it stands in.
#include <cmath>

#include "nuclear/nuclear.h"
#include "runtime/units.h"

namespace zqora {

namespace {
bool announced = false;
}

double alpt12(int ia, int iz, double q) {
  if (!announced) {
    announced = true;
    unit_write(11, " *** Alpha-decay half-lives of nuclei without decay data: stand-in systematics ***");
  }
  struct Coef {
    double a, b, c;
  };
  static constexpr Coef kCoef[2][2] = {
      {{-25.31, -1.1629, 1.5864}, {-26.65, -1.0859, 1.5848}},  // Z even: N even, N odd
      {{-25.68, -1.1423, 1.592}, {-29.48, -1.113, 1.6971}},    // Z odd: N even, N odd
  };
  const Coef& k = kCoef[iz % 2][(ia - iz) % 2];
  const double z = iz;
  return std::pow(10.0, k.a + k.b * std::pow(static_cast<double>(ia), 1.0 / 6.0) * std::sqrt(z) + k.c * z / std::sqrt(q));
}

}  // namespace zqora
