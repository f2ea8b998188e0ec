/*
 * Reads and overwrites nxxrgn directly, so users of BLNTMP see a change at once.
 */
#include "input/region_slots.h"

#include "records/blntmp.h"

namespace zqora {

int temporary_region_slots() { return BLNTMP.nxxrgn; }
void set_temporary_region_slots(int n) { BLNTMP.nxxrgn = n; }

}  // namespace zqora
