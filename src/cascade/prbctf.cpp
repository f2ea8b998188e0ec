// Probability of leaving the cascade: a smooth ramp from the base
// probability at 0.03 GeV to 1 at 0.05 GeV.
#include <cmath>
#include <numbers>

#include "cascade/cascade.h"

namespace zqora {

double prbctf(double eke, double prbcum) {
  if (eke >= 0.05) return 1.0;
  if (eke <= 0.03) return prbcum;
  const double s = 0.5 + 0.5 * std::sin((eke - 0.04) * (0.5 * std::numbers::pi) / 0.01);
  return prbcum + s * (1.0 - prbcum);
}

}  // namespace zqora
