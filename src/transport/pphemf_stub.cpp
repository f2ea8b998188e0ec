// Stand-ins of the photonuclear interactions of shower photons until they
// are written. They are not reached while the photonuclear cross sections
// of photons are 0; reached, they stop the run with their name.
#include "emf/shower.h"
#include "runtime/abort.h"

namespace zqora {

void pphemf(double, int, double&, int, double&, bool&) {
  zqabrt("PPHEMF", "PHOTONUCLEAR INTERACTIONS OF PHOTONS NOT AVAILABLE YET");
}

bool pphnev(int, double) { zqabrt("PPHNEV", "PHOTONUCLEAR INTERACTIONS OF PHOTONS NOT AVAILABLE YET"); }

}  // namespace zqora
