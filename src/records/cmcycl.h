// CMCYCL: the cycle at which each nucleon was emitted (1 neutrons, 2
// protons, by emission order; negative for captured nucleons) and the
// diagnostic print switch of the exciton stage.
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmcycl {
  Array2<int, 1, 450, 1, 2> npcycl{};
  int ievt = 0;   // -100000 switches the diagnostic print on
  int lout = 0;   // its unit
};
inline Cmcycl CMCYCL;

}  // namespace zqora
