// NUCFRH: struck nucleon and residual nucleus of one collision on a bound
// nucleon.
#pragma once

namespace zqora {

struct Nucfrh {
  double amttar = 0;  // target mass (GeV)
  double amtres = 0;  // residual mass in the convention in use (GeV)
  double deleft = 0;  // energy correction of the atomic-mass convention
  double ekrecl = 0;  // recoil kinetic energy of the residual
  double v0extr = 0;  // extra well depth of the struck kind
  int itta = 0;       // struck nucleon: 1 proton, 8 neutron
  int itj = 0;        // its kind: 1 or 2
  bool lvmass = false;  // pseudo-masses are in the particle table
};
inline Nucfrh NUCFRH;

}  // namespace zqora
