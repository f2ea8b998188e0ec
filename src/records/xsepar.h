// XSEPAR: coefficients of the low-energy nucleon-nucleus reaction cross
// sections by target Z = 1..100.
#pragma once

#include "records/array.h"

namespace zqora {

using ByElement = Array<double, 1, 100>;

struct Xsepar {
  ByElement aanxse{}, bbnxse{}, ccnxse{}, ddnxse{}, eenxse{}, zznxse{}, emnxse{}, xmnxse{};           // neutrons
  ByElement aapxse{}, bbpxse{}, ccpxse{}, ddpxse{}, eepxse{}, ffpxse{}, zzpxse{}, empxse{}, xmpxse{};  // protons
};
inline Xsepar XSEPAR;

}  // namespace zqora
