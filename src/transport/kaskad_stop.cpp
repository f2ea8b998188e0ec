// The ends of a hadron, muon or ion in the transport driver besides an
// interaction or decay in flight: escape from the geometry or into a black
// hole, the time cut, the kinetic energy falling to the transport
// threshold (low-energy neutrons, local deposit for high thresholds,
// range-out of charged particles, drift in vacuum) and what a particle does
// at rest (annihilation, absorption, capture, decay).
#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "dedx/thniel.h"
#include "lowneut/lowneut.h"
#include "geometry/navigation.h"
#include "records/resnuc.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/dpdxcm.h"
#include "records/genstk.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/nucflg.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "scoring/hooks.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"
#include "transport/kaskad_standins.h"
#include "transport/kaskad_state.h"

#include <algorithm>
#include <cmath>

namespace zqora {

namespace {

constexpr double TINY = 5e-16;
constexpr double DEUTERON_MASS = 1.87561339;  // heavier ions get an effective charge
constexpr double AMU_GEV = 0.93149432;         // atomic mass unit
constexpr double REST_EKIN = 1e-6;             // kinetic energy of an interaction at rest (GeV)
constexpr int MAX_HIGH_THRESHOLD_NEUTRONS = 21;
constexpr int MAX_RANGE_RETRIES = 50;  // retries of one range-out step crossing a field region's boundary
constexpr int MAX_PULL_BACKS = 2000;   // pulls of a range-out end point back into its region

int high_threshold_neutrons = 0;  // neutrons reported as stopped by a high threshold, per run

double age() { return TRACKR.atrack; }

// Momentum deposit of a particle that ends here (already in the step
// record): one call per component (codes 231 to 233 of the x, y, z momenta).
void score_momentum(const KaskadState& s, int reg, int icall) {
  if (!ZQGSCO.lumomb) return;
  const double p = s.pla * s.wee;
  geomom(231, s.xx, s.yy, s.zz, reg, p * s.txx, icall, s.llo, s.ekin, 0);
  geomom(232, s.xx, s.yy, s.zz, reg, p * s.tyy, icall, s.llo, s.ekin, 0);
  geomom(233, s.xx, s.yy, s.zz, reg, p * s.tzz, icall, s.llo, s.ekin, 0);
}

void score_charge(const KaskadState& s, int reg, int icall) {
  const double q = s.izproj * s.wee;
  if (ZQGSCO.lntchr && std::fabs(q) >= 1e-30) geochr(s.ij, s.xx, s.yy, s.zz, reg, q, icall, s.llo, s.ekin, 0);
}

bool is_neutrino(int ij) {
  return CHPPRP.prname[kaskad_code_slot(ij)].view().find("NEUTRI") != std::string_view::npos;
}

bool never_decays_neutral(int ij) { return ij == 27 || ij == 28 || ij == 43 || ij == 44; }

// A geometric step that came back negative or zero: back to the start
// point, the region the tracker found, and a new set-up there.
KaskadNext repair_step(KaskadState& s, double step, double x0, double y0, double z0) {
  if (step < -0.0001) {
    write_fmt(15, "(A,G20.10)", {" Negative rcm=", step});
    write_fmt(15, "(3A,2I5,5X,A,E15.5,/,A,3E15.5,A,3E15.5)",
              {" Kaskad: ", "negative rcm!!:", " IJ,MREG=", s.ij, s.mreg, "E=", s.ekin, "     Position = ", s.xx,
               s.yy, s.zz, " Direction = ", s.txx, s.tyy, s.tzz});
  }
  s.xx = x0;
  s.yy = y0;
  s.zz = z0;
  s.mreg = s.newreg;
  kaskad_region_material(s);
  CMMDNR.ddnear = 0.0;
  return KaskadNext::region_setup;
}

// Interaction length at the transport threshold of the code, as a
// macroscopic cross section (1/cm at nominal density): for a compound the
// sum over its elements of partial density over element length.
double threshold_inelastic_sigma(const KaskadState& s) {
  if (s.mmat <= 2) return 0.0;
  const int k = kaskad_code_slot(s.ij);
  const double ek = THRSCM.ethrij[k];
  const double pk = THRSCM.pthrij[k];
  double sine = 0.0, ainl = 1e30;
  const int first = ZQXMAT.icomp[s.mmat];
  if (first <= 0) {
    siginm(s.ij, s.mmat, ek, pk, sine, ainl);
    return ZQXMAT.rho[s.mmat] / std::max(ainl, 1e-30);
  }
  double sigma = 0.0;
  for (int slot = first; slot < first + ZQXCMP.icompl[s.mmat]; ++slot) {
    const int el = ZQXCMP.matnum[slot];
    siginm(s.ij, el, ek, pk, sine, ainl);
    sigma += ZQXCMP.contnt[slot] / std::max(ainl, 1e-30);
  }
  return sigma;
}

// Element of a compound for a particle at rest, drawn by the weights of
// stcppr; the material itself for an element.
int element_at_rest(const KaskadState& s) {
  const int first = ZQXMAT.icomp[s.mmat];
  if (first <= 0) return s.mmat;
  Array<double, 1, 90> cum{};
  double total = 0.0;
  stcppr(s.ij, s.mmat, total, cum);
  const int n = std::min(ZQXCMP.icompl[s.mmat], 90);
  const double pick = zqrndm() * total;
  for (int k = 1; k < n; ++k)
    if (cum[k] >= pick) return ZQXCMP.matnum[first + k - 1];
  return ZQXCMP.matnum[first + n - 1];
}

// The negative hadrons a nucleus absorbs at rest: the antiproton and the
// negative pion always, the negative kaon when the intranuclear cascade is
// on (its absorption starts there; without it the kaon decays).
bool absorbed_at_rest(int ij) { return ij == 2 || ij == 14 || (ij == 16 && NUCFLG.lpreeq); }

// A stopped proton or light ion is a nucleus of its own charge and mass
// number brought to rest here: scored as a residual nucleus in its region,
// whatever an earlier interaction left in the residual record.
void score_stopped_nucleus(const KaskadState& s) {
  Resnuc& r = RESNUC;
  const Resnuc kept = r;
  r.ibres = std::abs(PAPROP.ibarch[s.ij]);
  r.icres = s.izproj;
  r.ismres = r.ihyres = 0;
  r.amnres = s.mass;
  r.ekres = r.ptres = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  stprnc(s.xx, s.yy, s.zz, s.mreg, s.wee, 1100);
  georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, s.wee, 1100, s.llo, s.ekin);
  r = kept;
}

// The step record reduced to the point where the particle came to rest.
void stop_point_record(const KaskadState& s) {
  Trackr& t = TRACKR;
  if (t.ntrack > 0) t.lt1trk = t.lt2trk = cell_at_length(step_record_length());
  t.ntrack = t.mtrack = 0;
  t.xtrack[0] = s.xx;
  t.ytrack[0] = s.yy;
  t.ztrack[0] = s.zz;
}

// Kinetic energy of an interaction at rest and an isotropic direction.
void set_at_rest_interaction(KaskadState& s) {
  s.ekin = REST_EKIN;
  s.pla = std::sqrt((2.0 * s.mass + REST_EKIN) * REST_EKIN);
  raco(s.txx, s.tyy, s.tzz);
}

// Forced straight path to an interaction or decay of a neutral particle
// below threshold: the driver moves it amfprs mean free paths of sigmct
// and the event follows.
KaskadNext forced_path(KaskadState& s) {
  const double xi = zqrndm();
  s.amfprs = -std::log(1.0 - xi);
  if (s.sigmct > 1e-30) {
    s.rcmevt = s.amfprs / s.sigmct / s.sfrhot;
  } else {
    s.amfprs = KASKAD_INFINITE;
    s.rcmevt = KASKAD_NO_EVENT;
  }
  return KaskadNext::straight_step;
}

KaskadNext at_rest(KaskadState& s) {
  const int k = kaskad_code_slot(s.ij);
  // A stable neutral particle still moving in vacuum is not at rest: it
  // goes on until it reaches matter.
  if (s.mmat <= 2 && s.pla >= TINY && s.ij != 9 && (s.ij <= 9 || never_decays_neutral(s.ij)))
    return KaskadNext::region_setup;
  // Count the particle as stopped unless something else ends it.
  if (!(age() >= s.tcutof || s.lforin || s.lfordc)) SUMCOU.westop(k, s.iprodc) += s.wee;

  // A decay that fell due within the last range-out step happens: the
  // particle did not live to be absorbed or captured at rest. (A range-out
  // in one step, the usual case, would otherwise never let a negative pion,
  // kaon or muon decay below its threshold.)
  if (s.lfordc) {
    raco(s.txx, s.tyy, s.tzz);
    return kaskad_decay(s, false);
  }

  // Antiproton, negative pion and, with the intranuclear cascade, the
  // negative kaon: annihilation or absorption at rest by a nucleus.
  if (absorbed_at_rest(s.ij) && s.mmat > 2) {
    s.mtrest = element_at_rest(s);
    set_at_rest_interaction(s);
    s.lnobsi = true;
    return kaskad_inelastic(s);
  }

  // Negative muon: free decay or capture on an element.
  if (s.ij == 11 && s.mmat > 2) {
    const int el = element_at_rest(s);
    int iacap = 0, izcap = 0;
    double ratdec = 0.0, ratcap = 0.0;
    mumrat(el, iacap, izcap, ratdec, ratcap);
    const double rate = ratdec + ratcap;
    if (rate > 1e-30) {
      s.taudcy = -std::log(1.0 - zqrndm()) / rate;
      TRACKR.atrack += s.taudcy;
    }
    if (age() >= s.tcutof) return kaskad_time_kill(s);
    if (zqrndm() * rate < ratcap) {
      // The capturing nucleus is the preset target of the capture.
      RESNUC.ibtar = iacap;
      RESNUC.ichtar = izcap;
      s.lmumcp = true;
      s.matmuc = el;
      set_at_rest_interaction(s);
      s.lnobsi = true;
      return kaskad_inelastic(s);
    }
    raco(s.txx, s.tyy, s.tzz);
    return kaskad_decay(s, false);
  }

  // Antineutron: straight on to its annihilation.
  if (s.ij == 9) {
    s.sigmci = threshold_inelastic_sigma(s);
    s.sigmct = s.sigmci;
    s.sigmce = s.sigmcd = 0.0;
    s.lforin = true;
    return forced_path(s);
  }

  // Other neutral unstable particles still moving: forced decay path.
  if (s.ij > 9 && !never_decays_neutral(s.ij) && s.izproj == 0 && s.pla > TINY) {
    const double dlen = kaskad_decay_length(s);
    s.sigmct = 1.0 / std::max(dlen, 1e-30) / s.sfrhot + threshold_inelastic_sigma(s);
    s.lfordc = true;
    return forced_path(s);
  }

  // Other unstable particles: decay at rest when the clock runs out.
  if (s.ij > 9 && !never_decays_neutral(s.ij)) {
    TRACKR.atrack += std::max(s.taudcy, 0.0);
    if (age() >= s.tcutof) return kaskad_time_kill(s);
    raco(s.txx, s.tyy, s.tzz);
    return kaskad_decay(s, false);
  }

  // Stable particles: nothing is left but what the range-out deposited.
  const double left = s.ekin + kaskad_amdisc(s.ij);
  if (left < TINY || s.mmat <= 2) {
    if (MGDDCM.ledraw) endraw(12, s.mreg, left * s.wee, s.xx, s.yy, s.zz);
    // The nucleus and the charge it leaves are at the stopping point: the
    // step record keeps no track, else a binning that spreads its scores
    // along the steps would share them over the last range-out step.
    stop_point_record(s);
    if (ZQGSCO.lrnstp && (s.ij == 1 || s.ij < -1)) score_stopped_nucleus(s);
    score_charge(s, s.mreg, 12);
    // At rest in vacuum the particle cannot move on either: a new set-up
    // there would take it straight back here, so it ends.
    return KaskadNext::pop;
  }
  zqabrt("KASKAD", " ??? WHY HERE ??? ");
}

// The particle's time runs out within a drift step: the step ends where
// the time cut-off is reached, in the region it started in; dage becomes
// the time it lived through.
void drift_to_time_cut(KaskadState& s, double& step, double& dage) {
  Trackr& t = TRACKR;
  const double share = dage > 0.0 ? std::clamp((s.tcutof - t.atrack) / dage, 0.0, 1.0) : 0.0;
  shorten_step_record(share, s.xx, s.yy, s.zz);
  t.cmtrck -= (1.0 - share) * step;
  step *= share;
  t.ctrack = step;
  dage = s.tcutof - t.atrack;
  s.newreg = s.mreg;
  s.idisc = 0;
  LTCLCM.newlat = cell_at_length(step_record_length());
}

// Unstable particle below threshold with no material to lose energy in:
// it drifts along its direction until it leaves the region, decays or is
// killed by the time cut.
KaskadNext drift_in_vacuum(KaskadState& s) {
  if (s.ij > 7) write_free(11, {" *** Unstable particle stopping in vacuum", s.ij, s.ekin, s.mreg});
  if (s.ij > 7) write_free(15, {" *** Unstable particle stopping in vacuum", s.ij, s.ekin, s.mreg});
  if (s.ekin < TINY || s.pla < TINY) {
    write_free(11, {" *** Vacuum stopping: Ij, Pla, Ekin", s.ij, s.pla, s.ekin});
    write_free(15, {" *** Vacuum stopping: Ij, Pla, Ekin", s.ij, s.pla, s.ekin});
    // Without momentum it cannot move: it is at rest where it is.
    s.ekin = s.pla = 0.0;
    return at_rest(s);
  }
  for (;;) {
    const double x0 = s.xx, y0 = s.yy, z0 = s.zz;
    double step = std::min(s.stepmx, KASKAD_NO_EVENT);
    kaskad_fill_trackr(s, s.wee);
    s.newreg = s.mreg;
    s.idisc = 0;
    const double etot = s.mass + s.ekin, p0 = s.pla;
    if (s.lemagn) {
      kaskad_field_move(s, step, s.pla, 0.0, s.izproj, 6);
      TRACKR.ctrack = step;
      TRACKR.cmtrck += step;
    } else {
      int nfrom = 6;
      geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, step, s.idisc, s.newreg, s.nsurf, nfrom);
    }
    if (s.idisc > 0) return kaskad_escape(s);
    if (step <= 0.0) return repair_step(s, step, x0, y0, z0);
    CMMDNR.ddnear = 0.0;
    if (s.lemagn) {
      kaskad_field_energy(s);
    } else {
      prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, true, false);
    }
    double dage = step * etot / (p0 * KASKAD_CLIGHT);
    const bool timed_out = TRACKR.atrack + dage > s.tcutof;
    if (timed_out) drift_to_time_cut(s, step, dage);
    TRACKR.atrack = timed_out ? s.tcutof : TRACKR.atrack + dage;
    s.taudcy -= s.mass * dage / etot;
    if (MGDDCM.lddraw) mgdraw(1, s.mreg);
    if (ZQGSCO.ltrflx)
      geotrk(s.ij, 0.5 * (x0 + s.xx), 0.5 * (y0 + s.yy), 0.5 * (z0 + s.zz), s.mreg, s.wee * step, 601, s.llo,
             s.ekin);
    if (s.ij > 7 && s.taudcy < 0.0) {
      write_free(11, {" *** Unstable particle stopping and decaying in vacuum !! ***"});
      write_free(15, {" *** Unstable particle stopping and decaying in vacuum !! ***"});
      s.lfordc = true;
      return kaskad_decay(s, false);
    }
    if (s.newreg != s.mreg) return KaskadNext::boundary;
    if (age() >= s.tcutof) return kaskad_time_kill(s);
  }
}

