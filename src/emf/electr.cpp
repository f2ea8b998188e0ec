// Electron and positron transport of the shower: the charged particle on top
// of the stack is followed step by step (each step chosen and bent by the
// step control, losing energy continuously) until it falls below its
// threshold, leaves the geometry or its time window, is removed by biasing,
// or interacts; after an interaction that leaves a charged particle on top,
// that particle is followed in the same call.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "emf/electr_state.h"
#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "emf/shower.h"
#include "geometry/navigation.h"
#include "optical/optical.h"
#include "records/alldlt.h"
#include "records/crytrn.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/usplc.h"
#include "records/zqgsco.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kClight = 2.99792458e10;          // cm/s
constexpr double kEmassGev = 0.00051099906;        // electron mass (GeV)
constexpr double kEmassU = 0.0005485798990164535;  // electron mass (u)
constexpr double kReached = 5e-14;                 // mean free paths left at the interaction point
constexpr double kFarAway = 1000001378000000.1;    // distance with no interaction in reach (cm)

Estate& st = electr_detail::state;

double mass() { return EMFSWT.ameemf; }

// Position, direction and polarisation of the entry into TRACKR.
void trackr_direction(int n) {
  const Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  t.cxtrck = s.uemf[n], t.cytrck = s.vemf[n], t.cztrck = s.wemf[n];
  t.cxtrpl = s.upol[n], t.cytrpl = s.vpol[n], t.cztrpl = s.wpol[n];
}

// Once per call.
void start_call() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = etop();
  rsevfl();
  e.demelf = 0.0;
  st.dedxck = st.dedxsc = 0.0;
  t.tkniel = t.tkrnie = t.tkedpa = 0.0;
  st.jopsns = std::clamp(USPLC.iopsns % 10, 1, 4);
  st.lopsns = USPLC.iopsns > 10;
  RDCYCM.lrddcy = s.lrdemf[n];
  t.iprodc = s.lrdemf[n] ? 2 : 1;
  CRYTRN.lchnnl = false;
  CRYTRN.dechnl = 0.0;
  const bool marked = s.iremf[n] <= 0;
  s.iremf[n] = std::abs(s.iremf[n]);
  const int med = EMFRGN.medemf(s.iremf[n], t.iprodc);
  st.nsnsct = med >= 1 ? USPLC.mesnsc[EMFCMP.metozq[med]] : 0;
  if (!marked) {
    st.lrhalf = true, st.rhalf = 0.01, st.nsense = 3;
    MULBOU.lsnsct = USPLC.lesnsc && st.nsnsct >= 1;
  } else {
    st.nsense = 5, st.lrhalf = false, st.rhalf = 1.0;
    MULBOU.lsnsct = st.nsnsct > 1000;
  }
  e.lemagn = false;
  st.ibndry = 0;
  st.lbndry = false;
  e.lrflbx = false;
  st.ircur = e.irold = e.irnew = st.irnew0 = s.iremf[n];
  geohsm(s.nhpemf[n], -1, 1, s.irlatt[n]);
  gtrhsc(st.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
  st.ihsint = -1;
  t.ihspnt = -1;
  LTCLCM.mlattc = LTCLCM.newlat = s.irlatt[n];
  emedium_update();
}

// TRACKR from the entry.
void load_trackr(int n) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  t.jtrack = ijemf(st.iesgn);
  st.etele = s.etemf[n];
  t.etrack = st.etele * EMFSWT.emf2gv;
  s.pmemf[n] = std::sqrt(std::max(0.0, (st.etele - mass()) * (st.etele + mass())));
  t.ptrack = s.pmemf[n] * EMFSWT.emf2gv;
  trackr_direction(n);
  t.wtrack = t.wscrng = s.wtemf[n];
  t.atrack = s.agemf[n];
  t.cmtrck = s.cmpemf[n];
  t.zfftrk = t.zfrttk = s.ichemf[n];
  t.ltrack = s.lloemf[n];
  t.llouse = s.louemf[n];
  for (int k = 1; k <= MKEMSP; ++k) {
    t.spausr[k] = s.espark(k, n);
    t.ispusr[k] = s.iespak(k, n);
  }
  RDCYCM.lrddcy = s.lrdemf[n];
  RDCYCM.dlrdcy = s.rdlyem[n];
  if (st.ihsint >= 1) geohsm(st.ihsint, -1, 0, 0);
  // CMTIME holds it too, for the optical photons of the particle's steps.
  st.tcutof = CMTIME.tcutof = CMTIME.tctffp[t.jtrack] + CMTIME.tstart + CMTIME.tdelap[t.jtrack];
}

