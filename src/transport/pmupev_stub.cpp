// Stand-in of the muon-pair photoproduction event until the muon transport
// provides it: reaching it stops the run.
#include "runtime/abort.h"
#include "transport/kaskad_services.h"

namespace zqora {

void pmupev(double, double, double, double, double, double, double, double, double, double, int, int, double&,
            double, double, int, int, double, int, int, double, bool& lpsurv) {
  lpsurv = false;
  zqabrt("PMUPEV", "MUON PAIRS FROM PHOTONS NOT AVAILABLE");
}

}  // namespace zqora
