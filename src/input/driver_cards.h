// The keywords the main driver reads itself (titles, generator copies, the
// user-call cards, the GLOBAL and DEFAULTS cards, the geometry section,
// obsolete and refused cards), and the placeholders of the readers that
// later subsystems supply.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void title_card(CardIo& io);
void comment_card(CardIo& io);
void crystal_card(CardIo& io);
void evxtest_card(CardIo& io);
void vortan_card(CardIo& io);
void rqmd_card(CardIo& io);
void myqmd_card(CardIo& io);
void bme_card(CardIo& io);
void usricall_card(CardIo& io);
void usrocall_card(CardIo& io);
void usrgcall_card(CardIo& io);
void global_card(CardIo& io);
void defaults_card(CardIo& io);
void geobegin_card(CardIo& io);

// A reader that is not available yet: the card is accepted, nothing is
// stored, and one line on the main output says so.
void not_supported_card(CardIo& io);
// The same for OPEN, which takes its file-name line unless "SCRATCH" stands
// in columns 1 to 80.
void open_not_supported(CardIo& io);

}  // namespace zqora
