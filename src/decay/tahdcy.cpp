// Hadronic tau decay: the tau decays through the channels of the generator
// decay table that hold no charged lepton, and every intermediate state on
// down to the long-lived hadrons; its polarisation fixes only the frame in
// which the decay is generated.
#include "decay/decay.h"
#include "decay/table_decay.h"

namespace zqora {

void tahdcy(int ij, double, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we) {
  table_decay({"TAHDCY", -3, " Tahdcy: cosine troubles!! TXYZ"}, ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol,
              we);
}

}  // namespace zqora
