// The mesh estimators of the USRBIN and EVENTBIN cards: card readers,
// set-up, printout, the per-event writers and the end-of-run writer.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// One USRBIN or EVENTBIN card; SDUM "INI-ONLY" only initialises the records.
void usrbin(const Array<double, 1, 6>& what, const FString<10>& card2);
void evtbin(const Array<double, 1, 6>& what, const FString<10>& card2);
// TCQUENCH (iprflg 1) and ROTPRBIN (iprflg 2).
void extpar(int iprflg, const Array<double, 1, 6>& what, const FString<10>& card2);
// Check, complete and allocate every binning.
void usbset();
// Print the definitions on the main output.
void usbpro();
// EVENTBIN: open the units and write titles and descriptions (before the
// first primary); write and clear every EVENTBIN binning (after each primary).
void usevst();
void usevpr();
// End of run: normalise and write the USRBIN binnings, close every unit used.
void usbend();
// True while an EVENTBIN binning's own file is open on the unit (a unit the
// binnings opened or took over at the start of the run): the end-of-run
// writers keep their records out of it.
bool eventbin_holds_unit(int unit);

// The binning that a continuation card of the given kind (EVENTBIN or
// USRBIN) would complete now, 0 when such a card would be ignored.
int usrbin_continued(bool eventbin);

// Readers for the card dispatch table.
void usrbin_reader(CardIo& io);
void evtbin_reader(CardIo& io);
void tcquench_reader(CardIo& io);
void rotprbin_reader(CardIo& io);

// Test-only: forget the module's state between calls (first-call flag,
// pending continuation, event units, previous weight).
void usrbin_reset();

}  // namespace zqora
