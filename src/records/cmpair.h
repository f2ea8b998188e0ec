// CMPAIR: the work record of the pair-production and bremsstrahlung
// integrands of muons, hadrons and ions. The quadratures pass only the
// integration variable, so the projectile, the material and the current
// kinematic point live here.
#pragma once

namespace zqora {

struct Cmpair {
  double amproj = 0.0;  // projectile mass M (GeV)
  double eproj = 0.0;   // projectile total energy E (GeV)
  double vthres = 0.0;  // lower limit of v last set (ions: a pair energy in electron masses)
  double z = 0.0;       // target atomic number
  double z2 = 0.0;      // Z(Z+1)
  double z13 = 0.0;     // Z^(1/3)
  double dens = 0.0;    // density (g/cm3)
  double atomw = 0.0;   // atomic weight (g/mol)
  double cost = 0.0;    // cross-section coefficient (cm-1)
  double vv = 0.0;      // current v
  double rr = 0.0;      // current rho
  double rrsq = 0.0;    // rho^2
  double bbeta = 0.0;   // v^2 / (2 (1 - v))
  double xxsi = 0.0;    // (M v / 2 me)^2 (1 - rho^2) / (1 - v)
  double amsqrt = 0.0;  // (me / M)^2
  double xracah = 1.7027125;  // largest equivalent-photon energy (electron masses) over gamma
  double sgpslw = 0.0, sgpfst = 0.0;  // the two halves of the heavy-ion pair cross section
  int ichrg2 = 0;       // square of the projectile charge
  int ipproj = 0;       // projectile slot of the bremsstrahlung integrands
  int matbre = 0;       // material of the bremsstrahlung integrands
};
inline Cmpair CMPAIR;

}  // namespace zqora
