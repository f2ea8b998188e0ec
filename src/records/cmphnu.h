// CMPHNU: photonuclear interactions of muons and charged hadrons through
// virtual photons: the model constants and switches (the MUPHOTON card sets
// the switches), and the quantities of the current projectile, material,
// energy and fractional energy transfer v that the cross section and the
// event sampler share.
#pragma once

#include <cmath>

#include "records/array.h"

namespace zqora {

struct Cmphnu {
  Array<int, 1, 710> jflphn{};  // per material: 1 generate the event, otherwise deposit nu locally
  double xlnphn = 0.25;  // weight of the longitudinal parts
  double fr1phn = 0.75;  // weights of the soft and hard components
  double fr2phn = 0.25;
  double yess1t = 1.0, yess2t = 1.0, yess1l = 1.0, yess2l = 1.0;  // extra factors of the four parts
  double phnord = 1.0, phnexo = 1.0, phnstr = 1.0, phnexs = 1.0;  // weights of the four kinds of soft terms
  double sgphub = 0.0;  // unshadowed photon-nucleus cross section at the current v (ub)
  // Projectile, material and energy.
  double ampphn = 0.0;  // projectile mass m
  double amtphn = 0.0;  // target mass number A
  double eprphn = 0.0;  // projectile total energy E
  double pprphn = 0.0;  // projectile momentum p
  double qph2mn = 0.0, qph2mx = 0.0;  // Q^2 range at the current v
  double vvphmn = 0.0, vvphmx = 0.0;  // v range: 0.145/E .. 1 - m/E
  double rhophn = 0.0;  // material density
  double cstphn = 0.0;  // constant factor of the energy
  double gxshdw = 0.0;  // shadowing factor at the current v
  double amnphn = 0.93149432;  // nucleon mass M
  double a13phn = 0.0;  // A^(1/3)
  double amphn1 = std::sqrt(0.54), amphn2 = std::sqrt(1.8);  // masses of the soft and hard components
  double asqph1 = 0.54, asqph2 = 1.8;                        // their squares (GeV^2)
  double epsph1 = 0.0, epsph2 = 0.0;  // Lambda1/E, Lambda2/E
  double aocphn = 0.0;  // nuclei per barn cm
  double zphnmn = 0.0, zphnmx = 0.0;  // zeta range Q^2/Lambda1^2
  double wphnmn = 0.0, wphnmx = 0.0;  // w range Q^2/Lambda2^2
  double eouphn = 0.0, pouphn = 0.0;  // energy and momentum of the scattered projectile
  double amphsq = 0.0;  // m^2
  double enhphn = 0.0;  // nu = v E
  double qu2phn = 0.0;  // Q^2 of backward scattering; after sampling the sampled Q^2
  double cstphv = 0.0;  // overall factor of dSigma/dv at the current v
  double arsqp1 = 0.0, arsqp2 = 0.0;  // 2 m^2/Lambda1^2, 2 m^2/Lambda2^2
  double amrphe = 0.0;  // m^2/(E M)
  double t1mvov = 0.0;  // 2 (1 - v)/v^2
  double amrp1n = std::sqrt(0.54) / 0.93149432;  // Lambda1/M
  double vsq44v = 0.0;  // v^2 + 4 (1 - v)
  double vvsqrd = 0.0;  // v^2
  double epssq1 = 0.0, epssq2 = 0.0;  // eps1^2, eps1 eps2
  double rrphn1 = 0.0, rrsqr1 = 0.0, rrphn2 = 0.0, rrsqr2 = 0.0;  // eps1/v, eps1^2/v^2, eps2/v, eps1 eps2/v^2
  double afactz = 0.0, aloga1 = 0.0, difzph = 0.0, phozp1 = 0.0, alogb1 = 0.0, dphnsq = 0.0, denphn = 0.0;
  double zmtphn = 0.0;  // target atomic number Z
  int matphn = 0;       // material of the cached material quantities (0 none)
  int ipphnu = 0;       // cross-section slot of the cached projectile (0 none)
  bool lphncl = false;  // v within 1.2e-4 eps1 of eps1: the limit forms
};
inline Cmphnu CMPHNU;

}  // namespace zqora
