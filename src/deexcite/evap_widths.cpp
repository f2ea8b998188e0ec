// Emission widths of one evaporation step: for the current nucleus, every
// row of the ejectile table (and fission) gets its residual, Q value,
// Coulomb barrier with its parabolic-barrier penetration, the levels and
// continuum onset of the residual, the thresholds and spin ranges of its
// five sub-channels and their partial widths in the statistical model with
// a Fermi-gas level density; fission gets the transition-state width above
// its barrier with a sub-barrier part.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "deexcite/evaporation.h"
#include "deexcite/evap_step.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
#include "records/isotop.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

StepTables tables;

constexpr double kHbarC = 197.327053;
constexpr double kPi = std::numbers::pi;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kGeometric = 7.0685834705770345;  // pi 1.5^2, fm^2
constexpr double kSemmin = 2.5;
constexpr double kBelow = 1.2327817119062041;  // e^2.5 / 2.5^2.5
constexpr double kF0 = 4.33724507892703, kF1 = 14.325460129095793;
constexpr double kHalfHbarC2 = 19468.982922832405;
constexpr double kHbar = 6.582121989206279e-22;  // MeV s

double cube_root(int a) { return a >= 1 && a <= 400 ? EVAPIX.a21o3[a] : std::cbrt(static_cast<double>(a)); }

double excess(int a, int z, int& column) {
  column = 0;
  return exmsaz(a, z, FRBKCM.lncmss, column);
}

// Ground-state 2J of a residual, A modulo 2 when it is not tabulated.
int ground_spin(int a, int column) { return nuclide_ground_spin(a, column, a % 2); }
int ground_parity(int a, int column) { return nuclide_ground_parity(a, column); }

double exp_offset(double t, double soffst) { return std::exp(t - soffst); }

double f2_at(double t) {
  const double r = std::sqrt(t);
  return ((t * t - 2.5 * t + 3.75) * r - 3.75 * dawsni(r)) * std::exp(t);
}

// --- The current nucleus ---------------------------------------------------

struct Current {
  double barrier = kClosed, lowering = 0;  // fission barrier and the subtraction term
  double bcorr = kClosed;                  // barrier of the Coulomb correction
  bool bcorr_known = false;
};
Current cur;

double rotational_term(const EvapNucleus& n) {
  if (evprtn_state().lfssbr <= 0) return 0.0;
  return 0.5 * n.an * n.an / (0.7 * n.rgires);
}

void fission_barrier(EvapNucleus& n, bool fissioned) {
  const Evaflg& f = EVAFLG;
  const double x = double(n.iz) * n.iz / n.ia;
  n.lfswdt = x > 20.0 && n.iz > 54 && f.ievfss > 0 && !fissioned;
  n.lfscur = n.lfswdt && f.ievfss > 1;
  cur.barrier = kClosed;
  cur.lowering = 0.0;
  if (!n.lfscur) return;
  Higfis& h = HIGFIS;
  h.ebfis0 = fssbrr(n.iz, n.ia, 0.0, h.dbfiss, FRBKCM.lncmss);
  h.ebfiss = h.ebfis0 + rotational_term(n);
  cur.barrier = h.ebfiss;
  if (evprtn_state().kfssbr > 1) cur.lowering = 2.0 + h.dbfiss;
  if (n.u <= cur.barrier - cur.lowering) n.lfswdt = n.lfscur = false;
}

// Level-density parameter and pairing term of the current nucleus, once
// per nucleus.
void current_density(EvapNucleus& n) {
  if (n.delprs > -1e29) return;
  double mx = 0, mn = 0;
  n.asmres = geta(n.u, n.iz, n.in, evprtn_state().ilvflg, 0, mx, mn);
  n.asmrmx = mx;
  if (EVAFLG.mpmode > 0) {
    n.delprs = pairng(n.iz, n.in, EVAFLG.mpmode);
  } else {
    double e1 = 0, e2 = 0, con = 0;
    eexlvl(n.ia, n.iz, e1, e2, con);
    n.delprs = 1000.0 * con;
  }
}

