// Hadron-nucleon elastic scattering at high energy: the ratio of the real
// to the imaginary part of the forward amplitude, from the local energy
// dependence of the total cross section, and the diffraction slope from the
// optical theorem, corrected for the curvature of the peak.
#include <algorithm>
#include <cmath>

#include "records/corinc.h"
#include "records/difsct.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kRatio = 1.07;  // ratio of neighbouring energies of the fit

}  // namespace

double rhoapx(int kp, int kt, double pla, double umo, double sigthn) {
  (void)pla;
  if (kt != 1 && kt != 8) zqstop(" STOP:RHOAPX-UNKNOWN-TARGET", 1);
  const double m = PART.am[kp], bigm = PART.am[kt];
  const int ij = PART.kptoip[kp];
  const int b = PART.iibar[kp];
  double pmin = 4.0 - 0.4 * std::abs(b) + (b < 0 ? 2.0 : 0.0);
  auto q = [&](double w) {
    const double x = w * w - m * m - bigm * bigm;
    return x * x;
  };
  double qmin = 4 * bigm * bigm * (m * m + pmin * pmin);
  const double q0 = q(umo / kRatio), qc = q(umo), q1 = q(umo * kRatio);
  if (q1 > qmin && q0 < 1.5 * qmin) {
    if (q0 >= qmin) {
      qmin = q(std::sqrt(bigm * bigm + m * m + std::sqrt(qmin)) * kRatio * kRatio);
    } else {
      const double w = (q1 - qmin) / (q1 - q0);
      qmin = w * q1 + (1 - w) * qmin;
    }
    pmin = std::sqrt(qmin / (4 * bigm * bigm) - m * m);
  }
  // Three centre-of-mass energies in the ratio 1.07 and their totals.
  double w[3], sig[3];
  int given = -1;
  if (q0 >= qmin) {
    w[0] = umo / kRatio, w[1] = umo, w[2] = umo * kRatio;
    given = 1;
  } else if (qc >= qmin) {
    w[0] = umo, w[1] = umo * kRatio, w[2] = umo * kRatio * kRatio;
    given = 0;
  } else {
    w[0] = std::sqrt(m * m + bigm * bigm + 2 * bigm * std::sqrt(m * m + pmin * pmin));
    w[1] = kRatio * w[0], w[2] = kRatio * w[1];
  }
  for (int i = 0; i < 3; ++i) {
    if (i == given) {
      sig[i] = sigthn;
      continue;
    }
    const double e = (w[i] * w[i] - m * m - bigm * bigm) / (2 * bigm);
    const double p = std::sqrt(e * e - m * m);
    sig[i] = kt == 1 ? shptot(ij, p) : shntot(ij, p);
  }
  const double bb = w[1] * (sig[0] + sig[2] - 2 * sig[1]) * 218.36734693877548;
  const double cc = (sig[1] - sig[0] + 0.07 * bb / w[1]) / 0.13531729694762973;
  return (1.5707963267948966 * cc - bb / umo) / sigthn;
}

void bslcrv(int kproj, int ktarg, double pproj, double& bslohn, double& curvhn, double& rhofhn) {
  if (ktarg != 1 && ktarg != 8) zqstop(" STOP:BSLCRV-UNKNOWN-TARGET", 1);
  const double m = PART.am[kproj], bigm = PART.am[ktarg];
  const double e = std::sqrt(m * m + pproj * pproj);
  const double s = 2 * bigm * e + m * m + bigm * bigm;
  const bool proton = ktarg == 1;
  double sin, st, rho = 0.0;
  if (kproj == 30) {
    sin = proton ? CORINC.sivmdp : CORINC.sivmdn;
    st = proton ? CORINC.stvmdp : CORINC.stvmdn;
  } else {
    sin = proton ? shpine(kproj, pproj) : shnine(kproj, pproj);
    st = proton ? shptot(kproj, pproj) : shntot(kproj, pproj);
    rho = rhoapx(kproj, ktarg, pproj, std::sqrt(s), st);
  }
  const double sel = st - sin;
  const double b0 = st * st * (1 + rho * rho) / (sel * 19.57235639143533);
  double b = b0;
  const double c = DIFSCT.crvesc;
  if (c > 5e-16) {
    const double g = c / (b0 * b0);
    Array<double, 1, 3> x{};
    double x0 = 1.0;
    int nrad = 0;
    // The sampled peak exp(-b t)(1 + c t^2/2)^2 is wider than exp(-b0 t),
    // so the optical-theorem forward value b0 (the peak's height over the
    // elastic cross section) needs a steeper exponential: the root x of the
    // cubic is b0/b to the order of the correction. radcub takes the
    // coefficients from the cubic term down.
    radcub(-2 * g * (1 + g), 0.0, -1.0, 1.0, x, x0, nrad);
    b = b0 / x[1];
  }
  bslohn = b;
  curvhn = c;
  rhofhn = std::clamp(rho, -0.8, 0.8);
}

}  // namespace zqora
