// The collision of a valence end (ferevv) or a sea pair (fersea) of the
// high-energy event on a bound nucleon: the struck nucleon with its Fermi
// motion and binding, the recoil of the residual nucleus brought onto its
// mass shell, and the colliding system handed to the rest-frame half.
#include <algorithm>
#include <cmath>

#include "events/chain_checks.h"
#include "events/ferevv_state.h"
#include "events/hadron_nucleus.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/nucdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace ferevv_detail {

namespace {

constexpr double kAmu = 0.9312389069362119;
// Electron mass in GeV; build_residual multiplies it by the charge the target has lost.
constexpr double kElectron = 0.00051099906;
constexpr int kMaxRestarts = 20;  // restarts of one fersea call before it asks for a resample

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The lightest baryon-meson pair a charm pair's chains can end in.
double charm_threshold() {
  const double m = PART.am[142];
  return (m + PART.am[118]) * (m + PART.am[118]) + 0.2 * m;
}

// The threshold of a baryon b and meson c with the baryon's margin.
double pair_threshold(int b, int c) {
  // The result is a squared mass, to be compared with squared invariant masses such as urmin2.
  // With masses 1.0 and 0.5 it is 1.5 * 1.5 + 0.2 * 1.0 = 2.45.
  const double m = PART.am[b];
  return (m + PART.am[c]) * (m + PART.am[c]) + 0.2 * m;
}

// Valence kinematics: momentum moved from the residual to the
// projectile; its new momentum vector in DEPNUC and the arguments.
void shift_to_projectile(FerevvCall& f, double eeleft, double deltu2) {
  Depnuc& d = DEPNUC;
  Cmblnc& b = CMBLNC;
  double pr[3] = {d.pxlast, d.pylast, d.pzlast};
  const double pplast = std::sqrt(dot(pr, pr));
  const double ppdtpl = f.pm * dot(f.t, pr);
  // First-order solution for the momentum to move along the residual's direction: the residual
  // gains squared mass from its smaller momentum and loses some through the energy the projectile
  // takes up. The exact linear factor would be 0.5; 0.51 overshoots by 2 percent so that one step
  // tends to suffice.
  double x = 0.51 * deltu2 / (pplast - eeleft * ppdtpl / ((f.ekm + f.amproj) * pplast));
  // The step is capped at 0.3 of the projectile's momentum and 0.8 of the residual's, since the
  // linear estimate fails for large moves. With pm = 10, pplast = 2 and x = 4 the caps give 3,
  // then 1.6, so deltpr is 0.8 and the residual keeps a fifth of its momentum.
  double ax = std::min(std::abs(x), 0.3 * f.pm);
  ax = std::min(ax, 0.8 * pplast);
  const double deltpr = std::copysign(ax, x) / pplast;
  double pp[3];
  for (int k = 0; k < 3; ++k) {
    const double s = deltpr * pr[k];
    pr[k] -= s;
    pp[k] = f.pm * f.t[k] + s;
  }
  // The balance takes the change of the projectile's momentum, so this must run before f.pm and
  // f.t are overwritten below.
  b.pxfrm += pp[0] - f.pm * f.t[0], b.pyfrm += pp[1] - f.pm * f.t[1], b.pzfrm += pp[2] - f.pm * f.t[2];
  d.pxlast = pr[0], d.pylast = pr[1], d.pzlast = pr[2];
  d.pxxinc = pp[0], d.pyyinc = pp[1], d.pzzinc = pp[2];
  f.pm = std::sqrt(dot(pp, pp));
  for (int k = 0; k < 3; ++k) f.t[k] = pp[k] / f.pm;
  const double ekold = f.ekm;
  f.ekm = std::sqrt(f.amproj * f.amproj + f.pm * f.pm) - f.amproj;
  // What the projectile loses in kinetic energy goes to the residual, and the opposite amount is
  // booked in efrm; a gain runs the other way.
  f.eleft += ekold - f.ekm;
  b.efrm -= ekold - f.ekm;
  f.pplas2 = dot(pr, pr);
  f.pspent = f.psptot = f.pm;
  f.espent = f.esptot = f.ekm + f.amproj;
}

// Sea kinematics: momentum moved from the residual to the nucleon.
void shift_to_nucleon(FerevvCall& f, double eeleft, double deltu2) {
  Depnuc& d = DEPNUC;
  Cmblnc& b = CMBLNC;
  double pr[3] = {d.pxlast, d.pylast, d.pzlast};
  const double pplast = std::sqrt(dot(pr, pr));
  const double pfdtpl = dot(pr, f.pn);
  // The same linear estimate as in shift_to_projectile, with the nucleon's momentum and energy in
  // place of the projectile's. The step is capped at half the Fermi momentum p2 drawn for the
  // nucleon.
  const double x = 0.51 * deltu2 / (pplast - pfdtpl * eeleft / (f.efer * pplast));
  const double deltpr = std::copysign(std::min(std::abs(x), 0.5 * f.p2), x) / pplast;
  const double s[3] = {deltpr * pr[0], deltpr * pr[1], deltpr * pr[2]};
  // Here these fields take the transferred momentum alone, whereas shift_to_projectile stores the
  // projectile's whole new momentum in them.
  d.pxxinc = s[0], d.pyyinc = s[1], d.pzzinc = s[2];
  for (int k = 0; k < 3; ++k) pr[k] -= s[k], f.pn[k] += s[k];
  d.pxlast = pr[0], d.pylast = pr[1], d.pzlast = pr[2];
  b.pxfrm += s[0], b.pyfrm += s[1], b.pzfrm += s[2];
  const double e = std::sqrt(dot(f.pn, f.pn) + NUCDAT.amnusq[f.itj]);
  if (e < f.efer) {
    f.eleft += f.efer - e;
    f.efer = e;
  }
  f.pplas2 = dot(pr, pr);
}

// Giving up: the messages, and the test of the collision itself.
void give_up(const FerevvCall& f, double umo2, double deltae) {
  // This only reports: no resample flag is set, and place_nucleon goes on to form the colliding
  // system, whose own mass test decides whether the attempt ends.
  const int ia = static_cast<int>(std::lround(f.atemp)), iz = static_cast<int>(std::lround(f.ztemp));
  if (!f.lseacl)
    write_main_and_log({" Ferevv: valence call,", " impossible to get", " enough invariant mass for the residual",
                        " nucleus!!", ia, iz, f.amtre2, umo2, f.umo, deltae});
  const double e = f.efer + f.espent - f.v0weff - f.ekrecl - NUCDAT.ebndng[f.itj];
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = f.pspent * f.t[k] + f.pn[k];
  const double s = e * e - dot(p, p);
  if (s < f.urmin2)
    write_main_and_log(
        {" Ferevv: impossible to get", " enough invariant mass for interaction", ia, iz, f.amtre2, umo2, s});
}

// The residual nucleus brought onto its mass shell.
void residual_mass(FerevvCall& f) {
  // Counts the failed mass tests. A sea call gets two corrections and a valence call three; the
  // next failed test gives up.
  int iumo = 0;
  const int passes = f.lseacl ? 2 : 3;
  double eeleft = 0, umo2 = 0, deltu2 = 0;
  const auto measure = [&] {
    eeleft = f.eleft + f.deleft;
    umo2 = eeleft * eeleft - f.pplas2;
    deltu2 = f.amtre2 - umo2;
  };
  for (;;) {
    measure();
    if (deltu2 <= 0.0) break;
    ++iumo;
    // Energy that closes the gap to first order; the neglected square makes it slightly too large.
    // With eeleft = 10, pplas2 = 1 and amtre2 = 100 the gap is 1 and deltae 0.05, and 10.05
    // squared minus 1 is 100.0025, just enough.
    const double deltae = 0.5 * deltu2 / eeleft;
    if (iumo > passes) {
      give_up(f, umo2, deltae);
      return;
    }
    if (deltae < passes * f.ekrec0) {
      f.ekrecl += deltae, f.eleft += deltae;
      continue;
    }
    // The gap is too wide for recoil energy alone. The amount added is below deltae, 1 against at
    // least 2 units of ekrec0 for sea and 2 against at least 3 for valence, and a momentum shift
    // has to supply the rest. The gap is measured again first because the shift is computed from
    // eeleft and deltu2.
    const double add = f.lseacl ? f.ekrec0 : 2.0 * f.ekrec0;
    f.ekrecl += add, f.eleft += add;
    measure();
    if (f.lseacl) shift_to_nucleon(f, eeleft, deltu2);
    else shift_to_projectile(f, eeleft, deltu2);
  }
  if (f.lseacl || iumo == 0 || deltu2 >= 0.0) return;
  // Takes back the overshoot of a corrected valence residual; deltae is negative here apart from
  // the tiny last term, which keeps rounding from leaving the mass below amtres. In the example
  // above 10.05 falls to the root of 101, about 10.04988. A residual that passed the first test
  // keeps its surplus.
  const double deltae = std::sqrt(eeleft * eeleft + deltu2) - eeleft + 5.000000000000001e-15 * f.amtres;
  f.ekrecl += deltae, f.eleft += deltae;
}

// The residual nucleus of A = atemp, Z = ztemp with its recoil,
// energy and momentum.
void build_residual(FerevvCall& f) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const int ia = static_cast<int>(std::lround(f.atemp)), iz = static_cast<int>(std::lround(f.ztemp));
  int izz = 0;
  r.amnres = kAmu * f.atemp + 0.001 * exmsaz(f.atemp, f.ztemp, true, izz);
  r.ammres = amnama(r.amnres, ia, iz);
  if (PAREVT.latmss) {
    f.amtres = r.ammres;
    // The target mass and deleft must be chosen together: deleft shifts the energy balance to the
    // same mass convention, with one electron mass for each unit of charge lost, and residual_mass
    // adds it to eleft at each measurement.
    f.deleft = (r.ammtar - r.amntar) - (r.ichtar - f.ztemp) * kElectron;
  } else {
    f.amtres = r.amnres;
    f.deleft = 0.0;
  }
  f.amtre2 = f.amtres * f.amtres;
  // Recoil energy of the residual against the Fermi momentum, replacing the estimate of
  // fermi_nucleon. ekrec0 keeps this first value as the step size of residual_mass while ekrecl
  // grows.
  f.ekrecl = f.ekrec0 = std::sqrt(f.amtre2 + f.p2 * f.p2) - f.amtres;
  // The recoil, well depth and binding energy are credited to the residual here and charged to the
  // colliding system in valence_system or sea_system. Any later change of ekrecl must therefore
  // change eleft by the same amount, or energy is lost.
  f.eleft = b.ettot - b.eintr - b.euz - f.esptot - f.efer + f.ekrecl + f.v0weff + n.ebndng[f.itj];
  Depnuc& d = DEPNUC;
  d.pxlast = b.pxttot - b.pxintr - b.pux - f.psptot * f.t[0] - f.pn[0];
  d.pylast = b.pyttot - b.pyintr - b.puy - f.psptot * f.t[1] - f.pn[1];
  d.pzlast = b.pzttot - b.pzintr - b.puz - f.psptot * f.t[2] - f.pn[2];
  f.pplas2 = d.pxlast * d.pxlast + d.pylast * d.pylast + d.pzlast * d.pzlast;
}