// The fission barrier that lowers the Coulomb barriers of light ejectiles.
double correction_barrier(const EvapNucleus& n) {
  if (!cur.bcorr_known) {
    double db = 0;
    // A nucleus beyond the barrier tables (a neutron-less residual of a very
    // hot, proton-rich nucleus) gets no lowering of its Coulomb barriers.
    cur.bcorr = fission_tables_cover(n.ia, n.iz, n.ia - n.iz)
                    ? fssbrr(n.iz, n.ia, -1e30, db, FRBKCM.lncmss) + rotational_term(n)
                    : 1e30;
    cur.bcorr_known = true;
  }
  return cur.bcorr;
}

// --- One row: residual, barrier, thresholds --------------------------------

bool residual_of(const EvapNucleus& n, int j, RowChannels& r) {
  const Evaprd& p = EVAPRD;
  const int aj = p.iaevpr[j], zj = p.izevpr[j];
  r.open = false;
  r.qevprt = kClosed;
  if (n.ia < 2 * aj || n.iz < 2 * zj) return false;
  r.iaaftr = n.ia - aj, r.izaftr = n.iz - zj, r.inaftr = r.iaaftr - r.izaftr;
  if (r.izaftr < 0 || r.inaftr < 0) return false;
  r.exmaft = excess(r.iaaftr, r.izaftr, r.igrsta);
  r.qevprt = r.exmaft - n.exmres + p.exmsev[j];
  if (r.qevprt > n.u) return false;
  r.amrdcd = aj * r.iaaftr / double(aj + r.iaaftr) * p.amevpr[j];
  return true;
}

double alpha_factor(int zres) {
  if (zres <= 30) return bpdost(2, zres);
  return 0.95 - std::exp(-(zres - 30) / 25.0) * (0.95 - bpdost(2, 30.0));
}

// Coulomb factor k_j and charged-particle factor 1 + C_j of row j.
void coulomb_factors(const EvapNucleus& n, int j, RowChannels& r) {
  const int zp = n.iz - 1, za = n.iz - 2;
  switch (j) {
    case 1: r.kcoul = 0.0, r.cfactor = 1.0; return;
    case 2: r.kcoul = bpdost(1, zp), r.cfactor = 1.0 + cedost(1, zp); return;
    case 3: r.kcoul = bpdost(1, zp) + 0.06, r.cfactor = 1.0 + cedost(1, zp) / 2.0; return;
    case 4: r.kcoul = bpdost(1, zp) + 0.12, r.cfactor = 1.0 + cedost(1, zp) / 3.0; return;
    case 5: r.kcoul = alpha_factor(za) - 0.06, r.cfactor = 1.0 + 4.0 / 3.0 * cedost(2, za); return;
    // The alpha and, in the heavy-fragment mode, every heavier row.
    default: r.kcoul = alpha_factor(r.izaftr), r.cfactor = 1.0 + cedost(2, r.izaftr); return;
  }
}

// The barrier multiplier of nuclei with a low fission barrier.
void barrier_multiplier(const EvapNucleus& n, int j, RowChannels& r) {
  r.coumlt = 1.0;
  const int ifsbcr = EVAFLG.ifsbcr;
  if (ifsbcr <= 0 || j > 6) return;
  const double esym = 0.2205875 * n.iz * n.iz / (2.0 * std::cbrt(double(n.ia / 2)));
  const double ratio = std::min(1.0, correction_barrier(n) / esym);
  if (ratio >= 1.0) return;
  const double x = 4.0 * std::abs(EVAPRD.izevpr[j]) * r.izaftr / (double(n.iz) * n.iz);
  const double p = ifsbcr > 100 ? double((ifsbcr % 10000) / 100) + (ifsbcr / 10000) / 100.0 * x * x : ifsbcr / 2.0;
  r.coumlt = std::min(r.coumlt, 1.0 + (ratio - 1.0) * std::pow(x, p));
}

double curvature(int j) {
  const EvprtnState& s = evprtn_state();
  switch (j) {
    case 2: case 3: return s.hbomep;
    case 4: return s.hbomh3;
    case 5: return s.hbome3;
    case 6: return s.hbomea;
    default: return s.hbomeh;
  }
}

