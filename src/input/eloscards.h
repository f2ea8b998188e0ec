// IONFLUCT, DELTARAY and PAIRBREM: how charged particles lose energy, by material.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void iflcrd(CardIo& io);  // IONFLUCT
void dltcrd(CardIo& io);  // DELTARAY
void pbrcrd(CardIo& io);  // PAIRBREM

}  // namespace zqora
