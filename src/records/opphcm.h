// OPPHCM: optical-photon production per material; OPPHST: the photons
// waiting on the optical-photon stack.
#pragma once

#include "records/array.h"

namespace zqora {

struct Opphcm {
  Array<bool, 1, 710> lopphp{};  // optical photons are produced in the material
};
inline Opphcm OPPHCM;

struct Opphst {
  int lstopp = 0;  // photons waiting
};
inline Opphst OPPHST;

}  // namespace zqora