// Thresholds of a charged row through the parabolic barrier.
void penetration(int j, RowChannels& r) {
  const double ares3 = cube_root(r.iaaftr);
  double hw = curvature(j) * r.coumlt * std::sqrt(double(r.izaftr) / r.iaaftr * 120.0 / 50.0);
  hw = std::min(hw, kPi * r.vcoul);
  const double delta = EVAFLG.lzqxco ? std::min(hw * kLn2 / (2.0 * kPi), (1.0 / r.kcoul - 1.0) * r.vcoul) : 0.0;
  r.coubrr = r.vcoul + delta;
  r.etainv = hw / (2.0 * kPi * r.coubrr);
  r.eps1 = 1.0 - r.etainv * kLn2;
  for (int i = 1; i <= 4; ++i) r.thresh[i] = r.qevprt + r.coubrr * r.eps1;
  const double zr = r.izaftr;
  r.epsmin = std::max(0.5 - 0.3 * (zr + 70.0) / (zr * zr + 70.0), 1.0 - 5.0 * r.etainv * cube_root(EVAPRD.izevpr[j]));
  r.thresh[5] = r.qevprt + r.epsmin * r.coubrr;
  const double rr = 1.5 * ares3 / kHbarC;
  r.akainv = 2.0 * r.amrdcd * r.coubrr * r.cfactor * rr * rr;
  r.f1sgxi = 0.0;
  if (r.eps1 > r.epsmin) {
    const double k = r.akainv, e1 = r.eps1, e6 = std::pow(e1, 6), h6 = std::pow(2.0 * r.etainv, 6);
    r.f1sgxi = (1.0 + std::sqrt(k * e1)) / (1.0 + std::sqrt(k)) * (r.etainv * 0.405465108108164) /
               ((e1 - r.epsmin) * std::sqrt(e1)) * std::cbrt(e6 / (h6 + e6));
    r.f1sgxi = std::clamp(r.f1sgxi, 0.0, 0.95);
  }
  if (r.f1sgxi <= 0.0) r.thresh[5] = kClosed;
}

void thresholds(const EvapNucleus& n, int j, RowChannels& r) {
  const Evaprd& p = EVAPRD;
  const int zj = p.izevpr[j];
  for (int i = 1; i <= kSubChannels; ++i) r.thresh[i] = r.qevprt;
  r.thresh[5] = kClosed;
  r.vcoul = r.coubrr = 0.0;
  if (zj == 0) return;
  coulomb_factors(n, j, r);
  barrier_multiplier(n, j, r);
  r.vcoul = r.coumlt * 0.88235 * r.kcoul * zj * r.izaftr / (p.rhoevp[j] + cube_root(r.iaaftr));
  for (int i = 1; i <= 4; ++i) r.thresh[i] = r.qevprt + r.vcoul;
  r.coubrr = r.vcoul;
  if (EVAFLG.lbrpen && EVAFLG.lnwbrp && r.vcoul > 0.0) penetration(j, r);
}

// Levels and continuum onset of the residual.
void residual_levels(const EvapNucleus& n, int j, RowChannels& r) {
  double e1 = 0, e2 = 0, con = 0;
  eexlvl(r.iaaftr, r.izaftr, e1, e2, con);
  r.eex1st = 1000.0 * e1, r.eex2nd = 1000.0 * e2, r.delpai = 1000.0 * con;
  if (EVAFLG.mpmode > 0) r.delpai = pairng(r.izaftr, r.inaftr, EVAFLG.mpmode);
  if (r.izaftr == 4 && r.inaftr == 4) {
    const double left = n.u - r.thresh[5];
    r.delpai = left > 6.1 ? 6.0 : left >= 0.0 ? left - 0.1 : 0.0;
    if (r.delpai < 0.0) r.delpai = 0.0;
  }
  if (n.first_emission) {
    if (n.kproj != 0 && EVAPRD.ievtkp[j] == n.kproj) r.thresh[1] = kClosed;
    if (r.delpai <= 0.0) r.delpai = r.eex1st;
  }
}

