// LIKNCM: the charged-lepton-nucleon collision last set up by liknst
// (GeV, GeV2; centre of mass is the lepton-nucleon system).
#pragma once

namespace zqora {

struct Likncm {
  double vlimss = 0.0;  // not used
  double amplik = 0.0;  // projectile mass
  double amtlik = 0.0;  // target nucleon mass M
  double amllik = 0.0;  // outgoing lepton mass
  double amblik = 0.0;  // threshold mass of the outgoing baryon system
  double omcslk = 0.0;  // 1 - cos(theta) of the lepton in the centre of mass
  double eneilk = 0.0;  // projectile total energy, target rest frame
  double plbilk = 0.0;  // projectile momentum, target rest frame
  double umlikn = 0.0;  // sqrt(s)
  double umlksq = 0.0;  // s
  double pcmilk = 0.0;  // projectile momentum in the centre of mass
  double pcmolk = 0.0;  // outgoing lepton momentum in the centre of mass
  double ecmilk = 0.0;  // projectile energy in the centre of mass
  double ecmlik = 0.0;  // outgoing lepton energy in the centre of mass
  double q2mxlk = 0.0;  // largest Q2
  double q2likn = 0.0;  // sampled Q2
  double q2mnlk = 0.0;  // smallest Q2
  double betlik = 0.0;  // projectile velocity
  double w2mxlk = 0.0;  // largest W2
  double w2likn = 0.0;  // W2 (not used)
  double w2mnlk = 0.0;  // smallest W2
  int kplikn = 0;       // projectile generator code
  int ktlikn = 0;       // target code: 1 proton, 8 neutron
  int kllikn = 0;       // outgoing lepton code
  int kblikn = 0;       // outgoing baryon code
  int iplikn = 0;       // projectile transport code
  int idlikn = 0;       // interaction type: 1 QE, 2 resonance, 3 DIS, 4 charm
};
inline Likncm LIKNCM;

}  // namespace zqora
