// EVAPIX: A^(1/3) by integer argument and the inverse cross-section
// parameters of the evaporation, A = 1..400.
#pragma once

#include "records/array.h"

namespace zqora {

struct Evapix {
  Array<double, 1, 400> a21o3{};   // A^(1/3)
  Array<double, 1, 400> alpdst{};  // evaporation inverse cross section: alpha(A)
  Array<double, 1, 400> betdst{};  // and beta(A)
};
inline Evapix EVAPIX;

}  // namespace zqora
