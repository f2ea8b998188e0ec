// Stand-in for the cross section per partonic channel of the
// deep-inelastic generator (simulation type 8): it says once on the main
// output that it is not available.
#include "neutrino/neutrino.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said_tcs = false;
}  // namespace

void nuntcs(int, int, double& sgtnun) {
  standin_note(said_tcs, " *** NUNTCS: cross section per partonic channel not available yet: zero ***");
  sgtnun = 0.0;
}

}  // namespace zqora
