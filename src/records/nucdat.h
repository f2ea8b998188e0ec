// NUCDAT: nuclear data of the current target: the constants of the nuclear
// medium, set by the de-excitation set-up (the electron binding energies
// also at load), and the per-nucleus members the hadron-nucleus models set
// for the nucleus they work on (index 1 protons, 2 neutrons).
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
  using Kind = Array<double, 1, 2>;
  double av0wel = 0;  // average well depth, aefrmx + binding (GeV)
  double apfrmx = 0;  // Fermi momentum of symmetric nuclear matter (GeV/c)
  double aefrmx = 0;  // its Fermi kinetic energy (GeV)
  double aefrma = 0;  // its average Fermi kinetic energy (GeV)
  double rdsnuc = 0;  // nuclear radius 1.12 A^(1/3) (fm)
  Kind v0well{};      // well depth
  Kind pfrmmx{};      // Fermi momentum
  Kind efrmmx{};      // Fermi kinetic energy
  Kind efrmav{};      // average Fermi kinetic energy
  Kind amnucl{};      // proton and neutron mass (GeV)
  Kind amnusq{};      // their squares
  Kind ebndng{};      // binding energy per nucleon (GeV)
  Kind veffnu{};      // effective well depth (protons with the Coulomb barrier)
  Kind eslope{};      // slope of the grey-nucleon kinetic-energy spectrum
  Kind pkmnnu{};
  Kind ekmnnu{};      // lowest kinetic energy of a grey nucleon
  Kind pkmxnu{};
  Kind ekmxnu{};      // veffnu + ebndng
  Kind ekmnav{};      // lower edge of the grey spectrum on average
  Kind ekinav{};      // mean kinetic energy of a grey nucleon
  Kind exmnav{};      // exp(-ekmnav/eslope)
  Kind ekupnu{};      // upper edge of the grey spectrum
  Kind exmnnu{};      // exp(-ekmnnu/eslope)
  Kind exupnu{};      // exp(-ekupnu/eslope)
  Kind erclav{};      // average recoil energy per removed nucleon
  Kind eswell{};      // ebndng + v0well - efrmav + erclav
  Kind fincup{};      // grey-spectrum energy scale, then a ratio of mean energies
  double amrcav = 0;  // residual mass scale max(A - 2, 1) x amu (GeV)
  double amrcsq = 0;  // its square
  double ato1o3 = 0;  // A^(1/3)
  double zto1o3 = 0;  // Z^(1/3)
  double frmrfc = 0;  // Fermi-momentum reduction factor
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
