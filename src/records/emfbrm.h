// EMFBRM: per-medium descriptors of the bremsstrahlung sampling tables and
// the photon grid they share.
#pragma once

#include "records/array.h"
#include "records/emfmat.h"

namespace zqora {

struct Emfbrm {
  Array<double, 1, MXXMDE> thbrem{};  // lowest total e+/e- energy that radiates above the photon cut
  Array<double, 1, MXXMDE> althbr{};  // ln(thbrem - electron mass)
  Array<bool, 1, MXXMDE> lnwbrm{};    // the tables of the medium have been built
  // The sampling tables of each medium (table energy index n: kinetic energy
  // ephmin / aktild(n), so that the photon cut falls on node n).
  Array<double, 1, MXXMDE> ebrm0{};   // kinetic energy of table index 14
  Array<double, 1, MXXMDE> albrm0{};  // ln ebrm0
  Array<double, 1, MXXMDE> ebrmrt{};  // ratio of the logarithmic part of the grid
  Array<double, 1, MXXMDE> abrmrt{};  // ln ebrmrt
  Array<double, 0, 160> aktild{};     // reduced photon energies k / T, decreasing
  Array<double, 0, 160> alktld{};     // ln aktild
  Array<int, 0, 161> indsum{};        // n (n + 1) / 2, offsets of the bin tables
  // Base and last index of the bin, exponent and point tables of particle l
  // (1 electron, 2 positron), in doubles of the work area.
  Array2<int, 1, 2, 1, MXXMDE> ind0br{}, ind1br{}, lnd0br{}, lnd1br{}, jnd0br{}, jnd1br{};
  // Offsets of the point tables: (n + 1)(n + 2) / 2.
  int jndsum(int n) const { return indsum[n + 1]; }
};
inline Emfbrm EMFBRM;

}  // namespace zqora
