// Stand-in of the evaporation of residual nuclei until the de-excitation
// models are built: it emits nothing and says so once, at its first call
// (the initialising call of the de-excitation set-up).
#include "deexcite/evaporation.h"
#include "runtime/units.h"

namespace zqora {

void evprtn(int&, int&, double&, double&, double&, double&, double&, double&, double&, double&, double&, double&,
            double&, int&, int&, int&, Array<int, 1, 5>&, Array<double, 1, 5>&, int, int, int, int, int, int) {
  static bool said = false;
  if (said) return;
  said = true;
  unit_write(11, " *** EVPRTN: evaporation of residual nuclei not available yet ***");
}

}  // namespace zqora
