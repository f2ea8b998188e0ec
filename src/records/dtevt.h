// DTEVT1, DTEVT2: the event record of the ion-ion (BME) model and its
// companion. Entries of status 1 are free particles (PDG code), of status
// 1001 nuclei whose mass number and charge stand in jmohkk (and in idres,
// idxres); momenta and energies in GeV in the model's laboratory frame.
// The tables are large and zero at load: their pages stay untouched until
// an event writes them.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int NMXHKK = 250000;  // entries of the event record

struct Dtevt1 {
  int nhkk;    // entries in use
  int nevhkk;  // not used by the model
  BulkArray<int, 1, NMXHKK> isthkk, idhkk;
  BulkArray2<int, 1, 2, 1, NMXHKK> jmohkk, jdahkk;
  BulkArray2<double, 1, 5, 1, NMXHKK> phkk;  // px, py, pz, E, m
  BulkArray2<double, 1, 4, 1, NMXHKK> vhkk, whkk;
};
inline Dtevt1 DTEVT1;

struct Dtevt2 {
  BulkArray<int, 1, NMXHKK> idres, idxres, idbam, nobam, idch;
  Array<int, 1, 10> npoint;
  BulkArray2<int, 1, 2, 1, NMXHKK> ihist;
  BulkArray<int, 1, NMXHKK> idemnu;
};
inline Dtevt2 DTEVT2;

}  // namespace zqora
