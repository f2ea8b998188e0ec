// EMFSPC: the look-up of an e+/e- table below its first node extrapolates
// the first interval instead of aborting while lblthr is set (only during
// one stopping-power query of a region).
#pragma once

namespace zqora {

struct Emfspc {
  bool lblthr = false;
};
inline Emfspc EMFSPC;

}  // namespace zqora
