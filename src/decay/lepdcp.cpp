// Polarised V-A leptonic decay in the parent's rest frame, the spin
// projection pol along +z: the neutrino of the lepton's flavour (product 3)
// follows 1 - pol cos(theta). Unbiased, the angle enters the acceptance;
// biased, the configuration is drawn spin-independently, turned onto the
// drawn direction, and the angle factor goes into the weight.
#include <cmath>

#include "decay/decay.h"
#include "decay/lepton_sampling.h"
#include "records/dcdrbs.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Cosine of product 3 with the z axis.
double cos_theta_n(const DecayProducts& p) {
  const double r = std::sqrt(p.px[2] * p.px[2] + p.py[2] * p.py[2] + p.pz[2] * p.pz[2]);
  return r > 0.0 ? p.pz[2] / r : 0.0;
}

// Draws until accepted; with the spin factor when `spin`.
void sample(double ama, const double* am, double pol, bool spin, DecayProducts& p) {
  const double elemax = leptonic_bound(ama, am[0]);
  const char* warning = spin ? " *** LEPDCP:ELEMAX,ELEMAT ***" : " *** LEPDCP_B:ELEMAX,ELEMAT ***";
  for (int attempt = 0;; ++attempt) {
    if (attempt == MXLPTR) zqabrt("LEPDCP", "SAMPLING LIMIT");
    p.explode(3, am, ama);
    const double factor = spin ? 16.0 * (1.0 - cos_theta_n(p) * pol) : 32.0;
    const double elemat = factor * (p.et[2] * ama) * dot4(p, 0, 1);
    if (elemat > elemax) write_free(15, {warning, elemax, elemat});
    if (zqrndm() * elemax <= elemat) return;
  }
}

}  // namespace

void lepdcp(double ama, double aml, double amb, double amn, double pol, DecayProducts& p, double& wcrrtn) {
  wcrrtn = 1.0;
  const double am[3] = {aml, amb, amn};
  if (!DCDRBS.ldcdbc) {
    sample(ama, am, pol, true, p);
    return;
  }
  sample(ama, am, pol, false, p);
  double cx, cy, cz;
  dodcdb(cx, cy, cz, wcrrtn);
  reorient_products(p, DCDRBS.kpdcdr, cx, cy, cz);
  wcrrtn *= 1.0 - cos_theta_n(p) * pol;
}

}  // namespace zqora
