// Stand-in of the complete fusion of a light ion with its target until the
// compound-nucleus model is built: projectile and target become one excited
// residual (A_p + A, Z_p + Z) carrying the whole initial state, which then
// goes to de-excitation; a pair that cannot fuse passes through. The main
// output says so once.
#include "events/events.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void cmfusn(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we, int) {
  standin_note(said, " *** CMFUSN: complete fusion not available yet: projectile and target fuse into one "
                     "excited residual ***");
  fuse_or_pass(ijij, pooo, ekee, txi, tyi, tzi, we);
}

}  // namespace zqora
