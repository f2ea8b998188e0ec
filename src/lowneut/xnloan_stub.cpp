// Stand-in of the fission-yield library (not built yet): nothing is
// loaded. Said once on the main output where reached.
#include "lowneut/lowneut.h"
#include "runtime/units.h"

namespace zqora {

void xnloan() {
  static bool said = false;
  if (said) return;
  said = true;
  unit_write(11, " *** XNLOAN: fission-yield library not available yet: no fission fragments are loaded ***");
}

}  // namespace zqora
