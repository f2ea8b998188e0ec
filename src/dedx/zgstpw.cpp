// Low-energy stopping of protons and alpha particles in the elements and in
// the known compounds: the coefficient sets, the shell term per target
// electron that makes the Bethe formula reproduce them (zgcshl), the
// stopping power itself (zgstpw), the implied mean excitation energy
// (zgipot), copying a set out and in (zgprms, zgprst), and the Barkas and
// Bloch charges of projectile and reference (zxl1l2).
//
// Coefficients: proton sets in the Andersen-Ziegler form (A1..A12) and alpha
// sets in the Ziegler form (A1..A9), eV per 1e15 atoms/cm2. Hydrogen, the
// gas-phase alpha sets and water are the published values. Every other set
// is built at first use from the element's (compound's) mean excitation
// energy (each set at the first use of its slot, so that a run computes
// only the sets of its own materials): A6 = K Z 1e24/N_A, A7 = 2 m_e c^2/I,
// A8..A12 the shell term above 1 MeV/u that gives the Bethe formula the
// Barkas-Berger shell correction (with the compound's I for a compound)
// once the stopping formula has added its Barkas and Bloch terms of a
// proton reference, and the low-energy form joined to the velocity-
// proportional (Lindhard-Scharff, scaled to hydrogen) stopping at 10 keV/u
// and to the high-energy form at 1 MeV/u; the alpha sets follow from the
// proton sets by velocity scaling, with a cubic fit in ln T of the alpha
// stopping above 10 MeV (Bethe with the same shell correction and the
// alpha reference's effective charge, Barkas and Bloch terms), to which
// their low-energy form is joined at 10 MeV. A gaseous known compound
// (air) takes in place of that low-energy form a fit to its elements'
// sets added up, the gas-phase sets of nitrogen and oxygen among them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/isotop.h"
#include "records/knwncm.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kAvog = 6.0221367e23;
constexpr double kTwoMe = 1021998.12;       // 2 m_e c^2 (eV)
constexpr double kAmuKev = 931494.32;       // atomic mass unit (keV)
constexpr double kRatioAlpha = 3.72738025692891 / 0.93149432;  // alpha mass in u

struct Tables {
  Array3<double, -46, 108, 1, 2, 1, 12> ziegl{};
  Array3<double, 1, 46, 1, 2, 1, 7> cmpzgl{};
  Array2<int, 1, 92, 1, 2> izicmp{};
  Array<double, 1, 92> rh1atm{};
  Array<bool, -46, 108> built{};  // the computed sets of the slot are in place
};

int imessa = 0;  // prefactor warnings written so far

// A target of a computed set: electrons per atom, mean excitation energy
// (eV), and the elements (with their atom fractions) whose Barkas terms the
// stopping formula averages for it.
struct Target {
  double zm = 0.0, ai = 0.0;
  bool compound = false;  // the elements are constituents of a compound
  int n = 0;
  int z[MXELKC] = {};
  double f[MXELKC] = {};
};

// Velocity of E keV/u: eta^2 = (beta gamma)^2 and beta^2.
void velocity(double e_kevu, double& eta2, double& b2) {
  const double g = 1.0 + e_kevu / kAmuKev;
  eta2 = g * g - 1.0;
  b2 = eta2 / (g * g);
}

// Shell correction per target electron, C/Z, at eta = beta gamma, of the
// Barkas-Berger fit (I in eV), which holds from eta = 0.13 up. Below that
// the fit diverges (its eta^-6 terms); the shell correction is held at its
// value at eta = 0.13, an approximation down to 1 MeV/u, where the
// low-energy form takes over. The polynomial fitted to it is smooth.
double shell_per_electron(double eta, double ai, double zm) {
  constexpr double kEtaLowest = 0.13;
  const double x = 1.0 / (std::max(eta, kEtaLowest) * std::max(eta, kEtaLowest));
  const double x2 = x * x, x3 = x2 * x;
  const double c = (0.422377 * x + 0.0304043 * x2 - 0.00038106 * x3) * 1e-6 * ai * ai +
                   (3.858019 * x - 0.1667989 * x2 + 0.00157955 * x3) * 1e-9 * ai * ai * ai;
  return c / zm;
}

// Barkas term per unit projectile charge at velocity beta, as the stopping
// formula takes it for the target: the element's, or the atom-weighted
// mean of the constituents'.
double barkas_of(const Target& tg, double beta) {
  double s = 0.0, sf = 0.0;
  for (int j = 0; j < tg.n; ++j) {
    s += tg.f[j] * barkas_at_velocity(beta, tg.z[j], tg.compound);
    sf += tg.f[j];
  }
  return sf > 0.0 ? s / sf : 0.0;
}

// Shell term of the proton set at E keV/u: the term that, with the Barkas
// and Bloch terms the stopping formula adds for a proton reference, makes
// the Bethe formula carry the shell correction C/Z.
double proton_shell_term(const Target& tg, double e_kevu) {
  double eta2, b2;
  velocity(e_kevu, eta2, b2);
  return shell_per_electron(std::sqrt(eta2), tg.ai, tg.zm) - barkas_of(tg, std::sqrt(b2)) - blchl2(b2, 1.0);
}

