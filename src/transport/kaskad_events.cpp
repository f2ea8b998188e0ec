// Events of a hadron, muon or ion in the transport driver: the test of
// whether an event really happens where the sampled mean free paths run
// out (the stepping cross section of charged particles is an upper bound),
// the choice of the channel, the channels themselves (inelastic, elastic,
// decay, delta ray, pair production, bremsstrahlung) with their scoring,
// and how stepping goes on when no event happened.
#include "dedx/dedx.h"
#include "dedx/thniel.h"
#include "geometry/navigation.h"
#include "records/brprhv.h"
#include "records/cmelds.h"
#include "records/cmmdnr.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/phnccm.h"
#include "records/prvsdc.h"
#include "records/resnuc.h"
#include "records/rrcoun.h"
#include "records/sgtbcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/usryl.h"
#include "records/zqgsco.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "scoring/hooks.h"
#include "scoring/usrscy.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"
#include "transport/kaskad_standins.h"
#include "transport/kaskad_state.h"
#include "transport/secondaries.h"
#include "xsection/elastic.h"

#include <algorithm>
#include <cmath>

namespace zqora {

namespace {

constexpr double EVENT_LIMIT = 5e-14;   // mean free paths below which an event is due
constexpr double TINY = 5e-16;
constexpr double AMU_GEV = 0.93149432;  // atomic mass unit
constexpr double ELECTRON_MASS = 0.00051099906;
constexpr int RESIDUAL_CODE = -1000;     // the residual nucleus to the NIEL routines
constexpr double BLOCK_RECOMPUTE = 0.775;  // energy fraction below which cross sections are recomputed

// Running sums over the elements of a compound of their partial cross
// sections times partial density over element density.
Array<double, 1, MXCMSL> cumsum{};

double age() { return TRACKR.atrack; }
double log_ekin(double ekin) { return std::log(std::max(ekin, 1e-300)); }
int phase(const KaskadState& s) { return s.iprodc >= 2 ? 2 : 1; }

// Empty the secondary list before a channel routine fills it.
void clear_event() {
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0.0;
}

// Element slot of compound `mmat` drawn by the running sums, kept in
// `cumsum`, of the weights `weight_of_slot` gives each composition slot.
template <class F>
int draw_element(int mmat, F weight_of_slot) {
  const int first = ZQXMAT.icomp[mmat];
  const int n = ZQXCMP.icompl[mmat];
  double total = 0.0;
  for (int k = 1; k <= n; ++k) {
    total += weight_of_slot(first + k - 1);
    cumsum[k] = total;
  }
  const double pick = zqrndm() * total;
  for (int k = 1; k < n; ++k)
    if (cumsum[k] >= pick) return first + k - 1;
  return first + n - 1;
}

// A K-long or K-short interacts as a K0 or an anti-K0 by the strangeness
// drawn at popping; the code it had is returned.
int kaon_as_strangeness_state(KaskadState& s) {
  const int had = s.ij;
  if (SGTBCM.lkaosl) s.ij = SGTBCM.lk0bar ? 25 : 24;
  return had;
}

// A neutral kaon that goes on after scattering starts a fresh state of
// equal short and long amplitudes.
void fresh_kaon_state(KaskadState& s) {
  if (s.ij != 24 && s.ij != 25) return;
  Trackr& t = TRACKR;
  Sgtbcm& k = SGTBCM;
  t.akshrt = (49 - 2 * s.ij) * 0.7071067811865475;
  t.aklong = 0.7071067811865475;
  k.lkaon0 = true;
  k.lkaosl = false;
  k.ageka0 = age();
  k.lkshrt = zqrndm() < t.akshrt * t.akshrt;
  s.ijdc = k.lkshrt ? 19 : 12;
  s.ttmnlf = PAPROP.tmnlf[s.ijdc];
}

// Energy of a local deposit that optical photons take in a producing
// material: the scintillation light of the deposit made at the point.
double optical_share(const KaskadState& s, double deposit) {
  if (!OPPHCM.lopphp[s.mmat]) return 0.0;
  double dedxck = 0.0, dedxsc = deposit, avddsc = 0.0;
  propph(s.mreg, s.mreg, CMMDNR.ddnear, s.lemagn, dedxck, dedxsc, avddsc, 2, s.xx, s.yy, s.zz);
  return dedxck + dedxsc;
}

bool is_compound(int mmat) { return mmat > 2 && ZQXMAT.icomp[mmat] > 0 && ZQXCMP.icompl[mmat] > 1; }

// Partial density over element density of composition slot `slot`.
double slot_fraction(int slot) {
  const int el = ZQXCMP.matnum[slot];
  const double rho = ZQXMAT.rho[el];
  return rho > 0.0 ? ZQXCMP.contnt[slot] / rho : 0.0;
}

// After an event: where the products start.
void event_point(KaskadState& s) {
  s.dunear = CMMDNR.ddnear;
  s.ageevt = age();
}

void new_history_slot(KaskadState& s) {
  geohsm(s.ihspnt, 0, -11, LTCLCM.mlattc);
  s.ihsint = s.ihspnt;
}

void score_momentum_vector(const KaskadState& s, double px, double py, double pz, int icall) {
  if (!ZQGSCO.lumomb) return;
  Trackr& t = TRACKR;
  t.dptrck(1, 1) = px;
  t.dptrck(2, 1) = py;
  t.dptrck(3, 1) = pz;
  geomom(231, s.xx, s.yy, s.zz, s.mreg, px, icall, s.llo, s.ekin, 0);
  geomom(232, s.xx, s.yy, s.zz, s.mreg, py, icall, s.llo, s.ekin, 0);
  geomom(233, s.xx, s.yy, s.zz, s.mreg, pz, icall, s.llo, s.ekin, 0);
}

// The local deposits of an interaction are scored under the code 208, with
// the interacting particle as the carrier that the estimator filters and
// the quality-factor weighting attribute them to.
void open_interaction_deposit(const KaskadState& s) {
  TRACKR.j0trck = s.ij;
  TRACKR.jtrack = 208;
}

void close_interaction_deposit(const KaskadState& s) {
  TRACKR.jtrack = s.ij;
  TRACKR.j0trck = 0;
}

// The step record's momentum deposit of a local deposit at an event: the
// residual nucleus's recoil momentum (none without a residual), in place
// before the user dump reads it.
void residual_momentum_left() {
  const Resnuc& r = RESNUC;
  const bool residual = r.ibres >= 1;
  Trackr& t = TRACKR;
  t.dptrck(1, 1) = residual ? r.pxres : 0.0;
  t.dptrck(2, 1) = residual ? r.pyres : 0.0;
  t.dptrck(3, 1) = residual ? r.pzres : 0.0;
}

void residual_momentum(const KaskadState& s, double weight, int icall) {
  const Resnuc& r = RESNUC;
  const double w = r.ibres >= 1 ? weight : 0.0;
  score_momentum_vector(s, w * r.pxres, w * r.pyres, w * r.pzres, icall);
}

// Non-ionising energy of the residual nucleus of the event (NIEL scoring):
// its whole kinetic energy's NIEL, split into the restricted and damage
// parts by the ratios of the loss rates at its momentum.
void residual_niel(const KaskadState& s) {
  const Resnuc& r = RESNUC;
  Trackr& t = TRACKR;
  t.tkniel = std::max(fmniel(r.amnres / AMU_GEV, r.icres, s.mmat, r.ekres), 0.0);
  double p = r.ptres, nl = 0.0, nr = 0.0, dp = 0.0;
  thniel(RESIDUAL_CODE, p, s.mmat, nl, nr, dp);
  const double den = std::max(std::fabs(nl), 1e-30);
  t.tkrnie = t.tkniel * std::min(std::fabs(nr) / den, 1.0);
  t.tkedpa = t.tkniel * std::min(std::fabs(dp) / den, 1.0);
}

// A fresh number of mean free paths after a rejected delta ray or
// dissociation and the step block that goes with it; the distance to the
// event is taken as amfprs / sigmct here, without the density factor.
void fresh_block(KaskadState& s) {
  s.amfprs = -std::log(1.0 - zqrndm());
  if (s.sigmct <= 1e-30) {
    s.rcmevt = KASKAD_NO_EVENT;
  } else {
    s.rcmevt = s.amfprs / s.sigmct;
  }
  s.rcmres = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
  s.rcmeps = 5e-15 * s.rcmres;
}

// Distance to the event for the cross section in force.
void event_distance(KaskadState& s, double sigma) {
  s.rcmevt = sigma > 1e-30 ? s.amfprs / sigma / s.sfrhot : KASKAD_NO_EVENT;
}

// The step block after a recomputation or a fictitious event.
KaskadNext new_block(KaskadState& s) {
  s.rcmres = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
  s.rcmeps = 5e-15 * s.rcmres;
  s.ekin0 = s.ekin;
  s.pla0 = s.pla;
  return KaskadNext::next_step;
}

KaskadNext recompute(KaskadState& s) {
  s.sigmct = sgttot(s.ij, s.pla, s.ekin, log_ekin(s.ekin), s.mmat, s.sfrhio, s.sfrhot, true, false);
  event_distance(s, s.sigmct);
  return new_block(s);
}

// Charged particle in matter without an event at the end of its step.
KaskadNext continuation(KaskadState& s) {
  s.lnxstp = RRCOUN.limprh;
  if (s.rcmres > s.rcmeps) {
    if (s.ekin > BLOCK_RECOMPUTE * s.ekin0) return KaskadNext::next_step;
    return recompute(s);
  }
  if (s.ekin > BLOCK_RECOMPUTE * s.ekin0) {
    event_distance(s, s.sigmld);
    s.rcmres = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
    s.rcmeps = 5e-15 * s.rcmres;
    return KaskadNext::next_step;
  }
  return recompute(s);
}

// The point was not a real event: new mean free paths with the maximum
// cross section over the energies to come.
KaskadNext fictitious(KaskadState& s) {
  s.sigmct = sgttot(s.ij, s.pla, s.ekin, log_ekin(s.ekin), s.mmat, s.sfrhio, s.sfrhot, true, true);
  s.amfprs = -std::log(1.0 - zqrndm());
  if (s.sigmct <= 1e-30) {
    s.amfprs = KASKAD_INFINITE;
    s.rcmevt = KASKAD_NO_EVENT;
  } else {
    s.rcmevt = s.amfprs / s.sigmct / s.sfrhot;
  }
  s.lnxstp = RRCOUN.limprh;
  return new_block(s);
}

double decay_sigma(const KaskadState& s) {
  if (s.ij < 8) return 0.0;
  return 1.0 / std::max(kaskad_decay_length(s), 1e-30) / s.sfrhot;
}

void remove_below_thresholds(KaskadState& s) {
  if (s.amuprj * THRSCM.ethrin > s.ekin) s.sigmci = 0.0;
  if (s.ekin < s.amuprj * THRSCM.ethrel) s.sigmce = 0.0;
}

KaskadNext elastic(KaskadState& s);
KaskadNext delta_ray(KaskadState& s);
KaskadNext pair_production(KaskadState& s);
KaskadNext bremsstrahlung(KaskadState& s);

KaskadNext charged_event_test(KaskadState& s) {
  // Event or continuation.
  s.sigmld = s.sigmct;
  if (s.amfprs >= EVENT_LIMIT) return continuation(s);

  // Rejection against the total at the present energy.
  const double elke = log_ekin(s.ekin);
  const double total = sgttot(s.ij, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
  const double sigmld = std::max(s.sigmld, TINY);
  const double xir = zqrndm();
  if (xir >= total / sigmld) return fictitious(s);

  // Partial cross sections at the present energy.
  const int m = s.mmat;
  s.sigmce = sgtels(s.ij, s.ekin, elke, m, true);
  s.sigmci = sgtinl(s.ij, s.ekin, elke, m, true);
  const Brprhv& b = BRPRHV;
  s.sigmcp = (b.lhpair[m] && (s.ekin >= b.t0pair[m] || (b.lhvipr && s.ij == -2))) ? sgtpai(s.ij, s.ekin, elke, m, true)
                                                                                    : 0.0;
  s.sigmcb = (b.lhbrem[m] && s.ekin >= b.t0brem[m]) ? sgtbre(s.ij, s.ekin, elke, m, true) : 0.0;
  s.sigmcr = DPDXCM.ldelta[m] ? deltas(s.ij, s.ekin, s.pla, m) * s.sfrhio / s.sfrhot : 0.0;
  s.sigmcm = 0.0;
  if (CMELDS.leldss) xeldis(s.ij, s.pla, m, s.sigmcm);
  s.sigmcd = decay_sigma(s);

  // Thresholds of the nuclear parts.
  remove_below_thresholds(s);
  s.sigmct = s.sigmci + s.sigmce + s.sigmcm + s.sigmcd + s.sigmcr + s.sigmcp + s.sigmcb;

  // Real or fictitious; the channel by the running fractions.
  if (s.sigmct / sigmld <= xir) return fictitious(s);
  s.sigtot = (s.sigmci + s.sigmce) * s.sfrhot;
  const double pick = zqrndm() * s.sigmct;
  double run = s.sigmci;
  if (pick < run) return kaskad_inelastic(s);
  run += s.sigmce;
  if (pick < run) return elastic(s);
  run += s.sigmcm;
  if (pick < run) {
    s.leldsi = true;
    return kaskad_inelastic(s);
  }
  run += s.sigmcd;
  if (pick < run) return kaskad_decay(s, true);
  run += s.sigmcr;
  if (pick < run) return delta_ray(s);
  run += s.sigmcp;
  if (pick < run) return pair_production(s);
  return bremsstrahlung(s);
}

KaskadNext neutral_event_test(KaskadState& s) {
  // Forced interaction; 2. forced decay.
  if (s.lforin) {
    if (s.mmat <= 2 && s.ekin <= THRSCM.ethrij[kaskad_code_slot(s.ij)]) {
      s.lforin = false;
      s.lfordc = true;
      return kaskad_decay(s, false);
    }
    s.lnobsi = true;
    return kaskad_inelastic(s);
  }
  if (s.lfordc) return kaskad_decay(s, false);

  // Vacuum: only decays.
  if (s.mmat < 3) {
    s.sigmce = s.sigmci = 0.0;
    if (s.ij <= 9) {
      write_free(11, {" ^^^^^^ IJ,2000_DECAY", s.ij});
      write_free(15, {" ^^^^^^ IJ,2000_DECAY", s.ij});
    }
    return kaskad_decay(s, true);
  }

  // In matter: a neutral-kaon state first passes the rejection against
  // the cross section of the code it now has; then the partial cross
  // sections at the present energy.
  if (SGTBCM.lkaon0 && s.sigmct > 0.0) {
    const double own = s.ij == 24 ? s.sgtkao24 : s.sgtkao25;
    if (zqrndm() >= own / s.sigmct) return KaskadNext::region_setup;
  }
  const double elke = log_ekin(s.ekin);
  s.sigmce = sgtels(s.ij, s.ekin, elke, s.mmat, true);
  s.sigmci = sgtinl(s.ij, s.ekin, elke, s.mmat, true);
  s.sigmcd = decay_sigma(s);
  s.sigmsv = s.sigmct;
  s.sigmct = s.sigmci + s.sigmce + s.sigmcd;
  remove_below_thresholds(s);
  s.sigtot = s.sfrhot * (s.sigmci + s.sigmce);

  // The channel; what a threshold removed is no event.
  const double xi = zqrndm();
  if (s.sigmct > 0.0) {
    double run = s.sigmci;
    if (xi < run / s.sigmct) return kaskad_inelastic(s);
    run += s.sigmce;
    if (xi < run / s.sigmct) return elastic(s);
    run += s.sigmcd;
    if (xi < run / s.sigmct) return kaskad_decay(s, true);
  }
  s.amfprs = -std::log(1.0 - xi);
  s.sigmct = s.sigmsv;
  return KaskadNext::straight_step;
}

// Elastic scattering.
KaskadNext elastic(KaskadState& s) {
  const double weight = s.wee;
  kaskad_fill_trackr(s, weight);
  if (ZQGSCO.lclflx)
    geocll(s.ij, s.xx, s.yy, s.zz, s.mreg, s.sigtot >= 2e-15 ? weight / s.sigtot : 0.0, 301, s.llo, s.ekin);
  kaon_as_strangeness_state(s);
  const double elke = log_ekin(s.ekin);
  int target = s.mmat;
  if (is_compound(s.mmat)) {
    const int slot = draw_element(
        s.mmat, [&](int k) { return sgtels(s.ij, s.ekin, elke, ZQXCMP.matnum[k], true) * slot_fraction(k); });
    target = ZQXCMP.matnum[slot];
  }
  clear_event();
  {
    // The event's products are read from GENSTK; the particle's state at
    // the event point stays as it was (only its polarisation may be lost).
    double pla = s.pla, ekin = s.ekin, txx = s.txx, tyy = s.tyy, tzz = s.tzz;
    nucrel(s.ij, pla, ekin, txx, tyy, tzz, s.txxpol, s.tyypol, s.tzzpol, target, s.wee);
  }
  EVTFLG.lelevt = true;
  SUMCOU.westrs += weight;
  count_one(SUMCOU.nestar, SUMCOU.mestar);
  if (MGDDCM.ludraw) usdraw(100, s.mreg, s.xx, s.yy, s.zz);

  Genstk& g = GENSTK;
  if (g.np == 1) {
    // The scattered projectile goes on without loading.
    int npsecn = g.np;
    mdstck(2, npsecn);
    estprf(s.ij, s.mreg, s.xx, s.yy, s.zz);
    if (g.tv > 0.0) {
      stckrs(1, weight);
      const double deposit = (g.tv - optical_share(s, g.tv)) * weight;
      SUMCOU.edpsco(3, phase(s)) += deposit;
      if (ZQGSCO.lniels && RESNUC.ibres >= 1) residual_niel(s);
      open_interaction_deposit(s);
      geoden(208, s.xx, s.yy, s.zz, s.mreg, deposit, 51, s.llo, deposit, 0);
      residual_momentum_left();
      if (MGDDCM.ledraw) endraw(10, s.mreg, deposit, s.xx, s.yy, s.zz);
      residual_momentum(s, weight, 51);
      close_interaction_deposit(s);
    }
    s.pla = g.plr[1];
    s.ekin = g.tki[1];
    s.txx = g.cxr[1];
    s.tyy = g.cyr[1];
    s.tzz = g.czr[1];
    // The new direction is a new line for the tracker: going on along the
    // old one would look for the boundaries where the particle is not.
    s.nsurf = 0;
    fresh_kaon_state(s);
    EVTFLG.lelevt = false;
    g.tv = 0.0;
    g.np = 0;
    return KaskadNext::region_setup;
  }
  // The products carry their charges away; the medium keeps what the
  // recoil took from the atom (as at an inelastic interaction).
  const Resnuc& r = RESNUC;
  const double q = (r.ichbln + (r.ibres >= 1 ? r.icres : 0)) * weight;
  if (ZQGSCO.lntchr && std::fabs(q) >= 1e-30) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, q, 301, s.llo, s.ekin, 0);
  new_history_slot(s);
  s.npprmr = 1;
  s.npsecn = g.np;
  event_point(s);
  g.tv = 0.0;
  return KaskadNext::load;
}

// Delta ray above the explicit threshold.
KaskadNext delta_ray(KaskadState& s) {
  new_history_slot(s);
  kaskad_fill_trackr(s, s.wee);
  clear_event();
  bool lrejec = false;
  deltar(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, s.mmat, lrejec);
  if (lrejec) {
    fresh_block(s);
    return KaskadNext::next_step;
  }
  EVTFLG.ldltry = true;
  // The atom keeps the charge of the electron knocked out of it.
  if (ZQGSCO.lntchr) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, RESNUC.ichbln * s.wee, 11, s.llo, s.ekin, 0);
  if (MGDDCM.ludraw) usdraw(103, s.mreg, s.xx, s.yy, s.zz);
  s.npsecn = GENSTK.np;
  s.npprmr = 1;
  event_point(s);
  return KaskadNext::load;
}

KaskadNext after_radiative(KaskadState& s) {
  s.npsecn = GENSTK.np;
  s.npprmr = 1;
  event_point(s);
  return KaskadNext::load;
}

KaskadNext pair_production(KaskadState& s) {
  new_history_slot(s);
  kaskad_fill_trackr(s, s.wee);
  const double v = s.ij == -2 ? 0.0 : (s.ekin > 0.0 ? BRPRHV.t0pair[s.mmat] / s.ekin : 1.0);
  if (v >= 1.0) return KaskadNext::region_setup;
  const double elke = log_ekin(s.ekin);
  int element = s.mmat;
  double sigpai = s.sigmcp;
  if (is_compound(s.mmat)) {
    const int slot = draw_element(
        s.mmat, [&](int k) { return sgtpai(s.ij, s.ekin, elke, ZQXCMP.matnum[k], true) * slot_fraction(k); });
    element = ZQXCMP.matnum[slot];
    sigpai = sgtpai(s.ij, s.ekin, elke, element, true);
  }
  clear_event();
  hvpair(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, element, sigpai);
  EVTFLG.lpairp = true;
  if (MGDDCM.ludraw) usdraw(104, s.mreg, s.xx, s.yy, s.zz);
  residual_momentum(s, s.wee, 141);
  return after_radiative(s);
}

KaskadNext bremsstrahlung(KaskadState& s) {
  new_history_slot(s);
  kaskad_fill_trackr(s, s.wee);
  const double v = s.ekin > 0.0 ? BRPRHV.t0brem[s.mmat] / s.ekin : 1.0;
  if (v >= 1.0) return KaskadNext::region_setup;
  const double elke = log_ekin(s.ekin);
  int element = s.mmat;
  if (is_compound(s.mmat)) {
    // Each element's screening differs from the compound's: correct its
    // part by the difference of the plasma-screening logarithms.
    const int islot = DPDXCM.ijdpdx[kaskad_code_slot(s.ij)];
    const double vm = BRPRHV.vcr0br[s.mmat] * ELECTRON_MASS / s.mass;
    const int slot = draw_element(s.mmat, [&](int k) {
      const int el = ZQXCMP.matnum[k];
      double sj = sgtbre(s.ij, s.ekin, elke, el, true);
      if (sj > TINY && v > 1e-30 && islot >= 1) {
        const double vj = BRPRHV.vcr0br[el] * ELECTRON_MASS / s.mass;
        sj -= 0.5 * BRPRHV.pcbrem(islot, el) *
              (std::log((vj / v) * (vj / v) + 1.0) - std::log((vm / v) * (vm / v) + 1.0));
      }
      return std::max(sj, 0.0) * slot_fraction(k);
    });
    element = ZQXCMP.matnum[slot];
  }
  clear_event();
  hvbrem(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, element, s.mmat);
  EVTFLG.lbrmsp = true;
  if (MGDDCM.ludraw) usdraw(105, s.mreg, s.xx, s.yy, s.zz);
  residual_momentum(s, s.wee, 151);
  return after_radiative(s);
}

// The inelastic interaction as its steps see it: the phase, the slot of
// the code, the scoring weight and the biasing, and the model that takes
// a forced photon.
struct Inelastic {
  int ph, k, code_before;
  double weight, b = 0.0;
  bool biased = false, photonuclear = false, neutrino = false;
};

// Interaction biasing: either a survival test that may reject the
// interaction (stepping goes on with a scaled cross section), or a weight
// change of the products. True when the interaction is rejected.
bool inelastic_biasing(KaskadState& s, Inelastic& in, bool unbiased) {
  s.biaine = 0.0;
  in.b = std::fabs(PAPROP.biasin[in.k]);
  const double b = in.b;
  if (unbiased || !(b > TINY) || s.mmat < 1 || !ZQXMAT.libsnm[s.mmat]) return false;
  s.biaine = PAPROP.biasin[in.k];
  if ((PAPROP.lprbsi && s.llo > 1) || !PRVSDC.lpvdhm(1, in.ph)) {
    if (zqrndm() >= b) {
      s.biaine = 0.0;
      s.amfprs = 0.0;
      s.ij = in.code_before;
      return true;
    }
    s.sigtot += s.sigmci * (b - 1.0) * s.sfrhot;
    s.sigmci *= b;
    s.biaine = 0.0;
  } else {
    in.weight = s.wee * b;
    in.biased = true;
  }
  return false;
}

// A photon forced to interact loses the flag and any biasing; without the
// photonuclear model it interacts as a hadron.
void forced_photon(KaskadState& s, Inelastic& in) {
  if (!s.lcfrph) return;
  s.lcfrph = false;
  s.biaine = 0.0;
  in.biased = false;
  in.weight = s.wee;
  in.neutrino = CHPPRP.prname[in.k].view().find("NEUTRI") != std::string_view::npos;
  in.photonuclear = !in.neutrino && s.ij == 7 && s.mmat >= 1 && PHNCCM.ifphnc[s.mmat] >= 1;
  if (!in.neutrino && !in.photonuclear) s.ij = (s.pla >= 5.0 && zqrndm() < 0.5) ? 26 : 23;
  in.k = kaskad_code_slot(s.ij);
}

// The particle at the interaction, collision scoring, and where the
// products start. The material argument of the event routine.
int interaction_point(KaskadState& s, const Inelastic& in) {
  kaskad_fill_trackr(s, in.weight);
  if (ZQGSCO.lclflx && !s.leldsi)
    geocll(s.ij, s.xx, s.yy, s.zz, s.mreg, s.sigtot >= 2e-15 ? in.weight / s.sigtot : 0.0, 401, s.llo, s.ekin);
  const int imat = (in.photonuclear || in.neutrino) ? -s.mmat : s.mmat;
  event_point(s);
  TRACKR.wninou = s.ij == 8 ? -in.weight : 0.0;
  return imat;
}

// The target element of a compound, drawn by the elements' biased
// inelastic cross sections, and its own macroscopic part in sigphn.
int compound_target(const KaskadState& s, const Inelastic& in, double elke, double& sigphn) {
  const bool el_bias = in.biased;
  const double b = in.b;
  const int slot = draw_element(s.mmat, [&](int kk) {
    const int el = ZQXCMP.matnum[kk];
    const double f = (el_bias && ZQXMAT.libsnm[el]) ? b : 1.0;
    return sgtinl(s.ij, s.ekin, elke, el, true) * f * slot_fraction(kk);
  });
  const int target = ZQXCMP.matnum[slot];
  sigphn = sgtinl(s.ij, s.ekin, elke, target, true) * ((el_bias && ZQXMAT.libsnm[target]) ? b : 1.0);
  return target;
}

// The target and the channel routine: a muon capture or a particle at
// rest on its element, else the material or an element of the compound
// with electromagnetic dissociation, neutrino-nucleon, photonuclear,
// neutrino or hadron interaction. False when electromagnetic dissociation
// rejects the event: stepping goes on from a fresh step block.
bool event_routine(KaskadState& s, const Inelastic& in, int imat) {
  clear_event();
  const double elke = log_ekin(s.ekin);
  EVTFLG.leldis = false;
  if (s.lmumcp) {
    s.lmumcp = false;
    eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, -s.matmuc, s.biaine);
    return true;
  }
  if (s.mtrest > 0) {
    const int el = s.mtrest;
    s.mtrest = 0;
    eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, el, s.biaine);
    return true;
  }
  int target = imat;
  double sigphn = in.biased ? in.b * s.sigmci : s.sigmci;
  if (is_compound(s.mmat) && !in.photonuclear && !in.neutrino) target = compound_target(s, in, elke, sigphn);
  if (s.leldsi) {
    bool lrejec = false;
    eldsev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, target, s.biaine, false,
           lrejec);
    s.leldsi = false;
    if (lrejec) {
      s.sigmct = sgttot(s.ij, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, true, true);
      fresh_block(s);
      return false;
    }
    EVTFLG.leldis = true;
  } else if (s.ij == 10 || s.ij == 11) {
    phnvev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, target, sigphn, s.biaine);
  } else if (in.photonuclear) {
    phncev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, target);
  } else if (in.neutrino) {
    nutrev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, target);
  } else {
    eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, target, s.biaine);
  }
  return true;
}

