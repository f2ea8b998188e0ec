// MUPHOTON and PHOTONUC: nuclear interactions of muons and photons by material.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void muphcd(CardIo& io);  // MUPHOTON
void phncrd(CardIo& io);  // PHOTONUC

}  // namespace zqora
