// MTTBJK: Mott-correction coefficients of delta electrons per projectile
// charge 1..100, and the set-up left by the last Mott operation.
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

// Kinematic (spin) factor only, R = 1 - beta^2 T/Tmax, in place of the
// nuclear-data fits: a0 = 1 and a2 = -beta^2/2 expanded about 0.7181287.
// Used until the nuclear-data reader fills the record from its file.
inline void mttbjk_kinematic_only() {
  constexpr double c = 0.7181287;
  MTTBJK = Mttbjk{};
  for (int iz = 1; iz <= 100; ++iz) {
    MTTBJK.bjkmtt(0, 1, iz) = 1.0;
    MTTBJK.bjkmtt(2, 1, iz) = -c * c / 2.0;
    MTTBJK.bjkmtt(2, 2, iz) = -c;
    MTTBJK.bjkmtt(2, 3, iz) = -0.5;
    for (int ib = 1; ib <= 40; ++ib) MTTBJK.cmttmx(ib, iz) = 1.0;
  }
}

}  // namespace zqora
