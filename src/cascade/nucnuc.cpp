// Elastic scattering of a cascade nucleon on one nucleon of the nucleus:
// the projectile in the potential of the collision point, the in-medium
// angle in the pair's centre of mass with the optional exchange of roles,
// the outgoing energies matched to the potentials at their end points,
// Pauli blocking against the Fermi level and the low-lying levels, and on
// acceptance the two nucleons in the list, the hole booked and the
// formation-zone decision.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/nucnuc_pair.h"
#include "cascade/rhohar.h"
#include "nuclear/structure.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

using incoll::NnPair;
using incoll::V3;
using incoll::dot;
using incoll::norm;

// The projectile values the energy-dependent entry potential changes.
struct SavedProjectile {
  // Filled only when ledpot is set. restore_projectile and refine_factors test that flag before
  // reading these values, because they can be left over from an earlier collision.
  double ekewll = 0, vprwll = 0, pprwll = 0, px = 0, py = 0, pz = 0;
};

// Pauli thresholds and forbidden windows of the two outgoing nucleons.
struct Thresholds {
  // An outgoing nucleon must end strictly above its threshold; equality already blocks it.
  double defrpr = 0, defrnu = 0;
  // The bounds frgppa to frgptb count only while the matching flag is set, and both ends of a
  // window are forbidden.
  bool ifrgpp = false, ifrgpt = false;
  double frgppa = 0, frgppb = 0, frgpta = 0, frgptb = 0;
};

// The state of one attempt, kept in one place as the routine's working
// values.
struct Attempt {
  CollisionFrame frame;
  NnPair s;
  SavedProjectile saved;
  Thresholds th;
  Array<double, 1, 5> taucms{};
  // lpshft means the roles were exchanged, lswtau that the second slot leads the history, and
  // lrminv that the first nucleon rather than the second gives up energy. The last has an effect
  // only with lrmnow.
  bool ledpot = false, lpshft = false, lswtau = false, lrmnow = false, lrminv = false;
  double dvtdet = 0, dexpfc = 1, ptrans = 0, qsqcur = 0;
  double ekesam = 0, plasam = 0;
  // Indices into taucms, saying which slot receives the factor built with m1 and which the one
  // built with m2.
  int i1tau = 1, i2tau = 2;
  double cosqqs = 1;
  int k1 = 0, k2 = 0;  // slots of the first and second nucleon
};
// This object outlives the call, so nucnuc has to clear or reassign what an earlier collision
// left. level_threshold also reads it directly instead of taking the attempt as an argument.
Attempt at;

// Integer division maps code 1 to kind 1 and code 8 to kind 2, the index used for per-kind arrays
// such as defnuc and bnenrg.
int kind_of(int code) { return code / 8 + 1; }

double rho_bin(int bin) { return bin < 1 ? 0.0 : NUCPOT.rhoeff(bin, 1) + NUCPOT.rhoeff(bin, 2); }

// The digit fields of iinvar.
void split_iinvar(NnPair& s) {
  // The sign is dropped before the digits are cut. For 1203456789, nitedv is 1, mitedv is 2 and
  // kitedv is 3; the lower six digits are left out here and tested separately where they are
  // needed.
  const long a = std::labs(static_cast<long>(INCPOT.iinvar));
  s.nitedv = static_cast<int>(a / 1000000000);
  s.kitedv = static_cast<int>((a / 1000000) % 100);
  s.mitedv = static_cast<int>((a / 100000000) % 10);
}

// Adds the struck nucleon's momentum to the projectile's and writes the sum both to the pair and
// to RESNUC, which later steps read independently. The energy is not touched, so a caller that
// changes it must update eres itself.
void rebuild_pair(NnPair& s, const V3& pproj) {
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  Resnuc& r = RESNUC;
  s.pres = pproj + V3{n.pxferj(1, ipt), n.pyferj(1, ipt), n.pzferj(1, ipt)};
  r.pxres = s.pres.x, r.pyres = s.pres.y, r.pzres = s.pres.z;
  r.ptres2 = dot(s.pres, s.pres);
  s.ptres = std::sqrt(r.ptres2);
}

// The projectile's potential made energy dependent, its momentum
// matched by a kick.
void energy_dependent_entry(Attempt& a) {
  NnPair& s = a.s;
  Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur, isf = NUCGE3.isfcol;
  a.saved = {g.ekewll, g.vprwll, g.pprwll, g.pxproj, g.pyproj, g.pzproj};
  const double efabav = 0.5 * (s.efabtr + s.efabpr);
  const double v = incoll::nn_well(s.kindp, efabav, n.ekfpro[ipt], isf);
  const double t = g.ekewll;
  g.vprwll = -v;
  // The kinetic energy moves by the change in potential, so ekewll - vprwll is conserved. With t =
  // 0.100, an old vprwll of 0.040 and v = -0.035, the new ekewll is 0.095 and the difference stays
  // 0.060.
  g.ekewll = t - v - a.saved.vprwll;
  const double tn = g.ekewll;
  // Ratio of the new to the old momentum, from p*p = T*(T + 2m).
  const double phelpp = std::sqrt(tn * (tn + 2 * s.m1) / (t * (t + 2 * s.m1)));
  const double pt = std::max(s.ptres, 1e-30);
  cptmch(phelpp, 0.0, g.pprwll, g.pxproj, g.pyproj, g.pzproj, n.rimpcj(1, ipt), n.ximpcj(1, ipt),
         n.yimpcj(1, ipt), n.zimpcj(1, ipt), s.pres.x / pt, s.pres.y / pt, s.pres.z / pt, g.cximpc, g.cyimpc,
         g.czimpc, INCPOT.iinvar % 1000000);
  // The kick has altered the projectile momentum, so the pair sum has to be formed again before
  // any invariant mass is taken from it.
  rebuild_pair(s, {g.pxproj, g.pyproj, g.pzproj});
  RESNUC.eres += g.ekewll - t;
  s.eres = RESNUC.eres;
}

