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
