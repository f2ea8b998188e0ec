// Stand-in of the evaporation chain until it is built: an excited nucleus
// leaves as it came and nothing is emitted. The line saying so is written
// once, at the evaporation's start-up or at the first nucleus handed over.
#include "deexcite/evprtn_chain.h"
#include "runtime/units.h"

namespace zqora {

void evaporation_chain_note() {
  static bool said = false;
  if (said) return;
  said = true;
  unit_write(11, " *** EVPRTN: evaporation of residual nuclei not available yet ***");
}

void evaporation_chain(int&, int&, double&, double&, double&, double&, double&, double&, double&, double&, double&,
                       double&, double&, int&, int&, int&, Array<int, 1, 5>&, Array<double, 1, 5>&, int, int, int,
                       int, int, int) {
  evaporation_chain_note();
}

}  // namespace zqora