// Spin range and parity of the residual; discrete levels outside it close.
void spin_ranges(const EvapNucleus& n, int j, RowChannels& r, int jjg[4]) {
  const Evaprd& p = EVAPRD;
  const int je = p.jjsevp[j];
  int lo = -1, hi = -1;
  if (n.jjsmin >= 0) {
    if (je >= n.jjsmin && je <= n.jjsmax) lo = (je - n.jjsmin) % 2 == 0 ? 0 : 1;
    else lo = std::min(std::abs(n.jjsmin - je), std::abs(n.jjsmax - je));
    hi = n.jjsmax + je;
  }
  const int ipr = n.iprcur * p.iprevp[j];
  for (int i = 1; i <= kSubChannels; ++i) r.jjsnew[i] = lo, r.jjsnmx[i] = hi, r.iprnew[i] = ipr;
  jjg[1] = ground_spin(r.iaaftr, r.igrsta);
  jjg[2] = jjg[3] = r.iaaftr % 2;
  const int pg = ground_parity(r.iaaftr, r.igrsta);
  for (int i = 1; i <= 3; ++i) {
    r.jjsnew[i] = r.jjsnmx[i] = jjg[i];
    if (lo >= 0 && (jjg[i] < lo || jjg[i] > hi)) r.thresh[i] = kClosed;
  }
  if (EVAFLG.jsipfl > 0 && ipr != 0 && pg != 0 && pg != ipr) r.thresh[1] = kClosed;
  r.iprnew[1] = pg != 0 ? pg : ipr;
}

double rotation_shift(const EvapNucleus&, const RowChannels& r, int jjground) {
  if (EVAFLG.jsipfl <= 1 || r.jjsnew[4] < 0) return 0.0;
  const double ares3 = cube_root(r.iaaftr);
  const double inertia = 0.4 * (r.iaaftr * EVAPRD.amumev + r.exmaft) * (1.18 * ares3) * (1.18 * ares3);
  const int jm = r.jjsnew[4];
  const double e = (jm * (jm + 2.0) - jjground * (jjground + 2.0)) * kHalfHbarC2 * 0.25 / inertia;
  return std::max(e, 0.0);
}

void effective_thresholds(const EvapNucleus& n, RowChannels& r, int jjground) {
  const double onset = r.delpai;
  r.qtilde[1] = r.thresh[1];
  r.qtilde[2] = r.eex1st > 0.0 && r.eex1st < onset ? r.eex1st + r.thresh[2] : kClosed;
  r.qtilde[3] = r.eex2nd > r.eex1st * 1.000000000000001 && r.eex2nd < onset && r.qtilde[2] < kClosed
                    ? r.eex2nd + r.thresh[3]
                    : kClosed;
  if (onset <= 0.0) r.qtilde[1] = r.qtilde[2] = r.qtilde[3] = kClosed;
  const double erot = rotation_shift(n, r, jjground);
  r.qtilde[4] = r.thresh[4] + onset + erot;
  r.qtilde[5] = r.thresh[5] < kClosed ? r.thresh[5] + onset + erot : kClosed;
  for (int i = 1; i <= kSubChannels; ++i)
    if (r.thresh[i] >= kClosed) r.qtilde[i] = kClosed;
}