// The struck nucleon when the caller fixed the last nucleons (DEPNUC llastn).
void fixed_nucleon(FerevvCall& f) {
  Depnuc& d = DEPNUC;
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  double ek;
  // The first call takes the nucleon stored in the "last" fields and sets llast1, so that the next
  // one takes the one in the "inc" fields.
  if (!d.llast1) {
    ek = d.eklast;
    f.pn[0] = d.pxlast, f.pn[1] = d.pylast, f.pn[2] = d.pzlast;
    d.llast1 = true;
  } else {
    ek = d.ekinc;
    f.pn[0] = d.pxxinc, f.pn[1] = d.pyyinc, f.pn[2] = d.pzzinc;
  }
  f.efer = f.amtar + ek;
  f.ekfer = f.efer - n.amnucl[f.itj] + n.ebndng[f.itj];
  f.efrm_new = b.efrm + f.ekfer;
  b.pxfrm += f.pn[0], b.pyfrm += f.pn[1], b.pzfrm += f.pn[2];
  f.echck = f.efer + f.ekm + f.amproj;
  for (int k = 0; k < 3; ++k) f.pc[k] = f.pm * f.t[k] + f.pn[k];
  f.umo = std::sqrt(f.echck * f.echck - dot(f.pc, f.pc));
  f.v0weff = n.v0well[f.itj];
}

