// RDDGXB: the index of the decay-matrix cache, earlier activity tables kept
// in the blank work area.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXACTX = 50;  // cache entries

struct Rddgxb {
  Array<double, 1, MXACTX> wactxb{};  // use weight of each entry
  double wactmn = 0.0;                // smallest weight of the last lookup that missed
  Array<int, 1, MXACTX> kactxb{};     // word just before each entry (even); 0 when not reserved
  Array<int, 1, MXACTX> ndactx{};     // daughters stored in each entry
  Array<int, 1, MXACTX> iiactx{};     // key A + 1000 Z + 1000000 isomer of each entry; 0 when free
  int nactxb = 0;                     // entries in use
  int mactxb = 0;                     // entries reserved at set-up
  int iactmn = 0;                     // eviction candidate of the last lookup that missed
};
inline Rddgxb RDDGXB;

}  // namespace zqora
