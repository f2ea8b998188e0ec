// NIKNCM: the neutrino-nucleon collision last set up by niknst: the
// particles of the final state, masses, centre-of-mass quantities and the
// kinematic limits of Q2 and W2 (GeV, GeV2), with the form-factor masses
// and the resonance-to-deep-inelastic transition settings.
#pragma once

namespace zqora {

struct Nikncm {
  double axlmss = 1.03;  // axial form-factor mass M_A
  double vctmss = 0.84;  // vector form-factor mass M_V
  double ampnik = 0.0;   // projectile mass (zero)
  double amtnik = 0.0;   // target nucleon mass M
  double amlnik = 0.0;   // outgoing lepton mass m
  double ambnik = 0.0;   // lowest mass W0 of the final hadronic system
  double eneink = 0.0;   // projectile energy in the target rest frame
  double umnikn = 0.0;   // sqrt(s), 0 when the channel is impossible
  double umnksq = 0.0;   // s
  double pcmink = 0.0;   // projectile momentum in the centre of mass
  double pcmonk = 0.0;   // outgoing lepton momentum in the centre of mass
  double ecmlnk = 0.0;   // outgoing lepton energy in the centre of mass
  double q2mnnk = 0.0;   // lower limit of Q2
  double q2mxnk = 0.0;   // upper limit of Q2
  double q2nikn = 0.0;   // Q2 of the generated event
  double w2mnnk = 0.0;   // lower limit of W2
  double w2mxnk = 0.0;   // upper limit of W2
  double w2nikn = 0.0;   // W2 of the generated event
  double omcsnk = 0.0;   // 1 - cos(theta) of the lepton in the centre of mass
  double xmtikn = 0.0;   // magnetic moment of the target nucleon
  double wrsdsl = 1.4;   // W where the resonance-to-DIS transition begins
  double swrsds = 2.0;   // W where it ends
  int iwrsds = 2;        // transition option
  int kpnikn = 0;        // projectile (generator code)
  int ktnikn = 0;        // target nucleon: 1 proton, 8 neutron
  int klnikn = 0;        // outgoing lepton (generator code)
  int kbnikn = 0;        // outgoing baryon (generator code)
  int icnikn = 0;        // current: 1 charged, 0 neutral
  int idnikn = 0;        // interaction type: 1 QE, 2 resonance, 3 DIS, 4 charm
  int isnikn = 0;        // -1 neutrino, +1 antineutrino
  int itnikn = 0;        // +1 proton target, -1 neutron target
  int ipnikn = 0;        // projectile transport code
  int npfink = 0;        // incoming parton position (deep-inelastic generator)
  int npfonk = 0;        // outgoing parton position
  bool lvcknk = false;   // the struck quark is a valence quark
  bool lnunok = false;   // built-in deep-inelastic generator present
  bool lnuxok = false;   // outside neutrino generator present
  bool lnurok = false;   // built-in resonance generator present
};
inline Nikncm NIKNCM;

}  // namespace zqora
