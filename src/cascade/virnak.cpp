// The intranuclear cascade driver: entry, event state, residual start and
// reaction thresholds, and the choice of how the interaction starts. An
// explicit cascade on a single nucleon runs its collision loop
// (virnak_loop.cpp); every other start goes on to the stages that follow.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/direction.h"
#include "cascade/medium.h"
#include "cascade/virnak_steps.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/evapix.h"
#include "records/genstk.h"
#include "records/incpot.h"
#include "records/ioprcm.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/pntrsn.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;   // GeV
constexpr double kCoulomb = 0.0014399651731164017;  // GeV fm per unit charge product
// With energies in GeV this is 2 keV. Three steps branch on it: the start four-momentum, the
// Coulomb barrier and the exchange threshold of projectile 24.
constexpr double kAtRest = 2e-6;              // GeV: a projectile at or below is at rest
// Must differ from the particle codes that exchange_products assigns, since exchange_thresholds
// skips a channel that holds it.
constexpr int kNone = 1000;                   // no charge-exchange product

// One object serves all events, so a field that a step does not set still holds the value of an
// earlier event, and two events cannot be run at the same time.
VirnakState state;

double am(int kp) { return PART.am[kp]; }
double mp() { return NUCDAT.amnucl[1]; }
double mn() { return NUCDAT.amnucl[2]; }

// The direction, renormalised to second order.
void normalise_direction(VirnakState& s, double cxx, double cyy, double czz) {
  // The factor is the series 1 - t/2 + 3t^2/8 for 1/sqrt(1 + t), so it holds for small t only: t =
  // 0.02 gives 0.99015 against an exact 0.990148. A larger deviation is logged but does not stop
  // the run.
  const double t = norm_deviation(cxx, cyy, czz);
  if (std::abs(t) > 1e-11) write_free(15, {" *** Virnak:", " TXYZ:", t + 1.0, " ***"});
  const double f = renormalisation(t);
  s.txx = cxx * f, s.tyy = cyy * f, s.tzz = czz * f;
}

// The event counter; the packed option words before the first cascade.
void count_event(VirnakState& s) {
  Nucge3& g = NUCGE3;
  if (g.ievpre < 1) dflgft();
  ++g.ievpre;
  s.abandoned = false;
  // An abandoned event gives its number back. If event 7 is abandoned, the next one is again
  // number 7, finds ievpau equal to it and leaves inupau and inutri as they are.
  if (g.ievpre != s.ievpau) {
    s.ievpau = g.ievpre;
    s.inupau = 1, s.inutri = 0;
  }
}

// 3.-5. Per-event counters, coalescence bookkeeping, saved switches.
void clear_event(VirnakState& s) {
  s.npemtt[1] = s.npemtt[2] = 0;
  Nucgii& n = NUCGII;
  n.nuscin[1] = n.nuscin[2] = 0;
  n.ndeust = n.iprtyp = n.inindx = 0;
  NUCGEO.iabcou[1] = NUCGEO.iabcou[2] = 0;
  clear_capacity();
  Clsccm& c = CLSCCM;
  const int np = GENSTK.np;
  c.l121cl = c.l121cl && !c.lfclsc;
  c.astkcl = -1e30;
  c.n0clsc = c.npclsc = c.l121cl ? np : 0;
  c.nsclsc = np + 1;
  c.icycls = 0;
  // Both switches are saved before any step can change them: photon_mode clears lgdhpr and
  // nucleus_residual may set lhlfix. The exit step puts them back.
  s.lgdhsv = PAREVT.lgdhpr;
  s.lhlfsv = PAREVT.lhlfix;
  if (!INCPOT.liblob) INCPOT.lrhblb = false;
}