// The A8..A12 polynomial in L = ln E of a proton set.
double shell_polynomial(const double* a, double e_kevu) {
  const double l = std::log(e_kevu);
  return a[8] + l * (a[9] + l * (a[10] + l * (a[11] + l * a[12])));
}

// The high-energy form of a proton set (eV per 1e15 atoms/cm2) at E keV/u.
double proton_high(const double* a, double e_kevu) {
  double eta2, b2;
  velocity(e_kevu, eta2, b2);
  return a[6] / b2 * (std::log(a[7] * eta2) - b2 - shell_polynomial(a, e_kevu));
}

// Solves the N linear equations m[j][0..N-1] c = m[j][N] (Gauss-Jordan
// with partial pivoting; m is overwritten).
template <int N>
void solve_linear(double (&m)[N][N + 1], double* c) {
  for (int col = 0; col < N; ++col) {
    int piv = col;
    for (int j = col + 1; j < N; ++j)
      if (std::fabs(m[j][col]) > std::fabs(m[piv][col])) piv = j;
    for (int k = 0; k <= N; ++k) std::swap(m[col][k], m[piv][k]);
    for (int j = 0; j < N; ++j) {
      if (j == col) continue;
      const double f = m[j][col] / m[col][col];
      for (int k = col; k <= N; ++k) m[j][k] -= f * m[col][k];
    }
  }
  for (int j = 0; j < N; ++j) c[j] = m[j][N] / m[j][j];
}

// Weighted least squares of a polynomial of degree N-1 in x: accumulate
// rows with add(), then solve() gives the coefficients c[0..N-1].
template <int N>
struct PolyFit {
  double m[N][N + 1] = {};
  void add(double x, double y, double w) {
    double p[N];
    p[0] = 1.0;
    for (int j = 1; j < N; ++j) p[j] = p[j - 1] * x;
    for (int j = 0; j < N; ++j) {
      for (int k = 0; k < N; ++k) m[j][k] += w * p[j] * p[k];
      m[j][N] += w * p[j] * y;
    }
  }
  void solve(double* c) { solve_linear<N>(m, c); }
};