// Effective charge of ions heavier than a deuteron at the particle's speed.
void effective_charge(KaskadState& s) {
  double z = s.izproj, zrt = s.izproj;
  if (std::abs(s.izproj) > 1 && s.mass > DEUTERON_MASS) {
    z = zffctv(s.izproj, s.pla / s.mass, ZQXMAT.ztar[s.miat]);
    zrt = zffcrt(s.izproj, z);
  }
  TRACKR.zfftrk = z;
  TRACKR.zfrttk = zrt;
}

// Non-ionising parts of the energy lost between ek0 and ek1, split into
// the restricted and damage parts by the ratios of their loss rates at p0,
// the momentum the step starts with (the end of a step that stops the
// particle has none).
void niel_of_step(const KaskadState& s, double ek0, double ek1, double p0) {
  const double a = s.mass / AMU_GEV;
  const double dnl = std::max(fmniel(a, s.izproj, s.miat, ek0) - fmniel(a, s.izproj, s.miat, ek1), 0.0);
  double p = p0, nl = 0.0, nr = 0.0, dp = 0.0;
  thniel(s.ij, p, s.miat, nl, nr, dp);
  const double den = std::max(std::fabs(nl), 1e-30);
  TRACKR.tkniel = dnl;
  TRACKR.tkrnie = dnl * std::min(std::fabs(nr) / den, 1.0);
  TRACKR.tkedpa = dnl * std::min(std::fabs(dp) / den, 1.0);
}

