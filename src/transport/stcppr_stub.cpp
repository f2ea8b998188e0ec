// Stand-in of the target element of a compound for a particle at rest:
// every component weighs by its atom fraction (no capture law yet).
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "transport/kaskad_services.h"

namespace zqora {

void stcppr(int, int mmat, double& sgitot, Array<double, 1, 90>& cumsgi) {
  const int c0 = ZQXMAT.icomp[mmat];
  if (c0 < 1) zqabrt("STCPPR", "NOT A COMPOUND");
  sgitot = 0.0;
  for (int j = 1; j <= ZQXCMP.icompl[mmat] && j <= 90; ++j) {
    const int c = c0 + j - 1;
    sgitot += ZQXCMP.contnt[c] / ZQXMAT.amss[ZQXCMP.matnum[c]];
    cumsgi[j] = sgitot;
  }
}

}  // namespace zqora
