// SCEXFL: where the per-region accumulation arrays of the scoring start.
#pragma once

#include <cstdint>

namespace zqora {

struct Scexfl {
  std::int32_t icmbgn = 0;  // double index before the first accumulation word
};
inline Scexfl SCEXFL;

}  // namespace zqora
