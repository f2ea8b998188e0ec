// Pair production by muons and charged hadrons: the double-differential
// cross section in the pair energy fraction v and the asymmetry rho with
// electron and muon screening terms, its integrands, and heapai, the loss
// below and the cross section above a material's explicit threshold.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/dedxtab.h"
#include "dedx/radiative.h"
#include "records/cmpair.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// The integrands below carry this factor, and heapai and spectrum_integral divide it out after
// integrating. Values from the dsdvvi and dssvvi table still contain it, so a caller has to remove
// it.
constexpr double kScale = 1e10;
constexpr double kTwoMe = 0.00102199812;
constexpr double kFourMe = 0.00204399624;
constexpr double kBrad = 184.15;

// The integrand diagnostics can fire at every grid point: each is shown at
// most ten times per run, then once more to say the rest are not shown.
struct Diagnostic {
  int shown = 0;
  // Calls 1 to 10 return true. Call 11 raises shown to 11, writes the closing note and returns
  // false; later calls stop at the first test, so the count stays at 11.
  bool shows() {
    if (shown > 10) return false;
    if (++shown <= 10) return true;
    unit_write(6, " (further diagnostics of this kind are not shown)");
    return false;
  }
};
Diagnostic diag_alphp, diag_vvdck, diag_rrb;

// The tabulated integrand of dsdvvi/dssvvi.
struct VvTable {
  // x0 and dx are in ln v. Both fill routines write this one table, so a lookup sees whichever
  // fill ran last.
  double tab[100] = {};
  double x0 = 0.0, dx = 1.0;
  int n = 0;
};
VvTable vvtab;

// Store the point (v, rho) and its derived variables.
void set_point(double v, double r) {
  // The functions of the electron and muon terms read their variables from CMPAIR, so this must
  // run first at each point, after dsvrin has set amproj. It needs v < 1; at v = 0.5 bbeta is 0.25
  // / 1 = 0.25.
  Cmpair& c = CMPAIR;
  c.vv = v;
  c.rr = r;
  c.rrsq = r * r;
  c.bbeta = v * v / (2.0 * (1.0 - v));
  const double x = c.amproj * v / (2.0 * kPairMe);
  c.xxsi = x * x * (1.0 - c.rrsq) / (1.0 - v);
}

double dfactor(double x) {
  const Cmpair& c = CMPAIR;
  return 1.0 + (0.3102909156928147 / c.z13) * x / (c.vv * c.eproj * (1.0 - c.rrsq));
}

double prefactor() { return CMPAIR.cost * (1.0 - CMPAIR.vv) / CMPAIR.vv; }

// v clamped onto the lower kinematic limit (exp(ln v) may fall just below it).
double clamp_to_vmin(double v) {
  const double e = CMPAIR.eproj;
  const double vmin = pair_vmin(e);
  if (v >= vmin) return v;
  if (v - vmin <= -5e-16 && diag_vvdck.shows()) write_free(6, {" VV,DCK", v, v - vmin});
  // The replacement lies a hair above 4 me / e, so that rounding does not give the square root of
  // 1 - 4 me / (v e) a negative argument. The clamp applies whether or not the shortfall is large
  // enough to be reported.
  return 0.0020439962400000023 / e;
}

// ln(1 - rhomax) at v, formed without the cancellation of 1 - rhomax at
// very high energies (where rhomax rounds to 1).
double log_one_minus_rhomax(double v) {
  // rhomax is the smaller of two limits, so 1 - rhomax is the larger of their complements, and the
  // first complement is exactly 2 me / (v e). At v e = 1e15 GeV that is about 1e-18, which a plain
  // 1 - rhomax would round to 0.
  const double e = CMPAIR.eproj, me = CMPAIR.amproj / e;
  const double second = (1.0 - 6.0 * me * me / (1.0 - v)) * std::sqrt(1.0 - kFourMe / (v * e));
  return std::log(std::max(kTwoMe / (v * e), 1.0 - second));
}

