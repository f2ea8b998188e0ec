// Multigroup transport of one low-energy neutron: the entry, the flights
// (weight floor, region cut-off, user medium hook, low-energy weight
// window, sampled path, macroscopic cross sections of the group with their
// cache), the steps of a flight through the geometry with the boundary
// crossings, importance biasing and density changes, the collision (decay
// or a group collision on the chosen element) and the exits. The scoring
// and stacking after a collision are in kasneu_after.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "dedx/dedxtab.h"
#include "geometry/navigation.h"
#include "lowneut/kasneu_state.h"
#include "records/blnkcm.h"
#include "records/cmmdnr.h"
#include "records/lowneu.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/wwindw.h"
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
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kLightSpeed = 29979245800.0;  // cm/s
constexpr double kWeightFloor = 5e-16;
constexpr double kKilled = 1e-30;
constexpr long long kMaxSteps = 100000000;      // steps of one neutron before it is given up
constexpr int kMaxZeroSteps = 1000;             // zero-length geometry steps in a row before it is discarded

NeutronFlight flight;
std::array<int, MXP + 1> secondary_groups{};

// What ends a step: the next step of the flight, a new path set-up in
// another material, the collision point, or the end of the neutron.
enum class Walk { next, restart, collide, stop };

double* group_limits() { return BLNKCM.double_ptr(LOWNEU.idxsec + 1); }

int cutoff_group(int region) {
  return std::min(LOWNEU.ngctff, BLNKCM.nstor(static_cast<std::int64_t>(ADDRCM.kgcbgn) + region));
}

bool biasing_phase(int phase) { return PRVSDC.lpvdne(3, phase); }

// The momentum the neutron hands to the medium where it stops.
void momentum_deposit() {
  Trackr& t = TRACKR;
  t.dptrck(1, 1) = t.ptrack * t.cxtrck;
  t.dptrck(2, 1) = t.ptrack * t.cytrck;
  t.dptrck(3, 1) = t.ptrack * t.cztrck;
}

// --- exits -------------------------------------------------------------------------

void exit_cutoff(NeutronFlight& n) {
  Trackr& t = TRACKR;
  SUMCOU.westop(8, n.phase) += n.wate;
  double e = 0, w = 0, d = 0;
  lowres(n.ig, n.mreg, -1, e, w, d);
  SUMCOU.edpsco(11, n.phase) += n.wate * w;
  const double energy = n.wate * e;
  SUMCOU.edpsco(4, n.phase) += energy;
  t.mtrack = t.ntrack = 0;
  t.lt1trk = LTCLCM.mlattc;
  momentum_deposit();
  score_deposit(n, energy, n.wate, 1007, 31);
}

void exit_escape(NeutronFlight& n) {
  TRACKR.lt1trk = LTCLCM.mlattc;
  if (n.idisc > 0) MULBOU.lnorml = false;
  const double energy = (PAPROP.amdisc[8] + n.ekin) * n.wate;
  SUMCOU.edpsco(5, n.phase) += energy;
  momentum_deposit();
  geoden(208, n.xx, n.yy, n.zz, n.newreg, energy, 1006, n.llo, energy, 1);
  if (MGDDCM.ledraw) endraw(32, n.newreg, energy, n.xx, n.yy, n.zz);
}

void exit_time(NeutronFlight& n) {
  const double energy = (PAPROP.amdisc[8] + n.ekin) * n.wate;
  SUMCOU.edpsco(9, n.phase) += energy;
  SUMCOU.wekill(8, n.phase) += n.wate;
  momentum_deposit();
  if (MGDDCM.ledraw) endraw(33, n.mreg, energy, n.xx, n.yy, n.zz);
}

void runaway(const char* what) {
  for (int u : {11, 15}) write_free(u, {" *** Kasneu: ", what, " ***"});
}

// --- entry and the start of a flight ------------------------------------------------------

void entry(NeutronFlight& n) {
  Trackr& t = TRACKR;
  n.ldcynt = false;
  n.ierr = 0;
  t.zfftrk = t.zfrttk = 0.0;
  t.txxpol() = -2.0;
  t.tyypol() = t.tzzpol() = 0.0;
  n.mreg = n.mmreg;
  n.igxsec = 0;
  CMMDNR.ddnear = 0.0;
  n.phase = RDCYCM.lrddcy ? 2 : 1;
  n.mmat = ZQXMAT.medzqx(n.mreg, n.phase);
  gtrhsc(n.mreg, n.sfrhio, n.sfrhot);
  t.lfsssc = false;
  n.wratio = 1.0;
  n.spfact = 1e30;
  n.lcnene = false;
  n.ig = ZQXSTK.igroun;
  rsevfl();
  t.ihspnt = -1;
  n.ihsint = -1;
  n.steps = 0;
  n.zero_steps = 0;
  if (n.ig <= 0) n.ig = igsttn(n.ekin, 1, LOWNEU.nmgp, group_limits());
  n.eklwnt = n.ekin;
  t.ptrack = n.pla;
}

