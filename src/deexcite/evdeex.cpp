// Gamma de-excitation: a statistical cascade in the continuum (dipole or
// quadrupole, energies from a thermal spectrum), transitions between
// tabulated levels with their branchings, and below the level data a
// cascade along the band of a rigid rotor. Every photon is emitted in the
// two-body decay of the moving excited nucleus, so that energy and momentum
// are conserved photon by photon and the residual takes the recoil.
#include <algorithm>
#include <cmath>

#include "deexcite/deexcite.h"
#include "deexcite/evaporation.h"
#include "nuclear/structure.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "records/rsnclv.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Hindrance factors of E1, M1 and E2 photons by mass range (A up to 20,
// 44, 90, 150, above).
constexpr int kRangeTop[4] = {20, 44, 90, 150};
constexpr double kHne1[5] = {0.003, 0.0002, 0.0001, 4e-5, 2e-5};
constexpr double kHnm1[5] = {0.3, 0.09, 0.06, 0.02, 0.01};
constexpr double kHne2[5] = {10.0, 10.0, 8.0, 13.0, 16.0};
constexpr double kHalfHbarc2 = 0.019468982922832404;  // (hbar c)^2 / 2 (GeV^2 fm^2)
constexpr double kJustAboveHalf = 0.5000000000000006;
constexpr double kJustBelowOne = 0.999999999999999;

// The working state of one call.
struct Cascade {
  double wee = 0.0;
  int ia = 0, iz = 0;
  bool odd_a = false, even_even = false;
  double amresi = 0.0, umo = 0.0, gamcm = 1.0, etax = 0.0, etay = 0.0, etaz = 0.0;
  double echck0 = 0.0, echck = 0.0;
  int istlev = -1, nfinlv = -1;
  double ecrlev = 0.0;
  Array<double, 1, MXGMTR> efinlv{}, brgmlv{};
  Array<int, 1, MXGMTR> ifinlv{};
  bool lstrlv = false;
  double egcmpl = 0.0, elcmpl = 0.0, decmpl = 0.0;
  double eex1st = 0.0, eex2nd = 0.0, delta = 0.0, delpai = 0.0;
  int jpar = 0;
  double roten0 = 0.0, enmin = 0.0, cfm1e1 = 0.0, cfe2e1 = 0.0;
  bool lg3000 = false, l1stex = false;
};
Cascade c;

double level_energy(int i) { return RSNCLV.ernclv[i]; }

// Moves the residual onto tabulated level lev, with its transitions.
void load_level(int lev) {
  c.istlev = lev;
  if (lev >= 2) gtlvgm(c.ia, c.iz, lev, c.ecrlev, c.nfinlv, c.efinlv, c.brgmlv, c.ifinlv);
  else c.nfinlv = 0;
}

// Rescales the residual's momentum components to the magnitude p; zero
// components stay zero.
void rescale_momentum(double p) {
  Resnuc& r = RESNUC;
  if (r.ptres > 0.0) {
    const double f = p / r.ptres;
    r.pxres *= f, r.pyres *= f, r.pzres *= f;
  }
  r.ptres = p;
  r.ptres2 = p * p;
}

// Too little excitation for a photon: dropped, the kinetic energy kept.
void drop_excitation() {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  if (g.tvcms >= 1e-30 && g.tvcms <= 1e-6) {
    r.eres = r.amnres + r.ekres;
    rescale_momentum(std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres)));
  }
  g.tvcms = 0.0;
}

void kinematics() {
  const Resnuc& r = RESNUC;
  c.amresi = FRBKCM.lncmss ? r.amnres : r.ammres;
  c.umo = c.amresi + GENSTK.tvcms;
  c.gamcm = r.eres / c.umo;
  c.etax = r.pxres / c.umo, c.etay = r.pyres / c.umo, c.etaz = r.pzres / c.umo;
  c.echck0 = c.echck = r.eres - c.amresi;
}

// The level the nucleus starts on, or none, and the level list.
void starting_level() {
  const int ist = RESNUC.istres;
  c.lstrlv = false;
  c.istlev = c.nfinlv = -1;
  if (!EVAFLG.lgexlv) {
    RSNCLV.nrnclv = RSNCLV.mxgrnl = RSNCLV.mxsrnl = 0;
    RSNCLV.iarnlv = RSNCLV.izrnlv = 0;
    return;
  }
  gtrnls(c.ia, c.iz);
  if (ist <= 0) return;
  const int lev = ist > 9999 ? ist - 10000 : FRBKCM.ifbklv[ist];
  if (lev < 1) return;  // a break-up level with no level-table entry
  c.istlev = lev;
  gtlvgm(c.ia, c.iz, lev, c.ecrlev, c.nfinlv, c.efinlv, c.brgmlv, c.ifinlv);
  c.lstrlv = c.nfinlv > 0;
}

