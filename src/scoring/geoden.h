// Test access to the state of the scoring hooks (their entries are declared
// in scoring/hooks.h).
#pragma once

namespace zqora {

// Test-only: forget the count of vacuum-deposit warnings.
void geoden_reset();

}  // namespace zqora
