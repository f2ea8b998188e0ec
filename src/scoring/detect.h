// The DETECT detectors: the energy deposited in a detector's regions over
// one event, histogrammed in 1,024 channels at the end of the event, with
// optional coincidence or anti-coincidence trigger regions.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One DETECT card (a detector, a combination, or with "&" in the SDUM the
// continuation of the last one).
void detini(const Array<double, 1, 6>& what, const FString<10>& card2);
// Fix the trigger modes, reserve and clear the histograms.
void detset();
// Print the detectors on the main output.
void detpro();
// An energy deposit edep (GeV, weighted) in region mreg, added to the
// detector sums of the current event; ij is the particle code (not used).
void detect(int mreg, double edep, int ij);
// Close the pending events and write the histograms on unit 17.
void detend();

// True for the fixed unit of the histograms (17) when some detector is
// defined: its file is rewritten at the end of the run, so no other output
// of the run may write there.
bool detect_holds_unit(int unit);

// Reader for the card dispatch table.
void detect_reader(CardIo& io);

// Test-only: forget the module's state between calls; the first event to
// be accumulated is (units, billions).
void detect_reset(int units = 1, int billions = 0);

}  // namespace zqora
