// Stand-in of the restoration of the generator particle table after the
// intranuclear cascade: the cascade stand-in changes no entry of the table,
// so there is nothing to restore. It says nothing, as nothing is missing.
#include "events/events.h"

namespace zqora {

void rstppr(int) {}

}  // namespace zqora
