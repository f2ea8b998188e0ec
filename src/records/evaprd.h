// EVAPRD: evaporation products (the ejectile mass excesses, then the
// emission lists of the current de-excitation). MeV and MeV/c.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXEVPK = 400;  // stored emissions of one kind
constexpr int MXEVPN = 600;  // emissions of one de-excitation

struct Evaprd {
  // Atomic mass excess (MeV) of ejectile kind k: 0 photon, 1 neutron, 2 1H,
  // 3 2H, 4 3H, 5 3He, 6 4He.
  Array<double, -1, 700> exmsev{};

  // The emissions by kind (0 photon, 1 n, 2 p, 3 d, 4 t, 5 3He, 6 alpha,
  // 7 heavy fragments): laboratory kinetic energy, momentum and direction.
  Array2<double, 1, MXEVPK, 0, 7> eprtev{};
  Array2<double, 1, MXEVPK, 0, 7> pprtev{};
  Array3<double, 1, 3, 1, MXEVPK, 0, 7> cosevp{};
  Array<double, 0, 7> smevpe{};  // kinetic energy emitted per kind
  double hevsum = 0;             // that of kinds 3 to 6
  Array2<int, 1, MXEVPK, 0, 7> iprtev{};  // table row of each emission
  Array<int, 0, 7> nprtev{};              // emissions stored per kind
  Array<int, 1, MXEVPN> ioprev{};         // kind of the n-th emission
  int npevap = 0;                         // emissions in the event
};
inline Evaprd EVAPRD;

}  // namespace zqora