// Where the level scheme is complete.
void completeness() {
  const Rsnclv& r = RSNCLV;
  c.egcmpl = c.elcmpl = c.decmpl = 0.0;
  if (r.mxgrnl >= 2) {
    c.egcmpl = level_energy(r.mxgrnl);
    const int m = std::max(r.mxgrnl, r.mxsrnl);
    c.elcmpl = level_energy(m);
    double d = level_energy(m) - level_energy(m - 1);
    if (d < 5e-16 && m >= 3) d = level_energy(m) - level_energy(m - 2);
    c.decmpl = d / 2.0;
  }
  else if (r.mxsrnl >= 2) {
    c.elcmpl = level_energy(r.mxsrnl);
    c.decmpl = (level_energy(r.mxsrnl) - level_energy(r.mxsrnl - 1)) / 2.0;
  }
}

void low_levels() {
  double e1 = 0.0, e2 = 0.0, e3 = 0.0;
  eexlvl(c.ia, c.iz, e1, e2, e3);
  c.odd_a = c.ia % 2 != 0;
  c.even_even = !c.odd_a && c.iz % 2 == 0;
  c.jpar = c.odd_a ? 1 : 0;
  if (c.odd_a) c.delta = e2, c.eex2nd = e1 < 5e-16 ? 0.0 : e2;
  else if (!c.even_even) c.delta = e1, c.eex2nd = e2;
  else c.delta = e2, c.eex2nd = std::fabs(e2 / 2.0 - e1) < 5e-16 ? e1 : e2;
  c.eex2nd = std::max(c.eex2nd, e1);
  c.eex1st = e1;
  c.delpai = e3;
  const double u = GENSTK.tvcms;
  for (double* x : {&c.eex1st, &c.eex2nd, &c.delta, &c.delpai}) {
    if (std::fabs(*x - u) < 1e-6) *x = u;
  }
}

void rotor_constants() {
  const double a13 = c.ia <= 400 && EVAPIX.a21o3[c.ia] > 0.0 ? EVAPIX.a21o3[c.ia] : std::cbrt(c.ia);
  const double rnucl = 1.12 * a13;
  const double ainerm = 0.24 * c.amresi * rnucl * rnucl;
  c.roten0 = kHalfHbarc2 / ainerm;
  c.enmin = std::max(c.delta, 2.0 * c.roten0);
  int k = 0;
  while (k < 4 && c.ia > kRangeTop[k]) ++k;
  const double a23 = a13 * a13;
  c.cfm1e1 = 0.306 * kHnm1[k] / (kHne1[k] * a23);
  c.cfe2e1 = a23 * 0.71 * kHne2[k] / kHne1[k];
}

// Emits one photon taking the nucleus from tvcms to the excitation u1.
void emit(double u1) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  if (g.np >= MXP) {
    for (int unit : {11, 15}) write_free(unit, {" **** Genstk overflow in Evdeex,", " program stopped ****"});
    zqabrt("EVDEEX", "GENSTK OVERFLOW");
  }
  const double m1 = c.amresi + u1;
  // Rest-frame photon energy, written so that a small gap loses no digits.
  const double e = (c.umo - m1) * (c.umo + m1) / (2.0 * c.umo);
  const double er = c.umo - e;
  double ux = 0.0, uy = 0.0, uz = 0.0;
  raco(ux, uy, uz);
  const double px = e * ux, py = e * uy, pz = e * uz;
  const double etap = c.etax * px + c.etay * py + c.etaz * pz;
  const double eg = c.gamcm * e + etap;
  const double fg = e + etap / (c.gamcm + 1.0);
  const double gx = px + c.etax * fg, gy = py + c.etay * fg, gz = pz + c.etaz * fg;
  const double fr = er - etap / (c.gamcm + 1.0);
  r.pxres = c.etax * fr - px, r.pyres = c.etay * fr - py, r.pzres = c.etaz * fr - pz;
  r.eres = c.gamcm * er - etap;
  r.ekres = r.eres - m1;
  c.umo = m1;
  c.gamcm = r.eres / m1;
  c.etax = r.pxres / m1, c.etay = r.pyres / m1, c.etaz = r.pzres / m1;
  g.tvcms = u1;
  c.echck -= eg;
  ++r.ideexg;
  const int n = ++g.np;
  g.kpart[n] = 7;
  g.tki[n] = g.plr[n] = eg;
  g.cxr[n] = gx / eg, g.cyr[n] = gy / eg, g.czr[n] = gz / eg;
  g.wei[n] = c.wee;
  g.cxrpol[n] = -2.0, g.cyrpol[n] = 0.0, g.czrpol[n] = 0.0;
  g.agesec[n] = 0.0;
}