// The energy a range-out step of `step` cm takes when it ends short of the
// residual range: what the particle keeps is the energy whose range is the
// part of the range still ahead. Energy falling in proportion to the path
// (`linear`, kept when the step takes everything) would overstate the loss
// of a short step, so that a range cut by boundaries or by the step size
// would end sooner the more steps it is cut into.
double range_out_loss(const KaskadState& s, double step, double linear) {
  if (!(s.rang > 0.0) || step >= s.rang || linear >= s.ekin) return linear;
  const double z2 = std::max(TRACKR.zfftrk * TRACKR.zfftrk, 1e-30);
  const double p1 = range_momentum(s.miat, s.mass, (s.rang - step) * z2 * s.sfrhio);
  const double e1 = std::sqrt(p1 * p1 + s.mass * s.mass) - s.mass;
  return std::clamp(s.ekin - e1, 0.0, s.ekin);
}

// One move of the range-out over `step` and the energy `an` it takes. In a
// field, a step that crossed into another region and would take everything
// is tried again from its start with half the range, or, when short
// already, taken as 0.999 of the range. False when the particle leaves the
// step (idisc > 0: it escaped; otherwise the step came back non-positive).
bool range_out_move(KaskadState& s, double& step, double& an) {
  const KaskadStepStart b = kaskad_remember_start(s);
  const double ddnear = CMMDNR.ddnear;
  for (int attempt = 0;; ++attempt) {
    kaskad_fill_trackr(s, s.wee);
    // Each step of the range keeps its own list of the lattice cells it
    // runs through, starting in the cell of its start point.
    Mulbou& mb = MULBOU;
    mb.nulttc = 0;
    mb.tslttc[0] = 0.0;
    mb.multtc[0] = LTCLCM.mlattc;
    s.newreg = s.mreg;
    s.idisc = 0;
    if (s.lemagn) {
      const double dpdx = s.rang > 0.0 ? s.pla / s.rang : 0.0;
      kaskad_field_move(s, step, s.pla, dpdx, TRACKR.zfftrk, 61);
      TRACKR.ctrack = step;
      TRACKR.cmtrck += step;
      if (s.idisc > 0) return false;
      if (step <= 0.0 && s.rang > 0.0) return false;
      CMMDNR.ddnear = std::max(CMMDNR.ddnear - step, 0.0);
    } else {
      if (step > CMMDNR.ddnear) {
        int nfrom = 61;
        geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, step, s.idisc, s.newreg, s.nsurf, nfrom);
        if (s.idisc > 0) return false;
        if (step <= 0.0 && s.rang > 0.0) return false;
      } else {
        mb.tslttc[mb.nulttc] += step;  // a move inside the safety distance stays in its cell
      }
      CMMDNR.ddnear = std::max(CMMDNR.ddnear - step, 0.0);
      prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, true, false);
    }
    an = s.rang > 0.0 ? s.ekin * std::min(step / s.rang, 1.0) : s.ekin;
    // A crossing step is cut by the field mover to just short of the range
    // (0.999999999999999 of it), so it can take all but a negligible rest
    // without passing the test on the share: it still takes everything
    // when what is left could not carry the particle on, else the particle
    // would stop beyond the boundary in the region it has left.
    const bool stops_here = s.ekin - an <= TINY && an > 1e-9;
    const bool everything = an > std::max(0.999999999999999 * s.ekin, 1e-9) || stops_here;
    // In a field the loss stays in proportion to the path: the field mover
    // steps with that rate, and its approach to a boundary (the halved
    // retries and the pull-back below) relies on what it leaves.
    if (!s.lemagn) an = range_out_loss(s, step, an);
    if (!s.lemagn || s.newreg == s.mreg || !everything) return true;
    if (step > CMEMFL.del000 && attempt < MAX_RANGE_RETRIES) {
      TRACKR.cmtrck -= step;
      kaskad_back_to_start(s, b);
      CMMDNR.ddnear = ddnear;
      LTCLCM.newlat = b.lat;
      s.nsurf = 0;
      step = s.rang / 2.0;
      continue;
    }
    step = 0.999 * s.rang;
    an = std::min(s.ekin * step / s.rang, s.ekin);
    return true;
  }
}

