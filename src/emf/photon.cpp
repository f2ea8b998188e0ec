// Photon transport of the shower: the photon on top of the stack is followed
// to its next interaction, to the edge of the geometry or of the time
// window, or below the photon cut of its region; at the interaction point
// the kind (photonuclear, Rayleigh, pair, photoelectric, Compton) is chosen
// from the per-medium tables and performed by the samplers, whose products
// replace the photon on the stack.
#include <cmath>
#include <cstdlib>
#include <string>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf/emfprod.h"
#include "emf/shower.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/crytrn.h"
#include "records/emfbcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/phnccm.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/wwindw.h"
#include "records/zqgsco.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kVacuumStep = 1000001378000000.1;  // proposed step in vacuum (cm)
constexpr double kReached = 5e-14;                  // mean free paths left at the interaction point
constexpr double kClight = 2.99792458e10;           // cm/s
constexpr double kEmassU = 0.0005485798990164535;   // electron mass (u)
constexpr double kTwoMuMass = 0.211316778;          // twice the muon mass (GeV)
constexpr double kMuMassU = 0.11342891387679101;    // muon mass (u)
constexpr double kGevPerU = 0.93149432;
constexpr int kSplitDepth = 92;        // deepest stack that allows weight-window splitting
constexpr int kMostZeroSteps = 1000;   // consecutive zero steps of one photon at a boundary
constexpr int kMostStillPasses = 10000;  // passes of one photon without moving

// The photon being followed.
struct Photon {
  double ephot = 0.0, gle = 0.0, thrmul = 0.0;
  int ircur = 0, mmat = 0, matzqo = 0, mmatld = 0;
  double dpmfp = 0.0;
  double gmfpr0 = 0.0, gmfp = 0.0, gmfptt = 0.0;
  double sgphe0 = 0.0, sgphea = 0.0, rgmfpr = 1.0;
  bool lsgphe = false;
  double sgphn0 = 0.0, sgphnc = 0.0;
  bool lphncl = false;
  int iclusr = 0;
  double tcutof = 0.0;
  int zero_steps = 0, still = 0;
};
Photon p;

enum class Go { ended, step, new_medium, interact, next_photon };

int top() { return EMFSTK.npemf; }

// The photon table at pointer ptr of medium m at ln E; a table that was
// never reserved stops the run.
double table(int ptr, int m, double gle, const char* who, const char* name) {
  if (ptr <= 0) zqabrt(who, std::string("PHOTON TABLE NOT RESERVED: ") + name);
  return pho_table(ptr, m, gle);
}

void set_medium() {
  p.mmat = EMFRGN.medemf(p.ircur, TRACKR.iprodc);
  p.matzqo = EMFCMP.metozq[p.mmat];
  p.thrmul = p.mmat >= 1 ? 1.0 : 0.0;
}

bool below_cut() {
  return p.ephot <= PRVSDC.emctml[TRACKR.iprodc] * EMFRGN.phothr[p.ircur] * p.thrmul;
}

// The three ends of a photon: scored, popped.
enum class End { escaped, below_cut, time_cut };

void end_photon(End how) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = top();
  t.ntrack = t.mtrack = 0;
  t.lt1trk = LTCLCM.mlattc;
  t.wtrack = t.wscrng = s.wtemf[n];
  if (how != End::time_cut) t.wcinou = 0.0;
  const double pg = EMFSWT.emf2gv * s.pmemf[n];
  t.dptrck(1, 1) = pg * s.uemf[n];
  t.dptrck(2, 1) = pg * s.vemf[n];
  t.dptrck(3, 1) = pg * s.wemf[n];
  e.edep = p.ephot;
  if (how == End::escaped) {
    emfsco(3);
  } else if (how == End::time_cut) {
    emfsco(-1);
  } else {
    Mulbou& m = MULBOU;
    m.uold = s.uemf[n], m.vold = s.vemf[n], m.wold = s.wemf[n];
    if (ZQGSCO.lniels && p.ephot > 1e-30 && p.mmat >= 1) {
      const int al = EMFMAT.malemf[p.mmat];
      const int k = al >= 1 ? EMFCMP.metozq[al] : p.matzqo;
      t.tkniel = t.tkrnie = t.tkedpa = fmniel(kEmassU, -1, k, p.ephot * EMFSWT.emf2gv);
    }
    emfsco(p.mmat >= 1 && p.ephot <= EMFTHR.ephmin[p.mmat] ? 2 : 1);
    if (ZQGSCO.lumomb) emfsco(6);
  }
  e.edep = 0.0;
  --s.npemf;
}

