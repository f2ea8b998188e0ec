// Nucleon-nucleon elastic cross section inside the nucleus: closed formulas
// at low energy, blended over 0.3-0.5 GeV into the tabulated total net of
// the inelastic part, the tabulated elastic from 0.5 GeV on. The medium
// factor it leaves in NNXINM is 1.
#include <cmath>

#include "cascade/inmedium.h"
#include "cascade/nn_formulas.h"
#include "records/nnxinm.h"
#include "records/paprop.h"
#include "runtime/fortfmt.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

// Pion production thresholds of a proton and of a neutron projectile.
constexpr double kThrProton = 0.28466140397498;
constexpr double kThrNeutron = 0.284648039999871;

// Blend above 0.3 GeV into the total sigtot, then the inelastic part off
// above the projectile's pion threshold.
double blend_and_subtract(double sigma, double e, double sigtot, bool proton, double inel_p, double inel_n) {
  if (e > 0.3) {
    const double w = (0.5 - e) / 0.2;
    sigma = w * sigma + (1.0 - w) * sigtot;
  }
  if (proton ? e > kThrProton : e > kThrNeutron) sigma -= proton ? inel_p : inel_n;
  return sigma;
}

double like_pair(int kp, double e, double pla, double beta, bool lpreqc) {
  const bool proton = kp == 1;
  if (e < 0.02) return nn_sigma_low(e) / 3.0;
  if (lpreqc) return 10.63 / (beta * beta) - 29.92 / beta + 42.9;
  if (e <= 0.04) return nn_like(beta);
  if (e >= 0.5) return proton ? shpela(1, pla) : shnela(8, pla);
  const double sigma = nn_like(beta);
  const double inel_p = proton && e > kThrProton ? sppine(e) : 0.0;
  const double inel_n = !proton && e > kThrNeutron ? snnine(e) : 0.0;
  return blend_and_subtract(sigma, e, e > 0.3 ? shptot(1, pla) : 0.0, proton, inel_p, inel_n);
}

double unlike_pair(int kp, double e, double pla, double beta, bool lpreqc) {
  const bool proton = kp == 1;
  if (e <= 0.04) return nn_sigma_low(e);
  if (lpreqc) return 34.1 / (beta * beta) - 82.2 / beta + 82.2;
  if (e >= 0.5) return proton ? shnela(1, pla) : shpela(8, pla);
  const double sigma = nn_unlike(beta);
  if (!proton && sigma < 5e-16) write_free(11, {" *** SGNNIM, BETAPR, BETASQ", sigma, beta, beta * beta});
  const double inel_p = proton && e > kThrProton ? spnine(e) : 0.0;
  const double inel_n = !proton && e > kThrNeutron ? snpine(e) : 0.0;
  return blend_and_subtract(sigma, e, e > 0.3 ? shntot(1, pla) : 0.0, proton, inel_p, inel_n);
}

}  // namespace

double sgnnim(int kp, int kt, double ekin, double pla, double /*rhopro*/, double /*rhoneu*/, bool lpreqc) {
  const bool like = (kp == 1 && kt == 1) || (kp != 1 && kt == 8);
  const double beta = pla / (ekin + PAPROP.am[kp]);
  const double sigma = like ? like_pair(kp, ekin, pla, beta, lpreqc) : unlike_pair(kp, ekin, pla, beta, lpreqc);
  NNXINM.fnnxim[kt / 8 + 1] = 1.0;
  return sigma;
}

}  // namespace zqora
