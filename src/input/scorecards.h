// SCORE, USERWEIG, AUXSCORE and USERDUMP: the per-region score table, the
// user weighting switches, estimator filters and the user dump.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void scrcrd(CardIo& io);  // SCORE
void uwgcrd(CardIo& io);  // USERWEIG
void auxcrd(CardIo& io);  // AUXSCORE
void dmpcrd(CardIo& io);  // USERDUMP

// Test hook: back to the state before the first SCORE and AUXSCORE card.
void scorecards_reset_for_tests();

}  // namespace zqora
