// Unpolarised V-A leptonic decay in the parent's rest frame: three-body
// phase space accepted against 32 (p_parent . p_n)(p_l . p_b), the biased
// neutrino, when the decay is biased, turned onto its drawn direction.
#include <cmath>

#include "decay/decay.h"
#include "decay/lepton_sampling.h"
#include "records/dcdrbs.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

double leptonic_bound(double ama, double aml) {
  const double m2 = ama * ama, l2 = aml * aml;
  return ((m2 + l2) * (m2 + l2) / m2) * ((m2 - l2) + std::sqrt(l2 * l2 + m2 * m2 - 3.0 * l2 * m2));
}

void lepdcy(double ama, double aml, double amb, double amn, DecayProducts& p, double& wcrrtn) {
  wcrrtn = 1.0;
  const double am[3] = {aml, amb, amn};
  const double elemax = leptonic_bound(ama, aml);
  for (int attempt = 0;; ++attempt) {
    if (attempt == MXLPTR) zqabrt("LEPDCY", "SAMPLING LIMIT");
    p.explode(3, am, ama);
    const double elemat = 32.0 * (p.et[2] * ama) * dot4(p, 0, 1);
    if (elemat > elemax) write_free(15, {" *** LEPDCY:ELEMAX,ELEMAT ***", elemax, elemat});
    if (zqrndm() * elemax <= elemat) break;
  }
  if (!DCDRBS.ldcdbc) return;
  double cx, cy, cz;
  dodcdb(cx, cy, cz, wcrrtn);
  reorient_products(p, DCDRBS.kpdcdr, cx, cy, cz);
}

}  // namespace zqora
