// The yield estimators of the USRYIELD card: card reader, set-up (with the
// reference beam and frames), printout and end-of-run writer. The scoring
// of a crossing or an interaction is usrscy.
#pragma once

#include <string>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One USRYIELD card; SDUM "INI-ONLY" only initialises the records,
// "BEAMDEF" sets the reference beam and target.
void usryld(const Array<double, 1, 6>& what, const FString<10>& sdum);
// Complete the definitions, reserve and clear the accumulators, fix the
// normalising cross sections and the reference frames.
void usyset();
// Print the definitions on the main output.
void usypro();
// Normalise the accumulators and write the result files.
void usyend();

// Reader for the card dispatch table.
void usryield_reader(CardIo& io);

// The 30-character name of variable kind k (1..37), blank otherwise.
std::string yield_variable_name(int k);

// Test-only: forget the module's state between calls.
void usryld_reset();

}  // namespace zqora
