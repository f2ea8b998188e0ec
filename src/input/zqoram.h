// The main driver: start-up, the card loop with its input passes, and the run.
#pragma once

#include "input/cardreader.h"

namespace zqora {

// Drive the whole run; `kflgeo` is the geometry kind (0 for the program's own geometry).
void zqoram(int kflgeo);

// Test hooks. The dispatch hook sees every dispatched card as its reader
// received it (the driver's own START and STOP included); the reset brings
// the records of the input layer, its files and its units back to their
// state at load.
using DispatchHook = void (*)(const CardIo& io);
void set_dispatch_hook(DispatchHook hook);
void reset_input_state_for_tests();

}  // namespace zqora
