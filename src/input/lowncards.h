// LOW-NEUT and LOW-MAT: the multigroup low-energy neutron treatment and the
// library media of the materials.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void lwncrd(CardIo& io);  // LOW-NEUT
void lwmcrd(CardIo& io);  // LOW-MAT

}  // namespace zqora
