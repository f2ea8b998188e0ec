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

// At START, before the set-up: refuse a beam whose kinetic energy per
// nucleon, with its momentum spread, exceeds the highest energy the
// models cover (opt::kMaxEnergy), and the special-source values the source
// could not use, with the card's message and status 1.
void check_primaries_at_start();

}  // namespace zqora
