// Readers of the beam and source cards.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void beacrd(CardIo& io);  // BEAM
void bmpcrd(CardIo& io);  // BEAMPOS
void bmacrd(CardIo& io);  // BEAMAXES
void hipcrd(CardIo& io);  // HI-PROPE
void srccrd(CardIo& io);  // SOURCE
void spscrd(CardIo& io);  // SPECSOUR
void polcrd(CardIo& io);  // POLARIZA

}  // namespace zqora
