// The counts of the interaction codes that the user dump of the emf test
// binary receives (its usdraw is defined in shower_run_test.cpp); decks
// switch the dump on with USERDUMP.
#pragma once

namespace zqtest {
extern int usdraw_calls[256];
}  // namespace zqtest