// At the start of a flight: the energy, momentum and speed of the group, unless
// the neutron carries an energy of its own.
void group_kinematics(NeutronFlight& n) {
  const Lowneu& l = LOWNEU;
  Trackr& t = TRACKR;
  const double m = PAPROP.am[8];
  const int th = n.ig - l.igrthn + 1;
  double e;
  if (th <= 0) e = BLNKCM.gmstor(l.isenav + n.ig);
  else {
    const double r = l.vllnth(th, n.mmat) / l.vllnth(th, 0);
    e = l.enlnth[th] * r * r;
  }
  n.lcnene = std::fabs(n.eklwnt - e) > 2e-15 * n.eklwnt;
  if (n.lcnene) {
    t.etrack = n.eklwnt + m;
    n.vspeed = kLightSpeed * t.ptrack / t.etrack;
    return;
  }
  n.eklwnt = e;
  t.etrack = e + m;
  if (th <= 0) {
    t.ptrack = BLNKCM.gmstor(l.ispnav + n.ig);
    n.vspeed = BLNKCM.gmstor(l.isveln + n.ig);
  } else {
    t.ptrack = std::sqrt(e * (e + 2.0 * m));
    n.vspeed = l.vllnth(th, n.mmat);
  }
}

// The relaxed window limit at a group between iwwlwb and iwwlwt: the
// factor f at iwwlwb, 1 at iwwlwt.
double window_relaxation(double f, int igww) {
  const Lowneu& l = LOWNEU;
  return 1.0 + (f - 1.0) * (igww - l.iwwlwt) / static_cast<double>(l.iwwlwb - l.iwwlwt);
}

}  // namespace

void window_split(NeutronFlight& n, bool relaxed) {
  Trackr& t = TRACKR;
  if (ZQXSTK.npzqxa > (relaxed ? 69897 : 69900)) {
    write_free(15, {"*** Kasneu: ", "splitting not performed for missing room ", "in Zqora stack ***"});
    return;
  }
  int splits = 0;
  do {
    n.wate *= 0.5;
    t.wtrack = t.wscrng = n.wate;
    zqnwst(1, n.mreg, LTCLCM.mlattc, false, n.eklwnt, std::max(CMMDNR.ddnear, 0.0), n.xx, n.yy, n.zz);
    ++splits;
  } while (ZQXSTK.wtzqx[ZQXSTK.npzqxa] > 50.0 * n.spfact && splits < 3);
}

bool survives_weight_floor(double& wate) {
  if (wate >= kWeightFloor) return true;
  if (zqrndm() * 5.0 * kWeightFloor / wate >= 1.0) {
    wate = 0.0;
    return false;
  }
  wate = 5.0 * kWeightFloor;
  return true;
}