// A nucleon of the Fermi sphere with its first recoil estimate.
void fermi_nucleon(FerevvCall& f) {
  const Nucdat& n = NUCDAT;
  Cmblnc& b = CMBLNC;
  const double u1 = zqrndm(), u2 = zqrndm(), u3 = zqrndm();
  // The largest of three uniform numbers follows the momentum distribution of a uniformly filled
  // sphere. Draws of 0.2, 0.7 and 0.4 give 0.7 of the scaled Fermi momentum.
  f.p2 = n.frmrfc * n.pfrmmx[f.itj] * std::max({u1, u2, u3});
  // Kinetic energy goes with the square of the momentum, hence the squared factor: frmrfc = 0.5
  // halves the maximum momentum but quarters the energy.
  f.v0weff = n.frmrfc * n.frmrfc * n.efrmmx[f.itj] + n.ebndng[f.itj];
  double cth, sth, sf, cf;
  udplth(cth, sth);
  sfecfe(sf, cf);
  f.pn[0] = f.p2 * sth * cf, f.pn[1] = f.p2 * sth * sf, f.pn[2] = f.p2 * cth;
  b.pxfrm += f.pn[0], b.pyfrm += f.pn[1], b.pzfrm += f.pn[2];
  f.efer = std::sqrt(f.p2 * f.p2 + n.amnusq[f.itj]);
  const double amtemp = kAmu * f.atemp;
  const double q = f.p2 * f.p2 / (amtemp * amtemp);
  // Kinetic energy of the recoil expanded to second order in the squared momentum over mass. This
  // value stands when place_nucleon skips build_residual.
  f.ekrecl = f.ekrec0 = (1.0 - 0.25 * q) * 0.5 * f.p2 * f.p2 / amtemp;
}

