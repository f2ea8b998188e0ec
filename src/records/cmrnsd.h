// CMRNSD: the generator seeds kept for the per-event output.
//
// The event loop stores the two seeds of the generator in the first two
// integers of ksseed when it starts and at every progress line; the
// per-event output writes the same storage as the two doubles sseed.
#pragma once

#include <cstdint>

#include "records/array.h"

namespace zqora {

struct Cmrnsd {
  Cmrnsd() : ksseed{} {}
  union {
    Array<std::int32_t, 1, 4> ksseed;  // four 32-bit words ...
    Array<double, 1, 2> sseed;           // ... sharing their storage with two doubles
  };
};
static_assert(sizeof(Cmrnsd) == 16, "ksseed and sseed must share the same 16 bytes");
inline Cmrnsd CMRNSD;

}  // namespace zqora
