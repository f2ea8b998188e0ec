// LTCLCM: the lattice cells of the particle in transport.
#pragma once

#include <cstdint>

namespace zqora {

struct Ltclcm {
  std::int32_t mlattc = 0;  // cell the particle is in (0 outside lattices)
  std::int32_t newlat = 0;  // cell after the step
  std::int32_t mlatld = 0;  // cell before the step (printed only)
  std::int32_t mlatm1 = 0;  // cell just before the boundary crossed
  std::int32_t mltsen = 0;  // cell at path length tsense along the step
  std::int32_t mltsm1 = 0;  // cell before it at tsense
};
inline Ltclcm LTCLCM;

}  // namespace zqora