// Available energies and exponents; returns the largest exponent.
double available(const EvapNucleus& n, RowChannels& r, const int jjg[4]) {
  double smax = 0.0;
  for (int i = 1; i <= 3; ++i) {
    r.argexp[i] = jjg[i] + 1.0;
    r.semiss[i] = r.qtilde[i] < kClosed ? n.u - r.qevprt - r.qtilde[i] + r.thresh[i] : 0.0;
    if (r.semiss[i] > 0.0) r.open = true;
  }
  for (int i = 4; i <= 5; ++i) {
    r.argexp[i] = r.qtilde[i] < kClosed ? n.u - r.qtilde[i] : 0.0;
    r.semiss[i] = 0.0, r.tlower[i] = 0.0;
    if (r.argexp[i] <= 0.0) continue;
    double mx = 0, mn = 0;
    r.asmumx[i] = geta(r.argexp[i], r.izaftr, r.inaftr, evprtn_state().ilvflg, 0, mx, mn);
    r.asmumn[i] = mx, r.azero[i] = mn;
    r.semiss[i] = 2.0 * std::sqrt(r.argexp[i] * r.asmumx[i]);
    r.open = true;
    smax = std::max(smax, r.semiss[i]);
  }
  // The tunnelling region ends where the continuum above the barrier starts.
  if (r.argexp[5] > 0.0) {
    const double xlow = std::max(0.0, r.argexp[4] > 0.0 ? r.argexp[4] : 0.0);
    r.tlower[5] = 2.0 * std::sqrt(r.asmumx[5] * xlow);
  }
  return smax;
}

void unstable_row(int j, RowChannels& r) {
  r.unstable = EVAPRD.genevp[j] > 1e-30;
  r.tm2dcy = kClosed;
  if (!r.unstable) return;
  r.tm2dcy = -std::log(1.0 - zqrndm()) * (kHbar / EVAPRD.genevp[j]);
  tables.unstable_rows = true;
}

double particle_row(EvapNucleus& n, int j) {
  RowChannels& r = tables.row(j);
  for (int i = 1; i <= kSubChannels; ++i) r.gwidth[i] = 0.0, r.semiss[i] = 0.0, r.argexp[i] = 0.0;
  r.unstable = false;
  if (!residual_of(n, j, r)) return 0.0;
  thresholds(n, j, r);
  residual_levels(n, j, r);
  int jjg[4] = {};
  spin_ranges(n, j, r, jjg);
  effective_thresholds(n, r, jjg[1]);
  const double smax = available(n, r, jjg);
  if (r.open) unstable_row(j, r);
  return smax;
}

// --- Fission ---------------------------------------------------------------

double fission_row(EvapNucleus& n) {
  RowChannels& r = tables.row(-1);
  for (int i = 1; i <= kSubChannels; ++i) r.gwidth[i] = 0.0, r.semiss[i] = 0.0, r.argexp[i] = 0.0;
  r.qtilde[4] = r.qtilde[5] = kClosed;
  r.open = false;
  if (!n.lfscur) return 0.0;
  current_density(n);
  const double shift = pai4fs(n.iz, n.in, n.delprs);
  r.qtilde[4] = cur.barrier + shift;
  r.qtilde[5] = evprtn_state().kfssbr > 1 ? r.qtilde[4] - cur.lowering : kClosed;
  double smax = 0.0;
  for (int i = 4; i <= 5; ++i) {
    r.argexp[i] = r.qtilde[i] < kClosed ? n.u - r.qtilde[i] : 0.0;
    if (r.argexp[i] <= 0.0) continue;
    double mx = 0, mn = 0;
    r.asmumx[i] = getaf(r.argexp[i], n.iz, n.in, n.asmres, n.asmrmx, evprtn_state().ilvflg, 0, mx, mn);
    r.asmumn[i] = mx, r.azero[i] = mn;
    r.semiss[i] = 2.0 * std::sqrt(r.argexp[i] * r.asmumx[i]);
    smax = std::max(smax, r.semiss[i]);
    r.open = true;
  }
  if (r.argexp[5] > 0.0) r.tlower[5] = 2.0 * std::sqrt(r.asmumx[5] * std::max(0.0, r.argexp[4]));
  return smax;
}

// --- Widths -------------------------------------------------------------------

double offset_of(double smax) {
  if (smax < 207.2326583694641) return smax - 23.025850929940454;
  if (smax < 414.4653167389282) return smax - 207.2326583694641;
  return smax / 2.0;
}

// Moments of the continuum between t = tl and t = s (E = s^2 / 4a):
// integrals of rho, (E - x) rho and (E - x)^2 rho over x.
struct Moments {
  double m0 = 0, m1 = 0, m2 = 0;
};

