// The density finders: residuals whose zero fixes one symmetrised Fermi
// profile (gamma = c/a or the radius c). Each leaves the trial shape in
// NCDNVP, so that one more call at the root leaves the solution there.
#include <cmath>

#include "cascade/density.h"
#include "records/ncdnvp.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;
constexpr double kRange = 69.07755278982137;

// Diffuseness of the shape with radius c and mean-square radius msr.
double diffuseness(double c, double msr) { return std::sqrt((5.0 * msr - 3.0 * c * c) / 7.0) / kPi; }

// Point shape of definition k from gamma at unit central density (the
// gamma finders' first estimate); returns a.
double shape_from_gamma(int i, int k, double gamma) {
  Ncdnvp& n = NCDNVP;
  double ch, sh;
  guarded_cosh_sinh(gamma, ch, sh);
  const double c = sf_radius_from_sharp(n.rreqsf(i, k), gamma), a = c / gamma;
  n.rhapsf(i, k) = a;
  n.rhcpsf(i, k) = c;
  n.rhcesf(i, k) = 1.0;
  n.rh0psf(i, k) = (ch + 1.0) / sh;
  return a;
}

// b^2 of definition k (set in jrhodn by the caller) at unit central
// density: 2 I - C^2, I the first moment of rho/rho(0).
double surface_width_sq(int i, int k) {
  const Ncdnvp& n = NCDNVP;
  const double a = n.rhapsf(i, k), gamma = n.rhcpsf(i, k) / a;
  double ch, sh;
  guarded_cosh_sinh(gamma, ch, sh);
  const double cc = a * std::log((sh + ch + 1.0) / (ch + 1.0 - sh)) * n.rh0psf(i, k);
  const MomentDensity moment_density;
  const double moment = 1e-5 * dgausf_of(moment_density, 0.0, kRange * a, 1e-10);
  return 2.0 * moment - cc * cc;
}

// The nucleons of (i, d) in units of 4 pi/3.
double volume(int i, int d) {
  const Ncdnvp& n = NCDNVP;
  const double c = n.rhcpsf(i, d), a = n.rhapsf(i, d), x = kPi * a / c;
  return (1.0 + x * x) * c * c * c * n.rh0psf(i, d);
}

}  // namespace

double fincac(double gamma) {
  Ncdnvp& n = NCDNVP;
  const int i = n.jnrhvp, k = n.jrhodn, f = n.jrhofl;
  const double a = shape_from_gamma(i, k, gamma);
  n.rrmssf(i, k) = sf_msr(n.rhcpsf(i, k), a);
  n.rrmssf(i, f) = STRHCM.rmsaux * STRHCM.rmsaux + n.rrmssf(i, k);
  const FoldedDensity folded;
  n.rhcesf(i, f) = 1e-5 * dgausf_of(folded, 0.0, kRange * a, 1e-13);
  n.rreqsf(i, f) = std::cbrt(n.rhcesf(i, k) / n.rhcesf(i, f)) * n.rreqsf(i, k);
  n.jrhodn = f;
  n.jrhofl = k;
  double cf = 0.0, resid = 0.0;
  dzero2(0.1 * a, 0.99 * std::sqrt(5.0 / 3.0 * n.rrmssf(i, f)), cf, resid, 1e-12, 10000, finfpn);
  n.jrhodn = k;
  n.jrhofl = f;
  const double af = diffuseness(cf, n.rrmssf(i, f));
  double ch, sh;
  guarded_cosh_sinh(cf / af, ch, sh);
  n.rhcesf(i, f) = 1.0;
  n.rh0psf(i, f) = (ch + 1.0) / sh;
  n.rhcpsf(i, f) = cf;
  n.rhapsf(i, f) = af;
  n.jrhodn = f;
  const double bsq = surface_width_sq(i, f);
  n.jrhodn = k;
  return bsq - STRHCM.blcrho * STRHCM.blcrho;
}

double fincoa(double gamma) {
  const Ncdnvp& n = NCDNVP;
  shape_from_gamma(n.jnrhvp, n.jrhodn, gamma);
  return surface_width_sq(n.jnrhvp, n.jrhodn) - STRHCM.blcrho * STRHCM.blcrho;
}

double finfpn(double c) {
  Ncdnvp& n = NCDNVP;
  const int i = n.jnrhvp, k = n.jrhodn, f = n.jrhofl;
  n.rhcpsf(i, k) = c;
  const double a = diffuseness(c, n.rrmssf(i, k));
  n.rhapsf(i, k) = a;
  double ch, sh;
  guarded_cosh_sinh(c / a, ch, sh);
  n.rh0psf(i, k) = (ch + 1.0) * n.rhcesf(i, k) / sh;
  return volume(i, k) - volume(i, f);
}

double finupn(double c) {
  Ncdnvp& n = NCDNVP;
  const int i = n.jnrhvp, k = n.jrhodn, f = n.jrhofl;
  n.rhcpsf(i, k) = c;
  const double a = diffuseness(c, n.rrmssf(i, k));
  n.rhapsf(i, k) = a;
  const double gamma = c / a, pg = kPi2 / (gamma * gamma) + 1.0;
  double ch, sh;
  guarded_cosh_sinh(gamma, ch, sh);
  n.rreqsf(i, k) = c * std::cbrt((ch + 1.0) / sh * pg);
  const double ratio = n.rreqsf(i, f) / c;
  n.rh0psf(i, k) = ratio * ratio * ratio * n.rhcesf(i, f) / pg;
  n.rhcesf(i, k) = sh * n.rh0psf(i, k) / (ch + 1.0);
  const FoldedDensity folded;
  return n.rhcesf(i, f) - 1e-5 * dgausf_of(folded, 0.0, kRange * a, 1e-12);
}

}  // namespace zqora
