// CMEMFL: field tracking settings and the per-region field switches
// (column 1 prompt radiation, column 2 radioactive-decay products).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmemfl {
  double delfld = 0.05;
  double anglmg = 1.0;
  double dstpmg = 0.1;
  double rkrfra = 0.026;
  double dmgfrk = 0.5;
  double delfrk = 0.5;
  Array2<bool, 1, 20000, 1, 2> lmgfon{};  // magnetic field acts in the region
  Array2<bool, 1, 20000, 1, 2> lelfon{};  // electric field acts in the region
  Array<int, 1, 20000> icryon{};
  bool lfmgel = true;
  // Uniform fields of the MGNFIELD and ELCFIELD cards.
  double bifuni = 0.0;                              // magnetic field strength (T)
  double umgfld = 0.0, vmgfld = 0.0, wmgfld = 0.0;  // its direction cosines
  double elfuni = 0.0;                              // electric field strength (GV/cm)
  double uelfld = 0.0, velfld = 0.0, welfld = 0.0;  // its direction cosines
};
inline Cmemfl CMEMFL;

}  // namespace zqora
