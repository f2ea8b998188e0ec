// DETCT: the DETECT energy-deposition detectors (the members the scoring
// hooks read; the detector module extends it with the rest).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXDTRG = 20000;  // region slots of the detector map

struct Detct {
  bool ldtctr = false;               // some detector is defined
  Array<int, 1, MXDTRG> idtreg{};    // non-zero for a region that belongs to a detector
};
inline Detct DETCT;

}  // namespace zqora