// The user medium hook from region from to region to; false when it removed
// the particle (popped). A region change made by the hook is taken over.
bool user_medium(int from, int to, bool vacuum) {
  if (!RRCOUN.lmducl[st.matzqo]) return true;
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = etop();
  double w = s.wtemf[n];
  double u = s.uemf[n], v = s.vemf[n], ww = s.wemf[n];
  int nreg = to;
  usrmed(t.jtrack, t.etrack - kEmassGev, t.ptrack, w, from, nreg, s.xemf[n], s.yemf[n], s.zemf[n], u, v, ww);
  if (w < 1e-30) {
    --s.npemf;
    return false;
  }
  s.wtemf[n] = t.wtrack = t.wscrng = w;
  if (nreg != to) {
    Mulbou& m = MULBOU;
    e.irnew = nreg;
    m.nrgbef = m.nrgaft = st.ircur = nreg;
    m.lbndrx = false;
    e.idisc = 0;
    e.intrck = 0;
    Ltclcm& l = LTCLCM;
    l.newlat = l.mlattc = l.mlatm1;
    s.iremf[n] = nreg;
    s.irlatt[n] = l.mlatm1;
    emedium_update();
    gtrhsc(st.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
    if (vacuum) e.irold = st.irnew0 = nreg;
  } else if (u != s.uemf[n] || v != s.vemf[n] || ww != s.wemf[n]) {
    e.intrck = 0;
  }
  s.uemf[n] = u, s.vemf[n] = v, s.wemf[n] = ww;
  t.cxtrck = u, t.cytrck = v, t.cztrck = ww;
  return true;
}

// The particle on top starts.
Eflow start_particle() {
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  if (OPPHST.lstopp >= 1) {
    kasoph(0);
    e.intrck = 0;
  }
  const int n = etop();
  m.lagain = m.lsense = m.lstnew = m.lbndrx = false;
  e.lrflbx = false;
  m.nrgbef = m.nrgaft = s.iremf[n];
  st.iesgn = s.ichemf[n];
  st.zero_steps = 0;
  st.steps = 0;
  load_trackr(n);
  if (TRACKR.atrack >= st.tcutof) return Eflow::time_cut;
  st.ircur = e.irold = e.irnew = st.irnew0 = s.iremf[n];
  emedium_update();
  if (ebelow_threshold()) {
    st.iarex = 0;
    return Eflow::cut;
  }
  if (!user_medium(st.ircur, st.ircur, false)) return Eflow::done;
  if (!eweight_window()) return Eflow::done;
  st.lrhalf = st.rhalf < 0.6;
  TRACKR.wtrack = TRACKR.wscrng = s.wtemf[etop()];
  m.lnorml = false;
  emedium_update();
  e.intrck = 0;
  return Eflow::new_paths;
}

void set_energy_bin() {
  Emfaux& a = EMFAUX;
  a.eke = st.etele - mass();
  a.elke = std::log(a.eke);
  st.lelke = static_cast<int>(a.elke * ELEINP.eke1[st.mmat] + ELEINP.eke0[st.mmat]);
}

// A new number of mean free paths.
void new_paths() {
  Emfstk& s = EMFSTK;
  if (OPPHST.lstopp >= 667) {
    kasoph(0);
    EMFTRN.intrck = 0;
  }
  EVTFLG.ldltry = EVTFLG.lannfl = EVTFLG.lannrs = EVTFLG.lbrmsp = false;
  EMFTRN.lrflbx = false;
  const int n = etop();
  trackr_direction(n);
  for (int k = 1; k <= 3; ++k) TRACKR.dptrck(k, 1) = 0.0;
  if (st.mmat < 1) {
    MULBOU.lsnsct = false;
    EMFAUX.eke = st.etele - mass();
    return;
  }
  st.demfp = std::max(-std::log(1.0 - zqrndm()), kReached);
  set_energy_bin();
  const Emfaux& a = EMFAUX;
  st.sig0 = sgttep(st.iesgn, a.eke, a.elke, st.mmat, 0, a.srhemi, a.srhemo);
  ebias_pass();
  (void)s;
}

// The energy lost over the step in a medium.
void energy_loss() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Emfaux& a = EMFAUX;
  const Zqgsco& z = ZQGSCO;
  const int n = etop();
  t.ctrack = a.tustep;
  t.cmtrck += a.tustep;
  double loss;
  st.deniel = st.dedxn0, st.denire = st.dedxr0, st.derdpa = st.dedxd0;
  if (EMFMAT.lemfla[st.mmat]) {
    loss = emenio(st.iesgn, a.eke, a.tustep * a.srhemi, st.dedx0 / a.srhemi, st.deniel, st.denire, st.derdpa,
                  st.mmat);
    if (loss > 0.9 * a.eke) loss = 0.9 * a.eke + zqrndm() * (loss - 0.9 * a.eke);
  } else if (std::fabs(a.tustep - st.tudedx) > 0.03 * st.tudedx) {
    if (z.lniels) st.deniel *= a.srhemi, st.denire *= a.srhemi, st.derdpa *= a.srhemi;
    e.dedxem = fdedxm(st.mmat, st.iesgn, st.lelke, z.luniel, z.lrniel, z.lredpa, st.dedx0, st.deniel, st.denire,
                      st.derdpa);
    st.tudedx = a.tustep;
    loss = e.dedxem * a.tustep;
    if (z.lniels) st.deniel *= a.tustep, st.denire *= a.tustep, st.derdpa *= a.tustep;
  } else {
    loss = a.tustep * e.dedxem;
    const double f = a.tustep * a.srhemi;
    if (z.lniels) st.deniel *= f, st.denire *= f, st.derdpa *= f;
  }
  e.edep = loss;
  t.mtrack = 1;
  t.dtrack[1] = e.edep * EMFSWT.emf2gv;
  MULBOU.nrgaft = st.irnew0 = e.irnew;
  MULBOU.lbndrx = e.irnew != s.iremf[n];
  st.eold = st.etele;
  s.dnear[n] -= a.ustep;
  st.dedxck = st.dedxsc = st.avddsc = 0.0;
  if (OPPHCM.lopphp[st.matzqo]) {
    propph(s.iremf[n], st.irnew0, s.dnear[n], e.lemagn, st.dedxck, st.dedxsc, st.avddsc, 0, 0.0, 0.0, 0.0);
    st.dedxck *= EMFSWT.gv2emf, st.dedxsc *= EMFSWT.gv2emf, st.avddsc *= EMFSWT.gv2emf;
    if (st.dedxck + st.dedxsc + (e.edep - st.avddsc) > 0.99 * a.eke)
      e.edep = std::max(0.0, 0.99 * a.eke - st.dedxck - st.dedxsc);
    else
      e.edep -= st.avddsc;
    t.dtrack[1] = e.edep * EMFSWT.emf2gv;
  }
}

