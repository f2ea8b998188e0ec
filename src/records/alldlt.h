// ALLDLT: the explicit energy deposits of the step being transported.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXALLD = 5000;

struct Alldlt {
  Array<double, 1, MXALLD> talldl{};  // energy of each deposit (GeV)
  Array<double, 1, MXALLD> xalldl{}, yalldl{}, zalldl{};  // its position (cm)
  double tallmn = 0;  // lowest energy of a deposit of the current sub-step
  int nalldl = 0;     // deposits of the step (may exceed MXALLD; only MXALLD kept)
  bool lalldl = false;
};
inline Alldlt ALLDLT;

}  // namespace zqora
