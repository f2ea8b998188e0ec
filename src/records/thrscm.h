// THRSCM: transport thresholds per particle code and the star, elastic and
// inelastic thresholds; CMTIME: time cut-offs per particle code.
// Energies are kinetic energies in GeV, momenta in GeV/c, times in s.
#pragma once

#include "records/array.h"

namespace zqora {

struct Thrscm {
  double glbthr = 0.05;             // global transport cut-off of hadrons, muons, light ions
  double ethrin = 0;                // below it inelastic interactions are not sampled
  double ethrel = 0;                // below it elastic interactions are not sampled
  double ethstr = 0;                // lowest energy of an inelastic interaction counted as a star
  Array<double, -6, 64> ethrij{};   // cut-off per code; 0 or less: not set
  Array<double, -6, 64> pthrij{};   // the same cut-off as momentum
  double pthneu = 0;                // neutron momentum at the neutron transport threshold
  double ennmax = 0;                // upper energy of the low-energy neutron treatment
  int khvtrn = 6;                   // light fragments -3 down to -khvtrn are transported
  bool llownt = false;              // low-energy neutron transport on
  bool llmcnp = false;              // alternative low-energy neutron library mode
  bool lhvtrn = true;               // light fragments of nuclear interactions transported
  bool liontr = false;              // ions heavier than helium-4 transported
};
inline Thrscm THRSCM;

struct Cmtime {
  Array<double, -6, 64> tctffp{};  // time cut-off per code (1e30: none)
  Array<double, -6, 64> tdelap{};  // delay before the cut-off starts
  double tstart = 0;               // start time of the current primary
  double tcutof = 0;               // cut-off time of the particle being transported
};
inline Cmtime CMTIME;

}  // namespace zqora
