// THRSCM: transport and interaction thresholds. Only the members written by
// the default sets are declared; the threshold cards extend the record.
#pragma once

#include "records/array.h"

namespace zqora {

struct Thrscm {
  Array<double, -6, 64> ethrij{};  // kinetic-energy transport threshold per particle (GeV)
  Array<double, -6, 64> pthrij{};  // momentum transport threshold per particle (GeV/c)
  double glbthr = 0.0;             // global transport cut-off (GeV)
  double ennmax = 0.0;             // upper energy of the low-energy neutron treatment (GeV)
  double pthneu = 0.0;             // momentum at ennmax (GeV/c)
  double ethrin = 0.0;             // inelastic interaction threshold (GeV)
  double ethrel = 0.0;             // elastic interaction threshold (GeV)
  bool llownt = false;             // low-energy neutron transport on
  bool llmcnp = false;             // alternative low-energy neutron library mode
};
inline Thrscm THRSCM;

}  // namespace zqora