// The last track point pulled back towards the one before it, by 0.99 at
// a time, until it lies in the region the step started in; the particle
// stops there (at the start of the step when that does not happen).
void pull_back_into_region(KaskadState& s) {
  Trackr& t = TRACKR;
  const int n = t.ntrack;
  if (n >= 1) {
    const double px = t.xtrack[n - 1], py = t.ytrack[n - 1], pz = t.ztrack[n - 1];
    double qx = t.xtrack[n], qy = t.ytrack[n], qz = t.ztrack[n], f = 1.0;
    int nrold = s.newreg;
    for (int k = 0; k < MAX_PULL_BACKS; ++k) {
      qx = px + 0.99 * (qx - px);
      qy = py + 0.99 * (qy - py);
      qz = pz + 0.99 * (qz - pz);
      f *= 0.99;
      int reg = nrold, idisc = 0;
      double u = s.txx, v = s.tyy, w = s.tzz;
      geomag(qx, qy, qz, u, v, w, reg, nrold, idisc);
      if (reg == s.mreg) {
        s.xx = t.xtrack[n] = qx;
        s.yy = t.ytrack[n] = qy;
        s.zz = t.ztrack[n] = qz;
        t.ttrack[n] *= f;
        s.newreg = s.mreg;
        LTCLCM.newlat = LTCLCM.mlattc;
        s.idisc = 0;
        return;
      }
      if (reg >= 1) nrold = reg;
    }
    write_free(15, {" *** Kaskad: range-out end not brought back into its region, deposited at the step start:",
                    s.ij, s.mreg, s.xx, s.yy, s.zz});
  }
  s.xx = t.xtrack[0];
  s.yy = t.ytrack[0];
  s.zz = t.ztrack[0];
  t.ntrack = 0;
  s.newreg = s.mreg;
  LTCLCM.newlat = LTCLCM.mlattc = t.lt1trk;
  s.idisc = 0;
}