bool importance_allowed() { return EMFSWT.limpre && PRVSDC.lpvdem(3, TRACKR.iprodc); }

// doeimb; false when it removed the particle.
bool importance() {
  doeimb();
  Emfstk& s = EMFSTK;
  if (s.wtemf[etop()] >= 1e-30) return true;
  --s.npemf;
  return false;
}

}  // namespace

bool euser_medium_entry(int from) { return user_medium(from, EMFTRN.irnew, true); }

bool eimportance_entry(int from) {
  Emftrn& e = EMFTRN;
  if (from == e.irnew || !importance_allowed()) return true;
  e.irold = from;
  const bool kept = importance();
  e.irold = e.irnew;
  return kept;
}

namespace {

// TRACKR at the end of a step in a medium, the step scored.
void score_step(double pold, double ee) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  const Mulbou& m = MULBOU;
  const int n = etop();
  t.etrack = ee * EMFSWT.emf2gv;
  t.ptrack = s.pmemf[n] * EMFSWT.emf2gv;
  trackr_direction(n);
  t.atrack = s.agemf[n];
  const int k = std::max(t.ntrack, 1);
  t.dptrck(1, k) = pold * m.uold - t.ptrack * s.uemf[n];
  t.dptrck(2, k) = pold * m.vold - t.ptrack * s.vemf[n];
  t.dptrck(3, k) = pold * m.wold - t.ptrack * s.wemf[n];
  if (ZQGSCO.lniels) {
    t.tkniel = EMFSWT.emf2gv * st.deniel;
    t.tkrnie = EMFSWT.emf2gv * st.denire;
    t.tkedpa = EMFSWT.emf2gv * st.derdpa;
  }
  emfsco(0);
  if (ZQGSCO.lumomb) emfsco(6);
}

