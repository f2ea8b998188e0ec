// Services of the intranuclear transport that the collision routines call
// for each particle they place in the nucleus: Pauli factors of unlike
// nucleon pairs, the Fermi-gas correlation function, correlation and
// formation lengths. (The absorption-angle sampler cstabs is declared with
// the nuclear medium, cascade/medium.h.)
#pragma once

namespace zqora {

// Fraction of the low-energy n-p elastic angular distribution (at
// min(ekelab, 0.1) GeV) outside the centre-of-mass cosine window
// [csthmn, csthmx]: 0 for [-1, 1], 1 for a window of zero width.
double paufnp(double ekelab, double csthmn, double csthmx);
// Two-nucleon correlation function of a free Fermi gas, 1 - (3 j1(x)/x)^2/2,
// x = Fermi momentum times distance over hbar c.
double fpauco(double x);

// Correlation length (fm) of a particle at local density rhonow (reference
// rhocmp), hard-core cross section harcsg (fm^2); lprcll true for the
// exciton stage, false for cascade collisions.
double rnccrr(int kpnuc, double rhonow, double rhocmp, double harcsg, bool lprcll);
// Formation length (fm) of a product (generator code kprnuc, > 0 for the
// first product of a collision) of mass amkprt and momentum pmomm.
double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms,
              double ptrans, double amrsft, bool lprcll);
// The exciton-stage form: no transverse momentum, no parent mass.
inline double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms) {
  return rtaufr(kprnuc, amkprt, rholoc, pmomm, taufor, taucms, 0.0, 0.0, true);
}
// Scale factor of every formation length, by the kind of the last collision.
double ftexal(int kprnuc, double amkprt, double rholoc, double pmomm, double taucms);
// Scale factor of every correlation length.
double frexal(int kpnuc, double rhonow, double rhocmp, bool lprcll);

// Test-only: the routine-local state of rnccrr and rtaufr as at load.
void reset_intra_services();

}  // namespace zqora