// After the interaction: the products' counts, the first product's code,
// and the charge the star leaves (returned, times the weight).
double after_interaction(KaskadState& s, double weight) {
  Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  s.lforin = false;
  EVTFLG.linevt = !EVTFLG.leldis;
  s.npprmr = g.np0;
  if (g.np0 > 0 && s.ij != -2) g.kpart[1] = s.ij;
  s.npsecn = g.np;
  return (r.ichbln + (r.ibres >= 1 ? r.icres : 0)) * weight;
}

// Yield scoring of the interaction: the projectile, the products, the
// heavy fragments and the residual nucleus; then the neutrons it made.
void yield_scoring(const KaskadState& s, double weight) {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  if (USRYL.lscuyl) {
    usrscy(-s.ij - 100, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, -1, -2, weight, 401, s.llo, s.ekin, s.pla);
    for (int n = g.np0 + 1; n <= g.np; ++n)
      usrscy(g.kpart[n], s.xx, s.yy, s.zz, g.cxr[n], g.cyr[n], g.czr[n], -1, -2, g.wei[n], 401, s.llo, g.tki[n],
             g.plr[n]);
    if (PAREVT.lheavy) {
      Fheavy& f = FHEAVY;
      for (int n = 1; n <= std::min(f.npheav, 100); ++n)
        usrscy(-f.kheavy[n], s.xx, s.yy, s.zz, f.cxheav[n], f.cyheav[n], f.czheav[n], -1, -2, f.wheavy[n], 401,
               s.llo, f.tkheav[n], f.pheavy[n]);
      if (r.ibres >= 1) {
        // The residual nucleus is scored as fragment kind 30, along the
        // direction of its recoil momentum (none when it is at rest).
        const double q = r.ptres > 0.0 ? 1.0 / r.ptres : 0.0;
        const double am30 = f.amnhea[30];
        const int ic30 = f.icheav[30], ib30 = f.ibheav[30];
        f.amnhea[30] = r.amnres;
        f.icheav[30] = r.icres;
        f.ibheav[30] = r.ibres;
        usrscy(-30, s.xx, s.yy, s.zz, q * r.pxres, q * r.pyres, q * r.pzres, -1, -2, weight, 401, s.llo, r.ekres,
               r.ptres);
        f.amnhea[30] = am30;
        f.icheav[30] = ic30;
        f.ibheav[30] = ib30;
      }
    }
  }
  for (int n = g.np0 + 1; n <= g.np; ++n)
    if (g.kpart[n] == 8) TRACKR.wninou += g.wei[n];
}

