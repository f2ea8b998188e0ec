// Stand-in of the polarisation of cascade products until the lepton
// polarisation is built: every entry is marked unpolarised, as hadrons are.
#include "deexcite/deexcite.h"
#include "records/genstk.h"

namespace zqora {

void fixpol(int kp, int /*kproj*/) {
  Genstk& g = GENSTK;
  g.cxrpol[kp] = -2.0;
  g.cyrpol[kp] = g.czrpol[kp] = 0.0;
}

}  // namespace zqora
