// Single elastic Coulomb scattering of electrons and positrons on the
// screened Rutherford cross section, with the spin-relativistic (Mott)
// factor and the nuclear form factor applied by rejection.
#include <cmath>

#include "emf/emfmcs.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {
namespace {

constexpr double kExp1m2g = 0.856902333773754;  // exp(1 - 2 gamma_Euler)
// Hard limit on the trials of one single scattering: the product of the
// correction factors could stay near 0 for a pathological medium.
constexpr int kMaxTrials = 1000000;
// The exact reference rate of a step pulled back before a boundary is the
// cross section at the step's mean end energy; the loss fluctuations of the
// step can end it a little lower, where the cross section is larger by a
// few 1e-4 (a large loss, rarely, by a few 1e-3). Only an excess beyond
// this slack points at a reference rate that is too low.
constexpr double kRateSlack = 1e-3;

struct Common {
  double b, sigma0, smax, xa2, sigma, alz, beta;
  bool lcorr;
};

Common common(int icproj, int m, double e, double beta2) {
  Common c{};
  const double z2 = static_cast<double>(icproj) * icproj;
  c.b = z2 * ELEINP.blcce[m] /
        ((z2 * ELEINP.blccre[m] / beta2) * std::sqrt(std::max(0.0, 1.0 - EMFSWT.ameemf / e)) + 1.0);
  c.sigma0 = c.b / beta2 / kExp1m2g;
  c.alz = MULTS.alztle[m];
  c.beta = std::sqrt(beta2);
  if (MULTS.lsrcre[m]) {
    c.lcorr = true;
    if (icproj > 0 || c.alz <= 0.0) {
      c.smax = 1.0;
    } else {
      const double nus = 0.5 / (c.beta / c.alz + 1.0);
      c.smax = nus * c.beta * c.alz * 0.5 + 1.0;
    }
  } else {
    c.smax = 1.0;
    c.lcorr = false;
  }
  c.xa2 = z2 * ELEINP.xcce[m] * ELEINP.xcce[m] * kExp1m2g / c.b / beta2 / (e * e);
  c.sigma = c.sigma0 / (c.xa2 / 4.0 + 1.0);
  return c;
}

// One angle trial from the uniform xi; returns the acceptance weight and
// tau = tan^2(theta/2).
double trial(const Common& c, int icproj, int m, double e, double beta2, double xi, double& tau) {
  tau = xi * (c.xa2 / (c.xa2 + 4.0)) / (1.0 - xi);
  const double nu2 = tau / (tau + 1.0), nu = std::sqrt(nu2);
  const double fs = c.lcorr ? (1.0 - nu2 * beta2 - (1.0 - nu) * nu * icproj * c.alz * c.beta) / c.smax : 1.0;
  const double fn = e > EMFTHR.ethnsz[m] ? formfe(m, e, beta2, nu) : 1.0;
  double w = fs * fn;
  if (w < 0.0) w = 0.0;
  if (w > 1.0) write_free(15, {" *** Emsnsc: fsrcr, fnscr", fs, fn});
  return w;
}

void turn(double tau, double& uu, double& vv, double& ww) {
  const double costh = (1.0 - tau) / (1.0 + tau), sinth = 2.0 * std::sqrt(tau) / (1.0 + tau);
  double cph, sph;
  sample_azimuth(cph, sph);
  turn_direction(costh, sinth, cph, sph, uu, vv, ww);
}

}  // namespace

void smlemf(int icproj, int medium, double eusplc, double beta2, double& sigmlr, bool lextra) {
  const Common c = common(icproj, medium, eusplc, beta2);
  if (lextra) {
    sigmlr = (1.0 + 0.005 / beta2) * 1.25 * c.smax * c.sigma0;
    if (EMFMAT.lemfla[medium]) sigmlr *= 3.0 / (beta2 + 2.0);
  } else {
    // The exact rate bounds the sampled one only with the spin-relativistic
    // bound: the acceptance factor fs is divided by smax.
    sigmlr = c.smax * c.sigma;
  }
}

void emsnsc(int icproj, int medium, double eusplc, double beta2, double sigmlr, double& uu,
            double& vv, double& ww, double& cossct, bool& loksct) {
  const Common c = common(icproj, medium, eusplc, beta2);
  double xi = zqrndm();
  const double f = sigmlr > 0.0 ? c.smax * c.sigma / sigmlr : 2.0;
  if (f > 1.0 + kRateSlack && eusplc > EMFTHR.eepmin[medium])
    write_free(15, {" *** Emsnsc: sighlp,sigmlr,eusplc", c.sigma, sigmlr, eusplc});
  cossct = 1.0;
  loksct = false;
  if (f <= xi) return;
  xi /= f;
  double tau;
  const double w = trial(c, icproj, medium, eusplc, beta2, xi, tau);
  if (!(zqrndm() < w)) return;
  turn(tau, uu, vv, ww);
  loksct = true;
  cossct = (1.0 - tau) / (1.0 + tau);
  EMFRGN.emsngl += 1.0;
}

void emsnbk(int icproj, int medium, double eusplc, double beta2, double& dtosnc, double& uu,
            double& vv, double& ww, bool loksct) {
  const Common c = common(icproj, medium, eusplc, beta2);
  double d = -std::log1p(-zqrndm()) / c.sigma;
  double xi = zqrndm();
  for (int it = 0;; ++it) {
    double tau;
    const double w = trial(c, icproj, medium, eusplc, beta2, xi, tau);
    const double xa = zqrndm();
    if (xa < w) {
      if (loksct) turn(tau, uu, vv, ww);
      break;
    }
    if (it >= kMaxTrials) {
      write_free(15, {" *** Emsnbk: no accepted trial, medium, eusplc", medium, eusplc});
      break;
    }
    // The rejected uniform, rescaled, gives the next exponential segment.
    const double xpp = w < 1.0 ? (xa - w) / (1.0 - w) : 0.0;
    d -= std::log1p(-std::min(xpp, 1.0 - 1e-16)) / c.sigma;
    xi = zqrndm();
  }
  dtosnc = d;
}

}  // namespace zqora
