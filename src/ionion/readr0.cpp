// Density parameters of a nucleus by mass number, from the built-in table,
// interpolated linearly in A between its rows.
#include "ionion/ionion.h"
#include "records/nufede.h"
#include "runtime/abort.h"

namespace zqora {

void readr0(int iaaa, double& redrad, double& grohdr, double& rho0, double& ttt) {
  if (iaaa < 4 || iaaa > 240) zqabrt("BME/READR0", "A out of range for proj/target");
  const Nufede& t = NUFEDE;
  int k = 1;
  while (t.iaabme[k] < iaaa) ++k;  // the first row whose A is not below iaaa
  if (t.iaabme[k] == iaaa) {
    redrad = t.r0abme[k];
    grohdr = t.ratbme[k];
    rho0 = t.rh0bme[k];
    ttt = t.tttbme[k];
    return;
  }
  const double f = static_cast<double>(iaaa - t.iaabme[k - 1]) / (t.iaabme[k] - t.iaabme[k - 1]);
  auto lin = [&](const Array<double, 1, MXNUFE>& c) { return c[k - 1] + f * (c[k] - c[k - 1]); };
  redrad = lin(t.r0abme);
  grohdr = lin(t.ratbme);
  rho0 = lin(t.rh0bme);
  ttt = lin(t.tttbme);
}

}  // namespace zqora
