// The card readers of the biasing cards, as the dispatch table calls them.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void biasing_card(CardIo& io);  // BIASING
void lowbias_card(CardIo& io);  // LOW-BIAS
void lowdown_card(CardIo& io);  // LOW-DOWN
void wwfacto_card(CardIo& io);  // WW-FACTO
void exptrans_card(CardIo& io);  // EXPTRANS
void wwthres_card(CardIo& io);  // WW-THRES
void wwprofi_card(CardIo& io);  // WW-PROFI
void lambias_card(CardIo& io);  // LAM-BIAS

}  // namespace zqora