// The rho integral in ln(1 - rho) at v by the 16-point rule, times 2v.
double rho_integral_fixed(double v) {
  // dsdvzz reads v from CMPAIR, so it must be stored before the integration. The factor 2 covers
  // negative rho, since the density depends on rho^2 alone, and v turns dv into d(ln v).
  CMPAIR.vv = v;
  const double rm = pair_rhomax(v, CMPAIR.eproj, CMPAIR.amproj);
  if (rm < 0.0) return 0.0;
  return std::max(dgauf2(dsdvzz, log_one_minus_rhomax(v), 0.0) * 2.0 * v, 0.0);
}

void fill_vv_table(double a, double b, int n, double eps, bool energy) {
  VvTable& t = vvtab;
  // At least 2 points keep the divisor n - 1 from being 0, and 100 is the size of tab. A request
  // for n = 1 gives two points with dx = b - a.
  t.n = std::clamp(n, 2, 100);
  t.x0 = a;
  t.dx = (b - a) / (t.n - 1);
  for (int i = 0; i < t.n; ++i) {
    const double v = clamp_to_vmin(std::exp(a + i * t.dx));
    CMPAIR.vv = v;
    const double rm = pair_rhomax(v, CMPAIR.eproj, CMPAIR.amproj);
    double s = 0.0;
    if (rm >= 0.0) s = dgausf(dsdvzz, log_one_minus_rhomax(v), 0.0, eps) * 2.0 * v * (energy ? v * CMPAIR.eproj : 1.0);
    t.tab[i] = std::max(s, 0.0);
  }
}

// heapai for the current heavy ion (code -2).
double heavy_ion_heapai(int mmat, double ekin, double ekthre, double ddens, bool lpdedx);

}  // namespace

// Fills the projectile and material part of CMPAIR, so it must run before the cross section
// functions and again when projectile, energy or material changes. ekin is kinetic, eproj total
// energy. The return value is a constant that heapai ignores.
double dsvrin(int kproj, double ekin, double zmat, double z2pai, double z13pai, double ddens, double amss) {
  Cmpair& c = CMPAIR;
  c.amproj = PAPROP.am[kproj];
  c.ichrg2 = PAPROP.ichrge[kproj] * PAPROP.ichrge[kproj];
  c.eproj = c.amproj + ekin;
  c.z = zmat;
  c.z2 = z2pai;
  c.z13 = z13pai;
  c.dens = ddens;
  c.atomw = amss;
  // Weight of the muon term against the electron term in dsdvdr; for a muon (0.000511 / 0.10566)^2
  // is about 2.3e-5.
  c.amsqrt = (kPairMe / c.amproj) * (kPairMe / c.amproj);
  c.cost = c.ichrg2 * c.z2 * c.dens * 5.403858578835126e-7 / c.atomw;
  return 3.141592653589793;
}

// Needs xxsi > 0. The logarithm is at least ln 3, so the denominator stays positive for rho^2 up
// to 1: with bbeta = 0 and rho = 1 it is at least 2.197 - 1 = 1.197.
double ypaire() {
  const Cmpair& c = CMPAIR;
  const double r2 = c.rrsq, b = c.bbeta;
  return (5.0 - r2 + 4.0 * b * (1.0 + r2)) /
         (2.0 * (1.0 + 3.0 * b) * std::log(3.0 + 1.0 / c.xxsi) - r2 - 2.0 * b * (2.0 - r2));
}

double ypairp() {
  const Cmpair& c = CMPAIR;
  const double r2 = c.rrsq, b = c.bbeta;
  return (4.0 + r2 + 3.0 * b * (1.0 + r2)) /
         ((1.0 + r2) * (1.5 + 2.0 * b) * std::log(3.0 + c.xxsi) + 1.0 - 1.5 * r2);
}

double alphe() {
  const Cmpair& c = CMPAIR;
  const double x = (1.0 + c.xxsi) * (1.0 + ypaire());
  const double s = 0.00076649859 * c.z13 / c.amproj;
  return std::log((kBrad / c.z13) * std::sqrt(x) / dfactor(x)) - 0.5 * std::log(1.0 + s * s * x);
}