// 6.-7. Projectile four-momentum and quantum numbers.
void projectile_state(VirnakState& s) {
  Parnuc& p = PARNUC;
  Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  if (s.eke > kAtRest) {
    s.eotest = b.ettot;
    p.ptori = s.pproj;
    p.pxori = s.pproj * s.txx, p.pyori = s.pproj * s.tyy, p.pzori = s.pproj * s.tzz;
  } else {
    p.ptori = p.pxori = p.pyori = p.pzori = 0.0;
    b.pxttot = b.pyttot = b.pzttot = b.pttot = 0.0;
    // At rest the kinetic energy is dropped along with the momentum, and eotest must be read after
    // the subtraction to agree with ettot.
    b.ettot -= s.eke;
    s.eotest = b.ettot;
  }
  s.eteps = 1e-11 * s.eotest;
  // The product form loses less precision than E^2 - p^2 when E and p are close, and the floor at
  // zero keeps rounding from giving the root a negative argument.
  b.umoini = std::sqrt(std::max((s.eotest - s.pproj) * (s.eotest + s.pproj), 0.0));
  const int k = s.kproj;
  s.ichtot = r.ichtar + PART.ich[k];
  s.ibtot = r.ibtar + PART.ibar[k];
  p.ibnucl = r.ibtar;
  p.ibori = PART.ibar[k], p.ichori = PART.ich[k];
  p.kpori = k;
  p.ekori = s.eke;
  s.iptori = PART.iptype[PART.kptoip[k]];
  NUCFLG.lpntrg() = r.ibtar < 2;
  NUCFLG.lpnprj() = std::abs(PART.ibar[k]) < 2;
}

// 8.-9. Isospin factors and the projectile's Coulomb barrier.
void isospin_and_barrier(VirnakState& s) {
  const Resnuc& r = RESNUC;
  s.bbtar = r.ibtar, s.zztar = r.ichtar;
  const double a = s.bbtar, z = s.zztar, n = a - z;
  // The factor makes both terms 1 for equal proton and neutron numbers. For Z = 82, N = 126 it is
  // 1.914, and the terms become 0.829 for protons and 1.104 for neutrons.
  s.hkap = a * a / (z * z + n * n);
  NUCGEO.hhlp(1, 2) = std::pow(z * s.hkap / a, 2.0 / 3.0);
  NUCGEO.hhlp(2, 2) = std::pow(n * s.hkap / a, 2.0 / 3.0);
  Nucge3& g = NUCGE3;
  const int q = PART.ich[s.kproj];
  // These values mean no barrier. They stand for a neutral projectile, one at rest, or a target of
  // at most one nucleon, where the function returns early.
  g.clmbbr = 0.0, g.bfclmb = 1.0, g.rdclmb = 1e30;
  RESNUC.ancoll = 1.0;
  if (q == 0 || s.eke <= kAtRest || r.ibtar <= 1) return;
  const double k = bpdost(1, z);
  cedost(1, z);
  double bar = q * 0.00088235 * z / EVAPIX.a21o3[r.ibtar];
  // Near or above the barrier the value is blended with a reduced one, so that it stays below eke
  // and the root for bfclmb stays real. The weight starts from 0 at 0.9 eke, which avoids a jump,
  // and reaches 1 at eke.
  if (bar > 0.9 * s.eke) {
    s.clmhlp = std::min(0.98 * s.eke, bar * k);
    // With eke = 1, bar = 0.95 and k = 0.8, clmhlp is 0.76 and the weight 0.5, which gives a
    // barrier of 0.855.
    const double b1 = std::min(bar, s.eke);
    s.weigh1 = 10.0 * (b1 / s.eke - 0.9);
    bar = s.clmhlp * s.weigh1 + b1 * (1.0 - s.weigh1);
  }
  g.clmbbr = bar;
  // A negative projectile has a negative barrier, so the factor exceeds 1, while the radius below
  // stays positive because the charge product changes sign too.
  g.bfclmb = std::sqrt(1.0 - bar / s.eke);
  g.rdclmb = bar != 0.0 ? z * q * kCoulomb / bar : 1e30;
}

