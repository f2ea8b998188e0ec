// Stand-in of the electromagnetic-dissociation cross section until it
// exists: 0, so transport sees no dissociation.
#include "transport/kaskad_services.h"

namespace zqora {

void xeldis(int, double, int, double& sgmdis) { sgmdis = 0.0; }

}  // namespace zqora