double alphp() {
  const Cmpair& c = CMPAIR;
  const double x = (1.0 + c.xxsi) * (1.0 + ypairp());
  const double l = std::log((1.5 * c.amproj / kPairMe) * kBrad / (c.z13 * c.z13) / dfactor(x));
  if (l < 0.0) {
    if (diag_alphp.shows()) write_free(6, {" ALPHP,RR,VV", l, c.rr, c.vv});
    // Zero makes phppai drop the muon term at this point. alphe returns a negative logarithm
    // unreported and leaves the cut to phepai.
    return 0.0;
  }
  return l;
}

double phepai() {
  const double le = alphe();
  if (le < 0.0) return 0.0;
  const Cmpair& c = CMPAIR;
  const double r2 = c.rrsq, b = c.bbeta, x = c.xxsi;
  const double f = ((2.0 + r2) * (1.0 + b) + x * (3.0 + r2)) * std::log(1.0 + 1.0 / x) + (1.0 - r2 - b) / (1.0 + x) -
                   (3.0 + r2);
  // At large xi the product x (3 + rho^2) ln(1 + 1/x) tends to 3 + rho^2 and cancels the last
  // term, so rounding can leave f slightly negative.
  return std::max(f * le, 0.0);
}

double phppai() {
  const double lm = alphp();
  if (lm <= 0.0) return 0.0;
  const Cmpair& c = CMPAIR;
  const double r2 = c.rrsq, b = c.bbeta, x = c.xxsi;
  const double f = ((1.0 + r2) * (1.0 + 1.5 * b) - (1.0 / x) * (1.0 + 2.0 * b) * (1.0 - r2)) * std::log(1.0 + x) +
                   x * (1.0 - r2 - b) / (1.0 + x) + (1.0 + 2.0 * b) * (1.0 - r2);
  // Here the cancellation is at small xi, where ln(1 + x) / x tends to 1 and the two terms in (1 +
  // 2b)(1 - rho^2) remove each other.
  return std::max(f * lm, 0.0);
}

// At rho = 1 (or where 1 - rho^2 underflows) xi is 0 and the screening
// logarithms diverge while the phase space closes: the density is 0 there.
double dsdvdr(double vvv, double rrr) {
  set_point(vvv, rrr);
  if (CMPAIR.xxsi <= 0.0) return 0.0;
  return prefactor() * (phepai() + CMPAIR.amsqrt * phppai());
}

// The electron term alone; added to ds2vrp at the same point it gives dsdvdr.
double ds2vre(double vvv, double rrr) {
  set_point(vvv, rrr);
  if (CMPAIR.xxsi <= 0.0) return 0.0;
  return prefactor() * phepai();
}

double ds2vrp(double vvv, double rrr) {
  set_point(vvv, rrr);
  if (CMPAIR.xxsi <= 0.0) return 0.0;
  return prefactor() * CMPAIR.amsqrt * phppai();
}

double pair_vmin(double e) { return kFourMe / e; }

// At low energy this can drop below pair_vmin and even below 0. For a muon at 10 GeV with z13 = 2
// it is 1 - 1.23654 * 0.010566 * 2 = 0.974.
double pair_vmax(double e, double am, double z13) { return 1.0 - 1.2365409530250961 * (am / e) * z13; }

// Expects pair_vmin(e) <= v < 1. Close to v = 1 the first factor of the second limit turns
// negative; callers read a negative result as closed phase space and return 0.
double pair_rhomax(double v, double e, double am) {
  const double me = am / e;
  return std::min(1.0 - kTwoMe / (v * e), (1.0 - 6.0 * me * me / (1.0 - v)) * std::sqrt(1.0 - kFourMe / (v * e)));
}

// Substitutes rho = 1 - exp(zzz), whose Jacobian is exp(zzz), to spread out the region near rho =
// 1. v comes from CMPAIR.vv, which the caller must have set.
double dsdvzz(double zzz) {
  const double ez = std::exp(zzz);
  return dsdvdr(CMPAIR.vv, 1.0 - ez) * ez * kScale;
}

double dssvfx(double avvv) { return rho_integral_fixed(clamp_to_vmin(std::exp(avvv))); }

