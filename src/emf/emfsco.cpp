// Scoring of the shower transports: emfsco turns the current step, deposit,
// boundary crossing or end of a shower particle into calls of the scoring
// hooks, the energy balance of the run and the user dumps (every deposit
// reaches geoden as the pseudo-particle 211); emfusr lists the products of
// an interaction for the user interaction dump.
#include <algorithm>
#include <cmath>

#include "emf/shower.h"
#include "optical/optical.h"
#include "records/emfcmp.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/genstk.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "run/mgdraw.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/hooks.h"

namespace zqora {

namespace {

constexpr int kEmEnergy = 211;  // pseudo-particle of an electromagnetic deposit
constexpr double kNudge = 5e-14;  // relative shift of a point off the boundary
constexpr double kInside = 1e-9;  // cm off the boundary where the light of a deposit on it starts

// Values handed to the hooks by the current call.
struct Event {
  int ij = 7, llo = 0, kreg = 0, entry = 1;
  double econtr = 0.0, ecotrk = 0.0, enwg = 0.0;
  double xa = 0.0, ya = 0.0, za = 0.0;
};

// The entry giving position and region: the top one, entry 1 when the
// stack is empty, and, in the scoring that follows an interaction which left
// nothing (deposit, momentum and charge codes), the interacting particle's
// former entry npstrt. Anywhere else npstrt is left from an earlier
// interaction and its entry may hold a particle long gone: a particle below
// its cut or at the end of a step is scored where it is, on top.
int scoring_entry(int icode, bool after_event) {
  const Emfstk& s = EMFSTK;
  if (after_event && (icode == 4 || icode == 6 || icode == 8) && s.npemf < s.npstrt && s.npstrt >= 1)
    return s.npstrt;
  return s.npemf >= 1 ? s.npemf : 1;
}

// Moves the point by a relative kNudge of each coordinate along (sign 1) or
// against (-1) the direction before the step.
void nudge(Event& ev, double sign) {
  const Mulbou& m = MULBOU;
  ev.xa += sign * kNudge * std::fabs(ev.xa) * m.uold;
  ev.ya += sign * kNudge * std::fabs(ev.ya) * m.vold;
  ev.za += sign * kNudge * std::fabs(ev.za) * m.wold;
}

void continuous_loss(const Event& ev) {
  if (EMFTRN.edep <= 0.0 && TRACKR.tkniel <= 0.0) return;
  const Emfstk& s = EMFSTK;
  const Trackr& t = TRACKR;
  const int n = ev.entry;
  const double x = 0.5 * (s.xemf[n] + t.xtrack[0]), y = 0.5 * (s.yemf[n] + t.ytrack[0]),
               z = 0.5 * (s.zemf[n] + t.ztrack[0]);
  SUMCOU.edpsco(2, t.iprodc) += ev.enwg;
  geoden(kEmEnergy, x, y, z, ev.kreg, ev.enwg, -2, ev.llo, ev.econtr, 0);
}

// A point deposit in a material that makes optical photons gives its
// scintillation light as a step does: the deposit goes to the optical
// production as the step record's deposit at the scoring point, and the
// light made of it leaves the deposit (the photons score it where they
// end). A point has no track, so it is neither curved nor split between
// lattice cells, and its light starts at the age of the deposit. A point
// on the boundary just crossed (side 1) or reflected from (side -1) starts
// its photons kInside along or against the direction before the step, off
// the surface, with no safety. Lowers edep, and the weighted deposit with
// it, by the light.
void point_light(Event& ev, double side) {
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int m = ZQXMAT.medzqx(ev.kreg, t.iprodc == 2 ? 2 : 1);
  if (m < 1 || m > MXOPMT || !OPPHCM.lopphp[m] || e.edep <= 0.0) return;
  const Emfswt& sw = EMFSWT;
  const Mulbou& b = MULBOU;
  const double far = std::max({std::fabs(ev.xa), std::fabs(ev.ya), std::fabs(ev.za)});
  const double in = side * std::max(kInside, kNudge * far);
  double dedxck = 0.0, dedxsc = sw.emf2gv * e.edep, avddsc = 0.0;
  const int lt1 = t.lt1trk, lt2 = t.lt2trk;
  const double age = t.atrack;
  t.lt1trk = t.lt2trk = LTCLCM.mlattc;
  t.atrack = EMFSTK.agemf[ev.entry];
  propph(ev.kreg, ev.kreg, 0.0, false, dedxck, dedxsc, avddsc, 2, ev.xa + in * b.uold, ev.ya + in * b.vold,
         ev.za + in * b.wold);
  t.lt1trk = lt1, t.lt2trk = lt2;
  t.atrack = age;
  e.edep = std::max(0.0, e.edep - (dedxck + dedxsc) * sw.gv2emf);
  ev.enwg = sw.emf2gv * e.edep * t.wscrng;
}

void below_cut(Event& ev, int icode) {
  const double edep = EMFTRN.edep;
  if (edep <= 0.0) {
    if (edep < -5e-16) write_free(15, {" Negative EDEP!!! EDEP =", edep, " ICHEMF=", EMFSTK.ichemf[ev.entry]});
    return;
  }
  double side = 0.0;
  if (!EMFTRN.lemagn) {
    if (EMFTRN.irold != ev.kreg) side = 1.0;
    else if (EMFTRN.lrflbx) side = -1.0;
  }
  if (side != 0.0) nudge(ev, side);
  point_light(ev, side);
  SUMCOU.edpsco(2, TRACKR.iprodc) += ev.enwg;
  geoden(kEmEnergy, ev.xa, ev.ya, ev.za, ev.kreg, ev.enwg, -3, ev.llo, ev.econtr, 0);
  if (MGDDCM.ledraw) endraw(20 + icode, ev.kreg, ev.enwg, ev.xa, ev.ya, ev.za);
}

void escape(const Event& ev) {
  const int newreg = EMFTRN.irnew;
  SUMCOU.edpsco(5, TRACKR.iprodc) += ev.enwg;
  geoden(kEmEnergy, ev.xa, ev.ya, ev.za, newreg, ev.enwg, -5, ev.llo, ev.econtr, 1);
  if (ZQGSCO.lntchr && std::fabs(TRACKR.wcinou) >= 1e-30)
    geochr(ev.ij, ev.xa, ev.ya, ev.za, newreg, TRACKR.wcinou, -5, ev.llo, ev.econtr, 1);
  if (MGDDCM.ledraw) endraw(23, newreg, ev.enwg, ev.xa, ev.ya, ev.za);
}

void interaction_deposit(Event& ev) {
  point_light(ev, 0.0);
  Trackr& t = TRACKR;
  t.j0trck = t.jtrack;
  t.jtrack = kEmEnergy;
  SUMCOU.edpsco(2, t.iprodc) += ev.enwg;
  geoden(kEmEnergy, ev.xa, ev.ya, ev.za, ev.kreg, ev.enwg, -2, ev.llo, ev.econtr, 0);
  if (MGDDCM.ledraw) endraw(20, ev.kreg, ev.enwg, ev.xa, ev.ya, ev.za);
  t.jtrack = t.j0trck;
  t.j0trck = 0;
}

// The stops of the obsolete photohadron and electrohadron options.
void obsolete_option_stop(bool photon) {
  const char* what = photon ? "*** Old style photohadron " : "*** Old style electrohadron ";
  for (int u : {15, 11}) {
    write_free(u, {});
    write_free(u, {what, "production obsolete and no longer supported !! ***  "});
    write_free(u, {"*** Execution terminated ***  "});
  }
  zqstop_error(photon ? "EMFSCO: STOP LEMFPH" : "EMFSCO: STOP LEMFEH");
}

void segment_and_crossing(const Event& ev) {
  const Emfstk& s = EMFSTK;
  const int n = ev.entry, mreg = EMFTRN.irold, newreg = EMFTRN.irnew;
  if (ZQGSCO.ltrflx)
    geotrk(ev.ij, ev.xa, ev.ya, ev.za, mreg, TRACKR.wscrng * EMFAUX.tustep, -1, ev.llo, ev.ecotrk);
  if (MGDDCM.lddraw) mgdraw(2, mreg);
  if (EMFSWT.lemfph && ev.ij == 7) obsolete_option_stop(true);
  if (EMFSWT.lemfeh && ev.ij != 7) obsolete_option_stop(false);
  if (mreg == newreg) return;
  if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(29, mreg, newreg, ev.xa, ev.ya, ev.za);
  if (ZQGSCO.lbnflx && ZQGSCO.lbxflx)
    geobdx(ev.ij, ev.xa, ev.ya, ev.za, s.uemf[n], s.vemf[n], s.wemf[n], mreg, newreg, TRACKR.wscrng, -4, ev.llo,
           ev.econtr);
}

void momentum(const Event& ev) {
  const Emfstk& s = EMFSTK;
  const Trackr& t = TRACKR;
  const int n = ev.entry;
  double x = ev.xa, y = ev.ya, z = ev.za;
  int seg = 1;
  if (t.ntrack >= 1) {
    x = 0.5 * (t.xtrack[0] + s.xemf[n]);
    y = 0.5 * (t.ytrack[0] + s.yemf[n]);
    z = 0.5 * (t.ztrack[0] + s.zemf[n]);
    seg = t.ntrack;
  }
  for (int k = 1; k <= 3; ++k)
    geomom(230 + k, x, y, z, ev.kreg, t.wscrng * t.dptrck(k, seg), -2, ev.llo, ev.econtr, 0);
}

// Reflection probability of a charged particle stopped at the boundary
// from irold into kreg (codes 9 and 10); 0 when either side is vacuum.
double reflection_probability(const Event& ev) {
  const Emfrgn& g = EMFRGN;
  const int ip = TRACKR.iprodc, irold = EMFTRN.irold;
  const int o = g.medemf(irold, ip), m = g.medemf(ev.kreg, ip);
  if (o == 0 || m == 0) return 0.0;
  const int n = ev.entry;
  const Mulbou& b = MULBOU;
  const double c = b.unorml * EMFSTK.uemf[n] + b.vnorml * EMFSTK.vemf[n] + b.wnorml * EMFSTK.wemf[n];
  return peprfl(ev.econtr, c, std::sqrt(EMFCMP.zsqemf[o]), std::sqrt(EMFCMP.zsqemf[m]));
}

void stopped_charge(Event& ev) {
  const double q = TRACKR.wcinou;
  if (std::fabs(q) < 1e-30) return;
  const double p = EMFTRN.lemagn ? 0.0 : reflection_probability(ev);
  if (!ZQGSCO.lntchr) return;
  if (!EMFTRN.lemagn) {
    if (p > EMFTRN.rndrfl) {
      nudge(ev, -1.0);
      ev.kreg = EMFTRN.irold;
    } else {
      nudge(ev, 1.0);
    }
  }
  geochr(ev.ij, ev.xa, ev.ya, ev.za, ev.kreg, q, -3, ev.llo, ev.econtr, 0);
}

void time_kill(const Event& ev) {
  const Trackr& t = TRACKR;
  SUMCOU.edpsco(9, t.iprodc) += ev.enwg;
  SUMCOU.wekill(ev.ij, t.iprodc) += t.wscrng;
  if (MGDDCM.ledraw) endraw(24, ev.kreg, ev.enwg, ev.xa, ev.ya, ev.za);
}

// The continuous loss of a step (code 0, once per step): only what its
// deposit reads, and nothing for a neutral particle on top.
void step_loss() {
  const Emfstk& s = EMFSTK;
  const int top = s.npemf >= 1 ? s.npemf : 1;
  if (s.ichemf[top] == 0) return;
  const Emfswt& sw = EMFSWT;
  const Trackr& t = TRACKR;
  Event ev;
  ev.llo = t.ltrack;
  ev.entry = top;
  ev.econtr = sw.emf2gv * (s.etemf[top] - sw.ameemf);
  ev.kreg = s.iremf[top];
  ev.enwg = sw.emf2gv * EMFTRN.edep * t.wscrng;
  continuous_loss(ev);
}

void score(int icode, bool after_event) {
  Trackr& t = TRACKR;
  const Emfstk& s = EMFSTK;
  const Emfswt& sw = EMFSWT;
  t.iprodc = RDCYCM.lrddcy ? 2 : 1;
  if (icode == 0) return step_loss();
  Event ev;
  ev.llo = t.ltrack;
  ev.entry = scoring_entry(icode, after_event);
  const int top = s.npemf >= 1 ? s.npemf : 1;
  if (icode == 4) {
    ev.ij = 7;
    ev.econtr = sw.emf2gv * EMFTRN.edep;
  } else if (s.ichemf[top] != 0) {
    ev.ij = ijemf(s.ichemf[top]);
    ev.econtr = sw.emf2gv * (s.etemf[top] - sw.ameemf);
    ev.ecotrk = ev.econtr + sw.emf2gv * EMFTRN.edep / 2.0;
  } else {
    if (icode == 0) return;
    ev.ij = 7;
    ev.ecotrk = ev.econtr = sw.emf2gv * s.etemf[top];
  }
  const int n = ev.entry;
  ev.kreg = s.iremf[n];
  ev.xa = s.xemf[n], ev.ya = s.yemf[n], ev.za = s.zemf[n];
  ev.enwg = sw.emf2gv * EMFTRN.edep * t.wscrng;
  switch (icode) {
    case -1: return time_kill(ev);
    case 0: return continuous_loss(ev);
    case 1:
    case 2: return below_cut(ev, icode);
    case 3: return escape(ev);
    case 4: return interaction_deposit(ev);
    case 5: return segment_and_crossing(ev);
    case 6: return momentum(ev);
    case 7: {
      int nsec = s.npemf - s.npstrt + 1;
      return mdstck(4, nsec);
    }
    case 8:
      if (ZQGSCO.lntchr && std::fabs(t.wcinou) >= 1e-30)
        geochr(ev.ij, ev.xa, ev.ya, ev.za, ev.kreg, t.wcinou, -2, ev.llo, ev.econtr, 0);
      return;
    case 9:
    case 10: return stopped_charge(ev);
    default: return;
  }
}

}  // namespace

void emfsco(int icode) { score(icode, false); }

void emfsco_after_event(int icode) { score(icode, true); }

void emfsco_zero_step_crossing(int from) {
  if (!ZQGSCO.lfluxe) return;
  const int kept = EMFTRN.irold;
  EMFTRN.irold = from;
  EMFAUX.tustep = 0.0;
  TRACKR.ntrack = 0;
  emfsco(5);
  EMFTRN.irold = kept;
}

namespace {

// Order of the products listed for the dump of interaction icode.
bool list_downward(int icode) {
  const int c = EMFSTK.ichemf[EMFSTK.npemf];
  return (icode == 212 && c != -1) || (icode == 208 && c != 0) || (icode == 219 && c == 0);
}

void list_product(int k) {
  const Emfstk& s = EMFSTK;
  Genstk& g = GENSTK;
  const int i = ++g.np;
  const bool charged = s.ichemf[k] != 0;
  g.kpart[i] = ijemf(s.ichemf[k]);
  g.tki[i] = EMFSWT.emf2gv * s.etemf[k] - (charged ? 0.00051099906 : 0.0);
  g.plr[i] = charged ? std::sqrt((g.tki[i] + 0.00102199812) * g.tki[i]) : g.tki[i];
  g.cxr[i] = s.uemf[k], g.cyr[i] = s.vemf[k], g.czr[i] = s.wemf[k];
  g.cxrpol[i] = s.upol[k], g.cyrpol[i] = s.vpol[k], g.czrpol[i] = s.wpol[k];
  g.wei[i] = s.wtemf[k];
}

}  // namespace

void emfusr(int icode) {
  if (!MGDDCM.ludraw || icode == 227) return;
  const Emfstk& s = EMFSTK;
  if (s.npemf < 1) return;
  const int n = s.npemf;
  Genstk& g = GENSTK;
  g.np0 = g.np = 0;
  if (s.npemf == s.npstrt || !list_downward(icode))
    for (int k = s.npstrt; k <= s.npemf; ++k) list_product(k);
  else
    for (int k = s.npemf; k >= s.npstrt; --k) list_product(k);
  usdraw(icode, s.iremf[n], s.xemf[n], s.yemf[n], s.zemf[n]);
  g.np = 0;
}

}  // namespace zqora