// The projectile values before the energy-dependent entry back.
void restore_projectile(const Attempt& a) {
  // Runs on rejection and on success alike, since the changed entry values serve only this
  // scattering. A second call writes the same values again, which happens when book_hole refuses
  // after the first restore.
  if (!a.ledpot) return;
  Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  g.pprwll = a.saved.pprwll, g.pxproj = a.saved.px, g.pyproj = a.saved.py, g.pzproj = a.saved.pz;
  g.vprwll = a.saved.vprwll, g.ekewll = a.saved.ekewll;
  Resnuc& r = RESNUC;
  r.pxres = a.saved.px + n.pxferj(1, ipt);
  r.pyres = a.saved.py + n.pyferj(1, ipt);
  r.pzres = a.saved.pz + n.pzferj(1, ipt);
  // The pair energy is rebuilt from its parts instead of undoing the shift, so it agrees with the
  // momenta restored above.
  r.eres = a.saved.ekewll + a.s.m1 + a.s.m2 + n.ekferj(1, ipt);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}


// The potentials of both nucleons at their start points.
void start_potentials(Attempt& a) {
  NnPair& s = a.s;
  Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  const Nucgeo& n = NUCGEO;
  const Incpot& ip = INCPOT;
  const int ipt = CURRPT.iptcur;
  const Resnuc& r = RESNUC;
  s.vcprji = s.kproj == 1 ? -incoll::nn_coulomb(g3.isfcol) : 0.0;
  s.efabtr = NUCPOT.efabun(1, ipt);
  // Taken before the entry potential may change. The energy-dependent entry averages it with
  // efabtr and keeps ekewll - vprwll fixed, so the value remains valid afterwards.
  s.efabpr = g.ekewll - g.vprwll + g3.bndnuc;
  // Must come before ledpot is decided, because that test needs kitedv.
  split_iinvar(s);
  s.pres = {r.pxres, r.pyres, r.pzres};
  s.eres = r.eres;
  s.ptres = std::sqrt(r.ptres2);
  // The squared pair mass is kept from before the energy-dependent entry. frame_and_angle derives
  // the sampling energy from it, while umo below already contains the changed potential.
  s.umosm2 = s.eres * s.eres - s.ptres * s.ptres;
  a.ledpot = std::labs(static_cast<long>(ip.iinvar)) % 1000000 >= 10000 && s.kitedv == 0;
  if (a.ledpot) energy_dependent_entry(a);
  s.umo = std::sqrt(std::max(s.eres * s.eres - s.ptres * s.ptres, 0.0));
  const int bt = n.isftaj(1, ipt);
  s.vctrgi = s.ktarg == 1 ? -incoll::nn_coulomb(bt) : 0.0;
  s.ekfexj = n.ekfexj(1, ipt);
  s.vtrwll = s.ekfexj - incoll::nn_well(s.kindt, s.efabtr, n.ekfimj(1, ipt), bt);
  // A single-nucleon target has no energy moved between the partners.
  a.lrmnow = ip.lrmncn && !NUCFLG.lpnncl[ipt];
  if (a.lrmnow) {
    const double dlefab = 0.93891897 - s.efabtr - 0.93149432;
    const double vtrrms = s.ekfexj - incoll::nn_well(s.kindt, s.efabtr + dlefab, n.ekfimj(1, ipt), bt);
    // Finite-difference slope of the target potential between efabtr and efabtr + dlefab. It later
    // gives the factor 1/(1 + dvtdet), so a slope of 0.25 leaves 0.8 of the excess energy.
    a.dvtdet = (vtrrms - s.vtrwll) / dlefab;
  }
  s.vprwll = g.vprwll;
  // From here on each total potential equals its nuclear part plus its Coulomb part. end_points
  // has to re-establish this sum whenever it swaps one of them.
  s.vtrncl = s.vtrwll - s.vctrgi;
  s.vprncl = s.vprwll - s.vcprji;
  // With lsacou set, only the nuclear parts enter potinc; outgoing_nucleon removes the Coulomb
  // part from potout under the same switch.
  g.potinc = ip.lsacou ? s.vtrncl + s.vprncl : s.vtrwll + s.vprwll;
}

// The level threshold and window for a hole of kind `hole` (1, 2).
struct Level {
  double t = 0;
  // While this is false, lo and hi stay zero and carry no meaning.
  bool window = false;
  double lo = 0, hi = 0;
};