// The star: its scoring above the star threshold, the run's counts.
void star_scoring(const KaskadState& s, const Inelastic& in) {
  TRACKR.lfsssc = RESNUC.lrnfss;
  if (s.ekin >= THRSCM.ethstr) geostr(s.ij, s.xx, s.yy, s.zz, s.mreg, in.weight, 402, s.llo, s.ekin);
  count_one(SUMCOU.ntstar, SUMCOU.mtstar);
  SUMCOU.westar(in.k, in.ph) += in.weight;
  if (MGDDCM.ludraw) usdraw(101, s.mreg, s.xx, s.yy, s.zz);
}

// Energy balance of the event as the model reports it.
void event_energy_balance(const Inelastic& in) {
  if (!PAREVT.levprt) return;
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  const int ph = in.ph;
  const double weight = in.weight;
  SUMCOU.edpsco(10, ph) += weight * g.tvbind;
  SUMCOU.edpsco(7, ph) += weight * g.tvcms;
  if (!PAREVT.lheavy) {
    SUMCOU.weprdc(-3, ph) += weight * (r.npreqd + r.ievdeu);
    SUMCOU.weprdc(-4, ph) += weight * (r.npreqt + r.ievtri);
    SUMCOU.weprdc(-5, ph) += weight * (r.npreq3 + r.ievhe3);
    SUMCOU.weprdc(-6, ph) += weight * (r.npreqa + r.ievalp);
  }
  if (r.lrnfss) SUMCOU.weifis(in.k, ph) += weight;
}