// The ion projectile and its prefragment.
void ion_projectile(VirnakState& s) {
  Ioprcm& o = IOPRCM;
  // Without an ion the prefragment is set to zero, not left from the last event, because
  // residual_start subtracts its charge and baryon number from the totals.
  if (NUCFLG.lpnprj()) {
    s.ibpres = o.icpres = 0;
    s.eppres = o.eprres = o.ekpres = o.excprs = o.pxpres = o.pypres = o.pzpres = 0.0;
    o.ibpres = 0;
    return;
  }
  CURRPT.iptcur = 1;
  const int a = o.ibion, z = o.ichion;
  s.bbion = a, s.zzion = z;
  o.amnion = am(s.kproj);
  o.ammion = amnama(o.amnion, a, z);
  o.gamion = (o.amnion + s.eke) / o.amnion;
  o.etaion = s.pproj / o.amnion;
  o.etaiox = o.etaion * s.txx, o.etaioy = o.etaion * s.tyy, o.etaioz = o.etaion * s.tzz;
  Nucgeo& g = NUCGEO;
  // Mean binding energy per nucleon: the free nucleon masses less the nuclear mass, over a. In the
  // separation energies that follow, the first index is 1 for a proton and 2 for a neutron; the
  // second is 1 for the projectile and 2 for the target side.
  g.avebin[1] = (z * mp() + (a - z) * mn() - o.amnion) / a;
  g.bnenrg(1, 1) = cascade_nuclear_mass(a - 1, z - 1) + mp() - o.amnion;
  g.bnenrg(2, 1) = cascade_nuclear_mass(a - 1, z) + mn() - o.amnion;
  g.bnenrg(3, 1) = 0.0;
  o.amnprs = o.amnion, o.ammprs = o.ammion;
  o.icpres = z, o.ibpres = s.ibpres = a;
  o.excprs = 0.0;
  o.ekpres = s.eke;
  o.eprres = s.eppres = o.amnion + s.eke;
  o.pxpres = s.pproj * s.txx, o.pypres = s.pproj * s.tyy, o.pzpres = s.pproj * s.tzz;
}

// The residual's start values.
void residual_start(VirnakState& s) {
  Cmblnc& b = CMBLNC;
  b.axprct = b.ayprct = b.azprct = 0.0;
  b.llprct = -1;
  Resnuc& r = RESNUC;
  r.ismres = r.ihyres = r.icestr = r.ibestr = 0;
  // The residual starts as everything but the prefragment. A proton on Z = 6, A = 12 gives 7 and
  // 13; an ion of A = 4 on the same target leaves the target's own 12, since the prefragment still
  // holds the whole ion.
  r.icres = s.ichtot - IOPRCM.icpres;
  r.ibres = s.ibtot - s.ibpres;
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  r.tvestr = r.anestr = 0.0;
  s.nprot = s.nneut = s.nneu0 = s.npro0 = s.nhole = s.ncrhl = 0;
  s.bbres = r.ibres, s.zzres = r.icres;
  CURRPT.iptcur = 2;
}

// The residual of a single-nucleon target.
void single_nucleon_residual(VirnakState& s) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const int a = static_cast<int>(std::lround(s.bbres)), z = static_cast<int>(std::lround(s.zzres));
  // No baryon is left, so the mass is that of a single particle chosen by the sign of the charge.
  if (a < 1) {
    r.amnres = r.ammres = am(z < 0 ? 14 : z == 0 ? 23 : 13);
  } else if (a < z || z < 0) {
    r.amnres = am(s.kproj) + r.amntar;
    r.ammres = am(s.kproj) + r.ammtar;
  } else {
    r.amnres = cascade_nuclear_mass(a, z);
    r.ammres = amnama(r.amnres, a, z);
  }
  Nucgeo& g = NUCGEO;
  g.avebin[2] = 0.0;
  g.bnenrg(1, 2) = g.bnenrg(2, 2) = g.bnenrg(3, 2) = 0.0;
  // Closed channels hold -1e30, which lowest_threshold passes over. With uthinl at zero the lowest
  // threshold is zero, so a single-nucleon target never takes the no-reaction branch.
  b.uthcxp = b.uthcxm = -1e30;
  s.uthrab = -1e30;
  b.uthinl = 0.0;
  s.lctfex = false;
  b.acmini = r.amnres;
}

// Separation energies of a nucleon from nucleus (a, z) of mass m.
void separation_energies(int a, int z, double m) {
  Nucgeo& g = NUCGEO;
  // Daughter mass plus free nucleon mass less parent mass; m must therefore be the mass of the
  // same (a, z).
  g.bnenrg(1, 2) = cascade_nuclear_mass(a - 1, z - 1) + mp() - m;
  g.bnenrg(2, 2) = cascade_nuclear_mass(a - 1, z) + mn() - m;
  g.bnenrg(3, 2) = 0.0;
}

