// The biasing cards reach the biasing module with their card codes.
#include "biasing/biascards.h"

#include <string>

#include "biasing/biasing.h"
#include "input/runctl_util.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

// The code of a BIASING card is the nearest integer to WHAT(1); above 3 it
// would be taken for the code of another card.
void biasing_card(CardIo& io) {
  const int code = nint(io.what[1]);
  if (code > 3) {
    unit_write(11, " *** BIASING card with WHAT(1) = " + std::to_string(code) +
                       ": only negative values and 0 to 3 are meaningful ***");
    zqstop_error();
  }
  // Every negative code means the per-particle factors; the one that marks
  // the reader's first call must not reach it from a card.
  blnini(code < 0 ? -1 : code, io.what, io.sdum());
}

void lowbias_card(CardIo& io) { blnini(kLowBias, io.what, io.sdum()); }
void lowdown_card(CardIo& io) { blnini(kLowDown, io.what, io.sdum()); }
void wwfacto_card(CardIo& io) { blnini(kWwFacto, io.what, io.sdum()); }
void exptrans_card(CardIo& io) { blnini(kExpTrans, io.what, io.sdum()); }
void wwthres_card(CardIo& io) { blnini(kWwThres, io.what, io.sdum()); }
void wwprofi_card(CardIo& io) { blnini(kWwProfi, io.what, io.sdum()); }
void lambias_card(CardIo& io) { lmbsin(io.what, io.sdum()); }

}  // namespace zqora
