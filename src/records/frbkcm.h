// FRBKCM: Fermi break-up (the switch of the default sets and the level list
// of the nuclear data file).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXFBLV = 700;  // break-up levels

struct Frbkcm {
  bool lfrmbk = false;  // Fermi break-up of light residual nuclei on
  int iposst = 0;       // number of tabulated levels
  int ifbstf = 0;       // level-selection option
  Array<int, 1, MXFBLV> ifrbkn{}, ifrbkz{};  // N and Z of the level's nucleus
  Array<int, 1, MXFBLV> ifbksp{}, ifbkpr{};  // 2J and parity
  Array<int, 1, MXFBLV> ifbkst{};            // stability class
  Array<double, 1, MXFBLV> eexfbk{};         // excitation energy (MeV)
  Array<double, 1, MXFBLV> weifbk{};         // weight
  Array<double, 1, MXFBLV> gamfbk{};         // width
  Array<int, 1, MXFBLV> ifbklv{};            // the level's number in the level tables
};
inline Frbkcm FRBKCM;

}  // namespace zqora
