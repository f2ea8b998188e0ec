// The entry of the old evaporation model, which this program no longer
// has: a run that asks for it stops.
#include "deexcite/deexcite.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

void erup() {
  unit_write(11, " *** Old evaporation model no longer supported ***");
  zqabrt("ERUP", "OLD EVAPORATION NO LONGER SUPPORTED");
}

}  // namespace zqora
