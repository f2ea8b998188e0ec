// Nuclear parameters and grey-nucleon budgets of the intermediate-energy
// hadron-nucleus model: corrin sets the grey-yield factor of the
// interaction and, for a nucleus not met just before, the per-kind
// potentials, Fermi energies and grey-spectrum limits of NUCDAT; corstp
// gives the mean grey budgets for an energy, corrnc samples the total grey
// energy, the excitation that goes with it and the grey nucleons
// themselves (pre-drawn into the store of rbkekv).
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/voskel.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/nucdat.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr double kBind = 0.007680063063788101;
constexpr double kGiveUp = 0.0019200157659470252;  // a quarter of kBind
constexpr int kMaxDraws = 50;                      // the fiftieth draw of the total grey energy gives up
constexpr int kMaxTakeBacks = 8;                   // take-backs per interaction, then every draw is kept

// Grey-yield factor by A for baryon projectiles (A = 1..107) and for
// mesons (A = 1..63).
constexpr double kFraBaryon[107] = {
    0.048, 0.076, 0.1,   0.12,  0.14,  0.16,  0.17,  0.19,  0.21,  0.22,  0.24,  0.25,  0.26,  0.28,  0.29,  0.3,
    0.315, 0.33,  0.34,  0.35,  0.36,  0.38,  0.39,  0.4,   0.41,  0.42,  0.43,  0.44,  0.46,  0.47,  0.48,  0.49,
    0.5,   0.51,  0.52,  0.53,  0.54,  0.55,  0.56,  0.57,  0.58,  0.59,  0.6,   0.61,  0.62,  0.63,  0.635, 0.64,
    0.65,  0.66,  0.67,  0.675, 0.68,  0.69,  0.7,   0.71,  0.715, 0.72,  0.725, 0.73,  0.735, 0.74,  0.75,  0.755,
    0.76,  0.767, 0.77,  0.77,  0.775, 0.78,  0.783, 0.786, 0.79,  0.795, 0.8,   0.805, 0.81,  0.812, 0.815, 0.82,
    0.822, 0.824, 0.825, 0.825, 0.83,  0.832, 0.834, 0.836, 0.838, 0.84,  0.843, 0.836, 0.849, 0.852, 0.855, 0.856,
    0.857, 0.858, 0.859, 0.86,  0.862, 0.864, 0.866, 0.868, 0.87,  0.872, 0.874};
constexpr double kFraMeson[63] = {
    0.048, 0.076, 0.1,   0.12,  0.14,  0.16,  0.17,  0.19,  0.21,  0.22,  0.24,  0.25,  0.262, 0.274, 0.285, 0.295,
    0.305, 0.315, 0.327, 0.34,  0.345, 0.35,  0.36,  0.37,  0.38,  0.385, 0.39,  0.398, 0.406, 0.415, 0.42,  0.425,
    0.43,  0.435, 0.44,  0.446, 0.452, 0.458, 0.464, 0.47,  0.474, 0.478, 0.482, 0.486, 0.49,  0.495, 0.5,   0.505,
    0.51,  0.515, 0.519, 0.523, 0.526, 0.52,  0.533, 0.537, 0.54,  0.543, 0.547, 0.55,  0.555, 0.559, 0.5625};

// Values kept between the calls of one interaction and from one
// interaction to the next (index 1 protons, 2 neutrons).
struct State {
  double frac0, frac;
  double v0wsav[3], vewsav[3], eslold[3], avmult[3];
  double ekmax, eincmx, eiuse, einct;
  bool lstop;
  int takebacks;
} st{};

// Mean kinetic energy of the spectrum exp(-T/s) between lo (weight elo =
// exp(-lo/s)) and hi (ehi).
double spectrum_mean(double lo, double elo, double hi, double ehi, double s) {
  return (elo * lo - ehi * hi) / (elo - ehi) + s;
}

