// Stand-in of the hand-over of the residual nucleus of an event until the
// fragment transport exists: nothing is put on FHEAVY (its energy stays in
// the local deposit).
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said_rs = false;
}

void stckrs(int, double) {
  standin_note(said_rs, " *** STCKRS: residual nuclei are not stacked yet: their energy is deposited locally ***");
}

}  // namespace zqora