void clear_deposits() {
  ALLDLT.nalldl = 0;
  ALLDLT.lalldl = false;
}

// The particle's time runs out within the step: the step ends where the
// time cut-off is reached, at the given share of its length, in the region
// it started in; the particle keeps the energy it did not lose there and
// its direction before the deflection at the end of the step. Nothing is
// drawn again, so the random sequence of the later particles does not
// change.
void shorten_to_time_cut(double share) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Emfaux& a = EMFAUX;
  Mulbou& m = MULBOU;
  const int n = etop();
  shorten_step_record(share, s.xemf[n], s.yemf[n], s.zemf[n]);
  t.cmtrck -= (1.0 - share) * a.tustep;
  a.tustep *= share;
  a.ustep *= share;
  t.ctrack = a.tustep;
  s.agemf[n] = st.tcutof;
  e.idisc = 0;
  e.irnew = m.nrgbef = m.nrgaft = st.irnew0 = s.iremf[n];
  m.lbndrx = false;
  LTCLCM.newlat = cell_at_length(step_record_length());
  s.irlatt[n] = LTCLCM.newlat;
}

// A step in a medium cut short by the time cut-off: the continuous loss
// (and its non-ionising parts) shrinks with the share of the step lived
// through; the total energy ee at the end of the step gets the rest back.
void medium_step_to_time_cut(double age0, double& ee) {
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  const Mulbou& m = MULBOU;
  const int n = etop();
  const double p0 = TRACKR.ptrack * EMFSWT.gv2emf;
  const double share = slowing_time_cut_share(age0, s.agemf[n], st.tcutof, p0, s.pmemf[n], mass());
  shorten_to_time_cut(share);
  const double unlost = (1.0 - share) * e.edep;
  e.edep -= unlost;
  TRACKR.dtrack[1] = e.edep * EMFSWT.emf2gv;
  if (ZQGSCO.lniels) st.deniel *= share, st.denire *= share, st.derdpa *= share;
  ee += unlost;
  s.etemf[n] = st.etele = ee;
  s.pmemf[n] = std::sqrt(std::max(0.0, (ee - mass()) * (ee + mass())));
  s.uemf[n] = m.uold, s.vemf[n] = m.vold, s.wemf[n] = m.wold;
}

// The time of flight over a step in which the momentum falls from p0 to p1
// and the energy by de: that of a uniform slowing down, or at the speed the
// track record holds where the energy hardly changes.
inline double flight_time(double step, double p0, double p1, double de, double e) {
  const Trackr& t = TRACKR;
  return de > 2e-15 * e ? step * (p0 - p1) / (de * kClight) : step / (t.ptrack * kClight / t.etrack);
}

