// EMFRGN: per-region options of the electromagnetic shower transport
// (members written by the input layer only).
#pragma once

#include "records/array.h"
#include "records/blntmp.h"

namespace zqora {

struct Emfrgn {
  Array<int, 1, MXXRGN> iraylr{};  // Rayleigh / Compton model option of the region
  // Scattering counters of the shower transport for the run summary.
  int noscat = 0;     // steps whose multiple scattering was replaced
  int nollda = 0;     // deflections without lateral displacement
  double emsamp = 0;  // Moliere samplings
  double emreje = 0;  // rejected samples
  double emsngl = 0;  // single scatterings
};
inline Emfrgn EMFRGN;

}  // namespace zqora