// The extra v E is the pair energy, so integrating this over ln v gives the loss where dssvfx
// gives the cross section.
double dsdvfx(double avvv) {
  const double v = clamp_to_vmin(std::exp(avvv));
  return rho_integral_fixed(v) * v * CMPAIR.eproj;
}

double dsdvrr(double rrr) { return dsdvdr(CMPAIR.vv, rrr) * kScale; }

// An integrand in v itself, so the factor v e is the pair energy and no Jacobian is included. vvv
// is not clamped here and must already lie between 4 me / e and 1.
double dsdvvv(double vvv) {
  Cmpair& c = CMPAIR;
  c.vv = vvv;
  const double e = c.eproj, me = c.amproj / e;
  const double rrb = 1.0 - kTwoMe / (vvv * e);
  const double rrm = (1.0 - 6.0 * me * me / (1.0 - vvv)) * std::sqrt(1.0 - kFourMe / (vvv * e));
  if (rrm > rrb && diag_rrb.shows()) write_free(6, {"  RRB, RRM, VV", rrb, rrm, vvv});
  const double rm = std::min(rrb, rrm);
  if (rm <= 0.0) return 0.0;
  return 2.0 * vvv * e * dgaus2(dsdvrr, 0.0, rm, 1e-4);
}

void dsdvvi(double a, double b, int n, double eps) { fill_vv_table(a, b, n, eps, true); }
void dssvvi(double a, double b, int n, double eps) { fill_vv_table(a, b, n, eps, false); }

// Takes ln v and needs an earlier dsdvvi or dssvvi call. Interpolated values below 0 are cut to 0.
double dsdvvt(double avvv) {
  double v = 0.0;
  e4intp(avvv, v, vvtab.dx, vvtab.x0, vvtab.tab, vvtab.n);
  return std::max(v, 0.0);
}

double heapai(int kprj, int mmat, double ekin, double& dedxpa, double ekthre, double ddens, int lpdedx) {
  // Codes above 1000 stand for negative particle numbers: 1013 becomes -13, while 13 stays 13.
  const int kproj = kprj > 1000 ? -(kprj % 1000) : kprj;
  if (kproj == -2) {
    dedxpa = heavy_ion_heapai(mmat, ekin, ekthre, ddens, lpdedx != 0);
    return dedxpa;
  }
  const double z = ZQXMAT.ztar[mmat];
  dsvrin(kproj, ekin, z, z * (z + 1.0), std::cbrt(z), ddens, ZQXMAT.amss[mmat]);
  const double e = CMPAIR.eproj;
  const double va = pair_vmin(e), vmax = pair_vmax(e, CMPAIR.amproj, CMPAIR.z13);
  // A pair with kinetic energy ekthre has total energy ekthre + 2 me. The lower clamp comes last,
  // so when vmax is below va, vb equals va and both branches below give 0. With e = 100 and ekthre
  // = 0.01, vb is 0.01102 / 100 = 1.1e-4.
  const double vb = std::max(std::min((ekthre + kTwoMe) / e, vmax), va);
  // A fraction of the projectile energy here, but a pair energy in electron masses on the
  // heavy-ion path.
  CMPAIR.vthres = vb;
  dedxpa = 0.0;
  if (lpdedx == 0) {
    if (vb < vmax) dedxpa = dgaufx(dssvfx, std::log(vb), std::log(vmax)) / kScale;
  } else if (va < vb) {
    dedxpa = dgaufx(dsdvfx, std::log(va), std::log(vb)) / kScale;
  }
  return dedxpa;
}

// --- Heavy ions -----------------------------------------------------------------

