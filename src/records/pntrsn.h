// PNTRSN: particle-table slots lent to resonances of the cascade. A slot
// holds the transport code it lends (below -1000: free) and every property
// of that code that the lending overwrote, which the release writes back.
#pragma once

#include "records/array.h"

namespace zqora {

struct Pntrsn {
  Array<int, 1, 2> kpprsv{{-10000, -10000}};  // both slots free
  bool lpntrs = false;  // slots are lent
  // The saved properties of the lent code, per slot.
  Array<double, 1, 2> amprsv{}, adprsv{}, atprsv{}, zmprsv{}, tmprsv{}, gaprsv{}, pdprsv{};
  Array2<int, 1, 2, 1, 2> ilprsv{};  // diffraction words
  Array2<int, 1, 3, 1, 2> mqprsv{};  // valence quarks
  Array<int, 1, 2> icprsv{}, ibprsv{}, jsprsv{}, ipprsv{}, idprsv{}, k1prsv{}, k2prsv{};
  Array<int, 1, 2> ioprsv{}, isprsv{}, iaprsv{}, kaprsv{};
  Array<int, 1, 2> kpntrs{};  // generator code of the resonance the slot's code stands for
  int npntrs = 0;             // slots in use
  Array<bool, 1, 2> lhprsv{};
};
inline Pntrsn PNTRSN;

}  // namespace zqora
