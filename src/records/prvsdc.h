// PRVSDC: prompt and decay-radiation transport switches. Second index of the
// biasing switches: 1 prompt radiation, 2 decay radiation; first index: 1
// interaction and decay length biasing, 2 leading-particle biasing, 3
// importance and weight-window biasing. At load every kind of biasing applies
// to prompt radiation and none to decay radiation.
#pragma once

#include "records/array.h"

namespace zqora {

struct Prvsdc {
  // multipliers of the electromagnetic transport thresholds (1e30: off) per phase
  Array<double, 1, 2> emctml{{1, 1}};
  Array2<bool, 1, 3, 1, 2> lpvdhm{{true, true, true, false, false, false}};  // hadrons, muons
  Array2<bool, 1, 3, 1, 2> lpvdem{{true, true, true, false, false, false}};  // electromagnetic
  Array2<bool, 1, 3, 1, 2> lpvdne{{true, true, true, false, false, false}};  // low-energy neutrons
};
inline Prvsdc PRVSDC;

}  // namespace zqora