// Time of flight over the first len cm of a range-out step that starts
// with kinetic energy ek0 and momentum p0, the energy falling in
// proportion to the path over the residual range rang, as the steps
// themselves take it.
double range_out_time(double len, double ek0, double p0, double rang, double mass) {
  const double an = ek0 * std::min(len / rang, 1.0);
  const double e1 = ek0 - an;
  const double p1 = std::sqrt(e1 * (e1 + 2.0 * mass));
  return len * 2.0 * (mass + e1 + an / 2.0) / ((p1 + p0) * KASKAD_CLIGHT);
}

// The particle's time runs out within a range-out step: the step ends
// where the time cut-off is reached, in the region it started in. The
// step can be the whole residual range, over which the particle slows
// down to rest, so the point is found on the time of flight of the
// shortened step (by bisection) rather than in proportion to the time.
// The particle keeps the share of the loss it did not live through
// (ekmax: the energy it had for the loss at the start of the step).
void range_step_to_time_cut(KaskadState& s, double& step, double& an, double& dage, double ekmax, double ek0,
                            double p0) {
  Trackr& t = TRACKR;
  const double left = s.tcutof - t.atrack;
  double lo = 0.0, hi = step;
  for (int i = 0; i < 60 && s.rang > 0.0 && p0 > 0.0; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (range_out_time(mid, ek0, p0, s.rang, s.mass) > left) hi = mid;
    else lo = mid;
  }
  const double share = step > 0.0 ? std::clamp(0.5 * (lo + hi) / step, 0.0, 1.0) : 0.0;
  shorten_step_record(share, s.xx, s.yy, s.zz);
  t.cmtrck -= (1.0 - share) * step;
  step *= share;
  an *= share;
  s.ekin = std::max(ekmax - an, 0.0);
  s.pla = std::sqrt(s.ekin * (s.ekin + 2.0 * s.mass));
  dage = left;
  s.newreg = s.mreg;
  s.idisc = 0;
  LTCLCM.newlat = cell_at_length(step_record_length());
}