// A photon that cannot get away from where it is ends as below its cut, so
// that the energy balance still closes.
void stuck(const char* what) {
  const Emfstk& s = EMFSTK;
  const int n = top();
  for (int u : {11, 15})
    write_free(u, {" *** Photon: ", what, ", deposited as below threshold: region, x, y, z", p.ircur, s.xemf[n],
                   s.yemf[n], s.zemf[n]});
  end_photon(End::below_cut);
}

void fill_trackr(int n) {
  const Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  t.etrack = t.ptrack = p.ephot * EMFSWT.emf2gv;
  t.cxtrck = s.uemf[n], t.cytrck = s.vemf[n], t.cztrck = s.wemf[n];
  t.ihspnt = s.nhpemf[n];
  t.ltrack = s.lloemf[n];
  t.llouse = s.louemf[n];
  t.cxtrpl = s.upol[n], t.cytrpl = s.vpol[n], t.cztrpl = s.wpol[n];
  t.wtrack = t.wscrng = s.wtemf[n];
  t.atrack = s.agemf[n];
  t.cmtrck = s.cmpemf[n];
  RDCYCM.dlrdcy = s.rdlyem[n];
  for (int k = 1; k <= MKEMSP; ++k) {
    t.spausr[k] = s.espark(k, n);
    t.ispusr[k] = s.iespak(k, n);
  }
  t.tkniel = t.tkrnie = t.tkedpa = 0.0;
}

// The user medium hook at the start (mreg = newreg) or at a region change;
// false when it removed the photon.
bool user_medium(int mreg, int newreg) {
  if (!RRCOUN.lmducl[p.matzqo]) return true;
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  const int n = top();
  double w = s.wtemf[n];
  double u = s.uemf[n], v = s.vemf[n], ww = s.wemf[n];
  const double eg = p.ephot * EMFSWT.emf2gv;
  usrmed(7, eg, eg, w, mreg, newreg, s.xemf[n], s.yemf[n], s.zemf[n], u, v, ww);
  if (w < 1e-30) {
    --s.npemf;
    return false;
  }
  s.wtemf[n] = t.wtrack = t.wscrng = w;
  if (mreg != newreg && (u != s.uemf[n] || v != s.vemf[n] || ww != s.wemf[n])) {
    emf_unpolarise(n);
    EMFTRN.intrck = 0;
  }
  s.uemf[n] = u, s.vemf[n] = v, s.wemf[n] = ww;
  return true;
}

// Weight window of the region; false when the roulette killed the photon.
bool weight_window() {
  const Wwindw& w = WWINDW;
  if (!w.lwwndw || w.iwlbgn <= 0 || !PRVSDC.lpvdem(3, TRACKR.iprodc) || p.ircur < 1) return true;
  // Region r's limits are read at base + r, as in the hadron transport.
  double wl = BLNKCM.gmstor(w.iwlbgn + p.ircur);
  if (wl < 0.0) return true;
  wl *= w.extwwn[7];
  const double em = BLNKCM.gmstor(w.iwmbgn + p.ircur);
  const double e = em > 0.0 ? TRACKR.etrack / em : TRACKR.etrack;
  if (e >= w.ethww1[7]) return true;
  double wu = w.extwwn[7] * BLNKCM.gmstor(w.iwhbgn + p.ircur);
  const double span = w.ethww1[7] - w.ethww2[7];
  const bool widen = e > w.ethww2[7] && span > 0.0 && w.wwexwd[7] > 0.0;
  Emfstk& s = EMFSTK;
  int n = top();
  if (s.wtemf[n] < wl) {
    if (widen) wl *= 1.0 + (e - w.ethww2[7]) * (1.0 / w.wwexwd[7] - 1.0) / span;
    if (s.wtemf[n] >= wl) return true;
    const double ws = 1.3 * wl;
    if (zqrndm() >= s.wtemf[n] / ws) {
      --s.npemf;
      return false;
    }
    s.wtemf[n] = ws;
    return true;
  }
  if (s.wtemf[n] <= wu) return true;
  if (widen) wu *= 1.0 + (e - w.ethww2[7]) * (w.wwexwd[7] - 1.0) / span;
  if (s.wtemf[n] <= wu) return true;
  if (s.npemf > kSplitDepth) {
    write_free(15, {"*** Photon: ", "splitting not performed due to missing room ", "in Emf stack ***"});
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    n = top();
    s.wtemf[n] *= 0.5;
    emnwnp(1, s.wtemf[n], p.ircur, s.irlatt[n], false);
    if (s.wtemf[top()] <= 50.0 * wu) break;
  }
  return true;
}

