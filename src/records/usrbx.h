// USRBX / USXCH: USRBDX boundary-crossing estimators, one slot per
// estimator 1..MXUSBX.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXUSBX = 1100;  // USRBDX estimators

struct Usrbx {
  int nusrbx = 0;  // estimators defined
  bool lusbdx = false;  // some USRBDX estimator is defined
  Array<int, 1, MXUSBX> jdusbx{};  // AUXSCORE filter, 0 none
  Array<int, 1, MXUSBX> kdcyux{};  // cooling-time index (DCYSCORE), 0 prompt
  // Energy limits and bin width (GeV); between the set-up and the end-of-run
  // writer log10 of them for a logarithmic energy binning.
  Array<double, 1, MXUSBX> ebxlow{}, ebxhgh{}, debxbn{};
  // Solid-angle limits and bin width: sr on the card; during the run in
  // units of 2 pi sr (u = 1 - cos theta), or log10 of that for a logarithmic
  // angle binning, where abxlow is the upper edge of the first bin.
  Array<double, 1, MXUSBX> abxlow{}, abxhgh{}, dabxbn{};
  Array<double, 1, MXUSBX> ausbdx{};  // boundary area (cm2)
  Array<int, 1, MXUSBX> nebxbn{}, nabxbn{};  // energy and angle bins
  Array<int, 1, MXUSBX> nr1usx{}, nr2usx{};  // region left, region entered
  // Binning type: 1, -1, 2, -2 (negative: logarithmic energy; +-2:
  // logarithmic angle).
  Array<int, 1, MXUSBX> itusbx{};
  Array<int, 1, MXUSBX> idusbx{};  // particle or generalised-particle code
  Array<int, 1, MXUSBX> kbusbx{};  // gmstor index of cell (0, 0)
  Array<int, 1, MXUSBX> ipusbx{};  // output unit; < 1 unformatted on |unit|
  Array<int, 1, MXUSBX> igmusx{};  // low-energy neutron groups scored (1..igmusx)
  Array<bool, 1, MXUSBX> lfusbx{};  // fluence (true) or current
  Array<bool, 1, MXUSBX> lwusbx{};  // two-way (true) or one-way
  Array<bool, 1, MXUSBX> llnusx{};  // group cells follow the energy cells
};
inline Usrbx USRBX;

struct Usxch {
  Array<FString<10>, 1, MXUSBX> titusx;  // estimator names
  Array<FString<10>, 1, MXUSBX> dequsx;  // conversion-set names (AUXSCORE)
};
inline Usxch USXCH;

}  // namespace zqora