// Valence kinematics: the projectile pays for the nucleon.
bool valence_system(FerevvCall& f, int& nhad) {
  const Nucdat& n = NUCDAT;
  // The nucleon enters with its full energy efer; well depth, recoil and binding are taken from
  // the projectile.
  const double em = f.amproj + f.ekm - f.v0weff - f.ekrecl - n.ebndng[f.itj];
  f.echck = em + f.efer;
  for (int k = 0; k < 3; ++k) f.pc[k] = f.pm * f.t[k] + f.pn[k];
  const double u2 = f.echck * f.echck - dot(f.pc, f.pc);
  if (u2 < 0.0) {
    write_main_and_log({" *** Ferevv: Umo < 0 ", u2});
    CMBLNC.lresmp = true;
    nhad = 0;
    return false;
  }
  f.umo = std::sqrt(u2);
  return true;
}

// Sea kinematics: the pair and the nucleon, the remnant along the
// system's direction.
bool sea_system(FerevvCall& f) {
  const Nucdat& n = NUCDAT;
  // Squared mass of the remnant that stays behind when the sea pair is taken out of the
  // projectile.
  const double ampri2 = f.eprim * f.eprim - f.pprim * f.pprim;
  f.echck = f.eprold + f.efer;
  for (int k = 0; k < 3; ++k) f.pc[k] = f.pprold * f.t[k] + f.pn[k];
  const double umo2 = f.echck * f.echck - dot(f.pc, f.pc);
  if (umo2 < 0.0) {
    write_free(15, {" FEREVV: SEA INT. UMO2 < 0 ", umo2});
    CMBLNC.lresmp = true;
    return false;
  }
  const double umo = std::sqrt(umo2), rmin2 = f.urmin2 / umo2, gamcm = f.echck / umo;
  double eta[3], c[3];
  for (int k = 0; k < 3; ++k) eta[k] = f.pc[k] / umo;
  const double etacm = std::sqrt(dot(eta, eta));
  for (int k = 0; k < 3; ++k) c[k] = eta[k] / etacm;
  Depnuc& d = DEPNUC;
  // The remnant's momentum replaces the residual's in these fields, so residual_mass must have
  // finished before. The new direction in f.t also reaches the caller through copy_back.
  d.pxlast = f.pprim * c[0], d.pylast = f.pprim * c[1], d.pzlast = f.pprim * c[2];
  for (int k = 0; k < 3; ++k) f.t[k] = c[k];
  const double pcmsln = f.pprim - (f.eprim - etacm * f.pprim / (1.0 + gamcm)) * etacm;
  // Squared mass of the pair and nucleon as a fraction of umo2, from the remnant's momentum pcmsln
  // in the centre-of-mass frame. For a system of energy 13 and momentum 5 and a remnant of 5 and
  // 3, pcmsln is 1.1667 and the fraction 0.4167, or 60 out of 144; direct subtraction agrees, 8
  // squared minus 2 squared.
  const double rurm2 = 1.0 + ampri2 / umo2 - 2.0 * (f.eprim - etacm * pcmsln) / f.echck;
  if (rurm2 <= rmin2) write_free(15, {" Ferevv: R2 < Rmin2 for Pt", rurm2, rmin2, f.urmin2});
  const double ercms = ((1.0 + rurm2) * umo2 - ampri2) * 0.5 / umo;
  const double elab = gamcm * ercms - etacm * pcmsln;
  const double h = ercms - etacm * pcmsln / (1.0 + gamcm);
  for (int k = 0; k < 3; ++k) f.pc[k] = eta[k] * h - pcmsln * c[k];
  // The nuclear costs are charged after the split, so the colliding system pays them and the
  // remnant keeps eprim.
  f.echck = elab - f.v0weff - f.ekrecl - n.ebndng[f.itj];
  const double u2 = f.echck * f.echck - dot(f.pc, f.pc);
  if (u2 < 0.0) {
    CMBLNC.lresmp = true;
    return false;
  }
  f.umo = std::sqrt(u2);
  return true;
}

}  // namespace

