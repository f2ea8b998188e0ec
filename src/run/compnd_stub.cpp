// The compound set-up at START: the nuclear data, then the compound
// finalisation. The nuclear data file is not read yet: the metal flags of
// the elements stay false, as at load.
#include "input/cmpcrd.h"
#include "run/pending_services.h"

namespace zqora {

void ncdtrd() {}

bool element_is_metal(int) { return false; }

void compnd() {
  ncdtrd();
  stpcmp();
}

}  // namespace zqora