// The spectrum and mean budget of kind k. A kinetic energy at or below
// the binding energy leaves no room for a grey nucleon; the spectrum is then
// kept finite (ekmax at least 1e-10 GeV, slope at least 1 MeV) so that the
// budgets come out negligible instead of infinite.
void kind_budget(int k, double e) {
  Nucdat& n = NUCDAT;
  Nucold& o = NUCOLD;
  const double ekmax = std::max(st.ekmax, 1e-10);
  const double ratrat = std::min(0.5 * ekmax / n.fincup[k], 1.0);
  n.fincup[k] = std::min(n.fincup[k], 0.5 * ekmax);
  o.ekpold[k] = ratrat * n.ekupnu[k] * st.frac;
  n.ekupnu[k] = std::min(std::max(1.5 * n.ekmxnu[k], 5.0 * n.fincup[k]), 0.7 * e);
  st.eslold[k] = std::max(n.fincup[k], 0.02);
  o.fincx[k] = (n.eswell[k] + st.eslold[k]) / st.eslold[k] * o.fspred;
  n.eslope[k] = std::max(std::min(st.eslold[k] * o.fincx[k], st.ekmax), 1e-3);
  n.exmnav[k] = std::exp(-n.ekmnav[k] / n.eslope[k]);
  n.exmnnu[k] = std::exp(-n.ekmnnu[k] / n.eslope[k]);
  n.exupnu[k] = std::exp(-n.ekupnu[k] / n.eslope[k]);
  n.ekinav[k] = spectrum_mean(n.ekmnav[k], n.exmnav[k], n.ekupnu[k], n.exupnu[k], n.eslope[k]);
  n.fincup[k] = n.ekinav[k] * st.avmult[k] / o.ekpold[k];
}

// The mean budgets for the energy e.
void mean_budgets(double e) {
  Nucdat& n = NUCDAT;
  Nucold& o = NUCOLD;
  const double weigh1 = std::min(e / 4.0, 1.0);
  st.frac = (2.5 * weigh1 + 1.0 - weigh1) * st.frac0;
  o.fspred = PAREVT.fsprd0 * std::min({e / 0.8, std::sqrt((e + 0.2) / 6.0), 1.0});
  for (int k = 1; k <= 2; ++k) {
    pcsprm(k, e, o.bbold, o.sqrold, st.avmult[k], n.ekupnu[k], n.fincup[k]);
    st.avmult[k] *= st.frac;
  }
  st.ekmax = e - kBind;
  for (int k = 1; k <= 2; ++k) kind_budget(k, e);
  CMBLNC.eincp = o.ekpold[1];
  CMBLNC.eincn = o.ekpold[2];
}

// The fallback when no total grey energy fits: excitation only.
void give_up() {
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const double q = std::max({zqrndm(), zqrndm(), zqrndm()});
  b.tvgre0 = std::max(n.av0wel - q * q * n.aefrmx - kBind, 0.0);
  b.eincp = b.eincn = b.tvgrey = 0.0;
}

// The excitation that accompanies the budgets ep, en.
double budget_excitation(double ep, double en) {
  const Nucdat& n = NUCDAT;
  double g = 0.0;
  const double e[3] = {0.0, ep, en};
  for (int k = 1; k <= 2; ++k) {
    const double a = n.ekmnnu[k] / n.eslope[k];
    g += e[k] * (a * NUCOLD.ftvth[k]) * (a / 3.0 + 1.0) / (1.0 - n.exupnu[k]);
  }
  return g * PAREVT.fsprd0;
}

// The total grey energy d; false when the draws gave up.
bool draw_total(double eincp0, double eincn0, double& d) {
  Cmblnc& b = CMBLNC;
  for (int draw = 1;; ++draw) {
    if (draw == kMaxDraws || (draw == 1 && st.eincmx <= kGiveUp)) {
      give_up();
      return false;
    }
    const double r = zqrndm();
    if (st.eincmx > 2.1 * st.einct) {
      const double einfin = std::min(7.0 * st.einct, 0.95 * st.eincmx);
      const double alfa = einfin / st.einct - 2.0;
      d = (1.0 - std::pow(r, 1.0 / (alfa + 1.0))) * einfin;
    } else {
      d = r * st.eincmx;
    }
    b.eincp = d * eincp0 / st.einct;
    b.eincn = d * eincn0 / st.einct;
    b.tvgre0 = budget_excitation(b.eincp, b.eincn);
    if (d + b.tvgre0 < st.eiuse) return true;
  }
}

// Rounds x down and up by one with the probability of its fraction.
int stochastic_round(double x) {
  const double f = std::floor(x);
  return static_cast<int>(f) + (zqrndm() < x - f ? 1 : 0);
}