// The photon on top starts; false when it ended at once.
bool start_photon() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  const int n = top();
  RDCYCM.lrddcy = s.lrdemf[n];
  t.iprodc = s.lrdemf[n] ? 2 : 1;
  s.pmemf[n] = s.etemf[n];
  CRYTRN.lchnnl = false;
  CRYTRN.dechnl = 0.0;
  p.ephot = s.etemf[n];
  // A negative region marks a particle for the electron transport's
  // boundary approach; the photon has none.
  p.ircur = s.iremf[n] = std::abs(s.iremf[n]);
  e.irold = m.nrgbef = m.nrgaft = p.ircur;
  m.lbndrx = false;
  gtrhsc(p.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
  geohsm(s.nhpemf[n], -1, 1, s.irlatt[n]);
  LTCLCM.mlattc = LTCLCM.newlat = s.irlatt[n];
  // Every photon (a new one, or one that has just scattered) starts a new
  // straight line for the geometry search.
  e.intrck = 0;
  set_medium();
  EVTFLG.lcmptn = EVTFLG.lpairp = EVTFLG.lphoel = EVTFLG.lcohsc = false;
  fill_trackr(n);
  p.tcutof = CMTIME.tcutof = CMTIME.tctffp[7] + CMTIME.tstart + CMTIME.tdelap[7];
  p.zero_steps = p.still = 0;
  if (t.atrack >= p.tcutof) {
    end_photon(End::time_cut);
    return false;
  }
  if (below_cut()) {
    end_photon(End::below_cut);
    return false;
  }
  if (!user_medium(p.ircur, p.ircur)) return false;
  if (!weight_window()) return false;
  t.wtrack = t.wscrng = s.wtemf[top()];
  p.gle = std::log(p.ephot);
  p.dpmfp = -std::log(1.0 - zqrndm());
  return true;
}

// The exact photoelectric cross section of medium m at energy e, summed
// over its elements.
double exact_photoelectric(int m, double e) {
  const Emfcmp& c = EMFCMP;
  double sum = 0.0;
  for (int i = c.ic0emf[m] + 1; i <= c.ic0emf[m] + c.iclemf[m]; ++i)
    sum += sigpho(e, static_cast<int>(std::lround(c.zetemf[i]))) * c.aocmbe[i];
  return sum;
}

// Cross sections of the medium (not called in vacuum).
void cross_sections() {
  const int m = p.mmat;
  const double sig = sgttep(0, p.ephot, p.gle, m, 0, EMFAUX.srhemi, EMFAUX.srhemo);
  // A total of 0 is a medium the photon does not see: the vacuum step.
  p.gmfpr0 = sig > 0.0 ? 1.0 / sig : 0.0;
  p.sgphe0 = table(PHOINP.igphet[m], m, p.gle, "PHOTON", "PHOTOELECTRIC");
  if (sig > 0.0 && static_cast<int>(p.gle * PHOINP.ge1[m] + PHOINP.ge0[m]) < EMFMAT.iekedg[m]) {
    p.sgphea = exact_photoelectric(m, p.ephot);
    p.lsgphe = true;
    p.rgmfpr = (p.sgphea - p.sgphe0) * p.gmfpr0 + 1.0;
    p.gmfpr0 /= p.rgmfpr;
  } else {
    p.sgphea = p.sgphe0;
    p.rgmfpr = 1.0;
    p.lsgphe = false;
  }
  p.lphncl = false;
  if (PHNCCM.ifphnc[p.matzqo] >= 1 && !RDCYCM.lrddcy) {
    EMFAUX.elke = p.gle - EMFSWT.algv2e;
    p.sgphn0 = sgtinl(7, p.ephot * EMFSWT.emf2gv, EMFAUX.elke, p.matzqo, false);
    p.lphncl = p.sgphn0 > 1e-30;
  }
}

// The proposed step.
double proposed_step() {
  if (p.mmat == 0 || p.gmfpr0 <= 0.0) {
    if (p.mmat == 0) EMFAUX.srhemo = 1.0;
    p.gmfp = p.gmfptt = 0.0;
    return kVacuumStep;
  }
  p.gmfp = p.gmfpr0 / EMFAUX.srhemo;
  if (p.lphncl) {
    p.sgphnc = EMFAUX.srhemo * p.sgphn0 * EMFMAT.rhoemf[p.mmat] / PHNCCM.rhphnc[p.matzqo];
    p.gmfp = 1.0 / (p.sgphnc + 1.0 / p.gmfp);
  }
  p.gmfptt = p.gmfp;
  double tstep = p.gmfp * p.dpmfp;
  if (RRCOUN.limpru && EMFSWT.limpre && PRVSDC.lpvdem(3, TRACKR.iprodc)) {
    double t = p.gmfp;
    usimst(p.ircur, t);
    tstep = std::min(tstep, t);
  }
  return tstep;
}

