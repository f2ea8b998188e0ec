// Photoabsorption cross sections of nuclei and nucleons: the giant dipole
// resonance (Lorentzian sets, systematics or the nucleus's own table), the
// quasi-deuteron absorption, the Delta region, the high-energy part with
// shadowing, the free nucleons, the threshold factor and the nucleus cross
// section for a virtual photon.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmphnu.h"
#include "records/isotop.h"
#include "records/phnccm.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "xsection/photonuclear.h"
#include "xsection/photonuclear_tables.h"

namespace zqora {

namespace {

using phtables::Lorentzian;
using phtables::LorentzianSet;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmuNuclear = 931.2389069362119;  // MeV
constexpr double kNeutronMass = 939.56563;         // MeV
constexpr double kDeuteronBinding = 2.2259;        // MeV
constexpr double kTableTop = 200000.0;             // MeV, last energy of the high-energy tables

// Deuteron photodisintegration: its first term, and the whole.
double sigma_d1(double e) { return e > kDeuteronBinding ? 62.4 * std::pow(e - kDeuteronBinding, 1.5) / (e * e * e) : 0.0; }
// Adds to the first term a Gaussian centred at 250 MeV that gives 0.053 mb at its peak. quadeu
// builds on sigma_d1 alone; hydrogen_parts takes this sum.
double sigma_d(double e) {
  const double g = (e - 250.0) / 81.37044;
  return sigma_d1(e) + 0.053 * std::exp(-0.5 * g * g);
}

// s0 is reached at e = e0, and the value falls to s0 / 2 where |e² - e0²| = e·g, so g acts as the
// full width.
double lorentzian(double e, double e0, double s0, double g) {
  const double d = e * e - e0 * e0;
  return s0 / (1.0 + d * d / (e * e * g * g));
}

// The Lorentzian set of element z (a = 0) or of nucleus (a, z), or null.
const LorentzianSet* find_set(int z, int a) {
  for (int k = 0; k < phtables::n_lorentzian_sets; ++k) {
    const LorentzianSet& s = phtables::lorentzian_sets[k];
    if (s.z == z && s.a == a) return &s;
  }
  return nullptr;
}

// The sum of a set at e; with `record` its first two members go to GDRDCM.
double set_value(const LorentzianSet& s, double e, bool record = true) {
  // The sum runs over every member, but GDRDCM has slots for two only. Unused slots are zeroed so
  // that values of an earlier nucleus do not linger, and igdrmt becomes minus the member count to
  // tell a set from the systematics (0) and from a table (positive).
  Gdrdcm& g = GDRDCM;
  double v = 0.0;
  for (int m = 0; m < s.n; ++m) {
    const Lorentzian& l = phtables::lorentzians[s.first + m];
    v += lorentzian(e, l.energy, l.sigma, l.width);
  }
  if (!record) return v;
  for (int m = 1; m <= 2; ++m) {
    const bool has = m <= s.n;
    const Lorentzian* l = has ? &phtables::lorentzians[s.first + m - 1] : nullptr;
    g.fgdrpk[m] = has ? l->energy : 0.0;
    g.fgdrgm[m] = has ? l->width : 0.0;
    g.fgdrxp[m] = has ? l->sigma : 0.0;
  }
  g.igdrmt = -s.n;
  return v;
}

// The systematics of (A, Z) at e; with `record` its parameters go to GDRDCM.
double systematics(double e, int ia, int iz, bool record = true) {
  const double a = ia, n = ia - iz;
  // Peak energy falls with A: for A = 208 it is 5.27 + 8.46 = 13.7 MeV.
  const double e0 = 31.2 / std::cbrt(a) + 20.6 / std::pow(a, 1.0 / 6.0);
  const double l = std::log10(0.04 * a);
  const double s = 2.0 / kPi * 60.0 * n * iz / a * (1.0 - std::pow(0.5, 0.1 * a)) * (1.544117 - std::exp(-l * l));
  const double s0 = (1.0 + 2.8 * std::exp(-0.693 * n / 6.5)) *
                    std::exp(std::log(492.0) * (1.0 - std::exp(-0.030701135 * n)) * std::exp(-0.007716352 * n) /
                             (0.92 * std::exp(-0.693 * n / 100.0)));
  // The area under this Lorentzian is pi/2 · s0 · g. Since s already carries the factor 2/pi,
  // dividing by the peak value s0 gives the width that reproduces the wanted area.
  const double g = s / s0;
  if (!record) return lorentzian(e, e0, s0, g);
  Gdrdcm& d = GDRDCM;
  d.fgdrpk[1] = e0;
  d.fgdrgm[1] = g;
  d.fgdrxp[1] = s0;
  d.igdrmt = 0;
  return lorentzian(e, e0, s0, g);
}

// The nucleus's own set, else its systematics.
double own_set_or_systematics(double e, int ia, int iz, bool record = true) {
  // Mind the argument order: find_set takes Z before A, the routines around it take A before Z.
  const LorentzianSet* s = find_set(iz, ia);
  return s ? set_value(*s, e, record) : systematics(e, ia, iz, record);
}

// Natural isotopes of element z: first and last index (none when first > last).
void natural_isotopes(int z, int& first, int& last) {
  first = 1;
  last = 0;
  if (z < 1 || z > 100) return;
  first = ISOTOP.isondx(1, z);
  last = ISOTOP.isondx(2, z);
  if (first < 1) last = 0;
}

// Abundance-weighted sum of f(A') over the natural isotopes of z.
template <class F>
double over_isotopes(int z, F f) {
  // The sum is not divided by the total abundance, and an element without natural isotopes yields
  // 0.
  int k0 = 0, k1 = 0;
  natural_isotopes(z, k0, k1);
  double v = 0.0;
  for (int k = k0; k <= k1; ++k) v += ISOTOP.abuiso[k] * f(ISOTOP.isomnm[k]);
  return v;
}

// Index of nucleus (A, Z): a natural isotope 1..304, a long-lived one
// 305..350, or 0.
int nucleus_index(int ia, int iz) {
  // Natural isotopes are searched first; long-lived ones are shifted by MXNATI, so one number
  // serves as index into the GDRDCM arrays and is_natural can tell the two groups apart by range.
  if (iz < 1 || iz > 100) return 0;
  int k0 = 0, k1 = 0;
  natural_isotopes(iz, k0, k1);
  for (int k = k0; k <= k1; ++k)
    if (ISOTOP.isomnm[k] == ia) return k;
  const Isotop& t = ISOTOP;
  if (t.isqndx(1, iz) >= 1)
    for (int k = t.isqndx(1, iz); k <= t.isqndx(2, iz); ++k)
      if (t.isqmnm[k] == ia) return MXNATI + k;
  return 0;
}

bool is_natural(int k) { return k >= 1 && k <= MXNATI; }

// The nucleus's own tabulated cross section at e, or -1 when it has none.
double tabulated(double e, int k, double q) {
  Gdrdcm& g = GDRDCM;
  // A positive ngdrpn is the number of points of the nucleus's own table; a negative one names, by
  // its magnitude, the index j whose table is shared. Magnitudes of 0 and 1 mean no table.
  if (std::abs(g.ngdrpn[k]) <= 1) return -1.0;
  const int j = g.ngdrpn[k] < 0 ? -g.ngdrpn[k] : k;
  const double e0 = g.egdrth[j];
  // Points are 0.2 MeV apart, so 51 points from 10 MeV cover 10 up to, but excluding, 20 MeV.
  // Outside that span the answer is 0, not -1, which keeps gdrtot from falling back to a
  // Lorentzian set. The strict upper bound also keeps point i + 1 inside the table.
  if (e < e0 || e >= e0 + 0.2 * (g.ngdrpn[j] - 1)) {
    g.igdrmt = 100000 + j;
    return 0.0;
  }
  // i counts intervals from 1: at 0.5 MeV above e0, i = 3 and f = (0.5 - 0.4) / 0.2 = 0.5.
  const int i = static_cast<int>((e - e0) / 0.2) + 1;
  const double f = (e - e0 - 0.2 * (i - 1)) / 0.2;
  const double v0 = BLNKCM.siggtt(g.igdrpn[j] + i - 1), v1 = BLNKCM.siggtt(g.igdrpn[j] + i);
  double v = v0 + f * (v1 - v0);
  g.igdrmt = j;
  // The quasi-deuteron part is taken out of tabulated data only when ltgdrt is set.
  if (g.ltgdrt) v = std::max(0.0, v - q);
  return v;
}

// Giant resonance of a natural element (A = 0).
double element_gdr(double e, int iz) {
  const LorentzianSet* el = find_set(iz, 0);
  // Each isotope is clipped at zero before weighting, so one with a negative difference cannot
  // reduce the others. GDRDCM ends up holding the parameters of the last isotope summed.
  if (!el) return over_isotopes(iz, [&](int a) { return std::max(0.0, own_set_or_systematics(e, a, iz) - quadeu(e, a, iz)); });
  const double quatot = over_isotopes(iz, [&](int a) { return quadeu(e, a, iz); });
  // Abundance share of the isotopes that have their own set; above 0.9 the sum over isotopes is
  // preferred to the element's set.
  const double abuava = over_isotopes(iz, [&](int a) { return find_set(iz, a) ? 1.0 : 0.0; });
  const double quaava = over_isotopes(iz, [&](int a) { return find_set(iz, a) ? quadeu(e, a, iz) : 0.0; });
  if (abuava > 0.9)
    return std::max(0.0, over_isotopes(iz, [&](int a) { return own_set_or_systematics(e, a, iz); }) - quaava) / abuava;
  return std::max(0.0, set_value(*el, e) - quatot);
}

// Weight of the high-energy tables per bound proton and neutron at e MeV.
void bound_nucleon(double e, bool deuteron, double& hp, double& hn) {
  if (e < kTableTop) {
    if (deuteron) {
      hp = hn = yinter(e, phtables::hip_energy, phtables::hip_sigma, 103);
      return;
    }
    hp = yinter(e, phtables::hp1_energy, phtables::hp1_sigma, 100);
    hn = yinter(e, phtables::hin_energy, phtables::hin_sigma, 107);
    return;
  }
  constexpr double m = 0.93827231;
  // The square root is 1 at kTableTop, so hp starts at 0.1173 mb there and then grows slowly with
  // the logarithm of the energy.
  hp = 0.1173 * std::sqrt(std::log(2.0 * e / m + m) / std::log(2.0 * kTableTop / m + m));
  hn = 0.9364 * hp;
}

double high_energy_nucleus(double e, int ia, int iz) {
  double hp = 0.0, hn = 0.0;
  const bool deuteron = iz == 1 && ia == 2;
  bound_nucleon(e, deuteron, hp, hn);
  // The deuteron's own curve is used unshadowed; above the tables it shares the common
  // extrapolation and is shadowed like other nuclei.
  const double f = deuteron && e < kTableTop ? 1.0 : shadow(ia, e);
  return f * (iz * hp + (ia - iz) * hn);
}

// The free nucleon's high-energy form (ub) at e GeV.
double high_form(double e, int kind) {
  const double l = std::log(e);
  double f = 147.0 - 17.0 * l + 2.2 * l * l;
  // The neutron's deficit shrinks with energy and is cut off at zero near 46 GeV, beyond which
  // both nucleons have the same value.
  if (kind == 2) f -= std::max(0.0, 31.9 / std::sqrt(e) - 4.7);
  return f;
}

// Its Regge form (ub) at e GeV.
double regge_form(double e, int kind) {
  const double m = kind == 1 ? 0.93827231 : 0.93956563;
  const double m2 = kind == 1 ? 0.880354927712736 : 0.8827835730772969;
  // Squared centre-of-mass energy of the photon and a nucleon at rest.
  const double s = 2.0 * e * m + m2;
  const double l = std::log(s / 28.9444);
  return 0.00308 * (35450.0 + 308.0 * l * l) + 32.0 * std::pow(s, -0.458);
}

// Natural hydrogen: abundances of 1H and 2H.
void hydrogen_abundances(double& h1, double& h2) {
  // Relies on 1H being stored directly before 2H. Without isotope data hydrogen counts as pure 1H.
  int k0 = 0, k1 = 0;
  natural_isotopes(1, k0, k1);
  h1 = k1 >= k0 ? ISOTOP.abuiso[k0] : 1.0;
  h2 = k1 >= k0 + 1 ? ISOTOP.abuiso[k0 + 1] : 0.0;
}

// The components of xtgnuc, unweighted, by the case of its table.
struct Parts {
  double gdr = 0, qd = 0, delta = 0, high = 0;
};

// Handles the free nucleons, the deuteron and natural hydrogen. delta stays 0 because the
// free-nucleon curves used for high already start at 155 MeV and include that region.
Parts hydrogen_parts(double e, int ia, int iz) {
  Parts p;
  const bool low = e < 60.0, mid = e >= 60.0 && e < 600.0;
  if (ia == 1) {
    if (!low) p.high = gamhig(e, 1, iz);
    return p;
  }
  const double sp = low ? 0.0 : gamhig(e, 1, 1), sn = low ? 0.0 : gamhig(e, 1, 0);
  if (ia == 2) {
    if (low || mid) p.qd = sigma_d(e);
    p.high = sp + sn;
    return p;
  }
  double h1 = 0.0, h2 = 0.0;
  hydrogen_abundances(h1, h2);
  if (low || mid) p.qd = sigma_d(e) * h2;
  p.high = sp * h1 + (sp + sn) * h2;
  return p;
}

// The energy ranges overlap on purpose of the sum: at 500 MeV all four parts contribute, while
// above 720 MeV only the high-energy one remains.
Parts nucleus_parts(double e, int ia, int iz) {
  Parts p;
  const auto gdr = [&] { return GDRDCM.lgdrld ? gdrtld(e, ia, iz) : gdrtot(e, ia, iz); };
  if (e < 600.0) {
    p.gdr = gdr();
    p.qd = quadeu(e, ia, iz);
  }
  if (e >= 60.0 && e < 720.0) p.delta = gdelta(e, ia, iz);
  if (e > 465.0) p.high = gamhig(e, ia, iz);
  return p;
}

}  // namespace

// Converts GeV to MeV, lets hydrogen_parts or nucleus_parts fill the bare components, then applies
// the PHNCCM weights. The weighted values stay in PHNCCM and add up to the returned total, so a
// weight of 0 removes its process from both. Tritium already counts as an ordinary nucleus.
double xtgnuc(double e, int ia, int iz) {
  Gdrdcm& g = GDRDCM;
  Phnccm& c = PHNCCM;
  // Reset here as well as in gdrtot, since gdrtot is not called for hydrogen, above 600 MeV or
  // when lgdrld selects gdrtld, and old outputs would otherwise survive.
  g.igdrmt = 0;
  g.fgdrxp[1] = -1e30;
  if (iz == 0 && ia != 1) zqabrt("XTGNUC", "Z=0,A!=1");
  const double em = 1000.0 * e;
  const Parts p = iz <= 1 && ia <= 2 ? hydrogen_parts(em, ia, iz) : nucleus_parts(em, ia, iz);
  c.sgdrtt = c.wgdrtt * p.gdr;
  c.squade = c.wquade * p.qd;
  c.sgdelt = c.wgdelt * p.delta;
  c.sgamhg = c.wgamhg * p.high;
  c.sgamtt = c.sgdrtt + c.squade + c.sgdelt + c.sgamhg;
  return c.sgamtt;
}

double xtgthr(double e, double ethr, double eth0, int ia) {
  if (ethr >= e) return 0.0;
  const double a13 = std::cbrt(static_cast<double>(std::max(ia, 1)));
  // When ethr equals eth0, d is 0 and the next test returns 1 before the division by d.
  const double d = std::min(std::max(0.5 * ethr, 0.005 / a13), 2.0 * (ethr - eth0));
  if (e >= ethr + d) return 1.0;
  // u runs from -1 at the threshold to 0 at ethr + d, so the factor levels off smoothly at 1. With
  // ethr = 0.010, eth0 = 0.008 and e = 0.012, d = 0.004, u = -0.5 and the factor is 0.75.
  const double u = (e - ethr - d) / d;
  return 1.0 - u * u;
}

// Source by preference for an indexed nucleus: its table, its Lorentzian set, the systematics. The
// quasi-deuteron part is subtracted from the fitted forms, with a floor at zero, because xtgnuc
// adds it separately.
double gdrtot(double e, int ia, int iz) {
  Gdrdcm& g = GDRDCM;
  g.igdrmt = 0;
  g.fgdrxp[1] = -1e30;
  if (ia == 0) return element_gdr(e, iz);
  const int k = nucleus_index(ia, iz);
  const double q = quadeu(e, ia, iz);
  if (k > 0) {
    const double t = tabulated(e, k, q);
    if (t >= 0.0) return t;
    if (const LorentzianSet* s = find_set(iz, ia)) return std::max(0.0, set_value(*s, e) - q);
    return std::max(0.0, systematics(e, ia, iz) - q);
  }
  // A nucleus outside the isotope lists borrows the set of its element before the systematics are
  // tried.
  if (const LorentzianSet* el = find_set(iz, 0)) return std::max(0.0, set_value(*el, e) - q);
  return std::max(0.0, systematics(e, ia, iz) - q);
}

// The older routine: no quasi-deuteron subtraction, no tabulated data, and
// GDRDCM is left as it is.
double gdrtld(double e, int ia, int iz) {
  const LorentzianSet* el = find_set(iz, 0);
  if (ia == 0) {
    const double own = over_isotopes(iz, [&](int a) { return find_set(iz, a) ? 1.0 : 0.0; });
    if (!el || own > 0.9) return over_isotopes(iz, [&](int a) { return own_set_or_systematics(e, a, iz, false); });
    return set_value(*el, e, false);
  }
  // Unlike in gdrtot, long-lived isotopes do not count here: they go to the element's set first.
  if (is_natural(nucleus_index(ia, iz))) return own_set_or_systematics(e, ia, iz, false);
  return el ? set_value(*el, e, false) : systematics(e, ia, iz, false);
}

double quadeu(double e, int ia, int iz) {
  if (iz >= ia || iz <= 0) return 0.0;
  if (ia == 2) return sigma_d1(e);
  int slot = 0;
  const double a = ia;
  const double m = exmsaz(a, iz, true, slot) + kAmuNuclear * a;
  // The residual nucleus (A - 1, Z) is made heavier by p for even Z and again by p for an even
  // neutron number, which raises the threshold.
  const double p = 11.0 / std::sqrt(a - 1.0);
  double pairing = iz % 2 == 0 ? p : 0.0;
  if ((ia - 1 - iz) % 2 == 0) pairing += p;
  const double mr = exmsaz(a - 1.0, iz, true, slot) + kAmuNuclear * (a - 1.0) + kNeutronMass + pairing;
  // Photon threshold on a target at rest, (mr² - m²) / 2m, factored to avoid subtracting two large
  // squares; it is never below the deuteron binding energy.
  const double eth = std::max((mr + m) * (mr - m) / (2.0 * m), kDeuteronBinding);
  if (e <= eth) return 0.0;
  double d = 0.0;
  // d damps the free-deuteron cross section. The sine branch climbs from 0 at eth to 0.0256 at 20
  // MeV, the value the polynomial has there.
  if (e < 20.0) {
    d = std::max(0.0, std::sin(kPi / 2.0 * (e - eth) / (20.0 - eth)) * 0.02560299199999995 * e * e / 400.0);
  } else if (e < 140.0) {
    d = std::max(0.0, 0.083714 - 0.0098343 * e + 0.00041222 * e * e - 3.4762e-06 * e * e * e + 9.3537e-09 * e * e * e * e);
  } else {
    constexpr double c = 0.8410485919999995;
    // c is the polynomial's value at 140 MeV and the divisor its slope; this t makes both
    // continuous at the join, after which d tends to 1.
    const double t = -c * std::log(c) / 0.003852951199999982;
    d = std::exp(std::log(c) * t / (e - 140.0 + t));
  }
  // Effective number of deuterons per N·Z/A; about 6.49 for A = 208.
  const double levinger = 6.8 - 11.2 * std::pow(a, -2.0 / 3.0) + 5.7 * std::pow(a, -4.0 / 3.0);
  return levinger * (ia - iz) * iz / a * sigma_d1(e) * d;
}

double gdelta(double e, int ia, int iz) {
  const double d = yinter(e, phtables::delta_energy, phtables::delta_sigma, 56);
  if (ia != 0) return ia * d;
  return over_isotopes(iz, [&](int a) { return a * d; });
}

double gamhig(double e, int ia, int iz) {
  // Maps Z = 1 to kind 1 and Z = 0 to kind 2, and converts MeV to GeV on the way in and ub to mb
  // on the way out.
  if (iz <= 1 && ia <= 1) return 0.001 * sggmpn(0.001 * e, 2 - iz);
  if (ia != 0) return high_energy_nucleus(e, ia, iz);
  return over_isotopes(iz, [&](int a) { return high_energy_nucleus(e, a, iz); });
}

// The factor is 1 at zero energy and, while A is below 330, falls towards A^-0.068 at high energy,
// about 0.70 for A = 208.
double shadow(double a, double e) { return std::pow(a, 0.068 * (std::exp((2e-6 * a - 0.00066) * e) - 1.0)); }

double sggmpn(double e, int kind) {
  if (e <= 0.155) return 0.0;
  if (e < 4.5) {
    const double* t = kind == 1 ? phtables::free_proton : phtables::free_neutron;
    // Position on the logarithmic grid, counted from 0 at 0.155 GeV. At 1 GeV x is 48.7, so
    // entries 48 and 49 are mixed.
    const double x = (std::log(e) + 1.86433016206289) / 0.03825871211709027;
    const int i = static_cast<int>(x);
    const double w = x - i;
    const double v = (1.0 - w) * t[i] + w * t[i + 1];
    if (e <= 3.5) return v;
    // Between 3.5 and 4.5 GeV the table fades linearly into high_form, half and half at 4 GeV,
    // which avoids a step; the same is done from 45 to 75 GeV towards regge_form.
    const double u = 4.5 - e;
    return u * v + (1.0 - u) * high_form(e, kind);
  }
  if (e < 75.0) {
    const double f = high_form(e, kind);
    if (e <= 45.0) return f;
    const double w = (75.0 - e) / 30.0;
    return w * f + (1.0 - w) * regge_form(e, kind);
  }
  return regge_form(e, kind);
}

double sganuc(double e, double a, double z, int flag) {
  const double s = z * sggmpn(e, 1) + (a - z) * sggmpn(e, 2);
  // With flag 0 the call leaves CMPHNU untouched.
  if (flag == 0) return s;
  Cmphnu& c = CMPHNU;
  c.sgphub = s;
  const double x = a > 0.0 ? 0.00282 * std::cbrt(a) * s / a : 0.0;
  double f = 0.0;
  // The closed form divides a difference of nearly equal terms by x³ and loses its digits at small
  // x, so the series 1 - 0.375x + 0.1x² - ... takes over. A = 0 gives x = 0 and f = 1.
  if (x > 0.001) f = 3.0 * (x * x / 2.0 - 1.0 + std::exp(-x) * (1.0 + x)) / (x * x * x);
  else f = 1.0 - 0.375 * x * (1.0 - 0.2666666666666667 * x * (1.0 - 0.2083333333333333 * x));
  // Only the fr1phn share is shadowed; the fr2phn share enters in full.
  return s * (f * c.fr1phn + c.fr2phn);
}

}  // namespace zqora