Level level_threshold(int hole) {
  const Resnuc& r = RESNUC;
  const int ja = static_cast<int>(std::lround(r.anow)), jz = static_cast<int>(std::lround(r.znow));
  double e1 = 0, e2 = 0, ef = 0, ec = 0, wgsvs1 = 0, w1vs2n = 0, w = 0;
  eexlvh(ja, jz, e1, e2, ef, ec, wgsvs1, w1vs2n, w, 1, hole);
  Level l;
  // The Fermi energy lies at or below the first level, so one threshold is enough: their weighted
  // mean. With w = 0.25, e1 = 4 and ef = 2 it is 2.5.
  if (e1 >= ef) {
    l.t = w * e1 + (1 - w) * ef;
  } else if (ef < e2) {
    // The Fermi energy lies between the two levels, which leaves a band open below a forbidden
    // window. With e1 = 1, ef = 2, e2 = 4, ec = 5, w = 0.5 and wgsvs1 = 0.5, energies above 0.5
    // pass until 1.5, then 1.5 to 3 is forbidden. A second level above ec ends the window at ec
    // instead.
    l.window = true;
    l.lo = w * e1 + (1 - w) * ef;
    l.hi = e2 <= ec ? (1 - w) * ef + w * e2 : ec;
    l.t = wgsvs1 * e1;
  } else {
    // A Fermi energy at or above the second level fits neither scheme; the values are written out
    // and the run is aborted.
    if (hole == 2 && at.s.kindp == 2) write_free(11, {});
    for (int unit : {11, 15})
      write_free(unit, {" *** Nucnuc:iaaft,izaft,enc1st,enc2nd,encfor,enccon,ifrgpt", ja, jz, e1, e2, ef, ec, 0});
    zqabrt("NUCNUC", "NUCNUC-EEXLVH");
  }
  // The level result can raise the general threshold of this kind but not lower it.
  l.t = std::max(l.t, NUCGEO.defnuc(hole, CURRPT.iptcur));
  return l;
}

// The Pauli thresholds of the two outgoing nucleons.
void pauli_thresholds(Attempt& a) {
  const NnPair& s = a.s;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  Thresholds& t = a.th;
  // Clears windows set by an earlier collision, which would otherwise still block here.
  t = Thresholds{};
  t.defrpr = n.defnuc(s.kindp, ipt);
  t.defrnu = n.defnuc(s.kindt, ipt);
  // The level scheme applies only while the nucleus has no recorded collision. Later collisions
  // use the plain defnuc thresholds.
  if (NUCGII.nuscin[ipt] == 0 && !NUCFLG.lpnncl[ipt]) {
    const Level l = level_threshold(s.kindt);
    t.defrnu = l.t;
    t.ifrgpt = l.window, t.frgpta = l.lo, t.frgptb = l.hi;
    // Identical nucleons compete for the same levels, so the scattered projectile gets the same
    // limits. An unlike projectile keeps its defnuc value and has no window.
    if (s.same) {
      t.defrpr = l.t;
      t.ifrgpp = l.window, t.frgppa = l.lo, t.frgppb = l.hi;
    }
  }
  a.s.efabpi = s.efabpr;
  a.s.efabti = s.efabtr;
}

bool folding_flags() {
  const int ipt = CURRPT.iptcur;
  return INCPOT.lrhfl1[ipt] || INCPOT.lrhfl2[ipt];
}

// The pair's centre of mass and the sampled angle.
void frame_and_angle(Attempt& a) {
  NnPair& s = a.s;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  s.eta = (1.0 / s.umo) * s.pres;
  s.gamcm = s.eres / s.umo;
  s.etacm = s.ptres / s.umo;
  const V3 p{g.pxproj, g.pyproj, g.pzproj};
  const double e = s.m1 + g.ekewll;
  // Lorentz transformation into the pair frame, with eta and gamcm formed from the pair momentum
  // and energy divided by umo. The struck nucleon's momentum there is the opposite of pcms, so
  // only its energy is computed.
  s.ecmspr = s.gamcm * e - dot(s.eta, p);
  s.pcms = p - (e - dot(s.eta, p) / (s.gamcm + 1)) * s.eta;
  const V3 pf{n.pxferj(1, ipt), n.pyferj(1, ipt), n.pzferj(1, ipt)};
  s.ecmsnu = s.gamcm * (s.m2 + n.ekferj(1, ipt)) - dot(s.eta, pf);
  s.pcms0 = s.pcms;
  // Drops the particle count back to the frame's value before outgoing_cms asks for two new slots.
  PARNUC.npnuc = a.frame.npncld;
  // Kinetic energy the projectile would have on a partner at rest for the same squared pair mass.
  // With m1 = m2 = 1 and umosm2 = 5 it is 3/2 - 1 = 0.5.
  a.ekesam = (s.umosm2 - s.m1 * s.m1 - s.m2 * s.m2) / (2 * s.m2) - s.m1;
  a.plasam = std::sqrt(std::max(a.ekesam * (a.ekesam + 2 * s.m1), 0.0));
  s.sinthe = ssnnim(s.kproj, s.ktarg, a.ekesam, a.plasam, s.costhe, s.omcost);
  if (s.same && INCPOT.ifpshf / 1000000 > 0 && folding_flags() && zqrndm() < 0.5) {
    // omcost holds 1 - costhe, so it must be updated from the old cosine before the sign is
    // flipped. The sine is unchanged, and ptrans below holds for either direction.
    s.omcost = 1 + s.costhe;
    s.costhe = -s.costhe;
  }
  a.ptrans = s.sinthe * norm(s.pcms);
}