bool interaction_point() { return p.mmat != 0 && p.gmfptt > 0.0 && p.dpmfp < kReached; }

// The importance biasing of a photon that entered another region (irold of
// EMFTRN the region left); false when it removed the photon.
bool importance_kept() {
  if (!EMFSWT.limpre || !PRVSDC.lpvdem(3, TRACKR.iprodc)) return true;
  doeimb();
  if (EMFSTK.wtemf[top()] >= 1e-30) return true;
  --EMFSTK.npemf;
  return false;
}

// The importance of the region entered by a zero step from the region from.
bool zero_step_importance(int from) {
  EMFTRN.irold = from;
  const bool kept = importance_kept();
  EMFTRN.irold = p.ircur;
  return kept;
}

// A step of zero length, the region changes in place. Into another
// region it is a crossing like any other: scored, the user medium hook called
// and the region importance applied.
Go zero_step(double t) {
  if (t <= -1e-8) write_free(15, {" *** Photon really negative ustep", t});
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  const int n = top();
  if (++p.zero_steps > kMostZeroSteps) {
    stuck("too many zero steps at a boundary");
    return Go::ended;
  }
  EMFAUX.ustep = 0.0;
  const int from = p.ircur;
  p.ircur = EMFTRN.irnew;
  const bool crossed = from != p.ircur;
  e.irold = m.nrgbef = m.nrgaft = s.iremf[n] = p.ircur;
  e.intrck = 0;
  m.lbndrx = false;
  s.irlatt[n] = LTCLCM.mlattc = LTCLCM.mlatm1 = LTCLCM.newlat;
  p.mmatld = p.mmat;
  set_medium();
  // A photon made on the boundary in the region it leaves, as by a positron
  // stopped just after a zero step of its own.
  if (crossed) emfsco_zero_step_crossing(from);
  if (crossed && !user_medium(from, p.ircur)) return Go::ended;
  gtrhsc(p.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
  if (below_cut()) {
    end_photon(End::below_cut);
    return Go::ended;
  }
  if (crossed && !zero_step_importance(from)) return Go::ended;
  return p.mmat == p.mmatld ? Go::step : Go::new_medium;
}

// A step that the photon does not live through ends where its time cut-off
// is reached, in the region it started in, short of the boundary or the
// interaction point it was heading for; true when it was cut so.
bool cut_at_time(double& t) {
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  const int n = top();
  const double age1 = s.agemf[n] + t / kClight;
  if (!(age1 > p.tcutof)) return false;
  t *= time_cut_share(s.agemf[n], age1, p.tcutof);
  e.irnew = s.iremf[n];
  e.idisc = 0;
  LTCLCM.newlat = LTCLCM.mlatm1 = cell_at_length(t);
  TRACKR.lt2trk = LTCLCM.mlatm1;
  return true;
}

// The photon moves by t; true when its time cut-off ends the
// step.
bool move(double t) {
  Emfstk& s = EMFSTK;
  Trackr& k = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = top();
  const bool timed_out = cut_at_time(t);
  s.xemf[n] += t * s.uemf[n];
  s.yemf[n] += t * s.vemf[n];
  s.zemf[n] += t * s.wemf[n];
  s.dnear[n] -= t;
  s.irlatt[n] = LTCLCM.newlat;
  if (timed_out) s.agemf[n] = p.tcutof;
  else s.agemf[n] += t / kClight;
  k.ntrack = 1;
  k.ttrack[1] = k.ctrack = t;
  k.xtrack[1] = s.xemf[n], k.ytrack[1] = s.yemf[n], k.ztrack[1] = s.zemf[n];
  k.cmtrck += t;
  k.atrack = s.agemf[n];
  e.edep = 0.0;
  MULBOU.nrgaft = e.irnew;
  MULBOU.lbndrx = e.irnew != s.iremf[n];
  EMFAUX.tustep = t;  // the length travelled, which the track-length scoring takes
  emfsco(0);
  if (p.mmat != 0) {
    if (p.gmfptt > 0.0 && p.gmfp <= 1e-30) {
      write_free(11, {" In PHOTON: GMFP= ", p.gmfp, " GMFPR0= ", p.gmfpr0, " GLE= ", p.gle});
      write_free(11, {" Have you got the right PEMF data set?"});
      zqstop_error();
    }
    if (p.gmfptt > 0.0) p.dpmfp -= t / p.gmfptt;
  }
  p.mmatld = p.mmat;
  e.irold = s.iremf[n];
  if (ZQGSCO.lfluxe) emfsco(5);
  return timed_out;
}

// The photon entered another region.
Go region_change() {
  Emfstk& s = EMFSTK;
  const int n = top();
  const int old = EMFTRN.irold;
  s.iremf[n] = p.ircur = EMFTRN.irnew;
  set_medium();
  if (TRACKR.atrack >= p.tcutof) {
    end_photon(End::time_cut);
    return Go::ended;
  }
  if (!user_medium(old, p.ircur)) return Go::ended;
  MULBOU.nrgbef = p.ircur;
  MULBOU.lbndrx = false;
  gtrhsc(p.ircur, EMFAUX.srhemi, EMFAUX.srhemo);
  if (below_cut()) {
    end_photon(End::below_cut);
    return Go::ended;
  }
  if (!importance_kept()) return Go::ended;
  if (p.mmat != p.mmatld) return Go::new_medium;
  return interaction_point() ? Go::interact : Go::step;
}

// One geometry step of the photon.
Go step(double tstep) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = top();
  EMFAUX.ustep = EMFAUX.tustep = tstep;
  MULBOU.tslttc[0] = 0.0;
  MULBOU.nulttc = 0;
  e.idisc = 0;
  t.wtrack = t.wscrng = s.wtemf[n];
  e.irnew = s.iremf[n];
  t.xtrack[0] = s.xemf[n], t.ytrack[0] = s.yemf[n], t.ztrack[0] = s.zemf[n];
  Ltclcm& l = LTCLCM;
  l.mlattc = l.newlat = l.mlatld = s.irlatt[n];
  MULBOU.multtc[0] = t.lt1trk = s.irlatt[n];
  t.ntrack = t.mtrack = 0;
  emfgeo();
  if (e.idisc > 0) {
    end_photon(End::escaped);
    return Go::ended;
  }
  t.lt2trk = l.mlatm1;
  const double u = EMFAUX.ustep;
  if (u <= 0.0) return zero_step(u);
  p.zero_steps = 0;
  p.still = 0;
  if (move(u)) {
    end_photon(End::time_cut);
    return Go::ended;
  }
  if (e.idisc < 0) {
    end_photon(End::escaped);
    return Go::ended;
  }
  if (e.irnew != e.irold) return region_change();
  return interaction_point() ? Go::interact : Go::step;
}

