// Members that the run-control readers write in records owned elsewhere and
// that those records' headers do not declare yet. Each struct mirrors the
// missing members of one record with their load values; when the owner adds
// them, the code names the record itself (PAREVT_X -> PAREVT, ...) and this
// header goes away.
#pragma once

#include "records/array.h"

namespace zqora {

// PAREVT: de-excitation gamma production.
struct ParevtX {
  bool ldeexg = true;
};
inline ParevtX PAREVT_X;

// DPDXCM: per-material stopping-power options of the material cards.
struct DpdxcmX {
  Array<double, 1, 710> gaspzq{};  // gas pressure (atm), 0 condensed
  Array<double, 1, 710> rhorzq{};  // density multiplier for the density effect
  Array<double, 1, 710> avionp{};  // mean excitation energy (eV), 0 computed
  Array<int, 1, 710> maltmt{};     // alternate material, 0 none
  Array<double, 1, 710> ccster{}, xoster{}, xester{}, aaster{}, amster{}, d0ster{};
  Array<double, 1, 710> faltmt{};
  Array<int, 1, 710> kwdpdx{};
  Array<double, 1, 33> almass{};  // ln of the mass of each stopping-power slot's particle
  // Stopping-power slot of each charged transport code (0 neutral).
  Array<int, -6, 64> ijdpdx = [] {
    Array<int, -6, 64> a{};
    const int code[33] = {1,  2,  13, 14, 10, 11, 15, 16, 20, 33, 21, 31, 36, 37, 38, 39, 41,
                          42, 45, 46, 49, 50, 51, 57, 52, 58, 54, 60, -2, -3, -4, -5, -6};
    for (int s = 1; s <= 33; ++s) a[code[s - 1]] = s;
    a[3] = -2;
    a[4] = -1;
    return a;
  }();
};
inline DpdxcmX DPDXCM_X;

// LOWNEU: per-material temperature rescaling.
struct LowneuX {
  Array<double, 1, 710> tmrtln{};  // actual over nominal temperature
  Array<int, 1, 710> igtmrt{};     // groups rescaled
  Array<double, 1, 710> tmnmln{};  // nominal temperature (K), negative: library medium
};
inline LowneuX LOWNEU_X;

// Members read by the START checks whose owners do not exist yet.
struct PrchckInputsX {
  bool lniels = false;  // ZQGSCO: non-ionising energy loss scored
  int nr0vxl = 0;       // VXLGCM: region holding the voxel structure
  bool lusqlt = false;  // USRBN: some binning scores a LET quantity
};
inline PrchckInputsX PRCHCK_X;

}  // namespace zqora
