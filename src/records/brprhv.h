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
  bool lhvipr = false;  // pair production by heavy ions (start-up: true)
  bool lhvibr = false;  // bremsstrahlung by heavy ions (start-up: true)
  int iofnbr = 0;       // nuclear form factor: 1 Sakumoto, 2 Petrukhin, 3 Rozental, 4 Kelner (start-up: 4)
  int iofcbr = 0;       // Coulomb correction: 1 standard, 0 none (start-up: 1)
};
inline Brprhv BRPRHV;

}  // namespace zqora
