// MULSOPT and MCSTHRES: options of the multiple Coulomb scattering.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void mlscrd(CardIo& io);  // MULSOPT
void mthcrd(CardIo& io);  // MCSTHRES

// Test hook: forget the parts of the last per-material MULSOPT option word.
void mlscrd_reset_for_tests();

}  // namespace zqora