double blended_exchange(const Attempt& a) {
  // The weight climbs smoothly from 0 to 1 and is one half at ekesam = 0.1. Low energies thus tend
  // to an even chance and high ones to prcxnp; at 0.4 the weight is 0.75 and the result is 0.75
  // times prcxnp plus 0.125.
  const double w = (std::atan((a.ekesam - 0.1) / 0.3) + std::numbers::pi / 2) / std::numbers::pi;
  return prcxnp(a.s.kproj, a.s.omcost, a.ekesam, a.plasam) * w + (1 - w) / 2;
}

// The exchange probability with the exchange switch on.
double exchange_probability(const Attempt& a) {
  if (a.s.same) return 0.5;
  // The two lowest decimal digits of ifpshf choose the rule. Rule 1 exchanges exactly the backward
  // scatterings; an unlisted value aborts the run.
  switch (INCPOT.ifpshf % 100) {
    case 0: return prcxnp(a.s.kproj, a.s.omcost, a.ekesam, a.plasam);
    case 1: return a.s.costhe < 0 ? 1.0 : 0.0;
    case 2: return blended_exchange(a);
    default: zqabrt("NUCNUC", " UKNOWN IFPSHF");
  }
}

// The energy-moving factor and inversion without the exchange switch.
void energy_moving(Attempt& a) {
  const NnPair& s = a.s;
  const double d = 1.0 / (1.0 + a.dvtdet);
  const bool differ = !s.same;
  // Defaults for the choices below: the full factor, with the second nucleon giving the energy.
  // Case 0 keeps them as they are.
  a.dexpfc = d, a.lrminv = false;
  switch (INCPOT.irmncn) {
    case -2:
      if (zqrndm() < 0.5) {
        // Interpolates between no change at 90 degrees and the full factor along the axis. With d
        // = 0.8 and a cosine of 0.5 the factor is 0.9.
        a.dexpfc = (d - 1) * std::abs(s.costhe) + 1;
        a.lrminv = s.costhe < 0 && differ;
      }
      break;
    case -1:
      a.dexpfc = (d - 1) * std::abs(s.costhe) + 1;
      a.lrminv = s.costhe < 0 && differ;
      break;
    case 0: break;
    // The random number is drawn only for unlike nucleons, so reordering this condition would
    // change the random sequence of the run.
    case 1: a.lrminv = differ && zqrndm() < prcxnp(s.kproj, s.omcost, a.ekesam, a.plasam); break;
    case 2: a.lrminv = differ && zqrndm() < blended_exchange(a); break;
    default: zqabrt("NUCNUC", " UNKNOWN IRMNCN");
  }
}

// End bins, Fermi energies and potentials with or without the
// exchange of roles.
void end_points(Attempt& a) {
  NnPair& s = a.s;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur, isf = NUCGE3.isfcol, bt = n.isftaj(1, ipt);
  const int ifp = INCPOT.ifpshf;
  // Without exchange each nucleon ends in the bin where it started, and start and end Coulomb
  // values coincide.
  if (!a.lpshft) {
    a.i1tau = 1, a.i2tau = 2;
    a.cosqqs = s.same ? std::abs(s.costhe) : s.costhe;
    s.isfprj = isf, s.ekfprj = n.ekfpro[ipt];
    s.isftrg = bt, s.ekftrg = n.ekfimj(1, ipt);
    s.vcprjo = s.vcprji, s.vctrgo = s.vctrgi;
    return;
  }
  NUCGII.inindx = 2;
  // ifpshf is read in decimal digit pairs. For 10202 the exchange rule is 2, the middle pair 2 is
  // nonzero and keeps the factor order and the sign of the cosine, and the next pair gives swap =
  // 1.
  const bool keep = (ifp % 10000) / 100 != 0;
  a.i1tau = keep ? 1 : 2, a.i2tau = keep ? 2 : 1;
  a.cosqqs = keep ? s.costhe : -s.costhe;
  if (s.same) a.cosqqs = std::abs(a.cosqqs);
  const bool single = NUCFLG.lpnncl[ipt];
  s.isfprj = bt, s.isftrg = isf;
  // The end bins have changed places, so the Fermi energies are evaluated anew there; a single
  // nucleon has none.
  s.ekfprj = single ? 0.0 : fekfnc(s.isfprj, NUCGE3.ipwell);
  s.ekftrg = single ? 0.0 : fekfnc(s.isftrg, s.kindt);
  s.vcprjo = s.kproj == 1 ? -incoll::nn_coulomb(s.isfprj) : 0.0;
  s.vctrgo = s.ktarg == 1 ? -incoll::nn_coulomb(s.isftrg) : 0.0;
  const int swap = (ifp % 1000000) / 10000;
  // Swap 0 exchanges the nuclear parts and leaves each nucleon its own start Coulomb term. Swap 1
  // exchanges the totals and derives the nuclear parts. Other values leave the start potentials
  // untouched.
  if (swap == 0) {
    std::swap(s.vprncl, s.vtrncl);
    s.vtrwll = s.vctrgi + s.vtrncl;
    s.vprwll = s.vprncl + s.vcprji;
  } else if (swap == 1) {
    std::swap(s.vprwll, s.vtrwll);
    s.vtrncl = s.vtrwll - s.vctrgi;
    s.vprncl = s.vprwll - s.vcprji;
  }
}

