// CMPHNU: muon photonuclear interactions (members written by the default
// sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmphnu {
  Array<int, 1, 710> jflphn{};  // muon photonuclear interactions in the material
  double xlnphn = 0.0;  // factor of the longitudinal parts (start-up: 0.25)
  double fr1phn = 0.0;  // fractions of the two components (start-up: 0.75, 0.25)
  double fr2phn = 0.0;
  double yess1t = 0.0, yess2t = 0.0, yess1l = 0.0, yess2l = 0.0;  // weighting factors (start-up: 1)
  double phnord = 0.0, phnexo = 0.0, phnstr = 0.0, phnexs = 0.0;  // contribution factors (start-up: 1)
  double sgphub = 0.0;  // unshadowed nucleus cross section of the last virtual-photon evaluation (ub)
};
inline Cmphnu CMPHNU;

}  // namespace zqora
