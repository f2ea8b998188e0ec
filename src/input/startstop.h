// The START and STOP cards, handled inside the main driver.
#pragma once

#include "records/array.h"

namespace zqora {

// The state of the main driver that START reads and writes.
struct StartState {
  bool lstart = false;  // a START card has run
  bool lseedi = false;  // a RANDOMIZ card started the random generator
  bool lfanal = false;  // the forced-analogue flag of the GLOBAL card
};

// START with the card's WHATs: checks, set-up, run limits, the event loop
// and its printout. Returns true when the card loop goes on, false when the
// driver must return at once (after a second START, which performs STOP).
// A stack overflow in the event loop ends the run as an error stop.
bool zqoram_start(const Array<double, 1, 6>& what, StartState& st);

// STOP: the run summary and the final user hook (nothing in a geometry-only
// run). The driver returns afterwards.
void zqoram_stop();

// Requested primaries from START WHAT(1): mcases thousand millions plus ncases.
void start_cases(double what1, int& mcases, int& ncases);

// The reserved time after the event loop: trnlim in seconds (0 or less means
// the default 80 s), tl the CPU time left, ta the time left divided by the
// CPU speed factor.
double start_reserved_time(double trnlim, double tl, double ta);

}  // namespace zqora
