// TMPLEV: shell-level data of the nucleons of the current collision kept
// for the booking of their holes; TMPNUC: the saved collision list of the
// nucleus configuration.
#pragma once

#include "records/array.h"

namespace zqora {

struct Tmplev {
  Array2<double, 1, 31, 1, 2> radscb{};  // (n, ipt) radius of the level below the top occupied one
  Array2<int, 1, 31, 1, 2> nmshll{};     // magic shell of the nucleon
  Array<int, 1, 2> nlevel{};             // nucleons in the top level
};
inline Tmplev TMPLEV;

struct Tmpnuc {
  int nprnsv = 0;                    // nucleons of the saved collision list
  Array<int, 1, 260> iprnsv{}, jprnsv{};  // their kind and level
  bool nsavin = false;  // a nucleus configuration is saved
  // The members the tracking adds: the hole and formation quantities of
  // the accepted collision kept for its undo, and the age limit of the
  // fast-cascade mode (fm/c).
  double rhmnft = 0, rhcmft = 0, rhexft = 0, pafrft = 0;
  double crrftp = 1e30, crrftn = 1e30;
  double agtrgt = 1e30;
};
inline Tmpnuc TMPNUC;

}  // namespace zqora
