// MGNFIELD and ELCFIELD: uniform fields and the tracking parameters in fields.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void mfdcrd(CardIo& io);  // MGNFIELD
void efdcrd(CardIo& io);  // ELCFIELD

}  // namespace zqora
