// Leptonic tau decay: into an electron in 0.1783 and into a muon in 0.1735
// of the leptonic share 0.3518, each with a tau neutrino and the neutrino of
// the lepton's flavour.
#include "decay/decay.h"
#include "decay/leptonic_decay.h"
#include "runtime/random.h"

namespace zqora {

void taldcy(int ij, double, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we) {
  const bool electron = 0.3518 * zqrndm() < 0.1783;
  LeptonicChannel c;
  if (ij == 41)
    c = electron ? LeptonicChannel{4, 44, 5, +1.0, +1.0, -1.0} : LeptonicChannel{10, 44, 27, +1.0, +1.0, -1.0};
  else
    c = electron ? LeptonicChannel{3, 43, 6, -1.0, -1.0, +1.0} : LeptonicChannel{11, 43, 28, -1.0, -1.0, +1.0};
  leptonic_decay(ij, c, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, " Taldcy: cosine troubles!! TXYZ");
}

}  // namespace zqora
