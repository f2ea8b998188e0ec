// KAWIXS: reaction cross-section parameters of the current ion-ion pair.
#pragma once

namespace zqora {

struct Kawixs {
  double apnapn = 0.0, atnatn = 0.0;  // Gaussian widths a^2 of the densities (fm^2)
  double chichi = 0.0;                // thickness parameter of the pair
  double arparp = 0.0, artart = 0.0;  // radii of the Coulomb barrier (fm)
  double zprztg = 0.0;                // product of the charges
  double ecmecm = 0.0;                // centre-of-mass kinetic energy (MeV)
  double cofucs = 0.0;                // complete-fusion cross section (mb)
};
inline Kawixs KAWIXS;

}  // namespace zqora
