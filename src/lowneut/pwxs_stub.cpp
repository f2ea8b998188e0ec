// Stand-ins of the point-wise neutron readers (point-wise subsystem, not
// built yet): no data set is loaded, and a built-in point-wise medium goes
// back to its group data. Said once on the main output where reached.
#include "lowneut/lowneut.h"
#include "records/lowneu.h"
#include "runtime/units.h"

namespace zqora {

namespace {

void not_available() {
  static bool said = false;
  if (said) return;
  said = true;
  unit_write(11, " *** PWXSRD/PWXSST: point-wise neutron data not available yet: group data are used ***");
}

}  // namespace

void pwxsrd(int, int, int, int& kpwxs) {
  not_available();
  kpwxs = 0;
}

void pwxsst(int, int, int, int kmedpw, int, int& kpwxs) {
  not_available();
  LOWNEU.icnmed[kmedpw] = 0;
  kpwxs = 0;
}

}  // namespace zqora
