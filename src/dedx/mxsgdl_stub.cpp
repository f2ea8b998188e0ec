// Stand-in of the largest delta-ray production cross section until explicit
// delta-ray production exists: the answer of a material without delta rays
// (none start, no maximum). Where the input asked for delta rays the main
// output says once that the tables hold no delta-ray part.
#include "dedx/dedxtab.h"
#include "records/dpdxcm.h"
#include "runtime/units.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void mxsgdl(int, double&, int mmat, double& eksdmx, double& sgdlmx, double& eksdth) {
  eksdth = eksdmx = 1e30;
  sgdlmx = 0.0;
  if (said || !DPDXCM.ldelta[mmat]) return;
  said = true;
  unit_write(11, " *** MXSGDL: explicit delta-ray production not available yet: the cross-section tables hold no"
                 " delta rays ***");
}

}  // namespace zqora
