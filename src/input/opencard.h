// OPEN: connect a user file to a logical unit.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void opncrd(CardIo& io);  // OPEN

}  // namespace zqora
