// RADDECAY, IRRPROFI, DCYTIMES and DCYSCORE: radioactive decay of residual
// nuclei, the irradiation profile, the cooling times and which estimators
// score at which cooling time.
#pragma once

#include <initializer_list>

#include "input/cardreader.h"

namespace zqora {

void rdycrd(CardIo& io);  // RADDECAY
void irpcrd(CardIo& io);  // IRRPROFI
void dctcrd(CardIo& io);  // DCYTIMES
void dsccrd(CardIo& io);  // DCYSCORE

// START-time check: every positive cooling-time index set by DCYSCORE must
// name one of the cooling times given on DCYTIMES cards; otherwise the run
// stops with a message.
void check_cooling_time_indices();

// Test hook: the next DCYSCORE card is the first of the run again.
void dsccrd_reset_for_tests();

// The one-time call of the estimator readers with SDUM "INI-ONLY  " that
// DCYSCORE and AUXSCORE make at their first card: each reader of the
// keyword positions given is called once with the card's WHATs; a
// position whose reader is still a placeholder is skipped.
void call_estimator_initialisation(const CardIo& io, std::initializer_list<int> positions);

}  // namespace zqora
