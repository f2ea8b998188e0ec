// PHOTEL: the angular distribution of K-shell photoelectrons (Sauter), built
// in: for beta^2 = 0.07 (j - 1), j = 1..15, the cosine of the polar angle
// at which the cumulative distribution reaches k/30, and its slope.
#pragma once

#include "records/array.h"

namespace zqora {

struct Photel {
  Array2<double, 0, 30, 1, 15> umuphe{};  // mu at probability k/30
  Array2<double, 0, 30, 1, 15> dumphe{};  // (1/30) dmu/dP there; 1e32 at both ends
  Photel();
};
inline Photel PHOTEL;

}  // namespace zqora