// The charge-exchange products and the absorption threshold of the projectile.
void exchange_products(VirnakState& s) {
  const double mt = RESNUC.amntar;
  // kchexp is the product when the target gains one unit of charge, kchexm when it loses one; code
  // 23 can do both. An absorption threshold of -1e30 rules that channel out.
  s.kchexp = s.kchexm = kNone;
  s.uthrab = mt;
  switch (s.kproj) {
    case 1: s.kchexp = 8, s.uthrab = mt + 0.93827231; break;
    case 8: s.kchexm = 1, s.uthrab = mt + 0.93956563; break;
    case 13: s.kchexp = 23; break;
    case 14: s.kchexm = 23; break;
    case 15: s.kchexp = 24, s.uthrab = -1e30; break;
    case 16: s.kchexm = 25; break;
    case 23: s.kchexp = 14, s.kchexm = 13; break;
    case 24: s.kchexm = 15, s.uthrab = -1e30; break;
    case 25: s.kchexp = 16; break;
    default: break;
  }
}

// Reads the products set by exchange_products, which must run first. A threshold is the mass of
// the neighbouring nucleus plus that of the product, and stays at -1e30 when there is no product
// or no such nucleus.
void exchange_thresholds(VirnakState& s) {
  Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const int a = r.ibtar, z = r.ichtar;
  s.izaftp = z + 1, s.izaftm = z - 1;
  b.uthcxp = b.uthcxm = -1e30;
  if (s.kchexp != kNone && a >= s.izaftp) {
    double m = cascade_nuclear_mass(a, s.izaftp);
    if (s.kproj == 15) m = std::max(r.amntar, m);
    s.amchxp = am(s.kchexp);
    b.uthcxp = m + s.amchxp;
  }
  if (s.kchexm != kNone && a >= s.izaftm && s.izaftm >= 0) {
    double m = cascade_nuclear_mass(a, s.izaftm);
    if (s.kproj == 24) {
      // At rest the mass is chosen so that the threshold lands 1e-5 GeV above the available
      // energy, which keeps the channel shut. In flight the margin shrinks with size: 0.003 GeV
      // for a = 16.
      m = s.eke <= kAtRest ? b.umoini - am(s.kchexm) + 1e-5 : std::max(r.amntar, m + 0.012 / std::sqrt(a));
    }
    s.amchxm = am(s.kchexm);
    b.uthcxm = m + s.amchxm;
  }
}

// The exciton cut-off switch and its initial values.
void exciton_cutoff(VirnakState& s) {
  // The option is packed in decimal: 2000006 gives jexctf = 6 and mexctf = 2, which turns the
  // cut-off on. A nonzero mexctf needs a positive option and jexctf of at least 6.
  const int k = std::abs(NUCFLG.iexctf);
  s.jexctf = k % 100;
  s.mexctf = k / 1000000;
  if (s.mexctf > 0 && NUCFLG.iexctf <= 0) zqabrt("VIRNAK", "MEXCTF>0.NEQV.IEXCTF>0");
  if (s.mexctf > 0 && s.jexctf < 6) zqabrt("VIRNAK", "MEXCTF>0.NEQV.JEXCTF>=6");
  s.lctfex = s.mexctf >= 1 && s.jexctf > 5;
  if (!s.lctfex) return;
  const Parnuc& p = PARNUC;
  s.tvcini = CMBLNC.umoini - CMBLNC.acmini;
  // An available energy of 0.1 GeV shared by 100 nucleons gives sqrt(0.1 * 2 * 100 / 0.008) = 50.
  s.aneqin = std::sqrt(s.tvcini * 2.0 * (p.ibori + RESNUC.ibtar) / 0.008);
  s.anexin = p.ibori < 0 ? 2.0 : p.ibori + 2.0;
}

