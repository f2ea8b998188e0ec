// NUCOLD: the previous nucleus of the high-energy model set-up (the members
// the de-excitation set-up resets).
#pragma once

namespace zqora {

struct Nucold {
  double bbold = 0, zzold = 0, sqrold = 0;  // A, Z and sqrt(A) seen last; -1e10 none
};
inline Nucold NUCOLD;

}  // namespace zqora
