// Special entries of the intranuclear cascade: a particle decaying inside
// a nucleus (encoded codes above 312,499,999) and the events of an outside
// neutrino source (encoded neutrino code x 10,000 + channel selector).
#pragma once

namespace zqora {

// Decodes the decay-in-nucleus code ijij, sets the start configuration and
// the target, and returns in ij the generator index that starts the cascade.
void ncdcyi(int& ij, int ijij, int imat);
// Restores the particle-table entries ncdcyi changed.
void ncdcyr();
// The next event of the outside neutrino source for the encoded code ijij:
// sets the target, returns ij and eke, and sets or clears lnupau.
void nuscti(int& ij, int ijij, double& eke, int mmmat, bool& lnupau);

}  // namespace zqora
