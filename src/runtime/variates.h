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
// Square root of a gamma variate of order n, 1 <= n <= 10 (n uniforms).
double zqrngd(int n);
// Gamma variate of order n + 1, 0 <= n <= 9 (n + 1 uniforms).
double zqrnxn(int n);
// Square root of a gamma variate of order n + 1/2, n <= 10 (n <= 0 acts as 0).
double zqrnge(int n);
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
