// Charmed-hadron decay: every channel of the generator decay table, the
// semileptonic ones included, with the intermediate states decayed on down
// to the long-lived hadrons and the taus; the polarisation is not used.
#include "decay/decay.h"
#include "decay/table_decay.h"

namespace zqora {

void chddcy(int ij, double, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we) {
  table_decay({"CHDDCY", 4, nullptr}, ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we);
}

}  // namespace zqora
