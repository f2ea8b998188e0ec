// Stand-in of the set-up of the neutrino generators, which have nothing to
// set up yet (nuevin).
#include "events/events.h"

namespace zqora {

void nuevin(int) {}

}  // namespace zqora
