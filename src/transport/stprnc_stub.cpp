// Stand-in of the residual-nuclei scoring entry until its estimators exist.
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void stprnc(double, double, double, int, double, int) {
  standin_note(said, " *** STPRNC: residual-nuclei scoring not available yet: residuals are not scored ***");
}

}  // namespace zqora