// One grey nucleon of the chosen kind drawn into the store, drawn again
// while the budgets would pass eincmx (8 take-backs per interaction).
void draw_nucleon(int k, double amass, double (&budget)[3]) {
  Exsop exsop{};
  double tkin, tstrck, pstrck = 0.0, tkrecl;
  for (;;) {
    rbkini(k, false, exsop, tkin, tstrck, pstrck, amass, tkrecl);
    budget[k] += tkin;
    if (budget[1] + budget[2] <= st.eincmx || st.takebacks >= kMaxTakeBacks) return;
    budget[k] -= tkin;
    rbkmin(k);
    ++st.takebacks;
  }
}

// The numbers of grey protons and neutrons and their energies. A
// kind whose store is full (MXGREY nucleons) gets no further draw: the
// energy it would have taken is not booked.
void draw_nucleons() {
  Cmblnc& b = CMBLNC;
  Nucdat& n = NUCDAT;
  const double np = b.eincp / n.ekinav[1], nn = b.eincn / n.ekinav[2];
  const int total = stochastic_round(np) + stochastic_round(nn);
  b.ngreyp = b.ngreyn = 0;
  if (total < 1) return;
  const double pfrac = np / (np + nn);
  Exsop exsop{};
  double t0, t1, t2 = 0.0, t3;
  double amass = std::max(NUCOLD.bbold - 2.0, 1.0);
  rbkini(1, true, exsop, t0, t1, t2, amass, t3);
  double saved_v0[3], saved_veff[3];
  for (int k = 1; k <= 2; ++k) {
    saved_v0[k] = n.v0well[k], saved_veff[k] = n.veffnu[k];
    n.v0well[k] = st.v0wsav[k], n.veffnu[k] = st.vewsav[k];
  }
  double budget[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < total; ++i) {
    const int k = zqrndm() < pfrac ? 1 : 2;
    amass = std::max(amass - 1.0, 1.0);
    if (rbkekv_stored(k) >= MXGREY) continue;
    draw_nucleon(k, amass, budget);
    ++(k == 1 ? b.ngreyp : b.ngreyn);
  }
  for (int k = 1; k <= 2; ++k) n.v0well[k] = saved_v0[k], n.veffnu[k] = saved_veff[k];
  b.eincp = budget[1];
  b.eincn = budget[2];
}

}  // namespace

// The per-nucleus members of NUCDAT and NUCOLD of the nucleus (A, Z), which
// both hadron-nucleus models keep for the nucleus they set up last.
void nucleus_parameters(double a, double z) {
  Nucdat& n = NUCDAT;
  Nucold& o = NUCOLD;
  const double a13 = std::cbrt(a);
  n.ato1o3 = a13;
  const double hkap = a * a / ((a - z) * (a - z) + z * z);
  o.hhlpcr[1] = std::cbrt(z * hkap) / a13;
  o.hhlpcr[2] = std::cbrt((a - z) * hkap) / a13;
  n.rdsnuc = 1.12 * a13;
  const double barrier = z * bpdost(1, z) * 0.0014399651731164017 / (1.7 * a13);
  n.amrcav = kAmu * std::max(a - 2.0, 1.0);
  n.amrcsq = n.amrcav * n.amrcav;
  const double bm = n.amrcav, bm2 = n.amrcsq;
  for (int k = 1; k <= 2; ++k) {
    const double p = n.apfrmx * o.hhlpcr[k], p2 = p * p;
    const double m = n.amnucl[k], m2 = n.amnusq[k], b = n.ebndng[k];
    n.pfrmmx[k] = p;
    n.efrmmx[k] = std::sqrt(p2 + m2) - m;
    n.v0well[k] = n.efrmmx[k] + b;
    n.veffnu[k] = n.v0well[k] + (k == 1 ? barrier : 0.0);
    n.ekmxnu[k] = b + n.veffnu[k];
    n.ekmnnu[k] = n.ekmxnu[k] - n.efrmmx[k] + p2 / (2.0 * bm) * (1.0 - p2 / (4.0 * bm2));
    n.efrmav[k] = 0.3 * p2 / m * (1.0 - p2 / (5.6 * m2));
    n.erclav[k] = 0.3 * p2 / bm * (1.0 - p2 / (5.6 * bm2));
    n.ekmnav[k] = n.ekmxnu[k] - n.efrmav[k] + n.erclav[k];
    n.eswell[k] = b + n.v0well[k] - n.efrmav[k] + n.erclav[k];
    o.ftvth[k] = 0.4 * std::pow(n.ekmnnu[k] / n.efrmmx[k], 1.5);
  }
  o.bbold = a, o.zzold = z, o.sqrold = std::sqrt(a);
}