void sea_threshold(FerevvCall& f) {
  f.amproj = PART.am[f.kp];
  f.amtar = PART.am[f.kt];
  // The "tot" pair is what build_residual subtracts from the balance, the whole projectile before
  // the split; the "spent" pair describes the part that collides.
  f.psptot = f.pprold;
  f.esptot = f.eprold;
  f.pspent = f.pprold - f.pprim;
  f.espent = f.ekm + f.amproj;
  switch (f.kp) {
    case 122: f.urmin2 = charm_threshold(), f.iseafl = 4; return;
    case 29: f.urmin2 = pair_threshold(20, 24), f.iseafl = 3; return;
    default: break;
  }
  // These pairings need a heavier final state than the default. The default flag comes from
  // integer division: kp = 23 gives 1 and kp = 26 gives 2, the same as in the special cases.
  if (f.kp == 26 && f.kt == 8) f.urmin2 = pair_threshold(56, 13), f.iseafl = 2;
  else if (f.kp == 23 && f.kt == 1) f.urmin2 = pair_threshold(53, 14), f.iseafl = 1;
  else f.urmin2 = (f.amproj + f.amtar) * (f.amproj + f.amtar) + 1.2 * f.amtar, f.iseafl = (f.kp - 23) / 3 + 1;
}

void start_attempt(FerevvCall& f) {
  const Cmblnc& b = CMBLNC;
  // Index of the nucleon in the NUCDAT tables, 1 or 2; kt = 8 becomes 2.
  f.itj = f.kt <= 2 ? f.kt : 2;
  // Saved before the struck nucleon is added to the balance, so these are the values without this
  // attempt.
  f.efrm0 = b.efrm, f.pxfrm0 = b.pxfrm, f.pyfrm0 = b.pyfrm, f.pzfrm0 = b.pzfrm, f.tveuz0 = b.tveuz;
  for (int k = 0; k < 3; ++k) f.t0[k] = f.t[k];
}

Placed place_nucleon(FerevvCall& f, int& nhad) {
  if (DEPNUC.llastn) {
    fixed_nucleon(f);
    return Placed::system;
  }
  fermi_nucleon(f);
  // A sea call on a large, mostly intact nucleus skips the mass-shell step. With a target of 208
  // nucleons, anow = 150 gives 0.72 and skips it if atemp is at least 40, while anow = 100 gives
  // 0.48 and does not. Valence calls do not skip it.
  const double frsurv = RESNUC.anow / RESNUC.ibtar;
  if (!(f.lseacl && frsurv >= 0.66 && f.atemp >= 40.0)) {
    build_residual(f);
    residual_mass(f);
  }
  const Nucdat& n = NUCDAT;
  // Taken after residual_mass, because shift_to_nucleon may have lowered efer.
  f.ekfer = f.efer - n.amnucl[f.itj];
  if (f.lseacl ? !sea_system(f) : !valence_system(f, nhad)) return Placed::end;
  Cmblnc& b = CMBLNC;
  f.efrm_new = b.efrm + f.ekfer - f.v0weff - f.ekrecl;
  // The exact opposite of the change put into efrm_new, so the two together stay balanced.
  b.tveuz += f.v0weff - f.ekfer + f.ekrecl;
  return Placed::system;
}

}  // namespace ferevv_detail

using namespace ferevv_detail;

