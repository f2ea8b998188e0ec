// Random variates, directions and positions, and sampling from a Legendre
// expansion, all drawn from the one uniform generator of the run.
//
// Every routine draws its uniforms in a fixed order and no others: the order
// matters, because every draw shifts the numbers all later decisions of the
// run receive. None of them allocates.
#pragma once

#include <cmath>
#include <numbers>

#include "records/array.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

// --- Normal deviates ----------------------------------------------------------
// One standard normal deviate (two uniforms), inline: the cascade draws
// several for every collision candidate.
inline void zqnrrn(double& rgauss) {
  double r[2];
  do zqrnlp(r, 2);
  while (r[0] == 0.0);  // ln 0: draw the pair again
  rgauss = std::sqrt(-2.0 * std::log(r[0])) * std::sin(2.0 * std::numbers::pi * r[1]);
}
// Two independent standard normal deviates (two uniforms).
void zqnrr2(double& rgauss, double& rgaus2);
// The normal generator has no seeds of its own: both are set to 0.
void zqnrut(double& seed1, double& seed2);
// Initialisation of the normal generator: nothing to do.
void zqnrin(double seed1, double seed2);

// --- Gamma variates (unit scale) ----------------------------------------------
namespace variates_detail {
// -ln of the product of (1 - r) over n uniforms (n <= 10): a gamma variate of
// order n. Each factor is at least 2^-53, so the product never reaches 0.
inline double minus_log_product(int n) {
  double r[10];
  zqrnlp(r, n);
  double p = 1.0;
  for (int i = 0; i < n; ++i) p *= 1.0 - r[i];
  return 0.0 - std::log(p);  // +0 rather than -0 when every uniform was 0
}

// A gamma variate of order n + 1/2 (n <= 0 acts as 0), inline: the
// position unfolding draws one for many collision candidates, and a
// constant n unrolls the product.
inline double half_integer_gamma(int n, const char* routine) {
  if (n > 10) zqabrt(routine, "INVALID N");
  // A point uniform in the quarter disc gives a gamma variate of order 1/2;
  // S = 0 (both uniforms 0) is rejected like S > 1.
  double r[2];
  double s;
  do {
    zqrnlp(r, 2);
    s = r[0] * r[0] + r[1] * r[1];
  } while (s > 1.0 || s == 0.0);
  double tau = -r[0] * r[0] * std::log(s) / s;
  if (n > 0) tau += minus_log_product(n);
  return tau;
}
}  // namespace variates_detail

// Square root of a gamma variate of order n, 1 <= n <= 10 (n uniforms).
double zqrngd(int n);
// Gamma variate of order n + 1, 0 <= n <= 9 (n + 1 uniforms).
double zqrnxn(int n);
// Square root of a gamma variate of order n + 1/2, n <= 10 (n <= 0 acts as 0).
inline double zqrnge(int n) { return std::sqrt(variates_detail::half_integer_gamma(n, "ZQRNGE")); }
// Gamma variate of order n + 1/2, n <= 10 (n <= 0 acts as 0).
double zqrnxe(int n);

// Student t variate with n degrees of freedom, 1 <= n <= 21.
double smstud(int n);

// --- Poisson variates ------------------------------------------------------------
// Exact inversion for means up to 8, a corrected normal approximation above;
// 0 without drawing for means below 1e-30.
int ipoids(double avenum);
// Inversion at any mean; 20001 when the cumulative sum never exceeds the uniform.
int kpoids(double avenum);
// Inversion of a Poisson distribution of mean a for the uniform u with the
// terms scaled by e^a: the smallest n with 1 + a + ... + a^n/n! >= u e^a
// (at most 100000). Draws nothing; e^a overflows above a = 709.
int poisson_exp_inversion(double a, double u);

// Normal deviate truncated to [-|redsig|, |redsig|]; redsig becomes |redsig|.
void norred(double& rgauss, double& redsig);

// sin^2(theta/2) of screened Rutherford scattering with screening parameter
// chscsq >= 0: density proportional to 1/(x + chscsq/4)^2 on [0, 1].
double s2scrh(double chscsq);

// Cornish-Fisher quantile for the standard normal quantile xsixsi, with the
// normalised cumulants gamma1..gamma4 in elleix[3]..elleix[6], summed to
// order ilvl (1..4). Draws nothing.
double xsitox(double xsixsi, const Array<double, 1, 6>& elleix, int ilvl);

// --- Directions ----------------------------------------------------------------------
// Sine and cosine of an azimuth uniform on [0, 2 pi), without trigonometry.
void sfecfe(double& sfe, double& cfe);
// A second name for sfecfe.
void cosi(double& sfe, double& cfe);
// Isotropic unit vector.
void raco(double& txx, double& tyy, double& tzz);
// Cosine uniform on [-1, 1) and its non-negative sine.
void udplth(double& costhe, double& sinthe);
// Point uniform on the unit sphere, and an inward direction distributed by
// the cosine law about the inward normal (an isotropic flux entering it).
void sflood(double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz);
// Cosine and sine of an azimuth drawn uniformly by rejection from the unit
// disc (two uniforms a try); inline, every scattered charged step and every
// collision of the cascade draws one.
inline void sample_azimuth(double& cosph, double& sinph) {
  double r1, r2, rr;
  do {
    r1 = 2.0 * zqrndm() - 1.0;
    r2 = 2.0 * zqrndm() - 1.0;
    rr = r1 * r1 + r2 * r2;
  } while (rr > 1.0 || rr <= 0.0);
  cosph = (r1 * r1 - r2 * r2) / rr;
  sinph = 2.0 * r1 * r2 / rr;
}

// --- Positions in shells centred on the origin ---------------------------------------
// Uniform point between an inner and an outer box (full widths along x, y,
// z). The set-up is redone only at the first call or when lnwxyz is true.
void rncrvl(double& xxx, double& yyy, double& zzz, double dxvlmn, double dxvlmx, double dyvlmn, double dyvlmx,
            double dzvlmn, double dzvlmx, bool lnwxyz);
// Uniform point between an inner and an outer cylinder about the z axis
// (radii, full heights). Set-up at the first call or when lnewrz is true.
void rncyvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax, double dzvlmn, double dzvlmx,
            bool lnewrz);
// Uniform point in the spherical shell rvlmin <= r <= rvlmax.
void rnspvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax);

// --- Legendre expansions ----------------------------------------------------------------
// A cosine mu from f(mu) = a[0] + a[1] P1(mu) + a[2] P2(mu); a has 3 entries.
// In the quadratic case a[] is rescaled in place so that a[0] = 0.5.
double cosleg(double* a);
// A cosine mu from f(mu) = sum of a[k] Pk(mu), k = 0..l. For an effective
// order of 2 or more a[] is rescaled in place so that a[0] = 0.5.
double cslgnd(int l, double* a);

// Test-only: forget the set-ups of the volume samplers (as at load).
void reset_volume_samplers();

}  // namespace zqora
