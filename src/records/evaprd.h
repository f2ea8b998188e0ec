// EVAPRD: evaporation products (the ejectile mass excesses only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Evaprd {
  // Atomic mass excess (MeV) of ejectile kind k: 0 photon, 1 neutron, 2 1H,
  // 3 2H, 4 3H, 5 3He, 6 4He.
  Array<double, -1, 700> exmsev{};
};
inline Evaprd EVAPRD;

}  // namespace zqora
