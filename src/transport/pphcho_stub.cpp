// Stand-in of the photonuclear macroscopic cross section of a material until
// the photonuclear interactions of photons exist: 0, said once on the main
// output.
#include "runtime/units.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void pphcho(double, int, double& pphnsg, bool) {
  pphnsg = 0.0;
  if (said) return;
  said = true;
  unit_write(11, " *** PPHCHO: photonuclear cross sections of materials not available yet: photons get none ***");
}

}  // namespace zqora
