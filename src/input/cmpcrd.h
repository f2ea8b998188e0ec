// The COMPOUND card and the compound finalisation at START.
#pragma once

#include "input/cardreader.h"

namespace zqora {

// COMPOUND: stores up to three (fraction, material) pairs for the compound
// named in SDUM; sets io.lexit when the card is refused.
void cmpcrd(CardIo& io);
// At START: element metal flags, the compositions of every stored compound
// in dependency order, then the remaining known compounds.
void stpcmp();

// Test-only: empty the stored list, as at load.
void reset_compound_list_for_tests();

}  // namespace zqora
