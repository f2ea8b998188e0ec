// BRPRHV: pair production and bremsstrahlung by muons, hadrons and ions,
// per material and table slot.
#pragma once

#include "records/array.h"

namespace zqora {

struct Brprhv {
  Array<bool, 1, 710> lhpair{};    // pair loss in the tables / explicit pairs active
  Array<bool, 1, 710> lhbrem{};    // the same for bremsstrahlung
  Array<double, 1, 710> t0pair{};  // explicit pair-production threshold (GeV)
  Array<double, 1, 710> t0brem{};  // explicit bremsstrahlung threshold (GeV)
  Array<double, 1, 710> cstbre{};  // (16/3) alpha re^2 Z^2 n
  Array<double, 1, 710> aabrem{};  // nuclear screening constant (1/GeV)
  Array<double, 1, 710> apbrem{};  // atomic-electron screening constant (1/GeV)
  Array<double, 1, 710> vcr0br{};  // plasma energy over the electron mass
  Array2<double, 1, 33, 1, 710> alrdcs{};  // unscreened radiation logarithm
  Array2<double, 1, 33, 1, 710> fnbrem{};  // nuclear-size factor
  Array2<double, 1, 33, 1, 710> pcbrem{};  // high-energy bremsstrahlung loss coefficient
  bool lhvipr = true;  // pair production by heavy ions
  bool lhvibr = true;  // bremsstrahlung by heavy ions
  int iofnbr = 4;      // nuclear form-factor option (1 Sakumoto .. 4 Kelner)
  int iofcbr = 1;      // Coulomb-correction option (1 standard, 0 none)
};
inline Brprhv BRPRHV;

}  // namespace zqora