// A charged particle below threshold in matter loses the rest of its
// energy along its range, in steps limited by the region's step size.
KaskadNext range_out(KaskadState& s) {
  if (s.mmat <= 2) return drift_in_vacuum(s);
  if (DPDXCM.nbdpdx[s.miat] < 2) {
    // No range tables for the material: the rest of the energy stays here.
    const double dep = s.ekin * s.wee;
    SUMCOU.edpsco(1, s.iprodc) += dep;
    geoden(208, s.xx, s.yy, s.zz, s.mreg, dep, 606, s.llo, dep, 0);
    s.ekin = s.pla = 0.0;
  }
  while (s.ekin > TINY) {
    // Depolarise; 2. effective charge; 3. residual range and step.
    if (std::fabs(s.txxpol) <= 1.0) {
      s.txxpol = -2.0;
      s.tyypol = s.tzzpol = 0.0;
    }
    effective_charge(s);
    const double z2 = std::max(TRACKR.zfftrk * TRACKR.zfftrk, 1e-30);
    s.rang = rangex(s.miat, s.mass, s.pla) / z2 / s.sfrhio;
    if (!(s.rang > 0.0)) s.rang = 0.0;
    double step = std::min(s.rang, s.stepmx);

    // Move, and 5. the energy lost over the step.
    const double x0 = s.xx, y0 = s.yy, z0 = s.zz;
    double an = 0.0;
    if (!range_out_move(s, step, an)) return s.idisc > 0 ? kaskad_escape(s) : repair_step(s, step, x0, y0, z0);
    const double ek0 = s.ekin, p0 = s.pla;
    // Optical photons. The scintillation follows the step's deposit, so
    // the step record holds it first; its light is part of the deposit and
    // leaves it. The energy the other photons take beyond the deposit never
    // takes all that is left.
    double optical = 0.0;
    if (OPPHCM.lopphp[s.mmat]) {
      double dedxck = 0.0, dedxsc = 0.0, avddsc = 0.0;
      TRACKR.mtrack = 1;
      TRACKR.dtrack[1] = an;
      propph(s.mreg, s.newreg, CMMDNR.ddnear, s.lemagn, dedxck, dedxsc, avddsc, 1, s.xx, s.yy, s.zz);
      an = std::max(an - avddsc, 0.0);
      const double rest = s.ekin - an - dedxsc;
      const double keep = std::max(rest / 2.0, std::min(s.ekin / 2.0, 1e-9));
      if (dedxck > 0.0 && rest - dedxck < keep) dedxck = std::max(rest - keep, 0.0);
      optical = dedxck + dedxsc;
    }
    double ektrk1 = std::max(s.ekin - an - optical, 0.0);
    // In a field, almost nothing carried into vacuum: the particle is
    // pulled back into the region it started the step in and stops there.
    if (s.lemagn && s.newreg != s.mreg && ektrk1 < 1e-12 && kaskad_material_of(s.newreg, s.iprodc) == 2) {
      pull_back_into_region(s);
      ektrk1 = 0.0;
    }
    double emean, dage;
    if (step < s.rang && ektrk1 > TINY) {
      s.ekin = ektrk1;
      s.pla = std::sqrt(ektrk1 * (ektrk1 + 2.0 * s.mass));
      emean = s.mass + ektrk1 + (an + optical) / 2.0;
      dage = step * 2.0 * emean / ((s.pla + p0) * KASKAD_CLIGHT);
    } else {
      an = ek0 - optical;  // the particle stops: the rest of its energy stays here
      s.ekin = s.pla = 0.0;
      emean = s.mass + ektrk1 / 2.0;
      dage = p0 > 0.0 ? step * 2.0 * emean / (p0 * KASKAD_CLIGHT) : 0.0;
    }
    const bool timed_out = TRACKR.atrack + dage > s.tcutof;
    if (timed_out) range_step_to_time_cut(s, step, an, dage, ek0 - optical, ek0, p0);
    // Non-ionising energy loss.
    if (ZQGSCO.lniels) niel_of_step(s, ek0, s.ekin, p0);

    // Time and decay clock.
    TRACKR.atrack = timed_out ? s.tcutof : TRACKR.atrack + dage;
    if (emean > 0.0) s.taudcy -= dage * s.mass / emean;
    if (s.ij > 7 && s.taudcy < 0.0) s.lfordc = true;

    // Scoring of the step at its midpoint.
    const double xm = 0.5 * (x0 + s.xx), ym = 0.5 * (y0 + s.yy), zm = 0.5 * (z0 + s.zz);
    const double dep = an * s.wee;
    SUMCOU.edpsco(1, s.iprodc) += dep;
    Trackr& t = TRACKR;
    t.mtrack = 1;
    t.dtrack[1] = an;  // the step record holds the unweighted deposit
    t.ctrack = step;
    const double dp = p0 - s.pla;
    t.dptrck(1, 1) = dp * s.txx;
    t.dptrck(2, 1) = dp * s.tyy;
    t.dptrck(3, 1) = dp * s.tzz;
    t.etrack = s.ekin + s.mass;
    t.ptrack = s.pla;
    if (ZQGSCO.ltrflx) geotrk(s.ij, xm, ym, zm, s.mreg, s.wee * step, 607, s.llo, 0.5 * (ek0 + s.ekin));
    geoden(208, xm, ym, zm, s.mreg, dep, 606, s.llo, dep, 0);
    if (MGDDCM.lddraw) mgdraw(1, s.mreg);
    if (ZQGSCO.lumomb) {
      geomom(231, xm, ym, zm, s.mreg, dp * s.txx * s.wee, 606, s.llo, an, 0);
      geomom(232, xm, ym, zm, s.mreg, dp * s.tyy * s.wee, 606, s.llo, an, 0);
      geomom(233, xm, ym, zm, s.mreg, dp * s.tzz * s.wee, 606, s.llo, an, 0);
    }

    // Still moving: boundary, time cut, pending decay.
    if (s.ekin > TINY) {
      if (s.newreg != s.mreg) return KaskadNext::boundary;
      if (age() >= s.tcutof) return kaskad_time_kill(s);
      if (s.lfordc) return kaskad_decay(s, false);
      if (RRCOUN.limpru && RRCOUN.limprh && PRVSDC.lpvdhm(3, s.iprodc)) {
        dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
        if (s.wee < 1e-30) return KaskadNext::pop;
      }
    }
  }
  // At rest.
  s.nsurf = 0;
  s.ekin = s.pla = 0.0;
  return at_rest(s);
}

}  // namespace

