// BRPRHV: pair production and bremsstrahlung by muons and charged hadrons
// (members written by the default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Brprhv {
  Array<bool, 1, 710> lhpair{};    // pair production treated in the material
  Array<bool, 1, 710> lhbrem{};    // bremsstrahlung treated in the material
  Array<double, 1, 710> t0pair{};  // explicit pair-production threshold (GeV)
  Array<double, 1, 710> t0brem{};  // explicit bremsstrahlung threshold (GeV)
};
inline Brprhv BRPRHV;

}  // namespace zqora
