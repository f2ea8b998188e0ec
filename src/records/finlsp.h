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
};
inline Finlsp FINLSP;

}  // namespace zqora
