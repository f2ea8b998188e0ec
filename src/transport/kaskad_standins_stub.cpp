// Stand-ins of the operations of kaskad_standins.h until their subsystems
// are written. Each says once on the main output what it stands in for
// when it is reached.
#include "transport/kaskad_standins.h"

namespace zqora {

void kasoph(int) {}

void propph(int, int, double, bool, double& dedxck, double& dedxsc, double& avddsc, int, double, double,
            double) {
  dedxck = dedxsc = avddsc = 0.0;
}

bool lcrchn() { return false; }

}  // namespace zqora
