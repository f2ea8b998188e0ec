// Stand-in of the Fermi break-up set-up until the break-up model is built:
// it keeps the mass convention of the tables, builds no channel table, and
// says so once.
#include "deexcite/evaporation.h"
#include "records/frbkcm.h"
#include "runtime/units.h"

namespace zqora {

void frbkin(bool lnchlp, bool) {
  FRBKCM.lncmss = lnchlp;
  static bool said = false;
  if (said) return;
  said = true;
  unit_write(11, " *** FRBKIN: Fermi break-up channel tables not available yet ***");
}

}  // namespace zqora
