// Stand-in of the de-excitation of the residual nucleus of an interaction
// until the evaporation chain is built: the residual keeps its excitation,
// which the transport deposits where the interaction happened. The main
// output says so once.
#include "events/events.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void evevap(double) {
  standin_note(said, " *** EVEVAP: de-excitation not available yet: residual excitation is deposited on the spot ***");
}

}  // namespace zqora
