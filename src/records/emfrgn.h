// EMFRGN: per-region settings of the electromagnetic shower transport: the
// transport cuts, the medium of each region, the Rayleigh request, and the
// run counters of the electromagnetic multiple scattering.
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
  // Transport cuts: GeV as read (total energy, negative = minus a kinetic
  // energy) until the electromagnetic set-up turns them into MeV totals.
  Array<double, 1, MXXRGN> elethr{};  // e+/e-
  Array<double, 1, MXXRGN> phothr{};  // photons
  // Electromagnetic medium of each region: column 1 prompt, column 2 decay
  // radiation; 0 for black hole and vacuum.
  Array2<int, 1, MXXRGN, 1, 2> medemf{};
  int nrgemf = 0;  // regions in use, copied from the material record
};
inline Emfrgn EMFRGN;

}  // namespace zqora
