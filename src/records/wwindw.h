// WWINDW: weight windows per particle code; the per-region limits and
// multiplication factors live in the work area from the index bases iwlbgn,
// iwhbgn, iwmbgn (doubles, region r at gmstor(base + r)).
#pragma once

#include "records/array.h"

namespace zqora {

struct Wwindw {
  Array<double, -6, 64> ethww1{};  // upper kinetic-energy threshold (GeV)
  Array<double, -6, 64> ethww2{};  // lower kinetic-energy threshold (GeV), never above ethww1
  Array<double, -6, 64> wwexwd{};  // relaxation factor reached at the upper threshold (10 at start-up)
  Array<double, -6, 64> extwwn{};  // factor applied to the region limits (1 at start-up)
  int iwlbgn = 0;       // index base of the lower limits per region
  int iwhbgn = 0;       // index base of the upper limits per region
  int iwmbgn = 0;       // index base of the multiplication factors per region
  bool lwwndw = false;  // some region has an effective window
  bool lwwprm = true;   // windows applied to primaries too
};
inline Wwindw WWINDW;

}  // namespace zqora
