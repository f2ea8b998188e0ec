// Readers of the material cards: MATERIAL, MAT-PROP and STERNHEI.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void matcrd(CardIo& io);  // MATERIAL
void mtpcrd(CardIo& io);  // MAT-PROP
void strncr(CardIo& io);  // STERNHEI

}  // namespace zqora
