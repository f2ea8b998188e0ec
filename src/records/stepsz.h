// STEPSZ: where the per-region minimum and maximum step-size arrays start.
#pragma once

#include <cstdint>

namespace zqora {

struct Stepsz {
  std::int32_t ismbgn = 0;  // double index before the minimum step sizes
  std::int32_t isxbgn = 0;  // double index before the maximum step sizes
};
inline Stepsz STEPSZ;

}  // namespace zqora
