// WWINDW: weight windows per particle code; the per-region limits live in
// the work area from the base words iwlbgn, iwhbgn, iwmbgn (doubles).
#pragma once

#include "records/array.h"

namespace zqora {

struct Wwindw {
  Array<double, -6, 64> ethww1{};  // upper energy threshold (GeV)
  Array<double, -6, 64> ethww2{};  // lower energy threshold (GeV)
  Array<double, -6, 64> wwexwd{};  // window factor reached at the upper threshold
  Array<double, -6, 64> extwwn{};  // particle factor of the limits
  int iwlbgn = 0;       // base of the lower limits per region
  int iwhbgn = 0;       // base of the upper limits per region
  int iwmbgn = 0;       // base of the energy multipliers per region
  bool lwwndw = false;  // weight windows defined
  bool lwwprm = false;  // windows applied to primaries too
};
inline Wwindw WWINDW;

}  // namespace zqora