Moments moments(double s, double tl, double a, double soffst) {
  Moments m;
  const LevelIntegrals hi = level_integrals(s, soffst), lo = level_integrals(tl, soffst);
  const double g0 = hi.g0 - lo.g0, g1 = hi.g1 - lo.g1, g2 = hi.g2 - lo.g2;
  const double s2 = s * s;
  m.m0 = g0;
  m.m1 = (s2 * g0 - g1) * 0.25 / a;
  m.m2 = (s2 * s2 * g0 - 2.0 * s2 * g1 + g2) * 0.0625 / (a * a);
  return m;
}

// The same moments with the level density's prefactor held at its value
// at the available energy (the level density without its x^(-5/4)
// dependence): integrals of exp(2 sqrt(a x)), (E - x) exp(...) and
// (E - x)^2 exp(...) over x between t = tl and t = s, from the closed
// forms of the integrals of t^n e^t.
Moments plain_moments(double s, double tl, double a, double soffst) {
  Moments m;
  if (s <= tl) return m;
  // e^t times the polynomials of the antiderivatives of t, t^3 and t^5 times e^t.
  const auto j1 = [&](double t) { return (t - 1.0) * exp_offset(t, soffst); };
  const auto j3 = [&](double t) { return (((t - 3.0) * t + 6.0) * t - 6.0) * exp_offset(t, soffst); };
  const auto j5 = [&](double t) {
    return ((((t - 5.0) * t + 20.0) * t - 60.0) * t + 120.0) * t * exp_offset(t, soffst) - 120.0 * exp_offset(t, soffst);
  };
  const double i1 = j1(s) - j1(tl), i3 = j3(s) - j3(tl), i5 = j5(s) - j5(tl), s2 = s * s;
  m.m0 = i1 / (2.0 * a);
  m.m1 = (s2 * i1 - i3) / (8.0 * a * a);
  m.m2 = (s2 * s2 * i1 - 2.0 * s2 * i3 + i5) / (32.0 * a * a * a);
  return m;
}

// The level-density prefactor 1 / (12 sqrt(pi) a^(1/4) E^(5/4)) at the
// available energy e (exponent s, parameter a); below 1.5625 / amin it
// goes on as s^2.5 from its value there.
double plain_prefactor(double e, double s, double a, double amin) {
  constexpr double kPre = 0.047015798628979685;
  const double e0 = amin > 0.0 ? 1.5625 / amin : 0.0;
  if (e >= e0) return kPre / std::pow(a * std::pow(e, 5.0), 0.25);
  const double s0 = 2.0 * std::sqrt(a * e0);
  return kPre / std::pow(a * std::pow(e0, 5.0), 0.25) * std::pow(s / s0, 2.5);
}

// The continuum moments of sub-channel i of row r and the factor that
// turns them into level-density integrals.
Moments continuum(const RowChannels& r, int i, double tl, double& norm) {
  if (EVAFLG.lufull) {
    norm = kLevelNorm;
    return moments(r.semiss[i], tl, r.asmumx[i], tables.soffst);
  }
  norm = plain_prefactor(r.argexp[i], r.semiss[i], r.asmumx[i], r.asmumn[i]);
  return plain_moments(r.semiss[i], tl, r.asmumx[i], tables.soffst);
}

// The kinetic-energy weight of a discrete neutron sub-channel at energy e:
// e (1 + beta / e), or, with lndsld off, e (1 - Delta / e) while 0.9 e is
// above the continuum onset Delta and 0.1 e exp(-0.9 Delta / e) below it.
double discrete_neutron_weight(double e, double beta, double delta) {
  if (EVAFLG.lndsld) return e + beta;
  return 0.9 * e > delta ? e - delta : 0.1 * e * std::exp(-0.9 * delta / e);
}

void prefactor(int j, RowChannels& r) {
  const Evaprd& p = EVAPRD;
  const double a3 = cube_root(r.iaaftr);
  const double common = p.gspinj[j] * kGeometric * a3 * a3 * r.amrdcd / (kPi * kPi) / (kHbarC * kHbarC);
  r.gwdhlp = common * (j == 1 ? EVAPIX.alpdst[r.iaaftr] : r.cfactor);
}

