// Event-by-event output of the EVENTDAT card: per event the weight and
// energy of its primaries, the gains of the energy balance and of the
// per-region SCORE distributions, and the generator state at every progress
// line, unformatted (post-processing) or as free-format text.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

// The card: signed unit (WHAT(1)) and file name (SDUM); sets levtdt of CASLIM.
void evtdat(const Array<double, 1, 6>& what, const FString<10>& sdum);
// Before the first event: saved state, work-area copies, unit, header.
void evtset();
// After every event (after usreou).
void evtprn();
// At every progress line: the generator's two counters and the two values
// of the normal-deviate generator's state; the seeds of CMRNSD follow them.
void evtsee(int iseed1, int iseed2, double seed1, double seed2);
// End of the event loop: closes the unit when the module opened it.
void evtfin();
// The unit the event data are written on while it stays connected, else
// -1; never the main output, which every output of the run may share. The
// estimators keep their records out of it.
int event_data_unit();
// Test-only: forget the saved state.
void evtdat_reset();

}  // namespace zqora
