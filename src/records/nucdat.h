// NUCDAT: constants of the nuclear medium (the electron binding energies
// only).
#pragma once

#include <cmath>

#include "records/array.h"

namespace zqora {

// Total binding energy (GeV) of the Z electrons of the neutral atom.
inline double electron_binding(int z) {
  if (z <= 0) return 0.0;
  if (z == 1) return 1.36e-8;
  return 1.433e-8 * std::pow(static_cast<double>(z), 2.39);
}

struct Nucdat {
  // Loaded with its values: the nuclear mass convention needs them as soon
  // as the mass tables are read, before the de-excitation set-up runs.
  Array<double, 0, 130> elbnde = [] {
    Array<double, 0, 130> a{};
    for (int z = 0; z <= 130; ++z) a[z] = electron_binding(z);
    return a;
  }();
};
inline Nucdat NUCDAT;

}  // namespace zqora
