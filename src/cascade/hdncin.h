// The one-nucleon inelastic collision (hdncin is declared in cascade.h):
// what the probe and the tests read of its last call.
#pragma once

#include "cascade/placement.h"

namespace zqora {

// The working state of the last hdncin call (counters, resamplings).
const BlockState& hdncin_state();
// Test-only: the working state and its message counts as at load.
void reset_hdncin_for_tests();

}  // namespace zqora