double fra_table(int column, int ia) {
  return column == 1 ? kFraBaryon[std::clamp(ia, 1, 107) - 1] : kFraMeson[std::clamp(ia, 1, 63) - 1];
}

double corrin_yield_factor(int ia, double a, int ibar) {
  if (ibar != 0) {
    if (ia <= 107) return kFraBaryon[std::max(ia, 1) - 1];
    if (ia <= 206) return 0.00126 * a + 0.739;
    return 1.0;
  }
  if (ia <= 63) return kFraMeson[std::max(ia, 1) - 1] * (1.0 + std::max(a - 35.0, 0.0) * 0.1333 / 28.0);
  if (ia <= 107) return 0.85 * kFraBaryon[ia - 1];
  if (ia <= 206) return 0.001077 * a + 0.6279;
  return 0.85;
}

void corrin(double zztar, double bbtar, int kproj, double, double) {
  CORINC.nsea = 0;
  CORINC.anuav = 1.0;
  RESNUC.ancoll = 1.0;
  st.lstop = false;
  st.takebacks = 0;
  const double factor = corrin_yield_factor(RESNUC.ibtar, bbtar, PART.ibar[kproj]);
  if (bbtar == NUCOLD.bbold && zztar == NUCOLD.zzold) {
    for (int k = 1; k <= 2; ++k) st.v0wsav[k] = NUCDAT.v0well[k], st.vewsav[k] = NUCDAT.veffnu[k];
  } else {
    nucleus_parameters(bbtar, zztar);
    for (int k = 1; k <= 2; ++k) st.v0wsav[k] = NUCDAT.v0well[k], st.vewsav[k] = NUCDAT.veffnu[k];
  }
  st.frac0 = factor;
}

void corstp(double ekeff) {
  mean_budgets(ekeff);
  st.lstop = true;
}

void corrnc(double ekeff) {
  mean_budgets(ekeff);
  if (st.lstop) return;
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const Nucold& o = NUCOLD;
  const double a2 = n.ato1o3 * n.ato1o3, f = a2 / (a2 - 1.0);
  const double eincp0 = o.ekpold[1] * n.fincup[1] * f, eincn0 = o.ekpold[2] * n.fincup[2] * f;
  st.einct = eincp0 + eincn0;
  const double dwell = n.av0wel - n.aefrma;
  st.eincmx = st.ekmax - dwell / (4.0 * dwell / ekeff + 1.0);
  st.eiuse = (st.ekmax + st.eincmx) / 2.0;
  double d = 0.0;
  if (!draw_total(eincp0, eincn0, d)) return;
  CORINC.frainc = d / st.einct * st.frac;
  b.tvgrey = 0.0;
  draw_nucleons();
  st.einct = b.eincp + b.eincn;
  if (b.tvgre0 + st.einct > st.eiuse) {
    b.tvgre0 = 0.0;
    if (st.einct > 0.0) {
      const double s = std::min(st.eincmx / st.einct, 1.0);
      b.eincp *= s, b.eincn *= s;
    }
  }
}

void pcsprm(int incln, double ekeff, double atweig, double sqatwe, double& avnmlt, double& avneke, double& emencl) {
  const double a = incln - 1.0, e = ekeff;
  double f, d;
  if (e <= 0.1) {
    f = 0.0625 * a + 0.5;
    d = 0.11 - 0.01 * a + 0.01 * e;
  } else if (e < 10.0) {
    const double l = std::log10(e) + 1.0;
    f = l * l * (0.3 * a + 1.0) + 0.5;
    d = 0.01 * e + 0.11 - 0.01 * a;
  } else {
    f = 1.2 * a + 4.5;
    d = 0.21 - 0.01 * a;
  }
  avnmlt = f * (0.01 * a + 0.03) * sqatwe;
  emencl = d * (1.0 - 0.001 * atweig);
  const double h = std::exp(-e / emencl);
  avneke = emencl * emencl * (1.0 - h * (e / emencl + 1.0)) / (1.0 - h);
}

}  // namespace zqora