// The exchange of roles and the folding of the angle.
void exchange_of_roles(Attempt& a) {
  NnPair& s = a.s;
  const Incpot& ip = INCPOT;
  if (ip.lfpshf) {
    const double prshft = exchange_probability(a);
    a.lpshft = zqrndm() < prshft;
    if (a.lrmnow) a.dexpfc = 1.0 / (1.0 + a.dvtdet), a.lrminv = a.lpshft && !s.same;
  } else {
    a.lpshft = false;
    if (a.lrmnow) energy_moving(a);
  }
  // Needs lpshft already decided and the cosine not yet folded, since cosqqs is taken from both.
  end_points(a);
  a.lswtau = false;
  if (!s.same || s.costhe >= 0) return;
  const bool may_keep = ip.ifpshf / 1000000 > 0 && folding_flags();
  // Half of the backward scatterings of identical nucleons may stay backward. The second slot then
  // leads in new_slots, in place of folding the angle.
  if (may_keep && zqrndm() >= 0.5) {
    a.lswtau = true;
    return;
  }
  s.omcost = 1 + s.costhe;
  s.costhe = -s.costhe;
}

// The minimum momentum transfer and the formation factors; false when
// the excitation the nucleus must take cannot be reached.
bool formation_factors(Attempt& a) {
  const NnPair& s = a.s;
  const double p = norm(s.pcms);
  const double eexany = NUCGE3.eexany;
  double qsqmin = 0, cosfmx = 1e30;
  if (eexany > 5e-16) {
    const double cosmin = s.same ? 0.0 : -1.0;
    // Smallest deflection that supplies eexany. With eexany = 0.01 and etacm * p = 0.05 the
    // limiting cosine is 0.8. If the limit falls outside the allowed range, it is tried again with
    // twice the denominator before the attempt is given up.
    double costan = 1 - eexany / (s.etacm * p);
    if (costan <= cosmin) costan = 1 - eexany / (2 * s.etacm * p);
    if (costan <= cosmin) return false;
    qsqmin = (1 - costan) * 2 * p * p;
    cosfmx = 0.197327053 / std::max(qsqmin, 1e-30);
  }
  // Squared momentum transfer 2*p*p*(1 - cosqqs), using the cosine that end_points chose for the
  // exchange.
  a.qsqcur = (1 - a.cosqqs) * 2 * p * p;
  const double cosfac = std::min(cosfmx, 0.197327053 / std::max(a.qsqcur, 1e-30));
  // Raised only after cosfac is formed. refine_factors later uses it as the reference transfer for
  // rescaling.
  a.qsqcur = std::max(a.qsqcur, qsqmin);
  // Slot 5 equals the same constant divided by 4*p*p, the transfer of a full reversal.
  a.taucms[3] = cosfac, a.taucms[4] = 1e30, a.taucms[5] = 0.04933176325 / (p * p);
  a.taucms[a.i1tau] = cosfac * s.m1;
  a.taucms[a.i2tau] = cosfac * s.m2;
  return true;
}

// The scattered direction and the two nucleons' energies; false
// when the list is full.
bool outgoing_cms(Attempt& a) {
  NnPair& s = a.s;
  sample_azimuth(s.cosphi, s.sinphi);
  const double p = norm(s.pcms);
  s.dir = incoll::rotate_about(s.pcms, s.sinthe, s.costhe, s.cosphi, s.sinphi);
  s.pcms = p * s.dir;
  a.k1 = parnuc_slot();
  // The second slot is requested only if the first was granted; a zero in k2 therefore covers both
  // ways of a full list.
  a.k2 = a.k1 ? parnuc_slot() : 0;
  if (a.k2 == 0) return false;
  // Boost back out of the pair frame. The second nucleon carries -pcms, hence the reversed signs.
  // phelpp and phelpt are for now the coefficients of eta in the two momenta, and outgoing_nucleon
  // later overwrites them with scale factors.
  const double ep = dot(s.eta, s.pcms);
  s.e1 = s.gamcm * s.ecmspr + ep;
  s.phelpp = s.ecmspr + ep / (s.gamcm + 1);
  s.e2 = s.gamcm * s.ecmsnu - ep;
  s.phelpt = s.ecmsnu - ep / (s.gamcm + 1);
  return true;
}

// Part of one nucleon's energy above the Fermi level moved to the other.
void move_energy(Attempt& a) {
  if (!a.lrmnow) return;
  NnPair& s = a.s;
  const double ekf = NUCGEO.ekfimj(1, CURRPT.iptcur);
  double& mine = a.lrminv ? s.e1 : s.e2;
  double& other = a.lrminv ? s.e2 : s.e1;
  const double deorig = mine - (a.lrminv ? s.m1 : s.m2) - ekf;
  // Only the excess above mass and Fermi energy is scaled, and the partner receives the
  // difference, so e1 + e2 is unchanged. An excess of 0.050 with dexpfc = 0.8 hands over 0.010.
  const double deaftr = a.dexpfc * deorig;
  mine += deaftr - deorig;
  other += deorig - deaftr;
}

// The Pauli test.
bool blocked(const Attempt& a) {
  const NnPair& s = a.s;
  const Thresholds& t = a.th;
  // The energies compared are those left by the matching step, so this test must follow it in
  // scatter.
  return s.lpauli || s.efabpr <= t.defrpr || (t.ifrgpp && t.frgppa <= s.efabpr && s.efabpr <= t.frgppb) ||
         s.efabtr <= t.defrnu || (t.ifrgpt && t.frgpta <= s.efabtr && s.efabtr <= t.frgptb);
}

