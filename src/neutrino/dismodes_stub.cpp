// Stand-ins for the developer modes of the deep-inelastic generator (the
// cross section per partonic channel and the plotting option): each says
// once on the main output that it is not available.
#include "neutrino/neutrino.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said_tcs = false, said_plo = false;
}  // namespace

void nuntcs(int, int, double& sgtnun) {
  standin_note(said_tcs, " *** NUNTCS: cross section per partonic channel not available yet: zero ***");
  sgtnun = 0.0;
}

void nunplo(int, double, int) {
  standin_note(said_plo, " *** NUNPLO: distributions of the plotting option not available yet ***");
}

}  // namespace zqora
