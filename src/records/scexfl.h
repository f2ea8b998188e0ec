// SCEXFL: user-weighting switches of energy-deposition and residual-nuclei
// scoring, and where the per-region accumulation arrays of the scoring start.
#pragma once

#include <cstdint>

namespace zqora {

struct Scexfl {
  bool lufden = false;      // density weighting comscw before the selection
  bool lufdeo = false;      // the same after the selection (delayed point)
  bool lufded = false;      // the deposition hook endscp is called
  bool lufrnc = false;      // user weighting of residual nuclei
  std::int32_t icmbgn = 0;  // double index before the first accumulation word
};
inline Scexfl SCEXFL;

}  // namespace zqora