// The tabulated level for an excitation u1 inside the complete level
// scheme, reached from the current excitation u.
int tabulated_level(double u, double u1) {
  const Rsnclv& r = RSNCLV;
  if (c.istlev == 2) return 1;
  const bool on_level = c.istlev >= 1;
  const int start = on_level ? std::max(c.istlev - 2, 1) : std::max(r.nrnclv, 1);
  int m = start;
  while (m > 1 && level_energy(m) > u1) --m;
  int lev;
  if (m == start) lev = on_level ? std::min(m + 1, c.istlev - 1) : m;
  else {
    const double below = (u1 - level_energy(m)) / (std::max(r.jsrnlv(1, m), 0) + 1);
    const double above = (level_energy(m + 1) - u1) / (std::max(r.jsrnlv(1, m + 1), 0) + 1);
    lev = below < above ? m : m + 1;
  }
  lev = std::max(lev, 1);
  if (u - level_energy(lev) < std::max(c.decmpl / 2.0, 1e-5)) lev = std::max(lev - 1, 1);
  return lev;
}

// Moves the nucleus by one photon onto the level for u1; true when it is
// an excited level.
bool photon_to_level(double u, double u1) {
  const int lev = tabulated_level(u, u1);
  const double e = lev >= 2 ? level_energy(lev) : 0.0;
  load_level(lev);
  emit(e);
  return lev >= 2;
}

// One step of the main loop from a tabulated level: the final level drawn
// from the branchings. False when the continuum is to be used instead.
bool tabulated_transition() {
  if (c.istlev < 1 || c.nfinlv < 1) return false;
  const double r = zqrndm();
  const double b = c.brgmlv[c.nfinlv];
  double h;
  if (b > 0.999997 || c.lstrlv) h = r * b;
  else if (r < b || (GENSTK.tvcms <= c.egcmpl * (1.0 + 1e-15) && b > 1e-30)) h = r < b ? r : r * b;
  else return false;
  int i = 1;
  while (i < c.nfinlv && c.brgmlv[i] <= h) ++i;
  const double e = c.efinlv[i];
  c.lstrlv = false;
  load_level(c.ifinlv[i]);
  emit(std::max(e, 0.0));
  return true;
}

// Draws x from x^n exp(-x) on [0, h] by rejection.
double thermal_x(int n, double h) {
  const double xm = std::min(h, static_cast<double>(n));
  const double fm = std::pow(xm, n) * std::exp(-xm);
  for (;;) {
    const double x = h * zqrndm();
    if (zqrndm() * fm < std::pow(x, n) * std::exp(-x)) return x;
  }
}

// One continuum step; false when the excitation is too low for it.
bool continuum_step() {
  const double u = GENSTK.tvcms;
  if (!(u > 1.1 * c.delpai && u > c.eex1st * (1.0 + 1e-15))) return false;
  double mx = 0.0, mn = 0.0;
  const double a = geta((u - c.delpai) * 1000.0, c.iz, c.ia - c.iz, evprtn_state().ilvflg, 0, mx, mn);
  const double t = std::sqrt((u - c.delpai) * 0.001 / a);
  const double h = u / t;
  const double eh = std::exp(-h);
  const double w = 6.0 - eh * (((h + 3.0) * h + 6.0) * h + 6.0);
  const double d = w * (1.0 + c.cfm1e1);
  const double q = t * t * (20.0 * w - eh * (5.0 + h) * std::pow(h, 4)) * c.cfe2e1;
  const int l = zqrndm() * (d + q) < d ? 1 : 2;
  double u1 = u - t * thermal_x(2 * l + 1, h);
  if (u1 < c.elcmpl + c.decmpl) {
    photon_to_level(u, u1);
    return true;
  }
  if (u1 <= 1.1 * c.eex2nd) {
    const double mid = (c.eex1st + c.eex2nd) / 2.0;
    if (u1 < c.eex1st / 2.0 || u < mid) u1 = 0.0;
    else if (u1 < mid || u < 1.1 * c.eex2nd) u1 = c.eex1st;
    else u1 = c.eex2nd;
  }
  c.istlev = c.nfinlv = -1;
  emit(u1);
  return true;
}

