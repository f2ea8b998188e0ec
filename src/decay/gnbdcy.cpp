// Phase-space decay of a moving particle: N-body phase space in the rest
// frame, optionally weighted by the form factor of a Dalitz decay, and the
// products boosted into the laboratory.
#include "decay/decay.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kMassless = 1e-30;

// Squared invariant mass of the massive products over the parent's mass
// squared (rest-frame energies in e, momenta in x, y, z).
double massive_pair_fraction(double umo, int n, const double* am, const double* e, const double* x,
                             const double* y, const double* z) {
  double es = 0.0, xs = 0.0, ys = 0.0, zs = 0.0;
  for (int j = 0; j < n; ++j) {
    if (am[j] <= kMassless) continue;
    es += e[j];
    xs += x[j];
    ys += y[j];
    zs += z[j];
  }
  return (es * es - (xs * xs + ys * ys + zs * zs)) / (umo * umo);
}

}  // namespace

void gnbdcy(double umo, double, double ekin, double txx, double tyy, double tzz, int npdcy, const double* amdcy,
            double* ekdcy, double* ptdcy, double* cxdcy, double* cydcy, double* czdcy, bool ldaltz) {
  const DecayMotion mo = decay_motion(ekin, umo, txx, tyy, tzz);
  for (;;) {
    explod(npdcy, amdcy, umo, ekdcy, cxdcy, cydcy, czdcy);
    if (!ldaltz) break;
    const double x = massive_pair_fraction(umo, npdcy, amdcy, ekdcy, cxdcy, cydcy, czdcy);
    if (zqrndm() < (1.0 + 0.032 * x) / 1.032) break;
  }
  for (int j = 0; j < npdcy; ++j) {
    to_laboratory(mo, ekdcy[j], cxdcy[j], cydcy[j], czdcy[j], amdcy[j], ekdcy[j], ptdcy[j], cxdcy[j], cydcy[j],
                  czdcy[j]);
    if (amdcy[j] <= kMassless) ptdcy[j] = ekdcy[j];
  }
}

}  // namespace zqora
