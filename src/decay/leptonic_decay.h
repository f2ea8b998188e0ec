// The leptonic decay of a muon or a tau once its channel is chosen; muodcy
// and taldcy differ only in the channel choice and the message text.
#pragma once

namespace zqora {

// Products in slot order: the charged lepton l, the neutrino b of the
// parent's flavour and the neutrino n of the lepton's flavour, with the
// parent's spin projection and the helicities of b and n.
struct LeptonicChannel {
  int l, b, n;
  double spin, helicity_b, helicity_n;
};

void leptonic_decay(int ij, const LeptonicChannel& c, double ekin, double txx, double tyy, double tzz,
                    double& txxpol, double& tyypol, double& tzzpol, double we, const char* troubles);

}  // namespace zqora