void fresh_distance() { p.dpmfp = -std::log(1.0 - zqrndm()); }

// Copies every field of entry from into entry to.
void copy_entry(int from, int to) {
  Emfstk& s = EMFSTK;
  s.etemf[to] = s.etemf[from], s.pmemf[to] = s.pmemf[from];
  s.xemf[to] = s.xemf[from], s.yemf[to] = s.yemf[from], s.zemf[to] = s.zemf[from];
  s.uemf[to] = s.uemf[from], s.vemf[to] = s.vemf[from], s.wemf[to] = s.wemf[from];
  s.dnear[to] = s.dnear[from];
  s.upol[to] = s.upol[from], s.vpol[to] = s.vpol[from], s.wpol[to] = s.wpol[from];
  s.usnrml[to] = s.usnrml[from], s.vsnrml[to] = s.vsnrml[from], s.wsnrml[to] = s.wsnrml[from];
  s.wtemf[to] = s.wtemf[from], s.agemf[to] = s.agemf[from], s.cmpemf[to] = s.cmpemf[from];
  s.rdlyem[to] = s.rdlyem[from], s.dchemf[to] = s.dchemf[from];
  for (int k = 1; k <= MKEMSP; ++k) {
    s.espark(k, to) = s.espark(k, from);
    s.iespak(k, to) = s.iespak(k, from);
  }
  s.ichemf[to] = s.ichemf[from], s.iremf[to] = s.iremf[from], s.irlatt[to] = s.irlatt[from];
  s.nhpemf[to] = s.nhpemf[from], s.lloemf[to] = s.lloemf[from], s.louemf[to] = s.louemf[from];
  s.lrdemf[to] = s.lrdemf[from], s.lchemf[to] = s.lchemf[from];
}

double share(int k) { return EMFSTK.etemf[k] + EMFSTK.ichemf[k] * EMFSWT.ameemf; }

bool lpb_applies(int bit, double u) {
  const int r = p.ircur;
  const int bits = EMFBCM.lpbemf[r];
  return bits > 0 && PRVSDC.lpvdem(2, TRACKR.iprodc) && bits % (2 * bit) >= bit && u <= EMFBCM.pthlpb[r];
}

