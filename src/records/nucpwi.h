// NUCPWI: partial-wave data of the projectile's entry into the nucleus.
#pragma once

namespace zqora {

struct Nucpwi {
  int lllact = 0;  // 0 when an entering nucleon is below the barrier
};
inline Nucpwi NUCPWI;

}  // namespace zqora
