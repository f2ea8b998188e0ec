// EXCSHA: the energy-sharing record of the ion-ion mechanism stage (GeV).
#pragma once

namespace zqora {

struct Excsha {
  double etotcm = 0.0;                              // total centre-of-mass energy
  double p2firs = 0.0, p2seco = 0.0, p2thir = 0.0;  // squared momenta of the bodies
  double fmfirs = 0.0, fmseco = 0.0, fmthir = 0.0;  // their ground-state masses
  double eesha1 = 0.0, eesha2 = 0.0;                // sharing fractions of the excitation
  int iicase = 0;                                   // 1 three bodies, 2 two bodies, 3 two nuclei and a nucleon
};
inline Excsha EXCSHA;

}  // namespace zqora
