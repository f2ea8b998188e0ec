// The region slots of the temporary per-region tables (nxxrgn of BLNTMP),
// reachable from code that also includes the material record. The two record
// headers both declare the region capacity; until they share one
// declaration they cannot be included together.
#pragma once

namespace zqora {

int temporary_region_slots();
void set_temporary_region_slots(int n);

}  // namespace zqora