namespace {

constexpr int kTab = 252;
// Entry k sits at gamma = 10^(k/36), so the table spans about 1.066 to 10^7.
constexpr double kDlg = 1.0 / 36.0;

struct PhotonSpectrum {
  double gamma = 0.0, scale = 1.0;
};
// spectrum_integral overwrites spec_l at each call, while spec_i keeps the normalisation set
// through dsdhii.
PhotonSpectrum spec_l, spec_i;

struct IonTable {
  bool built = false;
  double sgptab[kTab] = {};
  double ggammn = 0.0;
};
IonTable iontab;

double spectrum_at(const PhotonSpectrum& s, double w) {
  const double wmax = s.gamma * CMPAIR.xracah;
  if (w <= 2.0 || w > wmax) return 0.0;
  return hippsw(w) * std::log(wmax / w) * s.scale * kScale;
}

// The spectrum integrated over ln w from ln a to ln b (unscaled back).
double spectrum_integral(double gamma, double a, double b) {
  dsdhli(gamma, 1.0);
  return zqgaus(dsdwhl, std::log(a), std::log(b), 1e-6, 2, 0) / kScale;
}

void build_ion_table() {
  IonTable& t = iontab;
  t.built = true;
  t.ggammn = 0.0;
  // The table is tied to the xracah found at the first call and is kept until reset_pair_state, so
  // xracah must be set before that call.
  const double x = CMPAIR.xracah;
  for (int k = 1; k <= kTab; ++k) {
    const double g = std::pow(10.0, k * kDlg);
    const double wmax = g * x;
    if (wmax <= 2.2) {
      // So close to threshold the integral has no usable logarithm; -100 stands for zero. hvipps
      // returns 0 up to ggammn, the first gamma with a real entry.
      t.sgptab[k - 1] = -100.0;
      continue;
    }
    t.sgptab[k - 1] = std::log10(spectrum_integral(g, 2.0, wmax));
    if (t.ggammn <= 0.0) t.ggammn = g;
  }
  for (int k = 1; k < kTab; ++k) {
    const double lg = (k + 0.5) * kDlg;
    const double g = std::pow(10.0, lg);
    if (g <= t.ggammn) continue;
    const double interp = std::pow(10.0, ye2int(lg, kDlg, kDlg, t.sgptab, kTab));
    const double direct = spectrum_integral(g, 2.0, g * x);
    // Midpoints between entries test the interpolation. The tolerance is 1% plus a term that fades
    // with energy: at ten times ggammn it is 1.1%. A miss is reported and the table is used all
    // the same.
    if (std::fabs(interp - direct) <= (std::pow(t.ggammn / g, 3) + 0.01) * direct) continue;
    for (int u : {11, 15}) {
      unit_write(u, "");
      write_free(u, {" *** Heavy Ion pair interpolation error > 1%  *** ", interp, direct, g, " *** "});
      unit_write(u, "");
    }
  }
}

double heavy_ion_heapai(int mmat, double ekin, double ekthre, double ddens, bool lpdedx) {
  if (ZQXMAT.icomp[mmat] > 0) zqabrt("HEAPAI", "MMAT IS A COMPOUND");
  const double gamma = ekin / PAPROP.am[-2] + 1.0;
  // Written as a negation so that a NaN gamma also returns 0.
  if (!(gamma >= 2.0)) return 0.0;
  Cmpair& c = CMPAIR;
  const double ar = PAPROP.ichrge[-2] * 0.00729735307917286 * 2.8179409183694874e-13;
  const double f =
      ar * ar * ZQXMAT.zsqtar[mmat] / 3.141592653589793 * 6.0221367e23 / ZQXMAT.amss[mmat] * ddens;
  double sigma = 0.0;
  hvipps(gamma, c.xracah, sigma, c.sgpslw, c.sgpfst);
  sigma *= f;
  c.sgpslw *= f;
  c.sgpfst *= f;
  if (sigma < 1e-30) return 0.0;
  const double wmax = gamma * c.xracah;
  if (lpdedx) {
    const double wb = std::max(2.0, std::min(wmax, (ekthre + kTwoMe) / kPairMe));
    c.vthres = wb;
    if (wb <= 2.000000000000002) return 0.0;
    const double i1 = spectrum_integral(gamma, 2.0, wb);
    // The aim is sigma divided by the full spectrum integral. When wb reaches wmax, i1 already is
    // that integral; otherwise the next line replaces i1 by it.
    double sp = sigma / i1;
    if (wmax * 0.999999999999999 > wb) sp = i1 * sp / spectrum_integral(gamma, 2.0, wmax);
    dsdhii(gamma, sp);
    return kPairMe * zqgaus(dsdwhi, 2.0, wb, 1e-6, 2, 1) / kScale;
  }
  if (ekthre <= 5e-16 || sigma <= 5e-16) return sigma;
  const double i0 = spectrum_integral(gamma, 2.0, wmax);
  const double wt = std::min((ekthre + kTwoMe) / kPairMe, wmax);
  c.vthres = wt;
  // The fraction of the spectrum above wt scales sigma, so the normalisation of the spectrum
  // cancels.
  return sigma * spectrum_integral(gamma, wt, wmax) / i0;
}

}  // namespace

