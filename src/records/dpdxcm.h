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
};
inline Dpdxcm DPDXCM;

}  // namespace zqora