namespace {

// The slopes of the fragmentation parameters, put back on every way out.
struct SlopeGuard {
  double b1 = INPDAT.b1sorl, b2 = INPDAT.b2sorl, b3 = INPDAT.b3sorl;
  ~SlopeGuard() { INPDAT.b1sorl = b1, INPDAT.b2sorl = b2, INPDAT.b3sorl = b3; }
};

// One attempt: the first half, then the rest-frame half.
Framed attempt(FerevvCall& f, int& nhad, int& kpp) {
  start_attempt(f);
  // An abandoned attempt also counts as done, so fersea does not restart it; lresmp carries the
  // request for a resample.
  if (place_nucleon(f, nhad) == Placed::end) return Framed::done;
  return collide_in_frame(f, nhad, kpp);
}

void copy_back(const FerevvCall& f, double& txx, double& tyy, double& tzz) { txx = f.t[0], tyy = f.t[1], tzz = f.t[2]; }

}  // namespace

void ferevv(int& nhad, int& kpp, int ktt, double& pm, double eekm, double& txx, double& tyy, double& tzz, double atemp,
            double ztemp, int ivvflg) {
  const SlopeGuard guard;
  FerevvCall f;
  f.kp = kpp, f.kt = ktt, f.pm = pm, f.t[0] = txx, f.t[1] = tyy, f.t[2] = tzz;
  f.atemp = atemp, f.ztemp = ztemp;
  f.amproj = PART.am[f.kp];
  if (ivvflg > 0) {
    f.ekm = eekm, f.ivflag = ivvflg;
    f.pspent = pm, f.espent = eekm + f.amproj;
    f.iseafl = 0;
  } else {
    const Corinc& c = CORINC;
    // A value of zero or below selects the sea pair in CORINC: ivvflg = -3 reads column 3.
    const int k = -ivvflg;
    f.espent = c.xesea(1, k) + c.xesea(2, k);
    f.pspent = c.xpsea(1, k) + c.xpsea(2, k);
    f.ekm = f.espent - f.amproj;
    f.iseafl = f.kp == 122 ? 4 : f.kp == 29 ? 3 : f.kp == 26 ? 2 : f.kp == 23 ? 1 : (f.kp - 23) / 3 + 1;
    f.ivflag = 0;
  }
  f.amtar = PART.am[f.kt];
  f.psptot = f.pspent, f.esptot = f.espent;
  f.lseacl = false;
  const double afact = f.amproj < 1.0 ? 2.8 : 1.8;
  // Margin over the squared sum of the masses: with ivflag = 1 it is 4.0 times amtar for a
  // projectile below 1 GeV and 3.0 times above, and for a sea pair 1.2 times.
  f.urmin2 = (f.amproj + f.amtar) * (f.amproj + f.amtar) + f.amtar * (afact * f.ivflag + 1.2);
  if (f.iseafl == 4) f.urmin2 = std::max(f.urmin2, charm_threshold());
  attempt(f, nhad, kpp);
  // shift_to_projectile may have changed the momentum, so it goes back to the caller with the
  // direction.
  pm = f.pm;
  copy_back(f, txx, tyy, tzz);
}

void fersea(int& nhad, int kpp, int ktt, double eeqsea, double eeqbse, double ppqsea, double ppqbse, double& txx,
            double& tyy, double& tzz, double atemp, double ztemp, int kprim, double eprim, double pprim, double eprold,
            double pprold) {
  (void)ppqsea, (void)ppqbse, (void)kprim;
  // One guard spans the whole loop, so the slopes are put back after the last attempt and not
  // between restarts.
  const SlopeGuard guard;
  FerevvCall f;
  f.kp = kpp, f.kt = ktt, f.t[0] = txx, f.t[1] = tyy, f.t[2] = tzz;
  f.atemp = atemp, f.ztemp = ztemp;
  f.ekm = eeqsea + eeqbse;
  f.lseacl = true, f.ivflag = 0;
  f.eprim = eprim, f.pprim = pprim, f.eprold = eprold, f.pprold = pprold;
  // A local copy takes whatever the attempt writes to the projectile code; f.kp is what
  // sea_threshold reads.
  int kdummy = kpp;
  for (int n = 0;; ++n) {
    // The passes n = 0 to 20 make 21 attempts, the first and 20 restarts; the next pass asks for a
    // resample with no hadrons.
    if (n > kMaxRestarts) {
      CMBLNC.lresmp = true;
      nhad = 0;
      break;
    }
    sea_threshold(f);
    if (attempt(f, nhad, kdummy) == Framed::done) break;
  }
  copy_back(f, txx, tyy, tzz);
}

}  // namespace zqora
