// LOMGEL: electric and magnetic field at the particle (magnitudes and unit
// directions).
#pragma once

namespace zqora {

struct Lomgel {
  double e = 0, etx = 0, ety = 0, etz = 0;
  double b = 0, btx = 0, bty = 0, btz = 0;
};
inline Lomgel LOMGEL;

}  // namespace zqora
