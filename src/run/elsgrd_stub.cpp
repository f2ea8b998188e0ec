// Stand-in of the reader of the elastic-scattering data file until the
// elastic scattering exists: "elasct.bin" holds only the records that
// follow the elastic tables, the slope rescaling tables of the chain
// fragmentation, and this reads them.
#include "chain/chain.h"
#include "run/pending_services.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

void elsgrd() {
  unit_close(1);
  int ierr = 0;
  // A file that cannot be opened is reported by the reader at its first record.
  oauxfi("elasct.bin", 1, "UNFORMATTED OLD", ierr);
  bptdrd();
  unit_close(1);
}

}  // namespace zqora
