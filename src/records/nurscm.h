// NURSCM: the sampling envelope of the resonance (Delta) generator, fixed
// at start-up: the maxima of the differential cross section, the end of the
// flat part of the Q2 envelope and the size of its power-law tail, the W of
// the maximum per current, the safety factor and the overall factor.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nurscm {
  Array3<double, 1, 2, 1, 2, 1, 2> smxnrs{};  // (target, kind, current): maximum
  Array2<double, 1, 2, 1, 2> qcnurs{};        // (kind, current): end of the flat Q2 part (GeV2)
  Array2<double, 1, 2, 1, 2> benurs{};        // (kind, current): power-law normalisation
  Array<double, 1, 2> watmax{{1.2152, 1.2172}};  // W of the maximum: neutral, charged
  double fsmnrs = 1.3;                         // safety factor of the envelope
  double frsenh = 1.0;                         // overall factor of the cross section
};
inline Nurscm NURSCM;

}  // namespace zqora
