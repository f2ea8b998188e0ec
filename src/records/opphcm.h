// OPPHCM: optical-photon production per material; OPPHST: the photons
// waiting on the optical-photon stack.
#pragma once

#include "records/array.h"

namespace zqora {

struct Opphcm {
  Array<bool, 1, 710> lopphp{};  // optical photons are produced in the material
  double wvmnsn = 0.0;  // lower wavelength of the detection window (cm)
  double wvmxsn = 0.0;  // upper wavelength of the detection window (cm)
  double opsnmx = 0.0;  // largest quantum efficiency of detection
};
inline Opphcm OPPHCM;

struct Opphst {
  int lstopp = 0;  // photons waiting
};
inline Opphst OPPHST;

}  // namespace zqora