// The residual of a nucleus target and the reaction thresholds.
void nucleus_residual(VirnakState& s) {
  Resnuc& r = RESNUC;
  const int a = static_cast<int>(std::lround(s.bbres)), z = static_cast<int>(std::lround(s.zzres));
  r.amnres = cascade_nuclear_mass(a, z);
  r.ammres = amnama(r.amnres, a, z);
  // Only the last two digits count: 101 sets the switch, 100 leaves it alone.
  if (NUCFLG.ihlfxf > 0 && NUCFLG.ihlfxf % 100 > 0) PAREVT.lhlfix = true;
  COSPRE.c1st = COSPRE.c2nd = 0.0;
  const int at = r.ibtar, zt = r.ichtar;
  NUCGEO.avebin[2] = (zt * mp() + (at - zt) * mn() - r.amntar) / at;
  const int ibori = PARNUC.ibori;
  // For a projectile of baryon number 1 the parent nucleus is the residual with the projectile
  // included; otherwise it is the target itself.
  if (ibori == 1) {
    separation_energies(a, z, r.amnres);
  } else {
    // Ions (families below -29) are admitted with the antibaryons' family -1.
    if (ibori != 0 && ibori != -1 && s.iptori != -1 && s.iptori > -30) zqabrt("VIRNAK", "IBORI");
    separation_energies(at, zt, r.amntar);
  }
  exchange_products(s);
  exchange_thresholds(s);
  double eex2nd = 0, eexcon = 0;
  eexlvl(at, zt, NUCGE3.eexdel, eex2nd, eexcon);
  NUCGE2.eexmin = eex2nd;
  // The first level reachable from the masses at rest: a projectile that can
  // excite it may react.
  CMBLNC.uthinl = am(s.kproj) + r.amntar + NUCGE3.eexdel + 1e-6;
  // Must be set before exciton_cutoff, which subtracts it from the invariant mass.
  CMBLNC.acmini = r.amnres;
  exciton_cutoff(s);
}

// List and geometry start values.
void list_start(VirnakState& s) {
  Nucgeo& g = NUCGEO;
  g.amcrea[1] = g.amcrea[2] = 0.0;
  g.rhored[1] = g.rhored[2] = 1.0;
  NUCGII.nhlexp[1] = NUCGII.nhlexp[2] = 0;
  Parnuc& p = PARNUC;
  p.npnuc = 0;
  p.nnucts[1] = p.nnucts[2] = 0;
  s.jnucts[1] = s.jnucts[2] = 0;
  COSPRE.lnucsp = true;
  s.ltrppd = false;
  NUCGE3.agepri = 0.0;
  g.acoll[2] = RESNUC.anow, g.zcoll[2] = RESNUC.znow;
}

// The lowest threshold of the system.
double lowest_threshold(const VirnakState& s) {
  const Cmblnc& b = CMBLNC;
  double u = b.uthinl;
  for (double t : {b.uthcxp, b.uthcxm, s.uthrab})
    if (t > 0.0) u = std::min(u, t);
  return u;
}

}  // namespace

void photon_mode(VirnakState& s) {
  Phnccm& ph = PHNCCM;
  // A draw over the summed weights picks the mode. With weights 2, 3 and 5, a draw of 1 gives mode
  // 2, a draw of 4 gives mode 1, and 7 falls to the third share, which reverts to mode 1 when the
  // invariant mass is too low.
  const double r = zqrndm() * (ph.squade + ph.sgdrtt + ph.sgdelt);
  if (r < ph.squade) {
    ph.jphflg = 2;
  } else if (r < ph.squade + ph.sgdrtt) {
    ph.jphflg = 1;
  } else if (0.015 * PAREVT.rnswtc + am(23) + RESNUC.amntar + 0.005 >= CMBLNC.umoini) {
    ph.jphflg = 1;
  } else {
    ph.jphflg = 3;
    zqabrt("VIRNAK", "VIRNAK_PHOTON_DELTA");
  }
  PAREVT.lgdhpr = false;
  s.lexplc = false;
  Nucgeo& g = NUCGEO;
  const double a = s.bbtar, z = s.zztar;
  // The mean density is split by proton and neutron share, half each for Z = 6, A = 12.
  g.rhoncj(1, 1, 2) = z / a * g.rhoave[2];
  g.rhoncj(1, 2, 2) = (a - z) / a * g.rhoave[2];
  g.ekfimp() = g.ekfave[2];
}