// The main loop; returns when the low-energy cascade is to follow.
void main_loop() {
  for (;;) {
    if (!tabulated_transition() && !continuum_step()) return;
    if (GENSTK.tvcms > c.enmin) continue;
    if (c.istlev >= 1 && c.nfinlv >= 1) continue;
    return;
  }
}

enum class After { finish, main_loop };

// The rotational band below the continuum, or a photon to the ground state.
After low_energy_cascade() {
  const double r0 = c.roten0;
  double u = GENSTK.tvcms;
  if (u <= 5e-16) return After::finish;
  if (c.lg3000 || u <= r0 * (2 * c.jpar + 6) || u <= (c.eex1st + c.eex2nd) * kJustAboveHalf) {
    emit(0.0);
    return After::finish;
  }
  const int j = static_cast<int>(std::sqrt(0.75 * c.jpar + u / r0 + 0.25) - 0.5);
  double spin, eg = 0.0;
  if (c.odd_a) spin = j + 0.5, eg = j % 2 == 0 ? 0.75 * r0 : 3.75 * r0;
  else if (!c.even_even) spin = j, eg = j % 2 != 0 ? 2.0 * r0 : 0.0;
  else spin = j - j % 2;
  double x = u + eg - r0 * spin * (spin + 1.0);
  const int steps = std::max(static_cast<int>(spin / 2.0), 1);
  for (int s = 0; s < steps; ++s, spin -= 2.0, x = 0.0) {
    u = GENSTK.tvcms;
    double u1 = std::max(u - std::min(x + r0 * (4.0 * spin - 2.0), u), 0.0);
    if (u1 < c.elcmpl + c.decmpl) return photon_to_level(u, u1) ? After::main_loop : After::finish;
    if (c.l1stex) {
      u1 = c.eex1st;
      c.lg3000 = true;
    }
    else if (u1 < 1.1 * c.eex2nd) {
      if (u1 < c.eex1st / 2.0 || u <= (c.eex1st + c.eex2nd) * kJustAboveHalf) u1 = 0.0, c.lg3000 = true;
      else if (u1 < (c.eex1st + c.eex2nd) / 2.0 || u < 1.1 * c.eex2nd) u1 = c.eex1st, c.lg3000 = true;
      else {
        u1 = c.eex2nd;
        const double r = zqrndm();
        c.lg3000 = (!c.even_even && r < 0.5) || c.eex1st >= kJustBelowOne * c.eex2nd;
        c.l1stex = !c.lg3000;
      }
    }
    emit(u1);
    if (c.lg3000) {
      if (GENSTK.tvcms > 5e-16) emit(0.0);
      return After::finish;
    }
    if (c.l1stex) {
      c.lg3000 = true;
      emit(c.eex1st);
      if (GENSTK.tvcms > 5e-16) emit(0.0);
      return After::finish;
    }
  }
  return After::finish;
}

void finish() {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  c.echck -= r.ekres;
  if (std::fabs(c.echck) > 1e-7 * c.echck0) {
    for (int unit : {11, 15})
      write_free(unit, {" **** No energy conservation in Evdeex", c.echck, r.ideexg, " ****"});
  }
  g.tvcms = 0.0;
  g.tvrecl = r.ekres;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

}  // namespace

void evdeex(double wee) {
  Resnuc& r = RESNUC;
  r.ideexg = 0;
  c.lg3000 = c.l1stex = false;
  c.wee = wee;
  c.ia = r.ibres, c.iz = r.icres;
  if (c.ia <= 0 || GENSTK.tvcms <= 1e-6) {
    drop_excitation();
    return;
  }
  kinematics();
  starting_level();
  completeness();
  low_levels();
  rotor_constants();
  const double u = GENSTK.tvcms;
  bool cascade_first = !c.lstrlv && (u <= 1.1 * c.eex2nd || u <= c.enmin || c.ia <= 4) && c.istlev > 2;
  for (;;) {
    if (!cascade_first) main_loop();
    cascade_first = false;
    if (low_energy_cascade() == After::finish) break;
  }
  finish();
}

}  // namespace zqora
