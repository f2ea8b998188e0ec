// Weak stand-ins of the geometry entries used by the sources: until the
// navigation exists every point is in region 1, outside any lattice, and
// there is no navigation history to register.
#include "run/geo_services.h"

namespace zqora {

__attribute__((weak)) void geocrs(double, double, double) {}
__attribute__((weak)) void georeg(double, double, double, int& nreg, int& idisc) {
  nreg = 1;
  idisc = 0;
}
__attribute__((weak)) void geohsm(int&, int, int, int) {}
__attribute__((weak)) int geo_lattice_cell() { return 0; }

}  // namespace zqora
