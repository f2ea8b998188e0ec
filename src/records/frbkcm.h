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
  bool lncmss = true;   // break-up tables in nuclear (true) or atomic masses
  // Constants of the break-up model, as the nuclear records start.
  double exmxfb = 80.0;
  double r0frbk = 1.18, r0cfbk = 2.173;
  double c1cfbk = 0.006103, c2cfbk = 0.009443;
  double frbkls = 100.0;
  int ifbpsf = -1, ifbfrb = -1;
  int nbufbk = 500;
};
inline Frbkcm FRBKCM;

}  // namespace zqora
