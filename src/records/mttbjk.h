// MTTBJK: Mott-correction coefficients of delta electrons per projectile
// charge 1..100 (read from the nuclear data file), and the set-up left by
// the last Mott operation.
#pragma once

#include "records/array.h"

namespace zqora {

struct Mttbjk {
  Array3<double, 0, 4, 1, 6, 1, 100> bjkmtt{};   // fit coefficients of a0..a4 in (beta - 0.7181287)
  Array2<double, 1, 40, 1, 100> cmttmx{};        // maximum of R per velocity bin
  Array3<double, 1, 4, 1, 40, 1, 100> rnrmtt{};  // renormalisation of a1..a4
  Array<double, 1, 100> bmnbjk{};                // lowest velocity of the fit
  Array<double, 0, 4> acfbjk{};                  // a0..a4 of the last set-up
  double sqrtt1 = 0, sqrtt0 = 0, alt1t0 = 0;     // limits of the last set-up
};
inline Mttbjk MTTBJK;

}  // namespace zqora