// Widths of a particle row; the mean kinetic energy of the neutron
// continuum goes to en_mean.
void particle_widths(int j, RowChannels& r, double& en_mean) {
  prefactor(j, r);
  const double o = std::exp(-tables.soffst);
  const double half = EVAFLG.fdscst / 2.0;
  const double beta = j == 1 ? EVAPIX.betdst[r.iaaftr] : 0.0;
  for (int i = 1; i <= 3; ++i) {
    if (r.semiss[i] <= 0.0) continue;
    const double e = r.semiss[i], v = r.thresh[i] - r.qevprt;
    const double weight = j == 1 ? discrete_neutron_weight(e, beta, r.delpai) : e > v ? e - v : 0.0;
    r.gwidth[i] = r.gwdhlp * weight * r.argexp[i] * half * o;
  }
  double norm = 0.0;
  if (r.semiss[4] > 0.0) {
    const Moments m = continuum(r, 4, 0.0, norm);
    r.gwidth[4] = r.gwdhlp * norm * (m.m1 + beta * m.m0);
    if (j == 1 && m.m1 + beta * m.m0 > 0.0) en_mean = (m.m2 + beta * m.m1) / (m.m1 + beta * m.m0);
  }
  if (r.semiss[5] > r.tlower[5]) {
    const Moments m = continuum(r, 5, r.tlower[5], norm);
    r.gwidth[5] = r.gwdhlp * norm * r.f1sgxi * m.m1;
  }
  for (int i = 1; i <= kSubChannels; ++i) r.gwidth[i] = std::max(r.gwidth[i], 0.0);
}

// The fission-extension flag of HIGFIS holds only with the barrier width
// and an odd mfmode; its divisor lets fission stand for the whole chain.
bool extension_on() {
  const Evaflg& f = EVAFLG;
  return HIGFIS.lagoes && f.ievfss > 1 && f.mfmode % 2 == 1;
}

double extension_divisor(const EvapNucleus& n, double en_mean) {
  if (!extension_on()) return 1.0;
  return std::max(1.0, (n.u - 7.0) / (7.0 + en_mean));
}

// The level density per unit of t at the saddle, relative to exp(soffst)
// (without lufull, per unit of the prefactor held at the available energy).
double saddle_rho(double t, double a, double soffst) {
  if (!EVAFLG.lufull) return 0.5 * t / a * exp_offset(t, soffst);
  if (t < kSemmin) return kBelow * t * std::exp(-soffst);
  return exp_offset(t, soffst) / (t * std::sqrt(t));
}

// The sub-barrier part of fission: the saddle levels between the barrier
// and the lowered threshold, each weighted by the transmission through the
// barrier at its own energy below the top.
double sub_barrier(const EvapNucleus& n, const RowChannels& r) {
  constexpr int kPoints = 16;
  double x[kPoints], w[kPoints];
  const double tl = r.tlower[5], s = r.semiss[5], a = r.asmumx[5];
  const double top = n.u - r.qtilde[4];  // saddle excitation at the top of the barrier
  const Higfis& h = HIGFIS;
  if (fsbrtr(n.ia, n.iz, h.ebfiss, h.dbfiss, h.ebfiss - (tl * tl / (4.0 * a) - top)) < 1e-30) return 0.0;
  zqgsqd(kPoints, x, w, tl, s);
  double sum = 0.0;
  for (int k = 0; k < kPoints; ++k) {
    const double below = x[k] * x[k] / (4.0 * a) - top;
    sum += w[k] * saddle_rho(x[k], a, tables.soffst) * fsbrtr(n.ia, n.iz, h.ebfiss, h.dbfiss, h.ebfiss - below);
  }
  return 0.5 * (s - tl) * sum;
}

