// The main driver. Until the card loop exists it only takes the system
// parameters and says that no input is read.
#include "input/zqoram.h"

#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

void zqoram(int /*kflgeo*/) {
  cmsppr();
  unit_write(11, " *** The card input is not supported yet: no input was read ***");
}

}  // namespace zqora
