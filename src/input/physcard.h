// PHYSICS: options of the physics models, selected by the SDUM.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void phycrd(CardIo& io);  // PHYSICS

}  // namespace zqora
