// Stand-in of the set-up of the low-mass chain tables until they are
// built: nothing uses them yet, so there is nothing to set up.
#include "events/events.h"

namespace zqora {

void lmchin() {}

}  // namespace zqora
