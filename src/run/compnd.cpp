// The compound set-up at START: the nuclear data, then the compound
// finalisation. The nuclear data file is not read yet: the metal flags of
// the elements stay false, as at load.
#include "input/cmpcrd.h"
#include "run/pending_services.h"
#include "runtime/units.h"

namespace zqora {

void ncdtrd() {
  unit_write(11, " *** The nuclear data file is not read yet: no element counts as a metal ***");
}

bool element_is_metal(int) { return false; }

void compnd() {
  ncdtrd();
  stpcmp();
}

}  // namespace zqora
