// Muon decay: a positive muon into a positron, a muon antineutrino and an
// electron neutrino, a negative one into the charge conjugates.
#include "decay/decay.h"
#include "decay/leptonic_decay.h"

namespace zqora {

void muodcy(int ij, double, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we) {
  const LeptonicChannel c = ij == 10 ? LeptonicChannel{4, 28, 5, +1.0, +1.0, -1.0}
                                     : LeptonicChannel{3, 27, 6, -1.0, -1.0, +1.0};
  leptonic_decay(ij, c, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, " Muodcy: cosine troubles!! TXYZ");
}

}  // namespace zqora
