// HIGFIS: fission and break-up results of one de-excitation (the members the
// fission level-density parameter reads, then the fragments left).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXFISS = 30;  // fission or break-up fragments of one nucleus

struct Higfis {
  double ebfiss = 0;    // fission barrier of the current nucleus (MeV)
  int iafflg = 0;       // per-event choice of the saddle level-density set
  bool lfprdc = false;  // damp the saddle-to-ground ratio with excitation
  int nfiss = 0;                          // fragments left by fission or break-up
  Array<double, 1, MXFISS> afiss{};       // their mass numbers (integral values)
  Array<double, 1, MXFISS> zfiss{};       // their atomic numbers (integral values)
  Array<int, 1, MXFISS> ismfis{};         // isomeric state when known, else 0
  Array<int, 1, MXFISS> ihyfis{};         // hyperon content
};
inline Higfis HIGFIS;

}  // namespace zqora
