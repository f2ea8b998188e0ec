// Suppression of bremsstrahlung and pair production in dense media: the
// Migdal functions phi, psi and xi in closed-form fits, the Migdal variable
// s by fixed-point iteration, and the factors applied to the spectra, for
// the medium mdpmf of CMPEMF.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "emf/emfint.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kMaxPasses = 100;

long g_warning_lines = 0;  // warning lines the fixed point has written

// Fixed point of s^2 = s0^2 / xi(s), to the relative tolerance tol; from
// the sixth pass on each pass writes the warning line first.
double migdal_fixed_point(double s02, double tol, const char* tag, double e, double k) {
  double q = s02, xiprev = 1.0, qold = q;
  for (int ic = 1; ic <= kMaxPasses; ++ic) {
    if (ic >= 6) {
      ++g_warning_lines;
      write_free(15, {tag, ic, static_cast<float>(e), static_cast<float>(k), static_cast<float>(q),
                      static_cast<float>(qold)});
    }
    qold = q;
    const double xinew = xslpms(q);
    q = xiprev * q / xinew;
    xiprev = xinew;
    if (std::abs(q - qold) <= tol * qold) break;
  }
  return std::sqrt(q);
}

// The quantities of fcmig2 that depend on the medium and the energy alone,
// kept for the energy in hand: the spectra are evaluated at hundreds of
// photon energies for each electron energy.
struct EnergyTerms {
  std::uint64_t e = 0, e0 = 0, acc = 0, x = 0;
  int m = -1;
  double e0_over_e = 0.0, e_accrit = 0.0;
  double x3p2 = 0.0, x6 = 0.0, three_less_x3p2 = 0.0;  // 3x + 2, 6x, 3 - (3x + 2)
};
EnergyTerms g_terms;

const EnergyTerms& energy_terms(double e) {
  const int m = CMPEMF.mdpmf;
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const double e0 = EMFMAT.e0lpm[m], acc = BREANG.accrit[m], x = EMFMAT.zinvrt[m];
  EnergyTerms& t = g_terms;
  if (t.m == m && t.e == bits(e) && t.e0 == bits(e0) && t.acc == bits(acc) && t.x == bits(x)) return t;
  t = {bits(e), bits(e0), bits(acc), bits(x), m, e0 / e, e * acc, 3.0 * x + 2.0, 6.0 * x, 0.0};
  t.three_less_x3p2 = 3.0 - t.x3p2;
  return t;
}

}  // namespace

long migdal_warning_lines() { return g_warning_lines; }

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

double fcmig(double e, double k) {
  const Cmpemf& c = CMPEMF;
  const double u = k / e;
  if (!c.lmigd1 || !c.lmigd2 || !(k > 0.0) || !(u > 0.0)) return fcmig1(e, k) * fcmig2(e, k);
  // fcmig1 is 1 here; fcmig2 as essbrm and the fixed point compute it.
  const EnergyTerms& t = energy_terms(e);
  const double d = t.e_accrit / k;
  const double gamma = 1.0 + d * d;
  const double s02 = u * t.e0_over_e / (1.0 - u) / 64.0 * (gamma * gamma);
  const double s = std::sqrt(s02);
  // From s = 2 on phi, psi and xi are 1 and the fixed point stops at once
  // on s0^2; below it, or off the finite numbers, the general forms.
  if (!(s >= 2.0) || !std::isfinite(s02)) return fcmig2(e, k);
  const double ug = u / gamma, u1 = 1.0 - u;
  const double f =
      (ug * ug * t.three_less_x3p2 + t.x3p2 * (1.0 + u1 * u1) / gamma) / (3.0 * u * u + 4.0 * u1 + t.x6 * u1);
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
