// The boundary-crossing estimators of the USRBDX card: card reader, set-up,
// printout and end-of-run writer. The scoring of a crossing is usrscx.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One USRBDX card; SDUM "INI-ONLY" only initialises the records.
void usrbdx(const Array<double, 1, 6>& what, const FString<10>& sdum);
// Complete the binnings and reserve and clear the accumulators.
void usxset();
// Print the definitions on the main output.
void usxpro();
// Normalise the accumulators and write the result files.
void usxend();

// Reader for the card dispatch table.
void usrbdx_reader(CardIo& io);

// Test-only: forget the module's state between calls.
void usrbdx_reset();

}  // namespace zqora
