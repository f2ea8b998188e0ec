// HVTEMP: the counters of the radiative event samplers of muons, hadrons
// and ions (pair production, bremsstrahlung, photonuclear events).
#pragma once

namespace zqora {

struct Hvtemp {
  int ivint = 0;         // majorant region (0-3) of the current pair trial
  int ismpef = 0;        // trials counted
  int iwrngr = 0;        // trials whose acceptance ratio exceeded 1
  double fwrngm = 0.0;   // largest acceptance ratio met
  double frejmx = 1e30;  // smallest ratio met
  double vvrjmx = 0.0, rrrjmx = 0.0;  // v and rho where it occurred
};
inline Hvtemp HVTEMP;

}  // namespace zqora