// Leading-particle biasing of a pair: one of the two leptons survives.
void lpb_pair() {
  Emfstk& s = EMFSTK;
  const int n = top();
  const double u = share(n);
  if (zqrndm() < u / p.ephot) copy_entry(n, n - 1);
  --s.npemf;
  const int k = top();
  s.wtemf[k] *= p.ephot / share(k);
}

// Leading-particle biasing of Compton and photoelectric products: one
// product survives with the probability of its energy share u_k / u.
void lpb_select(double u, const char* tag) {
  Emfstk& s = EMFSTK;
  const double ru = zqrndm() * u;
  double sum = 0.0;
  int chosen = s.npemf;
  bool found = false;
  for (int k = s.npstrt; k <= s.npemf; ++k) {
    sum += share(k);
    if (sum >= ru) {
      chosen = k;
      found = true;
      break;
    }
  }
  if (!found)
    for (int unit : {11, 15}) write_free(unit, {tag, sum, ru, s.npemf - s.npstrt + 1});
  if (chosen != s.npstrt) copy_entry(chosen, s.npstrt);
  s.npemf = s.npstrt;
  s.wtemf[s.npstrt] *= u / share(s.npstrt);
}

// Production cuts of the region: electrons (total energy), photons.
double electron_cut() {
  const double m = EMFSWT.ameemf;
  return m + (EMFRGN.elethr[p.ircur] - m) * PRVSDC.emctml[TRACKR.iprodc];
}
double photon_cut() { return PRVSDC.emctml[TRACKR.iprodc] * EMFRGN.phothr[p.ircur]; }

// The photon of entry n handed to the hadron side for its photonuclear
// event; true when it also goes on in the shower.
bool photonuclear_event(int n) {
  Emfstk& s = EMFSTK;
  bool lpsurv = false;
  pphnev(p.ephot * EMFSWT.emf2gv, s.uemf[n], s.vemf[n], s.wemf[n], s.upol[n], s.vpol[n], s.wpol[n], s.xemf[n],
         s.yemf[n], s.zemf[n], s.iremf[n], s.irlatt[n], s.wtemf[n], s.dnear[n], s.agemf[n], s.lloemf[n],
         s.louemf[n], &s.espark(1, n), &s.iespak(1, n), s.nhpemf[n], p.sgphnc, lpsurv);
  return lpsurv;
}

// Photonuclear share of the interaction: Go::step when fictitious or not performed,
// Go::interact when performed; r is the uniform number of the choice.
Go photonuclear(double r) {
  const Emfstk& s = EMFSTK;
  const int n = top();
  if (EMFTHR.upphnc[p.matzqo] > s.etemf[n]) {
    fresh_distance();
    return Go::step;
  }
  r /= p.gmfptt * p.sgphnc;
  double sig = 0.0, b = 0.0;
  bool l = false;
  pphemf(p.ephot * EMFSWT.emf2gv, p.matzqo, sig, false, b, l);
  if (b > 5e-16 && l) sig /= b;
  const double f = sig / p.sgphn0;
  if (f <= r) {
    r = (r - f) / (1.0 - f);
    p.dpmfp = -std::log(1.0 - r);
    return Go::step;
  }
  if (!photonuclear_event(n)) --EMFSTK.npemf;
  p.iclusr = 227;
  return Go::interact;
}

enum class Kind { rayleigh, pair, photoelectric, compton };

struct Branches {
  double rayl = 0.0, nuc = 0.0, ele = 0.0, mu = 0.0, pair = 0.0, cmpt = 0.0;
};

Branches branches() {
  const int m = p.mmat;
  const Phoinp& t = PHOINP;
  Branches b;
  b.rayl = table(t.igrayt[m], m, p.gle, "PHOTON", "RAYLEIGH");
  b.nuc = table(t.igprnt[m], m, p.gle, "PHOTON", "PAIR (NUCLEAR FIELD)");
  b.ele = table(t.igpret[m], m, p.gle, "PHOTON", "PAIR (ELECTRON FIELD)");
  b.mu = table(t.igprmt[m], m, p.gle, "PHOTON", "MUON PAIR");
  b.pair = b.nuc + b.ele + b.mu;
  b.cmpt = table(t.igcmpt[m], m, p.gle, "PHOTON", "COMPTON");
  return b;
}

