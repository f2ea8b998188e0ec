// Stand-in of the photonuclear macroscopic cross section of a material: 0.
#include "transport/kaskad_services.h"

namespace zqora {

void pphcho(double, int, double& pphnsg, bool) { pphnsg = 0.0; }

}  // namespace zqora