// The residual nucleus and the heavy fragments: stacked with the
// products when fragments are transported, and scored as residuals.
void residual_and_fragments(KaskadState& s, double weight) {
  const Resnuc& r = RESNUC;
  if (PAREVT.lheavy) {
    stckrs(2, weight);
    if (ZQGSCO.lrnstp && r.ibres >= 1) {
      ++TRACKR.ltrack;
      stprnc(s.xx, s.yy, s.zz, s.mreg, weight, 1100);
      --TRACKR.ltrack;
      georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, weight, 1100, s.llo, s.ekin);
    }
    hv2stk(s.npsecn, false);
    GENSTK.tvheav = 0.0;
  } else if (ZQGSCO.lrnstp) {
    const int ievpro = RESNUC.ievpro;
    RESNUC.ievpro = 0;
    stprnc(s.xx, s.yy, s.zz, s.mreg, weight, -1100);
    georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, weight, -1100, s.llo, s.ekin);
    RESNUC.ievpro = ievpro;
  }
}

// Local deposit of the star: the heavy fragments left here and the
// residual's recoil (less what goes into optical photons), with the
// residual's non-ionising loss; or the whole local energy of the model.
void star_deposit(KaskadState& s, const Inelastic& in) {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  const int ph3 = in.ph;
  const double weight = in.weight;
  if (PAREVT.levprt) {
    const double deposit = (g.tvheav + g.tvrecl - optical_share(s, g.tvheav + g.tvrecl)) * weight;
    const double cms = g.tvcms * weight;
    SUMCOU.edpsco(3, ph3) += deposit;
    if (ZQGSCO.lniels && r.ibres >= 1) {
      if (deposit + cms <= 1e-30 && r.ekres > 1e-30) zqabrt("KASKAD", "ENGW =< 0 && EKRES > 0");
      residual_niel(s);
    }
    residual_momentum_left();
    if (MGDDCM.ledraw) endraw(11, s.mreg, deposit + cms, s.xx, s.yy, s.zz);
    open_interaction_deposit(s);
    if (deposit + cms > 1e-30) geoden(208, s.xx, s.yy, s.zz, s.mreg, deposit + cms, 4030, s.llo, deposit + cms, 0);
    residual_momentum(s, weight, 4030);
  } else {
    const double deposit = weight * (g.tvcms + g.tv + g.tvrecl);
    if (MGDDCM.ledraw) endraw(11, s.mreg, deposit, s.xx, s.yy, s.zz);
    open_interaction_deposit(s);
    geoden(208, s.xx, s.yy, s.zz, s.mreg, deposit, 403, s.llo, deposit, 0);
    SUMCOU.edpsco(3, ph3) += deposit;
  }
  close_interaction_deposit(s);
}

