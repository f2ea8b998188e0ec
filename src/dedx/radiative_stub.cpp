// Stand-ins for the mean pair-production and bremsstrahlung losses below
// their explicit-production thresholds. Those losses are not yet available:
// both return 0, and the table build says so on the main output.
#include "dedx/dedxtab.h"

namespace zqora {

double heapai(int /*ij*/, int /*mmat*/, double /*ekin*/, double& dedxl, double /*t0*/, double /*rho*/,
              int /*iopt*/) {
  dedxl = 0.0;
  return 0.0;
}

double heabre(int /*ij*/, int /*mmat*/, double /*ekin*/, double& dedxl, double /*t0*/) {
  dedxl = 0.0;
  return 0.0;
}

}  // namespace zqora
