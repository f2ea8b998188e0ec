// EMFRGN: per-region options of the electromagnetic shower transport
// (members written by the input layer only).
#pragma once

#include "records/array.h"
#include "records/blntmp.h"

namespace zqora {

struct Emfrgn {
  Array<int, 1, MXXRGN> iraylr{};  // Rayleigh / Compton model option of the region
  // Run statistics of the electromagnetic scattering, printed by the run summary.
  int noscat = 0;       // scatterings not performed
  int nollda = 0;       // scatterings without the lateral displacement
  double emsamp = 0.0;  // multiple-scattering samplings
  double emreje = 0.0;  // rejected samplings
  double emsngl = 0.0;  // single scatterings
};
inline Emfrgn EMFRGN;

}  // namespace zqora