// The position of slot k: the partner's or the collision point.
void place(int k, bool at_partner) {
  Parnuc& p = PARNUC;
  const int ipt = CURRPT.iptcur;
  // final_state passes opposite flags for the two slots, so one nucleon sits at each point, and
  // exchanged roles swap the points.
  if (at_partner) {
    Nucgeo& n = NUCGEO;
    p.xstnuc[k] = n.ximpcj(1, ipt), p.ystnuc[k] = n.yimpcj(1, ipt), p.zstnuc[k] = n.zimpcj(1, ipt);
    p.rstnuc[k] = std::abs(n.rimpcj(1, ipt));
    p.isfnuc[k] = n.isftaj(1, ipt);
    p.rhnucl(k, 1) = n.rhoncj(1, 1, ipt), p.rhnucl(k, 2) = n.rhoncj(1, 2, ipt);
    return;
  }
  const Nucge2& g = NUCGE2;
  p.xstnuc[k] = g.ximptr, p.ystnuc[k] = g.yimptr, p.zstnuc[k] = g.zimptr;
  p.rstnuc[k] = std::abs(g.rimptr);
  p.isfnuc[k] = NUCGE3.isfcol;
  p.rhnucl(k, 1) = NUCGE3.rhoipt, p.rhnucl(k, 2) = NUCGE3.rhoint;
}

// One outgoing nucleon at its end-point potential; false when its
// energy ends at or below its mass.
bool outgoing_nucleon(int k, int code, int kind, double m, double efab, double ekf, int bin, double bind,
                      double vcoul, V3 mom, double& phelp) {
  Parnuc& p = PARNUC;
  p.kpnucl[k] = code, p.krsnce[k] = 0, p.kionpr[k] = 0;
  p.bstnuc[k] = bind;
  p.pxnucl[k] = mom.x, p.pynucl[k] = mom.y, p.pznucl[k] = mom.z;
  p.pnucl[k] = norm(mom);
  const double v = incoll::nn_well(kind, efab, ekf, bin);
  p.ekfnuc[k] = -v - bind;
  // Accumulates over both nucleons; final_state zeroes potout before the first call.
  NUCGE2.potout -= v + (INCPOT.lsacou ? vcoul : 0.0);
  p.ennuc[k] = m + efab - v - bind;
  // Leaves before the root below, which needs an energy above the mass.
  if (p.ennuc[k] <= m) return false;
  // Factor that brings the stored momentum to the length its new energy demands. It is only
  // returned here; final_state decides how to apply it.
  phelp = std::sqrt(p.ennuc[k] * p.ennuc[k] - m * m) / std::max(p.pnucl[k], 1e-30);
  return true;
}

// Scaling the length along with the components keeps pnucl equal to their norm.
void scale_momentum(int k, double f) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] *= f, p.pynucl[k] *= f, p.pznucl[k] *= f, p.pnucl[k] *= f;
}

V3 momentum_of(int k) { return {PARNUC.pxnucl[k], PARNUC.pynucl[k], PARNUC.pznucl[k]}; }

void set_momentum(int k, V3 v) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] = v.x, p.pynucl[k] = v.y, p.pznucl[k] = v.z;
  p.pnucl[k] = norm(v);
}

// Last form: the energies and the pair momentum held, the two-body
// decay redone; false when no kinematic solution exists.
bool redo_two_body(const Attempt& a) {
  const NnPair& s = a.s;
  const Parnuc& p = PARNUC;
  const V3 pp{RESNUC.pxres, RESNUC.pyres, RESNUC.pzres};
  const double w = p.ennuc[a.k1] + p.ennuc[a.k2], pl = norm(pp);
  // A pair with no more energy than momentum has no rest frame, and one lighter than the two
  // masses cannot decay into them.
  if (w <= pl) return false;
  const double mm = std::sqrt((w - pl) * (w + pl));
  if (mm <= s.m1 + s.m2) return false;
  // Energy of the first nucleon in the pair's rest frame. With both masses 1 and mm = 2.5 it is
  // 1.25, which gives ps = 0.75.
  const double es = (mm * mm + s.m1 * s.m1 - s.m2 * s.m2) / (2 * mm);
  const double ps = std::sqrt(std::max(es * es - s.m1 * s.m1, 0.0));
  const double gam = w / mm, eta = pl / mm;
  const double e1 = p.ennuc[a.k1];
  // Decay angles from backward to forward span exactly this energy range. Inside it the cosine
  // follows from e1 = gam*es + eta*ps*ct; the clamp absorbs rounding at the ends.
  if (e1 < gam * es - eta * ps || e1 > gam * es + eta * ps) return false;
  const double ct = std::clamp((e1 - gam * es) / std::max(eta * ps, 1e-30), -1.0, 1.0);
  const V3 axis = (1.0 / std::max(pl, 1e-30)) * pp;
  const V3 p1 = momentum_of(a.k1);
  // The azimuth about the pair momentum is inherited from the momentum already stored.
  V3 tr = p1 - dot(p1, axis) * axis;
  // A momentum along the axis defines no azimuth, so a random direction is projected onto the
  // transverse plane instead.
  if (norm(tr) <= 5e-16) {
    double ux = 0, uy = 0, uz = 1;
    raco(ux, uy, uz);
    tr = V3{ux, uy, uz} - (ux * axis.x + uy * axis.y + uz * axis.z) * axis;
  }
  tr = incoll::unit(tr);
  const double st = std::sqrt((1 - ct) * (1 + ct));
  const V3 q = ps * (st * tr + ct * axis);
  const double el = dot(q, axis);
  const V3 b = q + ((gam - 1) * el + eta * es) * axis;
  set_momentum(a.k1, b);
  // Taking the remainder conserves the pair momentum by construction.
  set_momentum(a.k2, pp - b);
  return true;
}