namespace {

// The low-energy weight window of a flight; false when the roulette killed the neutron.
bool weight_window(NeutronFlight& n) {
  const Lowneu& l = LOWNEU;
  const Wwindw& ww = WWINDW;
  Blnkcm& b = BLNKCM;
  n.spfact = 1e30;
  double wl = b.gmstor(ww.iwlbgn + n.mreg);
  if (wl < 0.0 || !biasing_phase(n.phase)) return true;
  wl *= l.extwwl;
  const double f = b.gmstor(ww.iwmbgn + n.mreg);
  const int igww = static_cast<int>(std::lround(f * n.ig));
  if (igww < l.iwwlwb || (n.llo <= 1 && !ww.lwwprm)) return true;
  const int profile = b.nstor(static_cast<std::int64_t>(ADDRCM.kwsbgn) + n.mreg);
  const double shape = l.wshpln(n.ig, profile);
  double wu = b.gmstor(ww.iwhbgn + n.mreg) * l.extwwl * shape;
  wl *= shape;
  const bool relaxed = igww < l.iwwlwt;
  if (n.wate < wl) {
    n.spfact = wu;
    if (relaxed) wl *= window_relaxation(1.0 / l.wwamfl, igww);
    if (n.wate < wl) {
      const double r = 1.3 * wl;
      n.wate = zqrndm() < n.wate / r ? r : 0.0;
    }
  } else if (n.wate > wu) {
    if (relaxed) wu *= window_relaxation(l.wwamfl, igww);
    if (n.wate > wu) {
      n.spfact = wu;
      window_split(n, relaxed);
    }
  }
  TRACKR.wtrack = TRACKR.wscrng = n.wate;
  n.spfact = 1e30;
  return n.wate > kKilled;
}

// The start of a flight, up to the weight window; false when the neutron ended.
bool start_flight(NeutronFlight& n) {
  Trackr& t = TRACKR;
  GENSTK.np = 0;
  n.nsurf = 0;
  if (!survives_weight_floor(n.wate)) return false;
  t.ktrack = n.ig;
  t.jtrack = 8;
  t.j0trck = 0;
  t.ltrack = n.llo;
  group_kinematics(n);
  t.cxtrck = n.txx;
  t.cytrck = n.tyy;
  t.cztrck = n.tzz;
  MULBOU.lbndrx = false;
  n.nrgbef = n.nrgaft = n.mreg;
  if (n.ig >= cutoff_group(n.mreg) && n.mmat > 2) {
    exit_cutoff(n);
    return false;
  }
  if (RRCOUN.lmducl[n.mmat]) {
    const double e = n.eklwnt, p = t.ptrack;
    usrmed(8, e, p, n.wate, n.mreg, n.mreg, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz);
    if (n.wate <= kKilled) return false;
  }
  if (LOWNEU.llowww && !weight_window(n)) return false;
  n.xmfp = -std::log(1.0 - zqrndm());
  return true;
}

// --- the path of a flight --------------------------------------------------------------

// The macroscopic cross sections of the group in the current material
// (before the density factor), element by element for a compound whose
// elements carry media of their own.
void cross_sections(NeutronFlight& n) {
  const Lowneu& l = LOWNEU;
  const int m = n.mmat;
  n.igxsec = n.ig;
  double x = 0;
  if (l.lcompn[m]) {
    n.sigtot[0] = n.sigabs[0] = 0.0;
    const int first = ZQXMAT.icomp[m], count = ZQXCMP.icompl[m];
    if (count > kMaxCompoundElements) zqabrt("KASNEU", "MORE THAN 90 ELEMENTS IN A COMPOUND");
    for (int i = first; i < first + count; ++i) {
      const int j = i - first + 1, e = ZQXCMP.matnum[i];
      bool lcn = false;
      xtlwnt(n.ig, n.eklwnt, n.lcnene, l.neumed[e], x, n.pnab[j], lcn);
      n.lcnmat[j] = lcn;
      double s = ZQXCMP.aocmbc[i] * x;
      const double a = s * n.pnab[j];
      if (n.ig >= l.igtmrt[e]) s *= l.stlnth(n.ig - l.igtmrt[e] + 1, e);
      n.sigtot[j] = s;
      n.sigabs[j] = s - a;
      n.sigtot[0] += s;
      n.sigabs[0] += s - a;
    }
  } else {
    bool lcn = false;
    xtlwnt(n.ig, n.eklwnt, n.lcnene, l.neumed[m], x, n.pnab[0], lcn);
    n.lcnmat[0] = lcn;
    double s = l.atolow[l.neumed[m]] * x;
    const double a = s * n.pnab[0];
    if (n.ig >= l.igtmrt[m]) s *= l.stlnth(n.ig - l.igtmrt[m] + 1, m);
    n.sigtot[0] = s;
    n.sigabs[0] = s - a;
  }
  TRACKR.sttrck = n.sigtot[0];
  TRACKR.satrck = n.sigabs[0];
}

// The path of a flight: the decay length, the cross section and the
// length to the collision point.
void path_setup(NeutronFlight& n) {
  const Trackr& t = TRACKR;
  const Paprop& pp = PAPROP;
  double lambda = pp.tmnlf[8] * kLightSpeed * t.ptrack / pp.am[8];
  const double b = std::fabs(pp.biasdc[8]);
  if (pp.lbsdcy[8]) lambda = std::min(lambda, b);
  else if (b > kWeightFloor) lambda *= b;
  n.sigmcd = 1.0 / lambda;
  MULBOU.uold = n.txx;
  MULBOU.vold = n.tyy;
  MULBOU.wold = n.tzz;
  double sigma;
  if (n.mmat <= 2) {
    n.igxsec = 0;
    n.sigtot[0] = n.sigabs[0] = 0.0;
    sigma = n.sigmcd;
  } else {
    if (n.ig != n.igxsec) cross_sections(n);
    sigma = n.sfrhot * n.sigtot[0] + n.sigmcd;
  }
  n.ustep = n.ustep0 = n.xmfp / sigma;
  if (RRCOUN.limpru && LOWNEU.limprn && biasing_phase(n.phase)) {
    double step = 1.0 / sigma;
    usimst(n.mreg, step);
    n.ustep = std::min(n.ustep, step);
  }
}

// A zero or negative step: the neutron is put into the region the
// geometry returned, with the same number of mean free paths to go.
Walk zero_step(NeutronFlight& n) {
  if (n.ustep < -1e-4) {
    write_fmt(15, "(' Negative ustep=',G20.10)", {n.ustep});
    write_fmt(15, "(' Kasneu: negative ustep!!:',' ,MREG=',I5,5X,'E=',E15.5,/,'     Position = ',3E15.5,'Direction = ',3E15.5)",
              {n.mreg, n.ekin, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz});
  }
  if (++n.zero_steps > kMaxZeroSteps) {
    runaway("1000 zero-length steps in a row: the neutron is discarded");
    n.idisc = 1;
    exit_escape(n);
    return Walk::stop;
  }
  Ltclcm& lt = LTCLCM;
  n.ustep = 0.0;
  CMMDNR.ddnear = 0.0;
  MULBOU.lbndrx = false;
  n.nrgbef = n.nrgaft = n.mreg = n.newreg;
  lt.mlattc = lt.mlatld = lt.mlatm1 = lt.newlat;
  n.mmat = ZQXMAT.medzqx(n.mreg, n.phase);
  gtrhsc(n.mreg, n.sfrhio, n.sfrhot);
  n.igxsec = 0;
  n.nsurf = 0;
  return Walk::restart;
}

// The opening of a step of the step loop.
void open_step(NeutronFlight& n) {
  Trackr& t = TRACKR;
  Ltclcm& lt = LTCLCM;
  Mulbou& mb = MULBOU;
  n.nrgbef = n.nrgaft = n.newreg = n.mreg;
  EVTFLG.llensc = false;
  mb.lbndrx = false;
  n.idisc = 0;
  lt.newlat = lt.mlatld = lt.mlattc;
  mb.nulttc = 0;
  mb.multtc[0] = lt.mlattc;
  mb.tslttc[0] = 0.0;
  t.ntrack = t.mtrack = 0;
  t.lt1trk = lt.mlattc;
  t.xtrack[0] = n.xx;
  t.ytrack[0] = n.yy;
  t.ztrack[0] = n.zz;
  t.wtrack = t.wscrng = n.wate;
}

// A boundary crossing in the step loop: the neutron enters region newreg.
Walk cross_boundary(NeutronFlight& n) {
  Trackr& t = TRACKR;
  n.xmfp -= n.ustep * n.sigtot[0] * n.sfrhot;
  if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(39, n.mreg, n.newreg, n.xx, n.yy, n.zz);
  if (ZQGSCO.lbxflx)
    geobdx(8, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz, n.mreg, n.newreg, n.wate, 1003, n.llo, n.ekin);
  if (n.idisc == -1) {
    exit_escape(n);
    return Walk::stop;
  }
  const int newmat = ZQXMAT.medzqx(n.newreg, n.phase);
  if (RRCOUN.lmducl[newmat]) {
    const double u = n.txx, v = n.tyy, w = n.tzz;
    usrmed(8, n.eklwnt, t.ptrack, n.wate, n.mreg, n.newreg, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz);
    if (n.wate <= kKilled) return Walk::stop;
    t.wtrack = t.wscrng = n.wate;
    t.cxtrck = n.txx;
    t.cytrck = n.tyy;
    t.cztrck = n.tzz;
    if (u != n.txx || v != n.tyy || w != n.tzz) n.nsurf = 0;
  }
  if (LOWNEU.limprn && newmat > 1 && biasing_phase(n.phase)) {
    donimb(n.eklwnt, n.mreg, n.newreg, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz, n.wate);
    if (n.wate < kKilled) return Walk::stop;
  }
  MULBOU.lbndrx = false;
  n.nrgbef = n.newreg;
  n.mreg = n.newreg;
  const double sold = n.sfrhot;
  gtrhsc(n.mreg, n.sfrhio, n.sfrhot);
  if (n.ig >= cutoff_group(n.mreg) && newmat > 2) {
    exit_cutoff(n);
    return Walk::stop;
  }
  if (newmat == n.mmat) {
    // The same material at another density: the rest of the path in
    // mean free paths stays.
    n.ustep = n.ustep0 = (n.ustep0 - n.ustep) * sold / n.sfrhot;
    return Walk::next;
  }
  n.mmat = newmat;
  n.igxsec = 0;
  return Walk::restart;
}

// The neutron's time runs out within the step: the step ends where the
// time cut-off is reached, in the region it started in, short of the
// boundary or collision point it was heading for.
void flight_to_time_cut(NeutronFlight& n, double age0) {
  Trackr& t = TRACKR;
  const double share = time_cut_share(age0, t.atrack, CMTIME.tcutof);
  shorten_step_record(share, n.xx, n.yy, n.zz);
  t.cmtrck -= (1.0 - share) * n.ustep;
  n.ustep *= share;
  t.ctrack = n.ustep;
  t.atrack = CMTIME.tcutof;
  n.newreg = n.nrgaft = n.mreg;
  n.idisc = 0;
  MULBOU.lbndrx = false;
  LTCLCM.newlat = LTCLCM.mlatm1 = cell_at_length(n.ustep);
  t.lt2trk = LTCLCM.mlatm1;
}

// The step loop of a flight.
Walk walk(NeutronFlight& n) {
  Trackr& t = TRACKR;
  Ltclcm& lt = LTCLCM;
  for (;;) {
    if (++n.steps > kMaxSteps) {
      runaway("1e8 steps for one neutron: it is stopped as below threshold");
      exit_cutoff(n);
      return Walk::stop;
    }
    open_step(n);
    if (n.ustep >= CMMDNR.ddnear) {
      int nfrom = 1001;
      geofar(n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz, n.mreg, n.ustep, n.idisc, n.newreg, n.nsurf, nfrom);
      t.cxtrck = n.txx;
      t.cytrck = n.tyy;
      t.cztrck = n.tzz;
      // A particle the geometry discards leaves, whatever its step.
      if (n.idisc > 0) {
        exit_escape(n);
        return Walk::stop;
      }
      if (n.ustep <= 0.0) return zero_step(n);
      t.lt2trk = lt.mlatm1;
    } else {
      MULBOU.tslttc[MULBOU.nulttc] = n.ustep;
      lt.mlatm1 = lt.mlattc;
      n.nsurf = 0;
      t.lt2trk = lt.mlattc;
    }
    n.zero_steps = 0;
    prtstp(n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz, n.ustep, true, false);
    n.nrgaft = n.newreg;
    MULBOU.lbndrx = n.newreg != n.mreg;
    const double age0 = t.atrack;
    t.atrack += n.ustep / n.vspeed;
    if (t.atrack > CMTIME.tcutof) flight_to_time_cut(n, age0);
    CMMDNR.ddnear -= n.ustep;
    if (ZQGSCO.ltrflx)
      geotrk(8, t.xtrack[0] + n.ustep * n.txx, t.ytrack[0] + n.ustep * n.tyy, t.ztrack[0] + n.ustep * n.tzz, n.mreg,
             n.ustep * n.wate, 1001, n.llo, n.ekin);
    if (MGDDCM.lddraw) mgdraw(3, n.mreg);
    if (t.atrack >= CMTIME.tcutof) {
      exit_time(n);
      return Walk::stop;
    }
    if (n.ustep >= n.ustep0) return Walk::collide;
    if (n.newreg == n.mreg) {
      if (RRCOUN.limpru && LOWNEU.limprn && biasing_phase(n.phase)) {
        donimb(n.eklwnt, n.mreg, n.mreg, n.xx, n.yy, n.zz, n.txx, n.tyy, n.tzz, n.wate);
        if (n.wate < kKilled) return Walk::stop;
      }
      n.xmfp -= n.ustep * n.sigtot[0] * n.sfrhot;
      n.ustep0 -= n.ustep;
      n.ustep = n.ustep0;
      continue;
    }
    const Walk w = cross_boundary(n);
    if (w != Walk::next) return w;
  }
}

// --- the collision -----------------------------------------------------------------------

// The element of a compound the neutron collides with, from the random
// number xi already drawn (b: the decay share).
void choose_element(NeutronFlight& n, double xi, double b) {
  const int m = n.mmat;
  const int first = ZQXMAT.icomp[m];
  const double xip = (xi - b) / (1.0 - b);
  double s = 0.0;
  for (int i = first; i < first + ZQXCMP.icompl[m]; ++i) {
    const int j = i - first + 1;
    s += n.sigtot[j] / n.sigtot[0];
    if (xip < s) {
      n.jmat = ZQXCMP.matnum[i];
      n.jmed = LOWNEU.neumed[n.jmat];
      n.col.lcnint = n.lcnmat[j];
      return;
    }
  }
  for (int u : {15, 11}) write_free(u, {" Kasneu, compound option: no material", " selected!!!!!", xip, s});
  zqabrt("KASNEU", " STOP;KASNEU-COMPOUND");
}

// The collision; false when the neutron does not go on.
bool collide(NeutronFlight& n) {
  Trackr& t = TRACKR;
  const double xi = zqrndm();
  const double b = n.sigmcd / (n.sigtot[0] * n.sfrhot + n.sigmcd);
  if (xi < b) {
    n.ldcynt = true;
    n.mmreg = n.mreg;
    return false;
  }
  if (LOWNEU.lcompn[n.mmat]) {
    choose_element(n, xi, b);
  } else {
    n.jmat = n.mmat;
    n.jmed = LOWNEU.neumed[n.mmat];
    n.col.lcnint = n.lcnmat[0];
  }
  n.lrsncs = ZQGSCO.lrnstp;
  t.xtrack[0] = n.xx;
  t.ytrack[0] = n.yy;
  t.ztrack[0] = n.zz;
  n.w0 = n.wate;
  MULBOU.wold = n.w0;
  if (std::fabs(t.wscrng - n.wate) > 1e-10 * n.wate) zqabrt("KASNEU", "WATE!=WSCRNG");

  LowCollision& c = n.col;
  c.ig = n.ig;
  c.ekneu = n.eklwnt;
  c.planeu = t.ptrack;
  c.u = n.txx;
  c.v = n.tyy;
  c.w = n.tzz;
  c.wate = n.wate;
  c.imed = n.jmed;
  c.imat = n.jmat;
  c.nreg = n.mreg;
  c.igsec = neutron_secondary_groups();
  c.wratio = n.wratio;
  c.weiref = n.spfact;
  c.iprodc = n.phase;
  c.lrsncs = n.lrsncs;
  c.lcnene = n.lcnene;
  eveneu(c);
  n.ig = c.ig;
  n.eklwnt = c.ekneu;
  t.ptrack = c.planeu;
  n.txx = c.u;
  n.tyy = c.v;
  n.tzz = c.w;
  n.wate = c.wate;
  n.wratio = c.wratio;
  n.spfact = c.weiref;
  t.wninou = c.wninou;
  t.wcinou = c.wcinou;
  n.wfiss = c.wfiss;
  n.wrsnc = c.wrsnc;
  t.tkniel = c.tkniel;
  t.tkrnie = c.tkrnie;
  t.tkedpa = c.tkedpa;
  t.lfsssc = c.lfsslw;
  n.lrsncs = c.lrsncs;
  n.lexplc = c.lexplc;
  n.lcnene = c.lcnene;

  if (!kasneu_after_collision(n)) return false;
  if (n.ig <= 0) {
    n.igxsec = 0;
    n.ig = igsttn(n.ekin, 1, LOWNEU.nmgp, group_limits());
  }
  return true;
}

void follow(NeutronFlight& n) {
  for (;;) {
    if (!start_flight(n)) return;
    Walk w = Walk::restart;
    while (w == Walk::restart) {
      path_setup(n);
      w = walk(n);
    }
    if (w == Walk::stop || !collide(n)) return;
  }
}

}  // namespace

int* neutron_secondary_groups() { return secondary_groups.data(); }

void kasneu(double& ekin, double pla, double& wate, double& txx, double& tyy, double& tzz, double& xx, double& yy,
            double& zz, int& llo, int& mmreg, bool& ldcynt, int& ierr) {
  NeutronFlight& n = flight;
  n.ekin = ekin;
  n.pla = pla;
  n.wate = wate;
  n.txx = txx;
  n.tyy = tyy;
  n.tzz = tzz;
  n.xx = xx;
  n.yy = yy;
  n.zz = zz;
  n.llo = llo;
  n.mmreg = mmreg;
  entry(n);
  follow(n);
  ekin = n.ekin;
  wate = n.wate;
  txx = n.txx;
  tyy = n.tyy;
  tzz = n.tzz;
  xx = n.xx;
  yy = n.yy;
  zz = n.zz;
  llo = n.llo;
  mmreg = n.mmreg;
  ldcynt = n.ldcynt;
  ierr = n.ierr;
}

}  // namespace zqora
