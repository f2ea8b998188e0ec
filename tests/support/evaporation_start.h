// Test support: the evaporation's start-up call (A = Z = -1, every other
// argument zero), as the de-excitation set-up makes it.
#pragma once

#include "deexcite/evaporation.h"

namespace zqora {

inline void start_evaporation() {
  int ia = -1, iz = -1, ist = 0, ism = 0, ihy = 0;
  double am = 0, u = 0, ek = 0, p = 0, px = 0, py = 0, pz = 0, an = 0, ax = 0, ay = 0, az = 0;
  Array<int, 1, 5> khy{};
  Array<double, 1, 5> bhy{};
  evprtn(ia, iz, am, u, ek, p, px, py, pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, 0, 0, 0, 0, 0);
}

}  // namespace zqora
