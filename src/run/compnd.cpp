// The compound set-up at START: the nuclear data (read once, whichever of
// the compound and the model set-up comes first), then the compound
// finalisation.
#include "input/cmpcrd.h"
#include "nuclear/nuclear.h"
#include "run/pending_services.h"

namespace zqora {

void compnd() {
  ncdtrd();
  stpcmp();
}

}  // namespace zqora