// The formation factors from the actual four-momentum transfer.
void refine_factors(Attempt& a) {
  if (INCPOT.jflgft(4, 1) == 0) return;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const Parnuc& p = PARNUC;
  const SavedProjectile pr = a.ledpot ? a.saved : SavedProjectile{g.ekewll, g.vprwll, g.pprwll, g.pxproj, g.pyproj, g.pzproj};
  // After an exchange the nucleon in the second slot is the one compared with the incoming
  // projectile.
  const int kp = a.lpshft ? a.k2 : a.k1, kt = a.lpshft ? a.k1 : a.k2;
  auto q2 = [&](int k, V3 in, double ein) {
    const V3 d = in - momentum_of(k);
    const double de = ein - p.ennuc[k];
    return std::abs(dot(d, d) - de * de);
  };
  const double qp = q2(kp, {pr.px, pr.py, pr.pz}, a.s.m1 + pr.ekewll);
  const double qt = q2(kt, {n.pxferj(1, ipt), n.pyferj(1, ipt), n.pzferj(1, ipt)}, a.s.m2 + n.ekferj(1, ipt));
  // Factors vary inversely with the transfer and are only shortened here. A qsqcur of 0.02 against
  // an actual 0.04 halves the factor.
  if (qp > a.qsqcur) a.taucms[a.i1tau] *= a.qsqcur / qp;
  if (qt > a.qsqcur) a.taucms[a.i2tau] *= a.qsqcur / qt;
}

// The final state of the two nucleons; false on a rejection.
bool final_state(Attempt& a) {
  NnPair& s = a.s;
  const Nucge3& g3 = NUCGE3;
  Parnuc& p = PARNUC;
  NUCGE2.potout = 0;
  // The momentum argument is evaluated with the old phelpp and passed by value, so the same
  // variable can receive the scale factor.
  if (!outgoing_nucleon(a.k1, s.kproj, s.kindp, s.m1, s.efabpr, s.ekfprj, s.isfprj, g3.bndnuc, s.vcprjo,
                        s.phelpp * s.eta + s.pcms, s.phelpp))
    return false;
  // The position has to be stored before cptmch runs, since that call takes the slot's
  // coordinates.
  place(a.k1, a.lpshft);
  if (!outgoing_nucleon(a.k2, s.ktarg, s.kindt, s.m2, s.efabtr, s.ekftrg, s.isftrg, s.bnenrt, s.vctrgo,
                        s.phelpt * s.eta - s.pcms, s.phelpt))
    return false;
  place(a.k2, !a.lpshft);
  const Incpot& ip = INCPOT;
  // Three ways to reconcile momenta with the new energies: plain rescaling, a kick through cptmch
  // when the low six digits of iinvar are nonzero, or a renewed two-body decay, the only one that
  // can refuse.
  if (ip.linvar) {
    scale_momentum(a.k1, s.phelpp);
    scale_momentum(a.k2, s.phelpt);
  } else if (std::labs(static_cast<long>(ip.iinvar)) % 1000000 > 0) {
    const double pt = std::max(s.ptres, 1e-30);
    const Nucge2& g = NUCGE2;
    for (int k : {a.k1, a.k2})
      cptmch(k == a.k1 ? s.phelpp : s.phelpt, 0.0, p.pnucl[k], p.pxnucl[k], p.pynucl[k], p.pznucl[k], p.rstnuc[k],
             p.xstnuc[k], p.ystnuc[k], p.zstnuc[k], RESNUC.pxres / pt, RESNUC.pyres / pt, RESNUC.pzres / pt,
             g.cximpc, g.cyimpc, g.czimpc, ip.iinvar);
  } else if (!redo_two_body(a)) {
    return false;
  }
  return true;
}

