// Stand-in of electromagnetic dissociation until it exists: every event is
// rejected and the particle goes on.
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void eldsev(int, double, double, double, double, double, double, double, double, double, int, double, int,
            bool& lrejec) {
  standin_note(said, " *** ELDSEV: electromagnetic dissociation not available yet: no event ***");
  lrejec = true;
}

}  // namespace zqora