void fission_widths(EvapNucleus& n, double en_mean) {
  RowChannels& r = tables.row(-1);
  const double g = extension_divisor(n, en_mean);
  const double pre = 0.15915494309189535 / g;
  if (n.lfscur) {
    double norm = 0.0;
    if (r.semiss[4] > 0.0) r.gwidth[4] = pre * continuum(r, 4, 0.0, norm).m0 * norm;
    if (r.semiss[5] > r.tlower[5]) {
      norm = EVAFLG.lufull ? kLevelNorm : plain_prefactor(r.argexp[5], r.semiss[5], r.asmumx[5], r.asmumn[5]);
      r.gwidth[5] = pre * norm * sub_barrier(n, r);
    }
    return;
  }
  // Fission from its probability relative to the neutron continuum.
  const double gn = tables.row(1).gwidth[4];
  if (!n.lfswdt || gn <= 0.0) return;
  double p = fprob(n.iz, n.ia, n.u, FRBKCM.lncmss, evprtn_state().ilvflg) / g;
  if (!extension_on()) p = std::min(p, 2.0 / 3.0);
  if (p > 0.0 && p < 1.0) r.gwidth[4] = gn * p / (1.0 - p);
}

double sum_widths() {
  double total = 0.0, particles = 0.0;
  for (int j = tables.first; j <= tables.last; ++j) {
    const RowChannels& r = tables.row(j);
    for (int i = 1; i <= kSubChannels; ++i) {
      total += r.gwidth[i];
      if (j >= 1) particles += r.gwidth[i];
    }
  }
  tables.gwdncl = particles;
  return total;
}

}  // namespace

StepTables& step_tables() { return tables; }

int nuclide_ground_spin(int a, int column, int fallback) {
  if (a >= 1 && a <= MXNUCA && column >= 1 && column <= MXNUCZ) {
    const int jj = ISOTOP.jspnuc(a, column);
    if (jj >= 0) return jj;
  }
  return fallback;
}

int nuclide_ground_parity(int a, int column) {
  if (a >= 1 && a <= MXNUCA && column >= 1 && column <= MXNUCZ) return ISOTOP.jptnuc(a, column);
  return 0;
}

LevelIntegrals level_integrals(double t, double soffst) {
  static const double f2 = f2_at(kSemmin);
  constexpr double s2 = kSemmin * kSemmin, s4 = s2 * s2, s6 = s4 * s2;
  const double o = std::exp(-soffst), t2 = t * t;
  LevelIntegrals g;
  if (t < kSemmin) {
    g.g0 = 0.5 * kBelow * t2 * o;
    g.g1 = 0.25 * kBelow * t2 * t2 * o;
    g.g2 = kBelow * t2 * t2 * t2 / 6.0 * o;
    return g;
  }
  const double r = std::sqrt(t), d = dawsni(r), e = exp_offset(t, soffst);
  g.g0 = (0.5 * kBelow * s2 - kF0) * o + (4.0 * d - 2.0 / r) * e;
  g.g1 = (0.25 * kBelow * s4 - kF1) * o + (r - d) * e;
  g.g2 = (kBelow * s6 / 6.0 - f2) * o + ((t2 - 2.5 * t + 3.75) * r - 3.75 * d) * e;
  return g;
}

double evaporation_widths(EvapNucleus& n, bool fissioned) {
  cur.bcorr_known = false;
  tables.unstable_rows = false;
  fission_barrier(n, fissioned);
  tables.first = n.lfswdt ? -1 : 0;
  tables.last = evprtn_state().jevprd;
  // Gamma emission does not compete (lgmcmp is off): row 0 stays closed.
  RowChannels& g = tables.row(0);
  for (int i = 1; i <= kSubChannels; ++i) g.gwidth[i] = 0.0;
  double smax = n.lfswdt ? fission_row(n) : 0.0;
  for (int j = 1; j <= tables.last; ++j) smax = std::max(smax, particle_row(n, j));
  tables.soffst = offset_of(smax);
  double en_mean = 0.0;
  for (int j = 1; j <= tables.last; ++j)
    if (tables.row(j).open) particle_widths(j, tables.row(j), en_mean);
  if (n.lfswdt) fission_widths(n, en_mean);
  tables.gwdtot = sum_widths();
  return tables.gwdtot;
}

}  // namespace zqora