// The end of a step in a medium.
Eflow end_step() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Emfaux& a = EMFAUX;
  Mulbou& m = MULBOU;
  const int n = etop();
  s.xemf[n] = t.xtrack[t.ntrack], s.yemf[n] = t.ytrack[t.ntrack], s.zemf[n] = t.ztrack[t.ntrack];
  const double lost = e.edep + st.dedxsc + st.dedxck;
  // An electric field against the motion may take more than the kinetic
  // energy the loss leaves. The particle then stops at the end of the step
  // as one ranging out does, keeping 1e-15 of its kinetic energy and never
  // less than the next double above its rest energy: the energy bin takes
  // the logarithm of the kinetic energy.
  const auto at_rest = [] {
    return std::max(st.eold - (st.eold - mass()) * 0.999999999999999, std::nextafter(mass(), st.eold));
  };
  st.enew = st.eold - lost + (e.lemagn ? e.demelf : 0.0);
  if (st.enew <= mass()) st.enew = at_rest();
  edeflect(st.enew);
  s.irlatt[n] = LTCLCM.newlat;
  e.irold = s.iremf[n];
  const double pold = t.ptrack;
  double ee = e.demelf + st.etele - lost;
  const bool stopped = ee <= mass();
  if (stopped) ee = at_rest();
  s.etemf[n] = st.etele = ee;
  s.pmemf[n] = std::sqrt(std::max(0.0, (ee - mass()) * (ee + mass())));
  // Slowing down to rest, the time of flight is that of the energy it had.
  const double dl = stopped ? st.eold - ee : lost - e.demelf;
  const double age0 = s.agemf[n];
  s.agemf[n] += flight_time(a.tustep, t.ptrack * EMFSWT.gv2emf, s.pmemf[n], dl, ee);
  if (s.agemf[n] > st.tcutof) medium_step_to_time_cut(age0, ee);
  score_step(pold, ee);
  st.mmatld = st.mmat;
  st.srhrld = a.srhemi / a.srhemo;
  if (e.irnew == e.irold) {
    set_energy_bin();
    if (ZQGSCO.lfluxe) emfsco(5);
    clear_deposits();
    m.lnorml = false;
    if (e.idisc < 0) return Eflow::escape;
    if (t.atrack >= st.tcutof) return Eflow::time_cut;
    if (ebelow_threshold()) {
      st.iarex = 0;
      return Eflow::cut;
    }
    st.nsense = std::min(st.nsense + 1, 5);
    return Eflow::tally;
  }
  s.iremf[n] = e.irnew;
  m.lbndrx = false;
  m.nrgbef = st.ircur = e.irnew;
  emedium_update();
  gtrhsc(st.ircur, a.srhemi, a.srhemo);
  st.lmdnew = st.mmat != st.mmatld || std::fabs(st.srhrld - a.srhemi / a.srhemo) > 2e-15;
  if (!st.lmdnew) set_energy_bin();
  st.lrhalf = true, st.rhalf = 0.01;
  esingle_at_entry();
  if (ZQGSCO.lfluxe) emfsco(5);
  clear_deposits();
  if (e.idisc < 0) return Eflow::escape;
  if (t.atrack >= st.tcutof) return Eflow::time_cut;
  if (!user_medium(e.irold, e.irnew, false)) return Eflow::done;
  if (ebelow_threshold()) {
    st.iarex = 1;
    e.rndrfl = zqrndm();
    if (ZQGSCO.lntchr && !m.lnorml && !e.lemagn) lbxrfl(e.irnew, e.irold, s.uemf[n], s.vemf[n], s.wemf[n]);
    return Eflow::cut;
  }
  if ((e.irnew != e.irold || (RRCOUN.limpru && st.lmdnew)) && importance_allowed() && !importance())
    return Eflow::done;
  return st.lmdnew ? Eflow::new_paths : Eflow::tally;
}

