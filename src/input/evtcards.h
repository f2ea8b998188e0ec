// Readers of the event-type and ion-transport cards.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void iotcrd(CardIo& io);  // IONTRANS
void evtcrd(CardIo& io);  // EVENTYPE

}  // namespace zqora
