// The track-length (USRTRACK) and collision (USRCOLL) fluence estimators:
// card readers, set-up, printout and end-of-run writer.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One USRTRACK or USRCOLL card; SDUM "INI-ONLY" only initialises the records.
void usrtrk(const Array<double, 1, 6>& what, const FString<10>& sdum);
void usrcll(const Array<double, 1, 6>& what, const FString<10>& sdum);
// Complete the binnings and reserve and clear the accumulators.
void utcset();
// Print the definitions on the main output.
void utcpro();
// Normalise the accumulators and write the result files.
void utcend();

// Readers for the card dispatch table.
void usrtrack_reader(CardIo& io);
void usrcoll_reader(CardIo& io);

// The neutron group edges (GeV, falling, ngroups + 1 of them): the
// library's once it has been read, else a generated stand-in.
const double* neutron_group_edges(int& ngroups);

// Test-only: forget the module's state between calls.
void usrtrk_reset();

}  // namespace zqora
