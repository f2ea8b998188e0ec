// NUCPWI: partial-wave data of the projectile's entry into the nucleus.
#pragma once

namespace zqora {

struct Nucpwi {
  int lllact = 0;  // 0 when an entering nucleon is below the barrier
  double bimmax = 0;  // largest impact parameter that can reach the nucleus (fm)
  int lllmax = 0;     // highest partial wave of the entry
};
inline Nucpwi NUCPWI;

}  // namespace zqora