// Charge left at the star, and the event's sums cleared for the loading.
void star_charge_and_end(const KaskadState& s, double charge) {
  if (ZQGSCO.lntchr && std::fabs(charge) >= 1e-30)
    geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, charge, 4030, s.llo, s.ekin, 0);
  EVTFLG.linevt = true;
  GENSTK.tvheav = GENSTK.tv = 0.0;
  FHEAVY.npheav = 0;
}

}  // namespace

KaskadNext kaskad_event_test(KaskadState& s) {
  if (s.izproj != 0 && s.mmat > 2 && !s.lforin && !s.lfordc) return charged_event_test(s);
  return neutral_event_test(s);
}

KaskadNext kaskad_inelastic(KaskadState& s) {
  Inelastic in;
  in.ph = phase(s);
  const bool unbiased = s.lnobsi || s.lforin;
  s.lnobsi = false;
  in.weight = s.wee;
  // A K-long or K-short interacts by its drawn strangeness.
  in.code_before = kaon_as_strangeness_state(s);
  in.k = kaskad_code_slot(s.ij);
  if (inelastic_biasing(s, in, unbiased)) return KaskadNext::region_setup;
  // The products share one navigation history.
  new_history_slot(s);
  forced_photon(s, in);
  const int imat = interaction_point(s, in);
  PAREVT.lnoevt = false;  // set again only by a dispatcher that hands an ion back
  if (!event_routine(s, in, imat)) return KaskadNext::next_step;
  // No model takes this ion here: nothing happened, and it goes on as
  // after a rejected event (no star, no products, no scoring of one).
  if (PAREVT.lnoevt) return fictitious(s);
  const double charge = after_interaction(s, in.weight);
  yield_scoring(s, in.weight);
  star_scoring(s, in);
  event_energy_balance(in);
  residual_and_fragments(s, in.weight);
  star_deposit(s, in);
  star_charge_and_end(s, charge);
  return KaskadNext::load;
}