// A step in vacuum.
Eflow vacuum_end() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Emfaux& a = EMFAUX;
  Mulbou& m = MULBOU;
  const int n = etop();
  a.tustep = a.ustep;
  e.edep = 0.0;
  st.dedxck = st.dedxsc = 0.0;
  st.irnew0 = e.irnew;
  const double e0 = st.etele, p0 = s.pmemf[n];  // before the field's work
  if (e.lemagn) {
    t.ctrack = a.ustep;
    t.cmtrck += a.ustep;
    // The electric field gives energy or takes it. One that would take all
    // the kinetic energy brings the particle to rest at the end of the step,
    // where it ends below the threshold of vacuum, none.
    if (std::fabs(e.demelf) > 5e-16) {
      st.etele = std::max(st.etele + e.demelf, mass());
      s.etemf[n] = st.etele;
      s.pmemf[n] = std::sqrt(std::max(0.0, (st.etele - mass()) * (st.etele + mass())));
      t.etrack = st.etele * EMFSWT.emf2gv;
      t.ptrack = s.pmemf[n] * EMFSWT.emf2gv;
      a.eke = st.etele - mass();
    }
    s.uemf[n] = e.uemfld, s.vemf[n] = e.vemfld, s.wemf[n] = e.wemfld;
    s.upol[n] = t.cxtrpl, s.vpol[n] = t.cytrpl, s.wpol[n] = t.cztrpl;
  } else {
    t.ntrack = 1;
    t.ttrack[1] = t.ctrack = a.ustep;
    t.xtrack[1] = t.xtrack[0] + a.ustep * s.uemf[n];
    t.ytrack[1] = t.ytrack[0] + a.ustep * s.vemf[n];
    t.ztrack[1] = t.ztrack[0] + a.ustep * s.wemf[n];
    t.cmtrck += a.ustep;
  }
  // Held back by the field, the particle takes the time of flight of a
  // uniform slowing down over the step, as in a medium: the velocity at the
  // end would make it endless for a particle brought to rest.
  const double flight = flight_time(a.ustep, p0, s.pmemf[n], e0 - st.etele, st.etele);
  const double age1 = s.agemf[n] + flight;
  const bool timed_out = age1 > st.tcutof;
  if (timed_out) {
    // The vacuum step ends where the time cut-off is reached.
    const double x = s.xemf[n], y = s.yemf[n], z = s.zemf[n];
    shorten_to_time_cut(time_cut_share(s.agemf[n], age1, st.tcutof));
    s.xemf[n] = x, s.yemf[n] = y, s.zemf[n] = z;
    a.tustep = a.ustep;
  }
  m.nrgaft = e.irnew;
  m.lbndrx = e.irnew != s.iremf[n];
  trackr_direction(n);
  emfsco(0);
  s.xemf[n] = t.xtrack[t.ntrack], s.yemf[n] = t.ytrack[t.ntrack], s.zemf[n] = t.ztrack[t.ntrack];
  s.dnear[n] -= a.ustep;
  s.irlatt[n] = LTCLCM.newlat;
  if (timed_out) s.agemf[n] = st.tcutof;
  else s.agemf[n] += flight;
  t.atrack = s.agemf[n];
  e.irold = s.iremf[n];
  const bool changed = e.irnew != e.irold;
  if (!changed) {
    st.rhalf = 1.0;
    st.nsense = std::min(st.nsense + 1, 5);
    ++st.ibndry;
  } else {
    esingle_at_entry();
    st.lrhalf = true, st.nsense = 3, st.rhalf = 0.01;
    st.lbndry = true;
    lbxrfl(e.irnew, e.irold, s.uemf[n], s.vemf[n], s.wemf[n]);
    st.ibndry = 1;
    if (e.lemagn) st.xbndry = m.xnorml, st.ybndry = m.ynorml, st.zbndry = m.znorml;
    else st.xbndry = s.xemf[n], st.ybndry = s.yemf[n], st.zbndry = s.zemf[n];
    st.ubndry = m.unorml, st.vbndry = m.vnorml, st.wbndry = m.wnorml;
  }
  m.nrgbef = e.irnew;
  m.lbndrx = false;
  eregion_update();
  st.mmatld = st.mmat;
  st.srhrld = 1.0;
  if (ZQGSCO.lfluxe) emfsco(5);
  clear_deposits();
  if (e.idisc < 0) return Eflow::escape;
  if (t.atrack >= st.tcutof) return Eflow::time_cut;
  if (changed && !user_medium(e.irold, e.irnew, true)) return Eflow::done;
  if (ebelow_threshold()) {
    st.iarex = changed ? 0 : 1;
    if (!changed) {
      e.rndrfl = zqrndm();
      if (ZQGSCO.lntchr && !m.lnorml && !e.lemagn) lbxrfl(e.irnew, e.irold, s.uemf[n], s.vemf[n], s.wemf[n]);
    }
    return Eflow::cut;
  }
  if ((changed || RRCOUN.limpru) && importance_allowed() && !importance()) return Eflow::done;
  return Eflow::new_paths;
}

