// Stand-in of explicit delta-ray production until it exists: every delta
// ray is rejected and the particle goes on.
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void deltar(int, double, double, double, double, double, double, double, double, double, int, bool& lrejec) {
  standin_note(said, " *** DELTAR: explicit delta rays not available yet: none is produced ***");
  lrejec = true;
}

}  // namespace zqora
