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

// The highest kinetic energy per nucleon (GeV) a primary may have: the
// largest energy up to which the interaction models guard their
// kinematics; above it the elastic kinematics lose all their digits.
inline constexpr double kMaxPrimaryEnergy = 9.0e9;
// At START, before the set-up: refuse a beam whose momentum with its
// spread exceeds kMaxPrimaryEnergy, and the special-source values the
// source could not use, with the card's message and status 1.
void check_primaries_at_start();

}  // namespace zqora
