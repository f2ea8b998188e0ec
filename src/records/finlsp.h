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

  // The same storage under the names other routines use.
  Array<double, 1, MXFNLS>& cxh() { return cxr; }
  Array<double, 1, MXFNLS>& cyh() { return cyr; }
  Array<double, 1, MXFNLS>& czh() { return czr; }
  Array<double, 1, MXFNLS>& elh() { return elr; }
  Array<double, 1, MXFNLS>& plh() { return plr; }
  Array<double, 1, MXFNLS>& el() { return elr; }
  Array<double, 1, MXFNLS>& pl() { return plr; }
  Array<int, 1, MXFNLS>& ith() { return itr; }
  int& ih() { return ir; }
};
inline Finlsp FINLSP;

}  // namespace zqora