// The interaction test after a step in a medium.
Eflow tally() {
  st.demfp -= st.sig * EMFAUX.tustep;
  if (st.demfp >= kReached) {
    const Emftrn& e = EMFTRN;
    if (e.irnew == e.irold && RRCOUN.limpru && importance_allowed() && !importance()) return Eflow::done;
    return Eflow::step;
  }
  return einteract();
}

// The common part of the escape and time-cut exits.
void exit_trackr(int n) {
  const Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  t.mtrack = t.ntrack = 0;
  t.lt1trk = LTCLCM.mlattc;
  t.wtrack = t.wscrng = s.wtemf[n];
  const double pg = s.pmemf[n] * EMFSWT.emf2gv;
  t.dptrck(1, 1) = pg * s.uemf[n];
  t.dptrck(2, 1) = pg * s.vemf[n];
  t.dptrck(3, 1) = pg * s.wemf[n];
}

// The particle leaves the call: escaped, or stopped by the time cut-off.
void escape(bool time_cut) {
  Emfstk& s = EMFSTK;
  const int n = etop();
  exit_trackr(n);
  if (time_cut) st.dedxsc = st.dedxck = 0.0;
  else TRACKR.wcinou = s.wtemf[n] * st.iesgn;
  EMFTRN.edep = st.etele + st.iesgn * mass();
  emfsco(time_cut ? -1 : 3);
  EMFTRN.edep = 0.0;
  --s.npemf;
}

// The particle is below its threshold.
Eflow cut_exit() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = etop();
  st.iarg = st.mmat >= 1 && EMFTHR.eepmin[st.mmat] < st.etele ? 1 : 2;
  exit_trackr(n);
  t.wcinou = s.wtemf[n] * st.iesgn;
  MULBOU.uold = s.uemf[n], MULBOU.vold = s.vemf[n], MULBOU.wold = s.wemf[n];
  if (ZQGSCO.lniels) {
    const double k = st.miat >= 1 ? EMFCMP.metozq[st.miat] : st.matzqo;
    t.tkniel = t.tkrnie = t.tkedpa =
        fmniel(kEmassU, st.iesgn, static_cast<int>(k), (s.etemf[n] - mass()) * EMFSWT.emf2gv);
  }
  const auto score = [&] {
    emfsco(st.iarg);
    if (ZQGSCO.lumomb) emfsco(6);
    if (ZQGSCO.lntchr) emfsco(8 + st.iarg * st.iarex);
  };
  if (st.iesgn > 0) {
    const double pccut = e.irold == st.irnew0 ? EMFRGN.phothr[st.ircur]
                                              : std::min(EMFRGN.phothr[st.irnew0], EMFRGN.phothr[e.irold]);
    if (pccut < mass() && st.mmat >= 1 && s.etemf[n] >= EMFTHR.ueannh[st.matzqo]) {
      e.edep = st.etele - mass();
      score();
      e.edep = 0.0;
      eannihilate_at_rest();
      return Eflow::done;
    }
  }
  e.edep = st.etele + st.iesgn * mass();
  score();
  e.edep = 0.0;
  --s.npemf;
  return Eflow::done;
}

