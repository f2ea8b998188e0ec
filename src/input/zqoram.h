// The main driver: start-up, the card loop with its input passes, and the run.
#pragma once

#include <string>

#include "input/cardreader.h"

namespace zqora {

// Drive the whole run; `kflgeo` is the geometry kind (0 for the program's own geometry).
void zqoram(int kflgeo);

// A value in w columns with d significant digits: fixed point for magnitudes
// from 0.1 up to below `upper`, otherwise scientific notation (the layout of
// the card echo and of the timing lines).
std::string fixed_or_scientific(double x, int w, int d, double upper);

// Test hooks. The dispatch hook sees every dispatched card as its reader
// received it (the driver's own START and STOP included); the reset brings
// the records of the input layer, its files and its units back to their
// state at load.
using DispatchHook = void (*)(const CardIo& io);
void set_dispatch_hook(DispatchHook hook);
// The start hook is called with the START card's WHATs (which it may
// change) before the card's checks, set-up and event loop.
using StartHook = void (*)(Array<double, 1, 6>& what);
void set_start_hook(StartHook hook);
void reset_input_state_for_tests();

}  // namespace zqora
