// RSNCLV: the tabulated levels of the current residual nucleus, a
// one-nucleus cache filled by gtrnls.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXRNLV = 200;  // levels held

struct Rsnclv {
  Array<double, 1, MXRNLV> ernclv{};       // level energies (GeV), level 1 at 0
  Array<double, 1, MXRNLV> wrnclv{};       // level widths (GeV)
  Array2<int, 1, 2, 1, MXRNLV> jsrnlv{};   // first and second spin numbers
  Array<int, 1, MXRNLV> iprnlv{};          // parities
  int iarnlv = 0, izrnlv = 0;              // A and Z of the nucleus held
  int nrnclv = 0;                          // levels held
  int mxgrnl = 0, mxsrnl = 0;              // the two completeness counts, at most 200
  bool lrnclv = false;                     // the list has been loaded
};
inline Rsnclv RSNCLV;

}  // namespace zqora
