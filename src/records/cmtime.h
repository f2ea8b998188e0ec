// CMTIME: time cut-offs and delays per particle code (s).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmtime {
  Array<double, -6, 64> tctffp{};  // time cut-off; 1e30 none (set at start-up)
  Array<double, -6, 64> tdelap{};  // delay before the cut-off starts
  Array<int, -6, 64> mtstrp{};
  double tstart = 0.0;             // start time of the current primary
  double tcutof = 0.0;             // cut-off time of the particle being transported
};
inline Cmtime CMTIME;

}  // namespace zqora
