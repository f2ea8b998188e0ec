// The per-history state of the models, cleared before each primary.
#include "run/history.h"

#include "cascade/intra_services.h"
#include "records/parevt.h"

namespace zqora {

void begin_history() {
  reset_intra_services();
  // The event switches and their random number are set at the first
  // interaction of each history.
  PAREVT.levfin = false;
}

}  // namespace zqora
