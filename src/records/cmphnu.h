// CMPHNU: muon photonuclear interactions (members written by the default
// sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmphnu {
  Array<int, 1, 710> jflphn{};  // muon photonuclear interactions in the material
};
inline Cmphnu CMPHNU;

}  // namespace zqora
