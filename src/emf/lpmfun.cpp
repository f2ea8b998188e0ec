// Suppression of bremsstrahlung and pair production in dense media: the
// Migdal functions phi, psi and xi in closed-form fits, the Migdal variable
// s by fixed-point iteration, and the factors applied to the spectra, for
// the medium mdpmf of CMPEMF.
#include <cmath>

#include "emf/emfint.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kMaxPasses = 100;

// Fixed point of s^2 = s0^2 / xi(s), to the relative tolerance tol; from
// the sixth pass on each pass writes the warning line first.
double migdal_fixed_point(double s02, double tol, const char* tag, double e, double k) {
  double q = s02, xiprev = 1.0, qold = q;
  for (int ic = 1; ic <= kMaxPasses; ++ic) {
    if (ic >= 6)
      write_free(15, {tag, ic, static_cast<float>(e), static_cast<float>(k), static_cast<float>(q),
                      static_cast<float>(qold)});
    qold = q;
    const double xinew = xslpms(q);
    q = xiprev * q / xinew;
    xiprev = xinew;
    if (std::abs(q - qold) <= tol * qold) break;
  }
  return std::sqrt(q);
}

}  // namespace

double philpm(double s) {
  if (s <= 0.01) return 6.0 * s * (1.0 - M_PI * s);
  if (s >= 2.0) return 1.0;
  return 1.0 - std::exp(-6.0 * s * (1.0 + (3.0 - M_PI) * s) + s * s * s / (0.623 + 0.796 * s + 0.658 * s * s));
}

double psilpm(double s) {
  if (s <= 0.01) return 4.0 * s;
  if (s >= 2.0) return 1.0;
  const double s2 = s * s;
  return 1.0 - std::exp(-4.0 * s - 8.0 * s2 / (1.0 + 3.936 * s + 4.97 * s2 - 0.05 * s2 * s + 7.5 * s2 * s2));
}

double xsilpm(double s) {
  if (s >= 1.0) return 1.0;
  const int m = CMPEMF.mdpmf;
  if (s <= EMFMAT.es1lpm[m]) return 2.0;
  const double y = 2.0 * std::log(s) / EMFMAT.as1lpm[m] - 1.0;
  return 1.5 - 0.25 * y * (y * y * (y * y - 1.0) - 2.0);
}

double xslpms(double q) {
  if (q >= 1.0) return 1.0;
  const int m = CMPEMF.mdpmf;
  const double s1 = EMFMAT.es1lpm[m];
  if (q <= s1 * s1) return 2.0;
  const double y = std::log(q) / EMFMAT.as1lpm[m] - 1.0;
  return 1.5 - 0.25 * y * (y * y * (y * y - 1.0) - 2.0);
}

double essbrm(double e, double k, double& gamma) {
  const int m = CMPEMF.mdpmf;
  const double u = k / e;
  double s02 = u * (EMFMAT.e0lpm[m] / e) / (1.0 - u) / 64.0;
  if (!CMPEMF.lmigd1) {
    gamma = 1.0;
  } else if (k > 0.0) {
    const double d = e * BREANG.accrit[m] / k;
    gamma = 1.0 + d * d;
    s02 *= gamma * gamma;
  } else {
    gamma = 1e30;
    s02 = 1e4;
  }
  return migdal_fixed_point(s02, 0.001, " ESSBRM:IC0,E0,AK,ESSE,ESSOLD", e, k);
}

double esspai(double e, double k) {
  const double v = e / k;
  const double s02 = (EMFMAT.e0lpm[CMPEMF.mdpmf] / k) / v / (1.0 - v) / 64.0;
  return migdal_fixed_point(s02, 0.002, " ESSPAI:IC0,EP,AK0,ESSE,ESSOLD", e, k);
}

double fcmig1(double e, double k) {
  if (!CMPEMF.lmigd1 || CMPEMF.lmigd2) return 1.0;
  if (k <= 0.0) return 0.0;
  const double d = BREANG.accrit[CMPEMF.mdpmf] * e / k;
  return 1.0 / (1.0 + d * d);
}

double fcmig2(double e, double k) {
  if (!CMPEMF.lmigd2) return 1.0;
  const double u = k / e;
  if (u <= 0.0) return CMPEMF.lmigd1 ? 0.0 : 1.0;
  double gamma;
  const double s = essbrm(e, k, gamma);
  const double phi = philpm(s), psi = psilpm(s), xi = xsilpm(s), x = EMFMAT.zinvrt[CMPEMF.mdpmf];
  const double ug = u / gamma, u1 = 1.0 - u;
  const double f = xi * (ug * ug * (3.0 * psi - (3.0 * x + 2.0) * phi) + phi * (3.0 * x + 2.0) * (1.0 + u1 * u1) / gamma) /
                   (3.0 * u * u + 4.0 * u1 + 6.0 * x * u1);
  return std::min(f, 1.0);
}

double fcmigp(double e, double k) {
  if (!CMPEMF.lmigdp) return 1.0;
  const double v = e / k;
  if (v <= 0.0) return 0.0;
  const double s = esspai(e, k);
  const double phi = philpm(s), psi = psilpm(s), xi = xsilpm(s), x = EMFMAT.zinvrt[CMPEMF.mdpmf];
  const double b = (4.0 - 6.0 * x) * v * (1.0 - v);
  return std::min(xi * (3.0 * psi - b * phi) / (3.0 - b), 1.0);
}

}  // namespace zqora
