// DPDXCM: stopping-power options per material (members written by the
// default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Dpdxcm {
  Array<bool, 1, 710> ldelta{};            // explicit delta-ray production
  Array<double, 1, 710> t0dpdx{};          // delta-ray production threshold (GeV)
  Array<int, 1, 710> nbdpdx{};             // points of the stopping-power tables
  Array2<double, 1, 33, 1, 710> p1dpdx{};  // largest ratio of adjacent momenta (slot 1 used)
  Array<bool, 1, 710> lpdetb{};    // print the material's stopping-power tables
  Array<int, 1, 710> msdpdx{};     // primary-ionisation option, 0 to 4
  Array<double, 1, 710> frstip{};  // primary-ionisation parameters (GeV; -)
  Array<double, 1, 710> anpicm{};
  Array<double, 1, 710> aenioc{};  // secondary-ionisation parameters (GeV; -)
  Array<double, 1, 710> ansicm{};
  Array<bool, 1, 710> liopos{};    // primary-ionisation switch of the option
  Array<bool, 1, 710> lsecio{};    // secondary-ionisation treatment on
  bool lncddx = true;              // nuclear stopping power added
  bool lzl1bk = true;              // Barkas term
  bool lz2l2b = true;              // Bloch term
  bool lhmott = true;              // Mott term of heavy ions
  bool lhvnff = true;              // nuclear form factor of nucleus projectiles in delta-ray production
};
inline Dpdxcm DPDXCM;

}  // namespace zqora
