// The residual-nuclei estimators of the RESNUCLE card: card reader, set-up,
// printout and end-of-run writer. The scoring of the nuclei of an
// interaction is usrsrn.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One RESNUCLE card; SDUM "INI-ONLY  " only initialises the records.
void rsncli(const Array<double, 1, 6>& what, const FString<10>& sdum);
// Complete the matrix sizes, reserve and clear the accumulators.
void rsnset();
// Print the definitions on the main output.
void rsnpro();
// Normalise the accumulators and write the result files.
void rsnend();

// Reader for the card dispatch table.
void resnucle_reader(CardIo& io);

// Test-only: forget the module's state between calls.
void rsncli_reset();

}  // namespace zqora
