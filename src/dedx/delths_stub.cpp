// Stand-ins of the delta-ray production of heavy fragments. Explicit delta
// rays are not available yet: no delta ray above a material's threshold can
// be made, so the cross section is the one of a material without them and
// the heavy-fragment transport never asks for an event; if it ever does,
// the run stops.
#include "dedx/dedxtab.h"
#include "runtime/abort.h"

namespace zqora {

double delths(int, double, double, int) { return 1e-30; }

void delthr(int, double&, double&, double, double, double, double&, double&, double&, double, double, double, int,
            int, int, int, bool& lovflw, bool& lrejec) {
  lovflw = false;
  lrejec = true;
  zqabrt("DELTHR", "Delta-ray production by heavy fragments is not available yet");
}

}  // namespace zqora
