// Stand-in of the photonuclear macroscopic cross section of a material until
// the photonuclear interactions of photons exist: 0, said once on the main
// output.
#include "transport/kaskad_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void pphcho(double, int, double& pphnsg, bool) {
  pphnsg = 0.0;
  standin_note(said, " *** PPHCHO: photonuclear cross sections of materials not available yet: photons get none ***");
}

}  // namespace zqora