// Scoring after a real interaction; whether the next top entry is
// charged and followed in this call.
bool after_event() {
  const Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Resnuc& r = RESNUC;
  t.wcinou = r.ichbln * t.wscrng;
  if (s.npemf >= s.npstrt) emfsco(7);
  t.mtrack = t.ntrack = 0;
  r.pxres *= EMFSWT.emf2gv, r.pyres *= EMFSWT.emf2gv, r.pzres *= EMFSWT.emf2gv;
  t.dptrck(1, 1) = r.pxres, t.dptrck(2, 1) = r.pyres, t.dptrck(3, 1) = r.pzres;
  if (ZQGSCO.lumomb) emfsco_after_event(6);
  if (ZQGSCO.lntchr) emfsco_after_event(8);
  return s.npemf >= 1 && s.ichemf[s.npemf] != 0;
}

// A particle that took most_steps steps is abandoned: its energy (kinetic,
// with both rest masses for a positron) is booked as that of a particle
// below threshold in the run's energy balance, and the entry is popped.
void abandon() {
  Emfstk& s = EMFSTK;
  const int n = etop();
  const double ekin = (st.etele - mass()) * EMFSWT.emf2gv;
  for (int u : {11, 15})
    write_free(u, {" *** Electr: particle abandoned after too many steps: code, region, energy", TRACKR.jtrack,
                   s.iremf[n], ekin, " ***"});
  SUMCOU.edpsco(4, TRACKR.iprodc) += s.wtemf[n] * (st.etele + st.iesgn * mass()) * EMFSWT.emf2gv;
  --s.npemf;
}

// One particle from its start until it is gone or has interacted; true
// when an interaction left a charged particle on top.
bool follow() {
  Eflow f = start_particle();
  while (true) {
    switch (f) {
      case Eflow::new_paths:
        new_paths();
        f = Eflow::step;
        break;
      case Eflow::step:
        if (++st.steps > st.most_steps) {
          abandon();
          return false;
        }
        if (st.mmat >= 1 && OPPHCM.lcrnkv[st.matzqo] && OPPHST.lstopp >= 1334) {
          kasoph(0);
          EMFTRN.intrck = 0;
        }
        st.sig = st.sig0 * EMFAUX.srhemo;
        EMFAUX.tstep = st.sig < 5e-16 ? kFarAway : st.demfp / st.sig;
        f = st.mmat >= 1 ? emedium_step() : evacuum_step();
        break;
      case Eflow::loss:
        energy_loss();
        f = end_step();
        break;
      case Eflow::vacuum:
        f = vacuum_end();
        break;
      case Eflow::tally:
        f = tally();
        break;
      case Eflow::escape:
      case Eflow::time_cut:
        escape(f == Eflow::time_cut);
        return false;
      case Eflow::cut:
        cut_exit();
        return false;
      case Eflow::event:
        return after_event();
      default:
        return false;
    }
  }
}

}  // namespace

void emedium_update() {
  st.mmat = EMFRGN.medemf(st.ircur, TRACKR.iprodc);
  st.matzqo = EMFCMP.metozq[st.mmat];
  st.miat = st.mmat >= 1 && EMFMAT.malemf[st.mmat] >= 1 ? EMFMAT.malemf[st.mmat] : st.mmat;
  if (st.mmat >= 1) {
    st.lhlsnt = USPLC.lesnth && EMFTHR.ecutme[st.mmat] <= 2e15;
    st.thrmul = 1.0;
  } else {
    st.thrmul = 0.0;
  }
}

void eregion_update() {
  Emfstk& s = EMFSTK;
  const int n = etop();
  s.iremf[n] = EMFTRN.irnew;
  s.irlatt[n] = LTCLCM.newlat;
  st.ircur = EMFTRN.irnew;
  emedium_update();
  gtrhsc(st.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
}

bool ebelow_threshold() {
  const double m = mass();
  return st.etele - m <= (EMFRGN.elethr[st.ircur] - m) * PRVSDC.emctml[TRACKR.iprodc] * st.thrmul;
}

void esingle_at_entry() {
  st.nsnsct = st.mmat >= 1 ? USPLC.mesnsc[st.matzqo] : 0;
  MULBOU.lsnsct = USPLC.lesnsc && st.nsnsct >= 1;
}

void electr() {
  start_call();
  while (follow()) {
  }
}

}  // namespace zqora
