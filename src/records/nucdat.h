// NUCDAT: constants of the nuclear medium, set by the de-excitation set-up
// (the electron binding energies also at load).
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
  double frmrfc = 0;                 // Fermi-momentum reduction factor
  Array<double, 1, 2> amnucl{};      // proton and neutron mass (GeV)
  Array<double, 1, 2> amnusq{};      // their squares
  double apfrmx = 0;                 // maximum Fermi momentum (GeV/c)
  double aefrmx = 0;                 // maximum Fermi kinetic energy (GeV)
  double aefrma = 0;                 // average Fermi kinetic energy (GeV)
  Array<double, 1, 2> ebndng{};      // binding energy per nucleon (GeV)
  double av0wel = 0;                 // nuclear well depth (GeV)
};
inline Nucdat NUCDAT;

}  // namespace zqora
