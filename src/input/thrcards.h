// Readers of the threshold, discard, step and time-cut cards.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void pthcrd(CardIo& io);  // PART-THR
void thrcrd(CardIo& io);  // THRESHOL
void discrd(CardIo& io);  // DISCARD
void stzcrd(CardIo& io);  // STEPSIZE
void tctcrd(CardIo& io);  // TIME-CUT

}  // namespace zqora
