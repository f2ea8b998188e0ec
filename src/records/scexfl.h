// SCEXFL: user-weighting switches of energy-deposition and residual-nuclei scoring.
#pragma once

namespace zqora {

struct Scexfl {
  bool lufden = false;  // density weighting comscw before the selection
  bool lufdeo = false;  // the same after the selection (delayed point)
  bool lufded = false;  // the deposition hook endscp is called
  bool lufrnc = false;  // user weighting of residual nuclei
};
inline Scexfl SCEXFL;

}  // namespace zqora
