// Stand-in of the photonuclear cross section and energy loss of muons and
// charged hadrons until they exist: 0, said once on the main output.
#include "dedx/dedxtab.h"
#include "runtime/units.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void phncvr(int, int, double, double, double& sigma) {
  sigma = 0.0;
  if (said) return;
  said = true;
  unit_write(11, " *** PHNCVR: muon photonuclear cross sections not available yet: muons get none ***");
}

}  // namespace zqora