// Performs the electromagnetic interaction; false when it was rejected
// (the distance is then resampled).
bool electromagnetic(double r) {
  Emfstk& s = EMFSTK;
  const int n = top();
  const double en = s.etemf[n];
  const int mat = p.matzqo, m = p.mmat;
  const Branches b = branches();
  const double g = p.gmfpr0;
  bool lrejec = false;
  EMFTRN.edep = 0.0;
  if (r < b.rayl * g) {
    if (EMFTHR.uprlgh[mat] > en || EMFRGN.iraylr[p.ircur] <= 0) return false;
    EVTFLG.lcohsc = true;
    raylgh(m);
      stupre();
    p.iclusr = 225;
    return true;
  }
  r -= b.rayl * g;
  if (r < b.pair * g) {
    r /= b.pair * g;
    int iprflg = -1;
    double eth = kTwoMuMass * EMFSWT.gv2emf * (1.0 + kMuMassU / EMFMAT.amsemf[m]);
    if (r < b.nuc / b.pair) {
      iprflg = 1;
      eth = 2.0 * EMFSWT.ameemf * (1.0 + kEmassU / EMFMAT.amsemf[m]);
    } else if (r < (b.nuc + b.ele) / b.pair) {
      iprflg = 2;
      eth = 4.0 * EMFSWT.ameemf;
    }
    if (EMFTHR.uppair[mat] > en || eth >= en) return false;
    EVTFLG.lpairp = true;
    if (iprflg < 1) pairmu(m, iprflg, lrejec);
    else pair(m, iprflg, lrejec);
    if (lrejec) return false;
    stupre();
    if (iprflg > 0 && s.npemf >= s.npstrt + 1 && lpb_applies(4, p.ephot)) lpb_pair();
    p.iclusr = 217;
    return true;
  }
  r -= b.pair * g;
  if (r < p.sgphea * g) {
    if (EMFTHR.upphel[mat] > en) return false;
    EVTFLG.lphoel = true;
    int iblobe = 0;
    if (EMFMAT.lxfluo[m]) photfl(p.lsgphe, p.sgphea, electron_cut(), photon_cut(), m, iblobe);
    else photo(m, electron_cut(), iblobe);
    if (s.npemf >= 1) stupre();
    const double u = p.ephot - EMFTRN.edep;
    if (s.npemf > s.npstrt && lpb_applies(64, u)) lpb_select(u, " *** Photon-photo-LPB: Useacc, Rnnops, N ***:");
    p.iclusr = 221;
    return true;
  }
  if (std::fabs((b.cmpt + b.pair + b.rayl + p.sgphea) * g - 1.0) > 1e-10) zqabrt("PHOTON", "GMFPR0");
  if (EMFTHR.upcmpt[mat] > en) return false;
  EVTFLG.lcmptn = true;
  const int model = std::abs(EMFRGN.iraylr[p.ircur]);
  if (model == 1) comptn(true, lrejec, m);
  else if (model == 2) compdp(EMFMAT.lxfluo[m], photon_cut(), electron_cut(), lrejec, m);
  else comptn(false, lrejec, m);
  if (lrejec) return false;
  stupre();
  const double u = p.ephot - EMFTRN.edep;
  if (s.npemf >= s.npstrt && lpb_applies(16, u)) lpb_select(u, " *** Photon-compton-LPB: Useacc, Rnnops, N ***");
  p.iclusr = 219;
  return true;
}

// Scoring after an event; whether the next top entry is a photon
// to follow (Go::next_photon) or the call ends.
Go after_event(int ireg, double x, double y, double z) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const Resnuc& rn = RESNUC;
  if (ZQGSCO.lniels && (rn.ibres > 0 || e.edep > 1e-30)) {
    const int al = EMFMAT.malemf[p.mmat];
    const int k = al >= 1 ? EMFCMP.metozq[al] : p.matzqo;
    double niel = rn.ibres > 0 ? fmniel(rn.amnres / kGevPerU, rn.icres, k, rn.ekres) : 0.0;
    if (e.edep > 1e-30) niel += fmniel(kEmassU, -1, k, e.edep * EMFSWT.emf2gv);
    t.tkniel = t.tkrnie = t.tkedpa = niel;
  }
  t.ntrack = t.mtrack = 0;
  // Deposits of an interaction that left nothing are scored at the
  // interaction point, in the photon's region, which the photon's former
  // entry npstrt still holds.
  const int ps = s.npstrt;
  if (s.npemf < ps) {
    s.xemf[ps] = x, s.yemf[ps] = y, s.zemf[ps] = z;
    s.iremf[ps] = ireg;
  }
  emfsco_after_event(4);
  e.edep = 0.0;
  t.wcinou = rn.ichbln * t.wscrng;
  if (s.npemf >= ps) emfsco(7);
  t.dptrck(1, 1) = rn.pxres * EMFSWT.emf2gv;
  t.dptrck(2, 1) = rn.pyres * EMFSWT.emf2gv;
  t.dptrck(3, 1) = rn.pzres * EMFSWT.emf2gv;
  if (ZQGSCO.lumomb) emfsco_after_event(6);
  if (ZQGSCO.lntchr) emfsco_after_event(8);
  if (s.npemf < ps) return Go::ended;
  int ihsint = t.ihspnt;
  premhs(ihsint, LTCLCM.mlattc);
  if (MGDDCM.ludraw) emfusr(p.iclusr);
  return s.ichemf[top()] == 0 ? Go::next_photon : Go::ended;
}