// The struck nucleon's hole and collision record; false when a record
// is full.
bool book_hole(Attempt& a, bool lbimpc, int ikpmx, int& icycl, int& nhole) {
  const int v = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  const Nucgeo& n = NUCGEO;
  const Nucge3& g3 = NUCGE3;
  // Both capacities are checked before any counter moves, so a refusal leaves the records
  // unchanged.
  if (!collision_record_room(v) || !hole_room(h.nhlexp[v] + 1)) return false;
  const int r = ++h.nuscin[v];
  h.nncexi(r, v) = 1;
  h.ncexpi(1, r, v) = a.s.ktarg;
  h.isexin(1, r, v) = n.isftaj(1, v);
  h.xexpin(1, r, v) = n.ximpcj(1, v), h.yexpin(1, r, v) = n.yimpcj(1, v), h.zexpin(1, r, v) = n.zimpcj(1, v);
  h.agexin(r, v) = lbimpc || ikpmx < 1 ? g3.agepri : PARNUC.agenuc[ikpmx];
  // Packs both codes into one number: projectile 1 on target 8 gives 1008. The first collision
  // also fixes iprtyp.
  h.isctyp(r, v) = 1000 * a.s.kproj + a.s.ktarg;
  if (r == 1) h.iprtyp = h.isctyp(r, v);
  ++icycl, ++nhole;
  const int nh = ++h.nhlexp[v];
  h.holexp(nh, v) = -NUCPOT.efabun(1, v);
  const int b1 = g3.isfcol, b2 = n.isftaj(1, v);
  for (int k = 1; k <= 2; ++k) {
    // Bins below 1 add zero density, but the mean is still taken over two points.
    const double r1 = b1 >= 1 ? NUCPOT.rhoeff(b1, k) : 0.0, r2 = b2 >= 1 ? NUCPOT.rhoeff(b2, k) : 0.0;
    h.rhoexp(k, v) += 0.5 * (r1 + r2);
  }
  h.ekfexp[v] += 0.5 * (n.ekfimj(1, v) + std::max(n.ekfpro[v], 0.0));
  return true;
}

// The history fields of the two new slots, the leading one first.
void new_slots(Attempt& a, int krflin) {
  const int v = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  const Nucpot& np = NUCPOT;
  Parnuc& p = PARNUC;
  const int bt = n.isftaj(1, v);
  const double rho = rho_bin(bt), rhoc = np.rhoeff(1, 1) + np.rhoeff(1, 2);
  // Reads the age book_hole has just stored under the raised collision count, so this function
  // must run after it.
  const double age = NUCGII.agexin(NUCGII.nuscin[v], v);
  const int order[2] = {a.lswtau ? a.k2 : a.k1, a.lswtau ? a.k1 : a.k2};
  for (int i = 0; i < 2; ++i) {
    const int k = order[i];
    p.krfnuc[k] = krflin + 1;
    const int code = p.kpnucl[k];
    // A single nucleon has no medium: no correlation length.
    const double freepa = NUCFLG.lpnncl[v] ? 0.0 : rnccrr(code, rho, rhoc, 0.0, false);
    collision_slot_history(k, a.s.ktarg, age, freepa);
    const double m = PART.am[code];
    const double mm = m > 5e-16 ? m : p.pnucl[k];
    // The factor follows the physical slot, not the loop order, because lswtau may have put the
    // second slot first. The loop order decides which nucleon passes a negative code to rtaufr.
    const int slot = k == a.k1 ? 1 : 2;
    const double tau = rtaufr(i == 0 ? code : -code, m, rho, p.pnucl[k], p.taufor, a.taucms[slot], a.ptrans,
                              p.amrsft, false);
    p.taufpa[k] = tau * mm / std::max(p.pnucl[k], 1e-30);
  }
}

// Everything from the centre-of-mass frame to the final momenta; false on
// a rejection.
bool scatter(Attempt& a) {
  NnPair& s = a.s;
  frame_and_angle(a);
  exchange_of_roles(a);
  if (!formation_factors(a)) return false;
  if (!outgoing_cms(a)) return false;
  move_energy(a);
  // lncedp takes precedence over the iterative matching, which runs only for a positive kitedv.
  if (INCPOT.lncedp) incoll::match_energy_dependent(s);
  else if (s.kitedv > 0) incoll::match_iterative(s);
  else incoll::match_plain(s);
  if (blocked(a)) return false;
  return final_state(a);
}

void reject(Attempt& a, bool& ltrnxt) {
  // Projectile and pair values are put back before the shared rejection step is called.
  restore_projectile(a);
  collision_reject(a.frame, ltrnxt);
}

}  // namespace

void nucnuc(int& ikpmx, int& krflin, double& /*wee*/, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Attempt& a = at;
  collision_entry(a.frame, NUCFLG.lelstc, "NUCNUC", " STOP:NUCNUC-NOT-LELSTC", lbimpc, ltrnxt);
  erecmn = 0;
  const int ipt = CURRPT.iptcur;
  NnPair& s = a.s;
  // Wipes the pair so that flags and energies of the previous collision do not carry over.
  s = NnPair{};
  s.kproj = NUCGE3.kprin, s.ktarg = NUCGEO.knucij(1, ipt);
  s.kindp = kind_of(s.kproj), s.kindt = kind_of(s.ktarg);
  s.same = s.kproj == s.ktarg;
  s.m1 = PART.am[s.kproj], s.m2 = PART.am[s.ktarg];
  s.bndnuc = NUCGE3.bndnuc, s.bnenrt = NUCGEO.bnenrg(s.kindt, ipt);
  a.taucms = {};
  a.ledpot = false;
  start_potentials(a);
  // Follows start_potentials because it copies efabpr and efabtr as the initial values, before the
  // scattering steps work on them.
  pauli_thresholds(a);
  if (!scatter(a)) {
    reject(a, ltrnxt);
    return;
  }
  restore_projectile(a);
  refine_factors(a);
  // No hole or collision is booked until the scattering has succeeded; a full record still turns
  // the attempt into a rejection.
  if (!book_hole(a, lbimpc, ikpmx, icycl, nhole)) {
    reject(a, ltrnxt);
    return;
  }
  new_slots(a, krflin);
  collision_accept(a.frame, icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, DeferFactors{}, a.taucms);
}

}  // namespace zqora
