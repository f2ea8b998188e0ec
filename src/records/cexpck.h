// CEXPCK: the output units opened by OPEN cards, which the estimator writers
// look up (and mark by negating the entry) when they find a unit already open.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXOPUN = 50;  // registered output units

struct Cexpck {
  int iopout = 0;                    // units registered
  Array<int, 1, MXOPUN> ioutun{};    // the units
};
inline Cexpck CEXPCK;

}  // namespace zqora