void kaskad_momentum_left(const KaskadState& s) {
  Trackr& t = TRACKR;
  t.dptrck(1, 1) = s.pla * s.txx;
  t.dptrck(2, 1) = s.pla * s.tyy;
  t.dptrck(3, 1) = s.pla * s.tzz;
}

KaskadNext kaskad_escape(KaskadState& s) {
  const double deposit = s.wee * (s.ekin + kaskad_amdisc(s.ij));
  SUMCOU.edpsco(5, s.iprodc) += deposit;
  kaskad_momentum_left(s);
  geoden(208, s.xx, s.yy, s.zz, s.newreg, deposit, 701, s.llo, deposit, 1);
  if (MGDDCM.ledraw) endraw(14, s.newreg, deposit, s.xx, s.yy, s.zz);
  score_momentum(s, s.newreg, 701);
  score_charge(s, s.newreg, 701);
  return KaskadNext::pop;
}

KaskadNext kaskad_time_kill(KaskadState& s) {
  const double deposit = (s.ekin + kaskad_amdisc(s.ij)) * s.wee;
  SUMCOU.edpsco(9, s.iprodc) += deposit;
  SUMCOU.wekill(kaskad_code_slot(s.ij), s.iprodc) += s.wee;
  kaskad_momentum_left(s);
  if (MGDDCM.ledraw) endraw(15, s.mreg, deposit, s.xx, s.yy, s.zz);
  s.lforin = s.lfordc = false;
  return KaskadNext::pop;
}

