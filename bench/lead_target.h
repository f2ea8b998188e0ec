// The lead-208 target of the cascade benchmarks: the nuclear data read,
// the per-isotope set-up run on 208Pb alone, its block made current in
// table set 2 as the transport's entrance does, the generator seeded.
#pragma once

#include "cascade/setup.h"
#include "input/paprop.h"
#include "nucmod/entrance.h"
#include "nuclear/structure.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace zqora {

inline void lead_current() {
  static bool done = false;
  if (done) return;
  done = true;
  blnk_reset(1 << 20);
  load_nuclear_data();
  incini();
  derive_paprop();
  int a = 208, z = 82, slot = 282;
  wstoap(1, &a, &z, &slot, false, true, true, -15);
  enter_target(a, z, slot);
  zq64in(1, 0, 0, 0);
}

}  // namespace zqora
