// SPCSMP: switches of the external neutrino source: a sampling in progress
// (lspcsm), and the cascade's request that the dispatcher return at once
// (lspcrs).
#pragma once

#include "records/array.h"

namespace zqora {

struct Spcsmp {
  bool lspcsm = false;
  bool lspcrs = false;
  Array<double, 1, 2> xspcsm{};
};
inline Spcsmp SPCSMP;

}  // namespace zqora
