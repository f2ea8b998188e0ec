// RSLBRM: the scaled bremsstrahlung cross sections of the elements read from
// the data file, and those of the medium being tabulated; BRMRSL: the
// scratch sampling tables of that medium; ETALOC: the state of the bin
// exponent equation; BRMLOC and LBREMZ: the spectrum prepared at one energy.
#pragma once

#include <cstdint>

#include "records/array.h"

namespace zqora {

constexpr int NKTLBR = 17;    // reduced photon energies of the data file
constexpr int NEBNBR = 140;   // electron energies of the data file
constexpr int NBRBIN = 160;   // highest table energy index of the sampling tables
constexpr int MXBRSC = 13000; // scratch entries of one medium (both particles)

struct Rslbrm {
  // chi(i, j, l, Z): kappa index i fastest, energy j, particle l (1 e-, 2 e+),
  // element Z; beta^2 k dsigma/dk / Z^2 in millibarn.
  BulkArray<double, 0, NKTLBR * NEBNBR * 2 * 100 - 1> chitab_;
  // The medium's sum, without (chiusu) and with (chilpm) the suppression factors.
  BulkArray<double, 0, NKTLBR * NEBNBR * 2 - 1> chiusu_, chilpm_;
  Array<double, 1, NKTLBR> bktild{};  // reduced photon energies kappa = k / T
  double emrb0 = 0.0;   // first kinetic energy of the file's grid (MeV)
  double emrbrt = 0.0;  // ratio of consecutive grid energies
  double almrb0 = 0.0;  // ln emrb0
  double amrbrt = 0.0;  // ln emrbrt
  Array<int, 1, 100> indchi{};  // Z where element Z has been loaded
  Array<bool, 1, 100> lbrflg{};  // per-element flag of the file (kept, not used)
  Array<bool, 1, 100> chirnd{};  // element Z's chitab rounded from the file's values

  static long cell(int i, int j, int l) { return (i - 1) + NKTLBR * ((j - 1) + NEBNBR * (l - 1)); }
  double& chitab(int i, int j, int l, int z) { return chitab_[cell(i, j, l) + 2L * NKTLBR * NEBNBR * (z - 1)]; }
  double& chiusu(int i, int j, int l) { return chiusu_[cell(i, j, l)]; }
  double& chilpm(int i, int j, int l) { return chilpm_[cell(i, j, l)]; }
};
inline Rslbrm RSLBRM;

struct Brmrsl {
  BulkArray<double, 1, MXBRSC> sigbrm;  // point values
  BulkArray<double, 1, MXBRSC> brrbrm;  // bin integrals and block totals
  BulkArray<double, 1, MXBRSC> expbrm;  // bin exponents
  int ibrmls = 0;                       // largest table energy index of the medium
};
inline Brmrsl BRMRSL;

struct Etaloc {
  double rhohlp = 0.0;  // upper over lower reduced photon energy of the bin
  double alrho = 0.0;   // ln rho
  double alrhsq = 0.0;  // (ln rho)^2
  double aktlde = 0.0;  // lower reduced photon energy of the bin
  double prob = 0.0;    // T times the point value at the lower edge, over the total
  double prob1 = 0.0;   // the same at the upper edge
  double rprob2 = 0.0;  // twice the bin integral over the total
  double rhoeta = 0.0;  // rho^eta of the last evaluation
};
inline Etaloc ETALOC;

struct Brmloc {
  Array<double, 1, NKTLBR> chlpml{};  // scaled cross section at the 17 points, over beta^2
  int iktl0 = 0;  // points in use (0: all 17)
  int iktll = 0;  // point from which the spectrum falls steeply (0: none)
  int i00 = 0;    // energy points of the last energy interpolation
  int npexp = -1; // exponential-fit option of the interpolation
};
inline Brmloc BRMLOC;

struct Lbremz {
  double e = 0.0;       // total energy the spectrum is prepared for (MeV)
  double cstchi = 0.0;  // not used
  double sigeps = 0.0;  // zero threshold of the spectrum
};
inline Lbremz LBREMZ;

}  // namespace zqora
