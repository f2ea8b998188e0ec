// Final-state closure of the cascade: the last live particles moved out
// together, a block of the latest GENSTK entries closed against the
// residual nucleus, and the energy a leaving particle is given.
#pragma once

namespace zqora {

// The live particles of PARNUC to GENSTK in slot order without further
// tracking, their potential energy removed and their energy, momentum,
// charge and baryon number booked; st2par takes exactly two (aborts
// "ST2PAR" with more), stnpar up to 28 (more: the event is resampled).
// The slots are not cleared.
void st2par(double wee);
void stnpar(double wee);

// The last NUCGE3 npumfn GENSTK entries (with PARNUC slot ikpmx when it is
// not 0) closed against the residual of ground-state mass amnrsd: its
// excitation chosen, all momenta rescaled in the centre-of-mass frame so
// that the invariant mass comes out right. ltrppd comes back true when no
// closure exists (the block restored); with iumtri not 0 the event is then
// resampled.
void umfnst(int ikpmx, double& amnrsd, bool& ltrppd, int iumtri);

// Slot ikpmx about to leave with the energy LBRCTR egiven: accepted into
// the block of the final closure, or the block closed at once when it has
// grown too large. ltrppd true: the event is resampled.
void umofin(int ikpmx, bool& ltrppd);

// RESNUC's four-momentum (pxres .. eres, ptres2, ptres) as the totals of
// CMBLNC minus what has left in both accounts.
void residual_from_accounts();

}  // namespace zqora