KaskadNext kaskad_decay(KaskadState& s, bool biased) {
  const int ph = phase(s);
  biased = biased && !s.lfordc && !s.lnobsi;
  s.lnobsi = false;
  double weight = s.wee;

  // Decay biasing in flight.
  s.biadec = 0.0;
  if (biased) {
    const int kd = kaskad_code_slot(s.ijdc);
    const double ob = PAPROP.biasdc[kd];
    const double b = std::fabs(ob);
    if (PAPROP.lbsdcy[kd]) {
      // The biasing value is a largest decay length.
      const double dmnlf = s.mass > 0.0 ? s.ttmnlf * KASKAD_CLIGHT * s.pla / s.mass : KASKAD_INFINITE;
      if (b < dmnlf && dmnlf > 0.0) {
        s.biadec = ob / dmnlf;
        weight = s.wee * std::fabs(s.biadec);
      }
    } else if (b > TINY) {
      s.biadec = ob;
      if ((PAPROP.lprbsd && s.llo > 1) || !PRVSDC.lpvdhm(1, ph)) {
        if (zqrndm() >= std::fabs(s.biadec)) {
          s.biadec = 0.0;
          s.amfprs = 0.0;
          return KaskadNext::region_setup;
        }
        s.biadec = 0.0;
      } else {
        weight = s.wee * b;
      }
    }
  }

  // The products share one navigation history.
  new_history_slot(s);
  kaskad_fill_trackr(s, weight);

  // Counters.
  const int k = kaskad_code_slot(s.ij);
  count_one(SUMCOU.numdec, SUMCOU.mumdec);
  SUMCOU.wedecy(k, ph) += weight;
  if (s.ekin > THRSCM.ethrij[k]) SUMCOU.wdecct(kaskad_code_slot(s.ijdc), ph) += weight;

  // The decay.
  clear_event();
  dcayev(s.ijdc, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, s.wee, s.biadec);
  if (MGDDCM.ludraw) usdraw(102, s.mreg, s.xx, s.yy, s.zz);

  // The products to loading.
  Genstk& g = GENSTK;
  s.npprmr = g.np0;
  s.npsecn = g.np;
  if (g.np0 > 0 && s.ij != -2) g.kpart[1] = s.ij;
  for (int n = g.np0 + 1; n <= g.np; ++n) SUMCOU.wedaug(kaskad_code_slot(g.kpart[n]), ph) += g.wei[n];
  s.lfordc = false;
  EVTFLG.ldecay = true;
  event_point(s);
  return KaskadNext::load;
}

}  // namespace zqora
