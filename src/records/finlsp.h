// FINLSP: final state of one hadron-nucleon collision of the resonance
// model (and of the intermediate-energy model's bound collision), in the
// laboratory frame: direction, total energy, momentum and generator code of
// at most 100 particles.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXFNLS = 100;

struct Finlsp {
  Array<double, 1, MXFNLS> cxr{}, cyr{}, czr{};  // direction cosines
  Array<double, 1, MXFNLS> elr{};                // total energy (GeV)
  Array<double, 1, MXFNLS> plr{};                // momentum (GeV/c)
  Array<int, 1, MXFNLS> itr{};                   // generator code
  int ir = 0;                                    // number of particles

  // The same storage under the two other sets of names the models use.
  double& el(int i) { return elr[i]; }
  double& pl(int i) { return plr[i]; }
  double& cxh(int i) { return cxr[i]; }
  double& cyh(int i) { return cyr[i]; }
  double& czh(int i) { return czr[i]; }
  double& elh(int i) { return elr[i]; }
  double& plh(int i) { return plr[i]; }
  int& ith(int i) { return itr[i]; }
  int& ih() { return ir; }
};
inline Finlsp FINLSP;

}  // namespace zqora
