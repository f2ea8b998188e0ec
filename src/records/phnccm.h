// PHNCCM, GDRDCM, PHMPCM: photonuclear interactions per material, the
// giant-resonance parametrisation, and muon-pair production by photons.
#pragma once

#include "records/array.h"

namespace zqora {

struct Phnccm {
  // Photonuclear code: thousands giant resonance, hundreds quasi-deuteron,
  // tens Delta region, units high energy (a digit of 1 or more: on).
  Array<int, 1, 710> ifphnc{};
  Array<double, 1, 710> rhphnc{};  // density of the material (set with the cross-section tables)
  // Weights (0 or 1) of the quasi-deuteron, giant-resonance, Delta and
  // high-energy components of the photoabsorption cross section, and the
  // weighted components of the last evaluation with their sum (mb).
  double wquade = 1.0, wgdrtt = 1.0, wgdelt = 1.0, wgamhg = 1.0;
  double squade = 0.0, sgdrtt = 0.0, sgdelt = 0.0, sgamhg = 0.0, sgamtt = 0.0;
  int jphflg = 0;  // photon absorption mode chosen: 1 giant resonance, 2 quasi-deuteron, 3 Delta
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
  // The muon grid of the last cross-section evaluation: the cumulative
  // cross section (mb) over 200 muon-energy times 50 angle cells, cell
  // (i, j) ending at 50 (i - 1) + j, the last entry the total; per energy
  // interval the step of the reduced angle; the muon total-energy range
  // (GeV) and its step.
  Array<double, 0, 10000> cmphmp{};
  Array<double, 1, 200> delsql{};
  double emupmn = 0.0, emupmx = 0.0, dltmup = 0.0;
};
inline Phmpcm PHMPCM;

}  // namespace zqora