// A8..A12 of a proton set: the shell term fitted from 1 to 100 MeV/u as a
// quartic in L = ln E (centred for the fit, then expanded in powers of L),
// each residual divided by the Bethe logarithm there, so that the fit is
// as good in relative stopping power at 1 MeV/u as at 100.
void fit_shell_polynomial(const Target& tg, double* a) {
  constexpr int n = 61;
  const double l0 = std::log(1000.0), l1 = std::log(100000.0), lc = 0.5 * (l0 + l1);
  PolyFit<5> fit;
  for (int i = 0; i < n; ++i) {
    const double l = l0 + (l1 - l0) * i / (n - 1);
    const double e = std::exp(l);
    double eta2, b2;
    velocity(e, eta2, b2);
    const double lb = std::max(std::log(a[7] * eta2) - b2, 0.5);
    fit.add(l - lc, proton_shell_term(tg, e), 1.0 / (lb * lb));
  }
  double c[5];
  fit.solve(c);
  // sum_k c_k (L - lc)^k = sum_j a_{8+j} L^j
  static constexpr double binom[5][5] = {
      {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
  for (int j = 0; j <= 4; ++j) {
    double s = 0.0;
    for (int k = j; k <= 4; ++k) s += c[k] * binom[k][j] * std::pow(-lc, k - j);
    a[8 + j] = s;
  }
}

double vb_form(const double* a, double e) {
  const double s_low = a[2] * std::pow(e, 0.45);
  const double s_high = a[3] / e * std::log(1.0 + a[4] / e + a[5] * e);
  return s_low * s_high / (s_low + s_high);
}

// Joins an intermediate-energy form S_low S_high / (S_low + S_high), with
// S_high = (a3/E) ln(1 + a4/E + a5 E), to the value `target` that the form
// of the next energy range has at the switch: value() is the form there,
// growing with a4 and with a5. a4 (from 0) raises the form to the target;
// where the form with a4 = 0 is already above it, a smaller a5 lowers it.
// Either way the stopping power has no step at the switch.
template <class Value>
void join_form(double* a, Value value, double target) {
  a[4] = 0.0;
  double* knob = &a[4];
  double lo = 0.0, hi = 1e8;
  if (!(value() < target)) {
    knob = &a[5];
    hi = a[5];
  }
  for (int it = 0; it < 200; ++it) {
    *knob = 0.5 * (lo + hi);
    if (value() < target) lo = *knob;
    else hi = *knob;
  }
}

// Proton set (a[1..12]) of a target.
void proton_set(const Target& tg, double* a) {
  for (int k = 0; k <= 12; ++k) a[k] = 0.0;
  const double zm = tg.zm;
  a[6] = 2.0 * K2DPDX * zm * 1e24 / kAvog;
  a[7] = kTwoMe / tg.ai;
  fit_shell_polynomial(tg, a);
  a[3] = kAmuKev / 2.0 * a[6];
  a[5] = 2.0 * a[7] / kAmuKev;
  // Velocity-proportional stopping of a proton at low velocity: the
  // Lindhard-Scharff form, scaled to the published hydrogen set (its A1
  // is 2.945 times the Lindhard-Scharff value).
  const double ls = 2.945 * 1.212 * zm / std::pow(1.0 + std::pow(zm, 2.0 / 3.0), 1.5);
  a[2] = ls * std::pow(10.0, 0.05);
  // The form meets the high-energy form, shell term included, at 1000
  // keV/u, where that takes over.
  join_form(a, [&] { return vb_form(a, 1000.0); }, proton_high(a, 1000.0));
  a[1] = vb_form(a, 10.0) / std::sqrt(10.0);
}

// Stopping of an alpha particle of T MeV for the fit of an alpha set:
// the Bethe formula of the proton set's prefactor and logarithm with the
// shell correction, and with the effective charge and the Barkas and Bloch
// charges the stopping formula gives an alpha reference at that velocity,
// so that the shell term it takes from the set is C/Z again.
double alpha_reference(const Target& tg, const double* p, double t_mev) {
  double eta2, b2;
  velocity(1000.0 * t_mev / kRatioAlpha, eta2, b2);
  const double eta = std::sqrt(eta2);
  const double zeff = zffctv(2, eta, tg.zm);
  const double dev = (1.0 - std::fabs(zeff / 2.0)) / 0.05;
  const double r = std::exp(-0.5 * dev * dev);
  const double zl1 = zeff * r * r * r, zl2 = zeff * r * r;
  const double l = std::log(p[7] * eta2) - b2 - shell_per_electron(eta, tg.ai, tg.zm) +
                   zl1 * barkas_of(tg, std::sqrt(b2)) + zl2 * zl2 * blchl2(b2, zl2);
  return zeff * zeff * p[6] / b2 * l;
}

// The low-energy form of an alpha set b[1..5] at e MeV (1 keV to 10 MeV).
double alpha_form(const double* b, double e) {
  const double s_low = b[1] * std::pow(1000.0 * e, b[2]);
  const double s_high = b[3] / e * std::log(1.0 + b[4] / e + b[5] * e);
  return s_low * s_high / (s_low + s_high);
}

// The high-energy alpha fit b[6..9] at t MeV.
double alpha_high(const double* b, double t) {
  const double u = -std::log(t);
  return std::exp(b[6] + u * (b[7] + u * (b[8] + u * b[9])));
}

// Alpha set (b[1..9]) from the proton set p by velocity scaling.
void alpha_set(const Target& tg, const double* p, double* b) {
  for (int k = 0; k <= 12; ++k) b[k] = 0.0;
  const double r = kRatioAlpha;
  b[2] = 0.45;
  b[1] = 0.5 * 4.0 * p[2] * std::pow(r, -0.45);  // about half the bare charge squared at low velocity
  b[3] = 4.0 * p[3] * r / 1000.0;
  b[5] = p[5] * 1000.0 / r;
  // ln S = b6 + b7 u + b8 u^2 + b9 u^3, u = -ln T(MeV), least squares over
  // 10..500 MeV of the alpha stopping.
  PolyFit<4> fit;
  constexpr int n = 40;
  for (int i = 0; i < n; ++i) {
    const double t = 10.0 * std::pow(50.0, i / double(n - 1));
    fit.add(-std::log(t), std::log(alpha_reference(tg, p, t)), 1.0);
  }
  fit.solve(&b[6]);
  // The low-energy form (e in MeV) meets the fit at 10 MeV, where the fit
  // takes over.
  const double at10 = alpha_high(b, 10.0);
  join_form(b, [&] { return alpha_form(b, 10.0); }, at10);
}

// Residual in ln S of the low-energy alpha form of b = exp(q) at e MeV
// against the value s, with its derivatives d[0..4] by q.
double alpha_form_residual(const double* q, double e, double s, double* d) {
  double b[6];
  for (int k = 0; k < 5; ++k) b[k + 1] = std::exp(q[k]);
  const double x = 1000.0 * e;
  const double g = 1.0 + b[4] / e + b[5] * e, lg = std::log(g);
  const double s_low = b[1] * std::pow(x, b[2]);
  const double s_high = b[3] / e * lg;
  const double wl = s_high / (s_low + s_high), wh = s_low / (s_low + s_high);
  d[0] = wl;
  d[1] = wl * b[2] * std::log(x);
  d[2] = wh;
  d[3] = wh * (b[4] / e) / (g * lg);
  d[4] = wh * (b[5] * e) / (g * lg);
  return std::log(s_low * s_high / (s_low + s_high)) - std::log(s);
}

// Least squares in ln S of the low-energy alpha form b[1..5] to the values
// s[i] at the energies e[i] (MeV): damped Gauss-Newton steps in ln b, from
// the set that b holds on entry.
template <int M>
void fit_alpha_form(double* b, const double (&e)[M], const double (&s)[M]) {
  double q[5];
  for (int k = 0; k < 5; ++k) q[k] = std::log(b[k + 1]);
  auto cost = [&](const double* qq) {
    double c = 0.0, d[5];
    for (int i = 0; i < M; ++i) {
      const double r = alpha_form_residual(qq, e[i], s[i], d);
      c += r * r;
    }
    return c;
  };
  double best = cost(q), damp = 1e-3;
  for (int it = 0; it < 200 && damp < 1e10; ++it) {
    double m[5][6] = {}, d[5];
    for (int i = 0; i < M; ++i) {
      const double r = alpha_form_residual(q, e[i], s[i], d);
      for (int j = 0; j < 5; ++j) {
        for (int k = 0; k < 5; ++k) m[j][k] += d[j] * d[k];
        m[j][5] -= d[j] * r;
      }
    }
    for (int j = 0; j < 5; ++j) m[j][j] *= 1.0 + damp;
    double dq[5], trial[5];
    solve_linear<5>(m, dq);
    for (int k = 0; k < 5; ++k) trial[k] = q[k] + dq[k];
    const double c = cost(trial);
    if (c < best) {
      best = c;
      for (int k = 0; k < 5; ++k) q[k] = trial[k];
      damp *= 0.3;
    } else {
      damp *= 10.0;
    }
  }
  for (int k = 0; k < 5; ++k) b[k + 1] = std::exp(q[k]);
}

struct Slot {
  int jz, jzz, ncomp;  // ncomp 0 for an element slot
};

// Slot of the coefficients for iz, charge ic and density rho.
Slot slot_of(const Tables& t, int iz, int ic, double rho) {
  if (iz < 0) return {iz, iz, -iz};
  const int v = t.izicmp(iz, ic);
  const bool low = rho < 50.0 * t.rh1atm[iz];
  return v > 0 && low ? Slot{-v, -v, v} : Slot{v < 0 && low ? 100 - v : iz, iz, 0};
}

void ensure_slot(Tables& t, int jz);

// Low-energy part b[1..5] of the alpha set of a gaseous known compound
// whose high-energy fit b[6..9] is in place. A compound of the same
// composition not matched to the table adds up its elements' stopping
// (Bragg's rule) at their partial densities rho[j], the gas-phase sets of
// the gaseous elements; the set of the compound computed from its mean
// excitation energy knows no gas phase (air: 8 to 14 % above that sum from
// 2 to 5 MeV). The form is fitted from 1 keV to 10 MeV to the sum over the
// elements, by atom fraction, of their low-energy forms, carried over 5..10
// MeV onto the high-energy fit (the two differ there by about 1 %), and
// scaled to meet the fit at 10 MeV, so that the stopping has no step.
void gaseous_compound_alpha(Tables& t, const Target& tg, const double* rho, double* b) {
  double sets[MXELKC][6];
  int largest = 0;
  for (int j = 0; j < tg.n; ++j) {
    const Slot sl = slot_of(t, tg.z[j], 2, rho[j]);
    ensure_slot(t, sl.jz);
    for (int k = 1; k <= 5; ++k) sets[j][k] = t.ziegl(sl.jz, 2, k);
    if (tg.f[j] > tg.f[largest]) largest = j;
  }
  constexpr int n = 81;
  const double at10 = alpha_high(b, 10.0);
  double e[n], s[n], bragg10 = 0.0, sf = 0.0;
  for (int j = 0; j < tg.n; ++j) {
    bragg10 += tg.f[j] * alpha_form(sets[j], 10.0);
    sf += tg.f[j];
  }
  bragg10 /= sf;
  for (int i = 0; i < n; ++i) {
    e[i] = 0.001 * std::pow(10.0, 4.0 * i / (n - 1));
    double sum = 0.0;
    for (int j = 0; j < tg.n; ++j) sum += tg.f[j] * alpha_form(sets[j], e[i]);
    const double w = std::clamp(std::log(e[i] / 5.0) / std::log(2.0), 0.0, 1.0);
    s[i] = sum / sf * std::pow(at10 / bragg10, w);
  }
  for (int k = 1; k <= 5; ++k) b[k] = sets[largest][k];
  fit_alpha_form(b, e, s);
  const double scale = at10 / alpha_form(b, 10.0);
  b[1] *= scale;
  b[3] *= scale;
}

// The sets computed from the mean excitation energy: an element 2..92
// (with its gas-phase alpha slot), a known compound -2..-12, gaseous helium
// (-22) and silicon (-24). Other slots are published (built with the
// tables) or filled by callers.
void build_slot(Tables& t, int jz);

// The computed sets of slot jz, built at its first use.
void ensure_slot(Tables& t, int jz) {
  if (jz < -46 || jz > 108 || t.built[jz]) return;
  t.built[jz] = true;
  build_slot(t, jz);
}

void store_set(Tables& t, int jz, int ic, const double* a, int nk) {
  for (int k = 1; k <= nk; ++k) t.ziegl(jz, ic, k) = a[k];
}

// Gas-phase alpha set of element z (slot 100 + z): its own low-energy
// part, the high-energy part of the element's set just stored.
void gas_set(Tables& t, int z) {
  static constexpr double gas[4][6] = {{1, 0.39, 0.63, 4.17, 85.55, 19.55},
                                       {2, 0.58, 0.59, 6.3, 130.0, 44.07},
                                       {7, 2.0, 0.548, 29.82, 18.11, 4.37},
                                       {8, 2.717, 0.4858, 32.88, 25.88, 4.336}};
  for (const auto& g : gas) {
    if (static_cast<int>(g[0]) != z) continue;
    t.built[100 + z] = true;
    for (int k = 1; k <= 5; ++k) t.ziegl(100 + z, 2, k) = g[k];
    for (int k = 6; k <= 9; ++k) t.ziegl(100 + z, 2, k) = t.ziegl(z, 2, k);
  }
}

// The proton and alpha sets of a target, into slot jz.
void computed_sets(Tables& t, int jz, const Target& tg) {
  double p[13], b[13];
  proton_set(tg, p);
  alpha_set(tg, p, b);
  store_set(t, jz, 1, p, 12);
  store_set(t, jz, 2, b, 9);
}

// The alpha set of a gaseous known compound in slot jz, of density rho:
// its low-energy part replaced by the fit to its elements' sum.
void gaseous_compound_sets(Tables& t, int jz, const Target& tg, double rho) {
  const Isotop& iso = ISOTOP;
  double mass = 0.0, part[MXELKC];
  for (int j = 0; j < tg.n; ++j) mass += tg.f[j] * iso.amssst[tg.z[j]];
  for (int j = 0; j < tg.n; ++j) part[j] = tg.f[j] * iso.amssst[tg.z[j]] / mass * rho;
  double b[13];
  for (int k = 1; k <= 9; ++k) b[k] = t.ziegl(jz, 2, k);
  gaseous_compound_alpha(t, tg, part, b);
  store_set(t, jz, 2, b, 9);
}

// An element target of atomic number z.
Target element_target(int z, double ai) {
  Target tg;
  tg.zm = z;
  tg.ai = ai;
  tg.n = 1;
  tg.z[0] = z;
  tg.f[0] = 1.0;
  return tg;
}

void build_slot(Tables& t, int jz) {
  const Isotop& iso = ISOTOP;  // atomic weights of the nuclear data
  static const Stnhcm st{};
  static const Knwncm kn{};
  if (jz >= 2 && jz <= 92) {
    computed_sets(t, jz, element_target(jz, st.stionp[st.indste[jz]]));
    gas_set(t, jz);
  } else if (jz >= -12 && jz <= -2) {
    // Known compounds 2..12: atom fractions (mass fractions converted) and
    // electrons per atom from the composition.
    const int kc = -jz;
    Target tg;
    tg.compound = true;
    tg.n = kn.neknwc[kc];
    double sw = 0, sz = 0;
    for (int j = 1; j <= tg.n; ++j) {
      const int z = kn.izknwc(j, kc);
      double f = kn.afknwc(j, kc);
      if (f < 0) f = -f / iso.amssst[z];
      tg.z[j - 1] = z;
      tg.f[j - 1] = f;
      sw += f;
      sz += f * z;
    }
    tg.zm = sz / sw;
    tg.ai = st.stionp[-kc];
    computed_sets(t, jz, tg);
    if (kn.gsknwc[kc] > 0.0) gaseous_compound_sets(t, jz, tg, kn.rhknwc[kc]);
  } else if (jz == -22 || jz == -24) {
    const int z = jz == -22 ? 2 : 14;
    computed_sets(t, jz, element_target(z, st.stionp[st.indste[z]]));
  } else if (jz > 100) {
    ensure_slot(t, jz - 100);  // a gas-phase slot comes with its element
  }
}

Tables build_tables() {
  Tables t;
  const Isotop& iso = ISOTOP;  // atomic weights of the nuclear data
  static const Knwncm kn{};
  // Hydrogen: published sets.
  const double hp[13] = {0, 1.262, 1.44, 242.6, 12000, 0.1159, 0.0005099, 54360, -5.052, 2.049, -0.3044,
                         0.01966, -0.0004659};
  const double ha[13] = {0, 0.9661, 0.4126, 6.92, 8.831, 2.582, 2.371, 0.5462, -0.07932, -0.006853, 0, 0, 0};
  store_set(t, 1, 1, hp, 12);
  store_set(t, 1, 2, ha, 9);
  t.built[1] = true;
  gas_set(t, 1);
  // Known compounds 2..12, gaseous helium (22) and silicon (24): their
  // weights; the sets are computed at first use.
  for (int kc = 2; kc <= 12; ++kc) t.cmpzgl(kc, 1, 7) = t.cmpzgl(kc, 2, 7) = kn.waknwc[kc];
  t.cmpzgl(22, 1, 7) = t.cmpzgl(22, 2, 7) = iso.amssst[2];
  t.cmpzgl(24, 1, 7) = t.cmpzgl(24, 2, 7) = iso.amssst[14];
  // Compound slots without an intermediate-energy fit: lowest energy 1e30.
  for (int nc = 2; nc <= 24; ++nc)
    for (int ic = 1; ic <= 2; ++ic)
      if (nc <= 12 || nc == 22 || nc == 24) t.cmpzgl(nc, ic, 1) = t.cmpzgl(nc, ic, 2) = 1e30;
  // Water: published fits.
  const double wp[13] = {0, 1.33829, 1.51405, 1315.77, 486.947, 0.00792322, 0.0016997, 13626.6, -9.68157,
                         4.35222, -0.707555, 0.0499071, -0.0012975};
  const double wa[13] = {0, 0.986357, 0.532524, 11.3346, 62.9785, 15.1943, 3.06475, 0.444728, -0.0855436,
                         -0.00664026, 0, 0, 0};
  store_set(t, -1, 1, wp, 12);
  store_set(t, -1, 2, wa, 9);
  const double cw1[8] = {0, 0.000170365, 0.000475092, 0.00172343, 0.00558128, 0.00164992, 0.00552657, 6.0051};
  const double cw2[8] = {0, 0.00115544, 0.00172292, 0.00824852, 0.0118632, 0.00681741, 0.0126417, 6.0051};
  for (int k = 1; k <= 7; ++k) {
    t.cmpzgl(1, 1, k) = cw1[k];
    t.cmpzgl(1, 2, k) = cw2[k];
  }
  t.izicmp(2, 1) = 22;
  t.izicmp(14, 1) = 24;
  t.izicmp(1, 2) = -1;
  t.izicmp(2, 2) = 22;
  t.izicmp(7, 2) = -7;
  t.izicmp(8, 2) = -8;
  t.izicmp(14, 2) = 24;
  for (int z = 1; z <= 92; ++z) t.rh1atm[z] = 1e30;
  t.rh1atm[1] = 8.988e-5;
  t.rh1atm[2] = 1.785e-4;
  t.rh1atm[7] = 0.0012506;
  t.rh1atm[8] = 0.001429;
  return t;
}

Tables& tables() {
  static Tables t = build_tables();
  return t;
}

// The tables with the computed sets of slot jz in place.
Tables& tables(int jz) {
  Tables& t = tables();
  ensure_slot(t, jz);
  return t;
}

// Slot of the coefficients for iz, charge ic and density rho.
// The computed sets of both slots are in place.
Slot select_slot(int iz, int ic, double rho) {
  Tables& t = tables();
  const Slot s = slot_of(t, iz, ic, rho);
  ensure_slot(t, s.jz);
  ensure_slot(t, s.jzz);
  return s;
}

// Intermediate-energy compound fit; 0 when the slot has none at this energy.
double compound_fit(int nc, int ic, double t_gev, double b2) {
  Tables& t = tables();
  const double l = std::log(1000.0 * t_gev);
  if (t_gev < t.cmpzgl(nc, ic, 2)) return (t.cmpzgl(nc, ic, 3) * l + t.cmpzgl(nc, ic, 4)) / b2;
  return (t.cmpzgl(nc, ic, 5) * l + t.cmpzgl(nc, ic, 6)) / b2;
}

// Proton stopping of the coefficients at E keV/u (10 < E <= 1000).
double proton_mid(const Slot& s, double ekpart, double e, double b2, bool lower_bound) {
  Tables& t = tables();
  if (s.ncomp > 0 && (!lower_bound || ekpart > t.cmpzgl(s.ncomp, 1, 1))) {
    const double v = compound_fit(s.ncomp, 1, ekpart, b2);
    // A fit used outside its range can turn negative: the low-energy form holds there.
    if (v > 0.0) return v;
  }
  double a[13];
  for (int k = 1; k <= 5; ++k) a[k] = t.ziegl(s.jz, 1, k);
  return vb_form(a, e);
}

// Alpha stopping of the coefficients at T <= 0.01 GeV.
double alpha_low(const Slot& s, double tk, double b2, bool lower_bound) {
  Tables& t = tables();
  if (s.ncomp > 0 && (!lower_bound || tk > t.cmpzgl(s.ncomp, 2, 1))) {
    const double v = compound_fit(s.ncomp, 2, tk, b2);
    if (v > 0.0) return v;
  }
  double e = 1000.0 * tk, sc = 1.0;
  if (tk < 1e-6) {
    e = 0.001;
    sc = std::sqrt(std::max(tk, 0.0) / 1e-6);
  }
  const double a1 = t.ziegl(s.jz, 2, 1), a2 = t.ziegl(s.jz, 2, 2), a3 = t.ziegl(s.jz, 2, 3);
  const double a4 = t.ziegl(s.jz, 2, 4), a5 = t.ziegl(s.jz, 2, 5);
  const double s_low = a1 * std::pow(1000.0 * e, a2);
  const double s_high = a3 / e * std::log(1.0 + a4 / e + a5 * e);
  const double den = s_low + s_high;
  return den > 0.0 ? sc * s_low * s_high / den : 0.0;
}

}  // namespace

double ziegl_coefficient(int jz, int ic, int k) { return tables(jz).ziegl(jz, ic, k); }

double zgstpw(double ekpart, double ampart, int icharg, int iz, double amass, double rho, int iunit) {
  Tables& t = tables();
  const Slot s = select_slot(iz, icharg, rho);
  if (iz == -46 || s.jz == -46) {
    // The scratch set is the compound slot 46.
    for (int k = 1; k <= 7; ++k) t.cmpzgl(46, icharg == 2 ? 2 : 1, k) = KNWNCM.cmpztm[k];
    for (int k = 1; k <= 12; ++k) t.ziegl(-46, icharg == 2 ? 2 : 1, k) = KNWNCM.zigltm[k];
  }
  const double g = 1.0 + ekpart / ampart;
  const double eta2 = ekpart * (ekpart + 2.0 * ampart) / (ampart * ampart);
  const double b2 = eta2 / (g * g);
  double sv;
  if (icharg == 1) {
    const double e = ekpart * kAmuKev / ampart;
    if (e <= 10.0) {
      sv = t.ziegl(s.jz, 1, 1) * std::sqrt(e);
    } else if (e <= 1000.0) {
      sv = proton_mid(s, ekpart, e, b2, true);
    } else {
      const double l = std::log(e);
      const double shell = t.ziegl(s.jz, 1, 8) +
                           l * (t.ziegl(s.jz, 1, 9) + l * (t.ziegl(s.jz, 1, 10) +
                                l * (t.ziegl(s.jz, 1, 11) + l * t.ziegl(s.jz, 1, 12))));
      sv = t.ziegl(s.jz, 1, 6) / b2 * (std::log(t.ziegl(s.jz, 1, 7) * eta2) - b2 - shell);
    }
  } else if (icharg == 2) {
    if (ekpart <= 0.01) {
      sv = alpha_low(s, ekpart, b2, true);
    } else {
      const double u = std::log(1.0 / (1000.0 * ekpart));
      sv = std::exp(t.ziegl(s.jz, 2, 6) + u * (t.ziegl(s.jz, 2, 7) + u * (t.ziegl(s.jz, 2, 8) +
                                                                          u * t.ziegl(s.jz, 2, 9))));
    }
  } else {
    sv = -1e30;
  }
  double r = -sv;
  if (iunit > 0) r *= 602.21367 * 0.001 / amass;
  if (iunit == 2) r *= rho;
  return r;
}

double zgcshl(int iz, int icharg, double etsq, double& actcst, double& actlog, double /*amass*/, double rho,
              double gamzef, double zl1brk, double z2l2bl) {
  Tables& t = tables();
  if (icharg != 1 && icharg != 2) return iz * -1e30;
  const Slot s = select_slot(iz, icharg, rho);
  const double a6 = t.ziegl(s.jzz, 1, 6);
  const double a7 = t.ziegl(s.jzz, 1, 7);
  if (actcst < -5e29) actcst = a6;
  double zgllog = std::log(etsq * a7);
  if (actlog < -5e29) actlog = zgllog;
  double ffact = 1.0;
  if (std::fabs(a6 - actcst) > 0.02 * std::fabs(actcst)) {
    ffact = actcst / a6;
    if (imessa < 10) {
      ++imessa;
      for (int unit : {11, 15})
        write_free(unit, {"  *** Zgstpw: Z", iz, " Actcst", static_cast<float>(actcst), " Ziegl",
                          static_cast<float>(a6), " ***"});
    }
  }
  const double b2 = etsq / (1.0 + etsq);
  const double diff = std::fabs(zgllog - actlog);
  if (diff > 0.05 * std::max(std::fabs(actlog), b2)) {
    if (diff > 0.005) {
      write_free(11, {"  *** Zgstpw: Z", iz, " Actlog", static_cast<float>(actlog), " Zgllog",
                      static_cast<float>(zgllog), " ***"});
    }
    zgllog = actlog;
  }
  const double h = std::min(0.0, b2 / 2.0 + 1.0 - 1.0 / std::sqrt(1.0 - b2));
  const double gm1 = b2 / 2.0 - h;
  double q;
  if (icharg == 1) {
    const double ekprot = gm1 * 0.93827231;
    const double e = ekprot * kAmuKev / 0.93827231;
    if (e <= 10.0) {
      const double sv = ffact * t.ziegl(s.jz, 1, 1) * std::sqrt(e);
      q = actlog - sv / actcst * b2 - b2;
    } else if (e <= 1000.0) {
      const double sv = ffact * proton_mid(s, ekprot, e, b2, true);
      const double q1 = zgllog - sv / (ffact * a6) * b2 - b2;
      const double q2 = actlog - sv / actcst * b2 - b2;
      const double w = (e - 10.0) / 990.0;
      q = w * q1 + (1.0 - w) * q2;
    } else {
      const double l = std::log(e);
      q = t.ziegl(s.jz, 1, 8) +
          l * (t.ziegl(s.jz, 1, 9) + l * (t.ziegl(s.jz, 1, 10) + l * (t.ziegl(s.jz, 1, 11) + l * t.ziegl(s.jz, 1, 12))));
    }
  } else {
    const double z2 = (2.0 * gamzef) * (2.0 * gamzef);
    const double ekalph = gm1 * 3.72738025692891;
    if (ekalph > 0.01) {
      const double u = std::log(1.0 / (1000.0 * ekalph));
      const double sv = std::exp(t.ziegl(s.jz, 2, 6) +
                                 u * (t.ziegl(s.jz, 2, 7) + u * (t.ziegl(s.jz, 2, 8) + u * t.ziegl(s.jz, 2, 9))));
      q = actlog - sv * ffact / z2 / actcst * b2 - b2;
    } else {
      const double sv = ffact * alpha_low(s, ekalph, b2, true);
      const double q1 = zgllog - sv / (z2 * ffact * a6) * b2 - b2;
      const double q2 = actlog - sv / z2 / actcst * b2 - b2;
      const double w = ekalph / 0.01;
      q = w * q1 + (1.0 - w) * q2;
    }
  }
  return iz * (q + zl1brk + z2l2bl);
}

double zgipot(int iz) {
  Tables& t = tables();
  int slot = iz;
  if (iz >= 1 && iz <= 92) {
    const int v = t.izicmp(iz, 1);
    slot = v > 0 ? -v : (v < 0 ? 100 - v : iz);
  }
  ensure_slot(t, slot);
  const double a7 = t.ziegl(slot, 1, 7);
  return a7 > 0.0 ? kTwoMe / a7 : 0.0;
}

void zgprms(int iz, int icharg, double rho) {
  if (iz < -45 || iz > 92) zqabrt("ZGPRMS", "INVALID IZ");
  if (icharg != 1 && icharg != 2) zqabrt("ZGPRMS", "INVALID ICHARG");
  Tables& t = tables();
  const Slot s = select_slot(iz, icharg, rho);
  const int nk = icharg == 1 ? 12 : 9;
  for (int k = 1; k <= 12; ++k) KNWNCM.zigltm[k] = k <= nk ? t.ziegl(s.jz, icharg, k) : 0.0;
  for (int k = 1; k <= 7; ++k) KNWNCM.cmpztm[k] = s.ncomp > 0 ? t.cmpzgl(s.ncomp, icharg, k) : 0.0;
}

void zgprst(int& iz, int icharg) {
  int element = 0;
  if (std::abs(iz) > 1000) {
    element = std::abs(iz) / 1000;
    iz = iz % 1000;
  }
  if (iz < -45 || iz > 92) zqabrt("ZGPRST", "INVALID IZ");
  if (icharg != 1 && icharg != 2) zqabrt("ZGPRST", "INVALID ICHARG");
  // The slot's computed sets are put in place first, so that the set
  // written here is never overwritten by them.
  Tables& t = tables(iz);
  const int nk = icharg == 1 ? 12 : 9;
  for (int k = 1; k <= 12; ++k) t.ziegl(iz, icharg, k) = k <= nk ? KNWNCM.zigltm[k] : 0.0;
  if (iz < 0)
    for (int k = 1; k <= 7; ++k) t.cmpzgl(-iz, icharg, k) = KNWNCM.cmpztm[k];
  if (element >= 1 && element <= 92) t.izicmp(element, icharg) = std::abs(iz);
}

void zxl1l2(int ij, int ijref, double etaprj, double zprojc, double zprjrf, double& zprjl1, double& zprjl2,
            double& zprfl1, double& zprfl2) {
  const int zp = ij < -6 ? FHEAVY.icheav[-ij] : PAPROP.ichrge[ij];
  const int zr = PAPROP.ichrge[ijref];
  const double za = std::abs(zp);
  // A neutral projectile has no Barkas or Bloch charge of its own.
  double zpp = zp;
  if (za > 0.0) {
    const double b = 0.886 * etaprj * 2.99792458e10 / 218769141.64991003 / std::pow(za, 2.0 / 3.0);
    const double a = b + 0.0378;
    if (a < 69.07755278982137) zpp = zp * (1.0 - std::exp(-a) * (1.034 - 0.17777 * std::exp(-0.08114 * za)));
  }
  const double fp = za > 0.0 ? (1.0 - std::fabs(zpp / za)) / 0.05 : 0.0;
  const double fr = zr != 0 ? (1.0 - std::fabs(zprjrf / std::abs(zr))) / 0.05 : 0.0;
  const double rp = std::exp(-0.5 * fp * fp);
  const double rr = std::exp(-0.5 * fr * fr);
  zprfl1 = zprjrf * rr * rr * rr;
  zprfl2 = zprjrf * rr * rr;
  const double l1 = zprojc * rp * rp * rp;
  const double l2 = zprojc * rp * rp;
  zprjl1 = zprfl1 > std::fabs(l1) ? std::copysign(std::fabs(zprfl1), l1) : l1;
  zprjl2 = zprfl2 > std::fabs(l2) ? std::copysign(std::fabs(zprfl2), l2) : l2;
}

}  // namespace zqora