// k maps the energy w, in electron masses, from 0 at the threshold w = 2 towards 1 at high energy;
// w = 6 gives k = 4 / 8 = 0.5 and h = 0.25. The early return keeps smaller w out of the fit.
double hippsw(double w) {
  const double k = (w - 2.0) / (w + 2.0);
  if (k <= 0.0) return 0.0;
  const double m = 1.0 - k, l = std::log(1.0 - k);
  double ck = 0.0, ce = 0.0;
  celkef(k, ck, ce);
  const double h = 0.5 * (1.0 - k);
  const double li2 = pllog2(h), li3 = pllog3(h);
  const double p = 1.0 + k, p3 = 27.0 * p * p * p;
  const double f1 = (692.0 + 468.0 * k + 76.0 * k * k + 108.0 * k * k * k) / p3;
  const double f2 = (692.0 + 360.0 * k + 692.0 * k * k) / p3;
  const double f3 = 4.0 * m * m / (p * p), f4 = 4.0 * f3;
  const double r3 = -0.221669 * m - 0.0353375 * m * m - 0.0161218 * m * m * m - 0.00374945 * m * m * m * m -
                    1.38629 * l + 0.000351001 * (356.072 + 97.7285 * m + 30.9629 * m * m + 3.0 * m * m * m) * m * l +
                    0.25 * l * l;
  const double r4 =
      0.00136682 * (k + 1.82406) * (k * k - 15.8378 * k + 158.414) +
      l * (-0.000351001 * (k - 2.01782) * (k * k - 19.4636 * k + 172.343) - 0.447664 * std::log(0.5 * p) +
           l * (-0.0416667 * l + 0.125 * std::log(p) + 0.25993)) -
      0.0549745 * std::log(p) - 0.193413 * std::log((1.0 - k) * p) + (0.25 * l - 0.447664) * li2 - 0.25 * li3;
  return std::max(ck * f1 - ce * f2 - (r3 + 0.27687775) * f3 + (r4 - 2.79811e-7) * f4, 0.0);
}

void dsdhli(double gamma, double s) { spec_l = {gamma, s}; }
double dsdwhl(double alw) { return spectrum_at(spec_l, std::exp(alw)); }
void dsdhii(double gamma, double s) { spec_i = {gamma, s}; }
double dsdwhi(double w) { return w > 0.0 ? spectrum_at(spec_i, w) / w : 0.0; }

// Interpolates log10 of the integral in log10 gamma and builds the table on first use. The two
// partial results are equal and sigpai is their sum.
void hvipps(double ggamma, double /*xracah*/, double& sigpai, double& sgpslw, double& sgpfst) {
  if (!iontab.built) build_ion_table();
  if (ggamma <= iontab.ggammn) {
    sigpai = sgpslw = sgpfst = 0.0;
    return;
  }
  const double s = std::pow(10.0, ye2int(std::log10(ggamma), kDlg, kDlg, iontab.sgptab, kTab));
  sgpslw = sgpfst = s;
  sigpai = 2.0 * s;
}

int pair_diagnostics_shown() { return diag_alphp.shown + diag_vvdck.shown + diag_rrb.shown; }

// Clears the message counts and forces the ion table to be rebuilt; the v table and the photon
// spectra keep their contents.
void reset_pair_state() {
  diag_alphp = diag_vvdck = diag_rrb = Diagnostic{};
  iontab = IonTable{};
}

}  // namespace zqora
