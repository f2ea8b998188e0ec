// Stand-in of the ion-ion reactions of the BME model until they are built:
// projectile and target fuse into one excited residual carrying the whole
// initial state (as complete fusion does), which then goes to
// de-excitation. The main output says so once.
#include "events/events.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void evebme(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we, int) {
  standin_note(said, " *** EVEBME: ion-ion reactions below 0.15 GeV/n not available yet: projectile and target "
                     "fuse ***");
  fuse_or_pass(ijij, pooo, ekee, txi, tyi, tzi, we);
}

}  // namespace zqora
