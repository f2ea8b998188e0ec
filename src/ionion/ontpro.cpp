// The probabilities that choose between the forms of inelastic scattering
// and of the three-body branch: one module with three entries.
#include <cmath>

#include "ionion/ionion.h"

namespace zqora {

void ontpro(double a, double& bupro) {
  if (a < 6.0) {
    bupro = 100.0;
    return;
  }
  bupro = std::exp(-(a - 12.0) * (a - 12.0) / 20.0) + 0.1 * std::exp(-(a - 20.0) * (a - 20.0) / 9800.0);
}

void oninfu(double elabpn, double /*a*/, double& fifpro) { fifpro = std::exp(-0.5 * std::pow(elabpn / 40.0, 4)); }

void msinfu(double elabpn, double a1, double a2, double& fifpr1, double& fifpr2) {
  fifpr2 = std::exp(-0.04 * elabpn);
  fifpr1 = fifpr2 * a1 / (a1 + a2);
}

}  // namespace zqora
