// Stand-in of the event loop until it exists: says so and reports that the
// requested primaries were handled (there are none to run).
#include "run/pending_services.h"
#include "runtime/units.h"

namespace zqora {

void feeder(int& iretur) {
  unit_write(11, " *** The event loop is not supported yet: no primary histories were run ***");
  iretur = 1;
}

}  // namespace zqora
