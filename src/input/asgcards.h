// Readers of the region assignment cards: ASSIGNMA and CORRFACT.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void asmcrd(CardIo& io);  // ASSIGNMA
void crfcrd(CardIo& io);  // CORRFACT

}  // namespace zqora
