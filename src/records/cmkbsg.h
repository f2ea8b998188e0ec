// CMKBSG: the antikaon-nucleon partial-wave amplitudes (isospin 0 and 1, 11
// waves, three channels: antikaon-nucleon elastic, to pion-sigma, to
// pion-lambda) on a grid of centre-of-mass energies, and the channel maps
// of the antikaon-nucleon reactions. The amplitudes come from the pion data
// file or from the five fallback text files.
//
// The four amplitude tables are one storage, airh(energy, column) with 132
// columns: re0kba (wave fastest, then channel), re1kba, aim0kb, aim1kb; the
// accessors give the views by (energy, wave, channel).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXKBEN = 200;  // energy rows of the amplitude tables

struct Cmkbsg {
  Array2<double, 1, MXKBEN, 1, 132> airh{};
  Array<double, 1, MXKBEN> ekbtab{};  // centre-of-mass energy of each row, GeV
  int nekbtb = 0;                     // rows filled (0: no amplitudes loaded)
  // Outgoing (meson, baryon) codes of the six channels by antikaon (1 K-,
  // 2 anti-K0) and nucleon (1 proton, 2 neutron); (0, 0) is no channel.
  Array4<int, 1, 2, 1, 6, 1, 2, 1, 2> kbnout{{16, 1, 25, 8, 14, 21, 13, 20, 23, 17, 23, 22,    // K- p
                                              25, 1, 0, 0, 23, 21, 13, 22, 13, 17, 0, 0,      // anti-K0 p
                                              16, 8, 0, 0, 14, 22, 23, 20, 14, 17, 0, 0,      // K- n
                                              25, 8, 16, 1, 13, 20, 14, 21, 23, 17, 23, 22}};  // anti-K0 n
  Array3<int, 1, 6, 1, 2, 1, 2> ipkbar{{1, 1, 2, 2, 3, 4, 1, -1, 2, 2, 3, -4, 1, -1, 2, 2, 3, -4, 1, 1, 2, 2, 3, 4}};
  Array3<bool, 1, 6, 1, 2, 1, 2> lcxkbr{{false, true, false, true, false, false, false, true, false, true, false, false,
                                         false, true, false, true, false, false, false, true, false, true, false, false}};

  double& re0kba(int ie, int w, int c) { return airh(ie, w + 11 * (c - 1)); }
  double& re1kba(int ie, int w, int c) { return airh(ie, 33 + w + 11 * (c - 1)); }
  double& aim0kb(int ie, int w, int c) { return airh(ie, 66 + w + 11 * (c - 1)); }
  double& aim1kb(int ie, int w, int c) { return airh(ie, 99 + w + 11 * (c - 1)); }
};
inline Cmkbsg CMKBSG;

}  // namespace zqora
