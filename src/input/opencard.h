// OPEN: connect a user file to a logical unit.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void opncrd(CardIo& io);  // OPEN

// Units of the run itself, which a user may only open for reading: the seed
// files (1, 2), input (5), 9, the main output and the system files (11 to
// 15) and the geometry scratch unit (16).
bool reserved_unit(int unit);

}  // namespace zqora
