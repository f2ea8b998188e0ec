// Fission in competition with evaporation: the liquid-drop barrier with
// its shell correction and the hump difference of the actinides, the
// transmission through the double-humped barrier, and the fission
// probability from the Gamma_n/Gamma_f systematics of the actinides or,
// up to Z = 87, from the neutron and saddle-point level densities.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/evaprd.h"
#include "records/higfis.h"
#include "records/isotop.h"
#include "runtime/abort.h"

namespace zqora {

// The mass, shell and pairing tables cover A <= 330, Z <= 130, 1 <= N <= 200.
bool fission_tables_cover(int ia, int iz, int in) {
  return ia >= 1 && ia <= MXNUCA && iz >= 1 && iz <= 130 && in >= 1 && in <= 200;
}

namespace {

// Hump difference c0 + c1 A for Z = 88..100.
constexpr double kHumpC0[13] = {0.38, 0.85, 0.927, 0.35, 0.713, -29.008, 0.606, 0.598, 10.132, 0.2, 0, 0, 0};
constexpr double kHumpC1[13] = {0, 0, 0, 0, 0, 0.125, 0, 0, -0.03677, 0, 0, 0, 0};

// log10(Gamma_n / Gamma_f) = s (A - A0) for Z = 88..106.
constexpr double kSysA0[19] = {217.5, 221.6, 225.0, 230.1, 234.4, 238.63, 241.7, 243.04, 245.2, 246.84,
                               250.18, 254.0, 257.8, 261.3, 264.8, 268.3, 271.8, 275.3, 278.8};
constexpr double kSysS[19] = {0.299, 0.154, 0.175, 0.165, 0.165, 0.165, 0.1226, 0.16597, 0.17589, 0.18018,
                              0.19568, 0.16313, 0.17123, 0.17, 0.17, 0.17, 0.17, 0.17, 0.17};

constexpr double kNone = 1e-30;  // a table entry below this holds no value

bool holds(double v) { return std::fabs(v) > kNone; }

// Shell correction of the ground state: the mass table's, else the shell
// and pairing terms by Z and N.
double shell_term(int ia, int iz, int in) {
  const Isotop& t = ISOTOP;
  const int s = iz - t.inwaps[ia] + 1;
  if (s >= 1 && s <= MXNUCZ && holds(t.shllmn(ia, s))) {
    double d = t.shllmn(ia, s);
    if (holds(t.waps(ia, s)) && holds(t.tfexms(ia, s))) d += t.waps(ia, s) - t.tfexms(ia, s);
    return d;
  }
  const Cmshpr& c = CMSHPR;
  return c.cmpspp[iz] + c.cmppae[iz] + c.cmnspp[in] + c.cmnpae[in];
}

// The liquid-drop shape factor f(xi) and the damping g of the atan term.
void drop_shape(double xi, double& f, double& g) {
  g = 1.0;
  if (xi < 34.15) f = 0.595553 - 0.124136 * (xi - 34.15);
  else if (xi <= 48.5428) f = 0.000199749 * std::pow(48.5428 - xi, 3);
  else f = 0.0, g = std::exp(-0.125 * (xi - 48.5428) * (xi - 48.5428));
}

double hbar_omega_b(int jz, int jn) {
  const int odd = jz % 2 + jn % 2;
  return odd == 2 ? 0.55 : odd == 1 ? 0.42 : 0.7;
}

// Transmission of one parabolic hump; far below it the exponential would
// overflow, and the transmission is 0 there.
double hill(double barrier, double u, double hw) {
  const double t = 2.0 * std::numbers::pi * (barrier - u) / hw;
  return t > 700.0 ? 0.0 : 1.0 / (1.0 + std::exp(t));
}

void check_tables(const char* routine, int ia, int iz, int in) {
  if (!fission_tables_cover(ia, iz, in)) zqabrt(routine, "NUCLEUS OUT OF TABLES");
}

// Gamma_n / Gamma_f from the level densities (Z <= 87), or a negative
// value when fission has no width (at the top of the barrier).
double width_ratio(double an, double af, double sn, double sf, double c) {
  const double a1 = 0.5 / an, a2 = 0.125 / (an * an);
  if (sn <= 10.0) {
    const double e = std::exp(sn);
    const double d0 = (1.0 + (sn - 1.0) * e) * a1;
    const double d1 = (sn * sn + e * ((2.0 * sn - 6.0) * sn + 6.0) - 6.0) * a2;
    const double f = (1.0 + std::exp(sf) * (sf - 1.0)) / af;
    if (f <= 0.0) return -1.0;
    return 0.3518099 * (1.66 * d0 + c * (1.93 * d1 + c * (0.76 * d1 - 0.05 * d0))) / f;
  }
  const double d0 = (sn - 1.0) * a1;
  const double d1 = ((2.0 * sn - 6.0) * sn + 6.0) * a2;
  const double k = 0.3518099 * (1.66 * d0 + c * (1.93 * d1 + c * (0.76 * d1 - 0.05 * d0)));
  const double den = std::exp(-sf) + sf - 1.0;
  if (den <= 0.0) return -1.0;
  const double e = sn - sf <= -150.0 ? 0.0 : std::exp(sn - sf);
  return k * e * af / den;
}

double excess(int ia, int iz, bool lncmss) {
  int izz0 = 0;
  return exmsaz(ia, iz, lncmss, izz0);
}

// Fission probability of a nucleus up to Z = 87 from the level densities.
double light_probability(int ia, int iz, double u, bool lncmss, const LevelDensityMode& ilvflg) {
  const Cmshpr& c = CMSHPR;
  const int in = ia - iz;
  check_tables("FPROB", ia, iz, in - 1);
  const double sn = excess(ia - 1, iz, lncmss) + EVAPRD.exmsev[1] - excess(ia, iz, lncmss);
  const double se = sn - c.cmpspp[iz] - c.cmnspp[in - 1] - (c.cmppae[iz] + c.cmnpae[in - 1]) * (iz % 2 + in % 2);
  Higfis& h = HIGFIS;
  h.ebfiss = fssbrr(iz, ia, se, h.dbfiss, lncmss);
  const double b = h.ebfiss;
  if (b > u) return 0.0;
  // Without a neutron width fission is the only open channel of the two.
  if (u < se) return 1.0;
  double gmx = 0.0, gmn = 0.0;
  const double an = geta(u - sn, iz, in - 1, ilvflg, 0, gmx, gmn);
  const double x = double(iz) * iz / ia;
  const double v = std::min(x - 32.3, 0.0), w = std::min(x - 30.7, 0.0);
  const double af0 = 1.08 * an * std::sqrt((1.0 + 0.021 * v * v) / (1.0 + 0.01981132075471698 * w * w));
  double af = h.lfprdc ? an + (af0 - an) * std::exp(-0.00085 * (u - b)) : af0;
  if (iz <= 49) af += (iz - 55) * (af - an) / 5.0;
  const double sig_n = 2.0 * std::sqrt(an * (u - se)), sig_f = 2.0 * std::sqrt(af * (u - b));
  const double ratio = width_ratio(an, af, sig_n, sig_f, EVAPIX.a21o3[ia]);
  return ratio < 0.0 ? 0.0 : 1.0 / (1.0 + ratio);
}

}  // namespace

double fssbrr(double z, double a, double, double& db, bool) {
  const double x = z * z / a;
  const int m = EVAFLG.ifssbr % 100;
  if (m <= 0) zqabrt("FSSBRR", "OLD FISSION BARRIER NO LONGER IMPLEMENTED");
  const int ia = static_cast<int>(std::lround(a)), iz = static_cast<int>(std::lround(z)), in = ia - iz;
  check_tables("FSSBRR", ia, iz, in);
  const double kappa = 1.9 + (iz - 80) / 75.0;
  const double asym = double(ia - 2 * iz) / ia;
  const double w = 1.0 - kappa * asym * asym;
  const double r = EVAPIX.a21o3[ia];
  const double surface = r * r * w;
  const double xi = x / w;
  double f = 0.0, g = 1.0;
  drop_shape(xi, f, g);
  const double barrier = f * surface - shell_term(ia, iz, in) + g * std::atan((xi - 40.3) / 0.9) / (std::numbers::pi / 2);
  db = m >= 2 && iz >= 88 && iz <= 100 ? std::fabs(kHumpC0[iz - 88] + kHumpC1[iz - 88] * ia) : 0.0;
  return barrier;
}

double fsbrtr(int ja, int jz, double ebfiss, double dbfiss, double u) {
  if (EVAFLG.ifssbr % 10000 / 100 <= 0) return 1.0;
  const double hw_b = hbar_omega_b(jz, ja - jz), hw_a = 0.7 * hw_b;
  const double tb = hill(ebfiss, u, hw_b);
  const double ta = std::fabs(dbfiss) < 1e-30 ? 1.0 : hill(ebfiss - dbfiss, u, hw_a);
  const double p = ta * tb;
  return p < 2.5e-31 ? 0.0 : p / (ta + tb - p);
}

double fprob(double z, double a, double u, bool lncmss, const LevelDensityMode& ilvflg) {
  const int ia = static_cast<int>(std::lround(a)), iz = static_cast<int>(std::lround(z));
  if (iz > 87) {
    if (iz > 106 || u < 6.0) return 0.0;
    const int k = iz - 88;
    return 1.0 / (1.0 + std::pow(10.0, kSysS[k] * (ia - kSysA0[k])));
  }
  return light_probability(ia, iz, u, lncmss, ilvflg);
}

}  // namespace zqora