// The interaction; Go::step after a fictitious or rejected one.
Go interact() {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  const int n = top();
  t.cxtrck = s.uemf[n], t.cytrck = s.vemf[n], t.cztrck = s.wemf[n];
  t.cxtrpl = s.upol[n], t.cytrpl = s.vpol[n], t.cztrpl = s.wpol[n];
  t.xtrack[0] = s.xemf[n], t.ytrack[0] = s.yemf[n], t.ztrack[0] = s.zemf[n];
  s.npstrt = s.npemf;
  const int ireg = s.iremf[n];
  const double x = s.xemf[n], y = s.yemf[n], z = s.zemf[n];
  if (p.lphncl) {
    const double r = zqrndm();
    if (r < p.gmfptt * p.sgphnc) {
      const Go g = photonuclear(r);
      if (g == Go::step) return g;
      return s.npemf < s.npstrt ? Go::ended : (s.ichemf[top()] == 0 ? Go::next_photon : Go::ended);
    }
  }
  RESNUC.ibres = 0;
  EMFTRN.edep = 0.0;
  if (!electromagnetic(zqrndm())) {
    fresh_distance();
    return Go::step;
  }
  return after_event(ireg, x, y, z);
}

// Follows the photon on top from its start until it ends or interacts.
Go follow() {
  if (!start_photon()) return Go::ended;
  Go g = Go::new_medium;
  while (true) {
    if (g == Go::new_medium) {
      if (p.mmat != 0) cross_sections();
      g = interaction_point() ? Go::interact : Go::step;
    }
    if (g == Go::interact) {
      g = interact();
      if (g != Go::step) return g;
    }
    if (++p.still > kMostStillPasses) {
      stuck("too many passes without moving");
      return Go::ended;
    }
    g = step(proposed_step());
    if (g == Go::ended) return g;
  }
}

}  // namespace

void photon() {
  rsevfl();
  EMFTRN.lemagn = EMFTRN.lrflbx = false;
  MULBOU.llda = MULBOU.lnorml = MULBOU.lsense = false;
  TRACKR.jtrack = 7;
  TRACKR.zfftrk = TRACKR.zfrttk = 0.0;
  while (follow() == Go::next_photon) {
  }
}

double sgttep(int ij, double eke, double elke, int mmat, int, double srhemi, double srhemo) {
  double sig;
  if (ij == 0) {
    const int i = static_cast<int>(PHOINP.ge1[mmat] * elke + PHOINP.ge0[mmat]);
    if (i > EMFMAT.mxtbge[mmat] || i <= 0) {
      for (int u : {11, 15}) write_free(u, {" *** Photon: have you got the right mat. data set?"});
      zqabrt("SGTTEP", "IETAB > MXTBGE");
    }
    sig = table(PHOINP.igsigt[mmat], mmat, elke, "SGTTEP", "PHOTON TOTAL");
  } else {
    const Eleinp& t = ELEINP;
    const int i = static_cast<int>(t.eke1[mmat] * elke + t.eke0[mmat]);
    if (i > EMFMAT.mxtbek[mmat] || i < 1) {
      for (int u : {11, 15}) write_free(u, {" *** e+/e-: have you got the right mat. data set?"});
      zqabrt("SGTTEP", "IETAB > MXTBEK");
    }
    const int ptr = ij < 0 ? t.iesigt[mmat] : t.ipsigt[mmat];
    if (ptr <= 0 || t.ieinst[mmat] <= 0) zqabrt("SGTTEP", "E+/E- TABLE NOT RESERVED");
    sig = ele_table(ptr, mmat, elke);
    if (std::fabs(srhemi - srhemo) > 2e-15) sig += ele_table(t.ieinst[mmat], mmat, elke) * (srhemi / srhemo - 1.0);
  }
  (void)eke;
  return sig < 0.0 ? 0.0 : sig;
}

}  // namespace zqora
