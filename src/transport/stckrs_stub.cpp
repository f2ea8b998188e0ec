// Stand-ins of the hand-over of the residual nucleus and the heavy
// fragments of an event until the fragment transport exists: nothing is
// put on FHEAVY or GENSTK (their energy stays in the local deposit).
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said_rs = false, said_hv = false;
}

void stckrs(int, double) {
  standin_note(said_rs, " *** STCKRS: residual nuclei are not stacked yet: their energy is deposited locally ***");
}

void hv2stk(int, bool) {
  standin_note(said_hv, " *** HV2STK: heavy fragments are not stacked yet ***");
}

}  // namespace zqora