namespace {

// Whether the interaction starts with an explicit cascade.
void start_kind(VirnakState& s) {
  const int k = s.kproj;
  // The order matters: a photon, code 7, is handled before lpreex is looked at, so that switch
  // cannot make it explicit. For ions the limit is 0.15 GeV per nucleon, or 1.8 GeV for A = 12.
  if (k < -1) {
    s.lexplc = s.eke > 0.15 * std::abs(PART.ibar[k]);
  } else if (k == 7) {
    photon_mode(s);
  } else if (PAREVT.lpreex) {
    s.lexplc = true;
  } else if (k == 1 || k == 8) {
    s.lexplc = s.eke > 0.25 || NUCFLG.lpntrg();
  } else if (k == 14 && CMBLNC.pttot < 5e-16) {
    s.lexplc = true;
  } else {
    zqabrt("VIRNAK", "LEXPLC");
  }
}

// 15.-18. The start: true for an explicit cascade.
bool explicit_start(VirnakState& s) {
  Parnuc& p = PARNUC;
  for (int k = 1; k <= MXRSNC; ++k) p.krsdcy(1, k) = 0;
  start_kind(s);
  NUCFLG.lcascd = s.lexplc;
  NUCFLG.lftcur = NUCFLG.lftcmp;
  // The random shift of up to 0.005 GeV either way smears the limit below to between 0.025 and
  // 0.035 GeV per unit of baryon number.
  NUCGE3.ethrnd = 0.01 * (zqrndm() - 0.5);
  // An event marked explicit can still go to the exciton start here if it is too slow. For baryon
  // number zero the limit is zero, and a single-nucleon target skips the test.
  return s.lexplc && (s.eke > PART.ibar[s.kproj] * (0.03 + NUCGE3.ethrnd) || NUCFLG.lpntrg());
}

// The exit step, with the switches the event may have changed put back
// and an event given back for resampling counted once.
void leave(VirnakState& s) {
  PAREVT.lgdhpr = s.lgdhsv;
  PAREVT.lhlfix = s.lhlfsv;
  if (CMBLNC.lresmp) abandon_event(s);
  if (PNTRSN.lpntrs) unsrsn(0);
}

}  // namespace

VirnakState& virnak_state() { return state; }

double cascade_nuclear_mass(int a, int z) {
  if (a < 1) return 0.0;
  int izz = 0;
  // The mass excess is scaled by 0.001 to GeV: an excess of 8 with a = 4 gives 0.008 + 3.724956 =
  // 3.732956.
  return 0.001 * exmsaz(a, z, true, izz) + a * kAmu;
}

void abandon_event(VirnakState& s) {
  // The flag, cleared by count_event, makes a repeated call harmless, so the event counter drops
  // by one at most per event.
  if (s.abandoned) return;
  s.abandoned = true;
  --NUCGE3.ievpre;
}

// The steps depend on their order: the totals come before the prefragment, the prefragment before
// the residual, and the residual before the thresholds that decide the start.
void virnak(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  VirnakState& s = state;
  s.kproj = kproj, s.eke = eke, s.pproj = pproj, s.wee = wee;
  normalise_direction(s, cxx, cyy, czz);
  count_event(s);
  clear_event(s);
  projectile_state(s);
  isospin_and_barrier(s);
  ion_projectile(s);
  residual_start(s);
  if (NUCFLG.lpntrg()) single_nucleon_residual(s);
  else nucleus_residual(s);
  list_start(s);
  s.umthre = lowest_threshold(s);
  if (CMBLNC.umoini < s.umthre) {
    s.start = VirnakStart::no_reaction;
    // The direction is passed on as it came in, not the renormalised one kept in the state.
    pnotin(kproj, eke, pproj, cxx, cyy, czz, wee);
  } else if (explicit_start(s)) {
    s.start = VirnakStart::explicit_cascade;
    explicit_cascade(s);
  } else {
    s.start = VirnakStart::exciton_start;
    exciton_start(s);
  }
  leave(s);
}

}  // namespace zqora