KaskadNext kaskad_below_threshold(KaskadState& s) {
  // The particle's state where it stops being transported normally.
  Trackr& t = TRACKR;
  t.etrack = s.ekin + s.mass;
  t.ptrack = s.pla;
  t.ntrack = 0;
  t.mtrack = 0;
  t.xtrack[0] = s.xx;
  t.ytrack[0] = s.yy;
  t.ztrack[0] = s.zz;

  // A decay already due before the region changed happens first.
  if (s.lfordc) return kaskad_decay(s, false);

  // Low-energy neutrons go to their own transport.
  if (THRSCM.llownt && s.ij == 8) {
    if (THRSCM.llmcnp) zqabrt("KASKAD", "LLMCNP: NO OUTSIDE LOW-ENERGY NEUTRON TRANSPORT");
    bool ldcynt = false;
    int ierr = 0;
    CMTIME.tcutof = s.tcutof;
    kasneu(s.ekin, s.pla, s.wee, s.txx, s.tyy, s.tzz, s.xx, s.yy, s.zz, s.llo, s.mreg, ldcynt, ierr);
    EVTFLG.llensc = false;
    GENSTK.np = 0;
    GENSTK.tv = 0.0;
    t.ktrack = 0;
    if (ldcynt) {
      // The neutron decays where and as it is now.
      s.pla = t.ptrack;
      return kaskad_decay(s, false);
    }
    if (ierr >= 1) {
      s.ierr = ierr;
      return KaskadNext::return_history;
    }
    georst();
    return KaskadNext::pop;
  }

  // A threshold counts as normal up to 0.1 GeV per nucleon (for
  // neutrons without their own transport: three times the upper energy of
  // the low-energy neutron treatment).
  const int k = kaskad_code_slot(s.ij);
  if (THRSCM.llownt || s.ij != 8)
    s.ekchck = 0.09999999999999991 * s.amuprj;
  else
    s.ekchck = 3.0 * THRSCM.ennmax;
  const bool neutrino = is_neutrino(s.ij);
  const bool high = THRSCM.ethrij[k] > s.ekchck;
  // A neutron without its own low-energy transport has no end of its own
  // below its threshold (it neither ranges out nor comes to rest), whatever
  // the threshold: a threshold above the upper energy of the low-energy
  // treatment switches that transport off.
  const bool untransported_neutron = s.ij == 8 && !THRSCM.llownt;

  // High threshold, neutron without its own transport or neutrino, in
  // matter: deposited on the spot.
  if ((high || neutrino || untransported_neutron) && s.mmat != 2) {
    if (neutrino) {
      for (int u : {11, 15})
        write_fmt(u, "(2A)", {" *** (Anti)neutrino below threshold: ", " why not zero threshold?? ***"});
    } else if (s.ij == 8 && high && high_threshold_neutrons < MAX_HIGH_THRESHOLD_NEUTRONS) {
      ++high_threshold_neutrons;
      for (int u : {11, 15})
        write_fmt(u, "(2A)", {" *** Neutron stopped because of high threshold: ", " are you sure it is sensible?? ***"});
    }
    const double deposit = s.wee * (s.ekin + kaskad_amdisc(s.ij));
    SUMCOU.edpsco(4, s.iprodc) += deposit;
    kaskad_momentum_left(s);
    geoden(208, s.xx, s.yy, s.zz, s.mreg, deposit, 613, s.llo, deposit, 0);
    if (MGDDCM.ledraw) endraw(12, s.mreg, deposit, s.xx, s.yy, s.zz);
    score_momentum(s, s.mreg, 613);
    score_charge(s, s.mreg, 613);
    GENSTK.np = GENSTK.np0 = 0;
    s.npsecn = 0;
    return KaskadNext::load;
  }

  // Decay clock of the range-out and of the rest.
  s.taudcy = s.ij < 8 ? KASKAD_INFINITE : -std::log(1.0 - zqrndm()) * s.ttmnlf;
  if (s.izproj != 0) return range_out(s);
  return at_rest(s);
}

// Test access: forget the run's message count.
void reset_kaskad_stop_counts() { high_threshold_neutrons = 0; }

}  // namespace zqora
