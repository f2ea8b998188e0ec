// PHNCCM, GDRDCM, PHMPCM: photonuclear interactions per material, the
// giant-resonance parametrisation, and muon-pair production by photons.
#pragma once

#include "records/array.h"

namespace zqora {

struct Phnccm {
  // Photonuclear code: thousands giant resonance, hundreds quasi-deuteron,
  // tens Delta region, units high energy (a digit of 1 or more: on).
  Array<int, 1, 710> ifphnc{};
};
inline Phnccm PHNCCM;

struct Gdrdcm {
  bool lgdrld = false;  // older giant-resonance parametrisation of the total cross section
  // Giant-dipole-resonance data sets of the nuclear data file.
  Array<double, 1, 350> egdrth{};  // threshold of data set k (MeV)
  Array<double, 1, 2> fgdrpk{}, fgdrgm{}, fgdrxp{};
  Array<int, 1, 350> ngdrpn{}, igdrpn{};  // words and word before the data of set k
  int igdrmt = 0;
  bool ltgdrt = false;
};
inline Gdrdcm GDRDCM;

struct Phmpcm {
  Array<int, 1, 710> ifphmp{};     // muon pairs from photons: 0 off, 1 on
  Array<double, 1, 710> biphmp{};  // biasing factor, 0 none
  bool lprbmp = false;             // later generations biased by a survival test
};
inline Phmpcm PHMPCM;

}  // namespace zqora
