// PNTRSN: particle-table slots lent to resonances of the cascade.
#pragma once

#include "records/array.h"

namespace zqora {

struct Pntrsn {
  Array<int, 1, 2> kpprsv{{-10000, -10000}};  // both slots free
  bool lpntrs = false;  // slots are lent
};
inline Pntrsn PNTRSN;

}  // namespace zqora
