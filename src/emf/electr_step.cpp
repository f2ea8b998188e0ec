// Step control of the electron and positron transport: the step length from
// its limits (energy loss and scattering table, range, radiation length,
// interaction distance, region maximum), the approach to boundaries with
// shrinking steps and a sensing extension, the multiple-scattering set-up
// and its adaptation to a step that a boundary shortened, single scattering
// near boundaries and at low energy, and the deflection at the end of a step.
#include <algorithm>
#include <cmath>

#include "emf/electr_state.h"
#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "emf/emfmcs.h"
#include "emf/emfstep.h"
#include "emf/shower.h"
#include "geometry/navigation.h"
#include "optical/optical.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mcshlp.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/stepsz.h"
#include "records/trackr.h"
#include "records/usplc.h"
#include "records/zqgsco.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kFarAway = 1000001378000000.1;
constexpr double kAlmost = 0.999999999999999;
constexpr int kMostRestarts = 100;    // restarts of one step before it goes without multiple scattering
constexpr int kMostZeroSteps = 1000;  // consecutive zero steps of one particle

constexpr double kTmxext[5] = {0.0, 2.0, 1.5, 1.5, 2.0};
constexpr double kTrextr[6][5] = {
    {0.0, 1.25, 1.2, 5.0, 20.0}, {0.0, 1.5, 1.4, 5.0, 20.0}, {0.0, 2.0, 1.8, 5.0, 20.0},
    {0.0, 3.0, 2.4, 5.0, 20.0},  {0.0, 5.0, 3.0, 5.0, 20.0}, {0.0, 9.0, 4.0, 5.0, 20.0},
};

double trextr(int ns, int j) { return kTrextr[std::clamp(ns, 0, 5)][j]; }

double mass() { return EMFSWT.ameemf; }
double beta2_at(double e) {
  const double r = mass() / e;
  return (1.0 - r) * (1.0 + r);
}

double region_max() { return BLNKCM.gmstor(STEPSZ.isxbgn + estate().ircur); }

int mesnsc() { return USPLC.mesnsc[estate().matzqo]; }

// Stopping powers and the scattering limit at the start of the step.
void start_limits() {
  Estate& s = estate();
  const Emfaux& a = EMFAUX;
  const Eleinp& g = ELEINP;
  const int m = s.mmat;
  const bool pos = s.iesgn > 0;
  s.dedx0 = ele_table(pos ? g.ipddxt[m] : g.ieddxt[m], m, a.elke);
  const Zqgsco& z = ZQGSCO;
  s.dedxn0 = s.dedxr0 = s.dedxd0 = 0.0;
  if (z.lniels) {
    if (z.luniel) s.dedxn0 = ele_table(pos ? g.ipdnxt[m] : g.iednxt[m], m, a.elke);
    if (z.lrniel) s.dedxr0 = ele_table(pos ? g.ipdrxt[m] : g.iedrxt[m], m, a.elke);
    if (z.lredpa) s.dedxd0 = ele_table(pos ? g.ipdpxt[m] : g.iedpxt[m], m, a.elke);
  }
  s.tmxs = ele_table(pos ? g.itxspt[m] : g.itxset[m], m, a.elke);
  const double hi = a.srhemi, ho = a.srhemo;
  if (hi - ho <= 0.03) {
    s.tmxs /= ho;
  } else {
    s.edep0 = s.tmxs * s.dedx0;
    const double ekend0 = a.eke - s.edep0;
    const double ec = EMFTHR.ecutme[m];
    if (a.eke <= ec || ekend0 < 1.02 * (EMFTHR.eepmin[m] - mass())) {
      s.tmxs /= hi;
    } else if (s.edep0 / a.eke > 0.95 * EMFMAT.estepe[m]) {
      const double f = std::min(0.5, (ec - mass()) / a.eke);
      s.tmxs *= f / ho + (1.0 - f) / hi;
    } else {
      s.tmxs /= ho;
    }
  }
  s.dedx0 *= hi;
  EMFTRN.dedxem = s.dedx0;
}

// Range and safety.
void range_and_safety() {
  Estate& s = estate();
  const int m = s.mmat;
  const double d = EMFTRN.dedxem;
  s.trtrue = d > 0.0 ? (s.etele - EMFTHR.eepmin[m]) / d : 1e30;
  const double x = s.tmxs * kTmxext[s.jopsns];
  s.trange = s.trtrue < x ? s.trtrue : std::max(0.1 * s.trtrue, x);
  s.trange = std::min(s.trange, EMFMAT.rlcemf[m]);
  s.denear = idnear(s.ircur, LTCLCM.mlattc) * EMFSTK.dnear[etop()];
  MULBOU.lsnsct = MULBOU.lsnsct && EMFTHR.ecutme[m] <= 2e15;
}

// The single-scattering reference rate at total energy e and the distance
// to the next single scattering.
void single_rate(double e, bool lextra) {
  Estate& s = estate();
  smlemf(s.iesgn, s.mmat, e, beta2_at(e), s.sigmlr, lextra);
  s.sigmlr *= EMFAUX.srhemo;
  s.tmxssn = s.sigmlr > 0.0 ? -std::log(1.0 - zqrndm()) / s.sigmlr : 1e30;
}

// The boundary skin: within kSkinSteps skin steps of the nearest boundary.
constexpr double kSkinSteps = 3.0;
// The largest mean square deflection (rad^2) of a skin step: about that of
// the shortest step of the boundary approach in aluminium at 1 MeV (0.011;
// gold's is 0.065).
constexpr double kSkinDeflection2 = 0.012;

// The step of the boundary skin: the shortest step of the boundary approach,
// or, in a strongly scattering medium, a shorter one whose mean square
// deflection (chi_c^2 B of the Moliere theory) is kSkinDeflection2, but
// holding at least twice the collisions of the few-collision limit. A skin
// step that may reach the boundary goes straight, without the lateral
// displacement, and must be short enough for that. 0 when the particle is
// further from every boundary than kSkinSteps shortest steps.
double skin_step() {
  const Estate& s = estate();
  const Emfaux& a = EMFAUX;
  const double t = omegae(a.eke, s.tmxs, EMFTRN.dedxem, s.mmat, a.srhemo) * s.tmxs;
  if (s.denear >= kSkinSteps * t) return 0.0;
  const Eleinp& g = ELEINP;
  const int m = s.mmat;
  const double e = a.eke + mass(), b2 = beta2_at(e);
  const double omega = g.blcce[m] / (1.0 + std::sqrt(1.0 - mass() / e) * g.blccre[m] / b2) * t * a.srhemo / b2;
  const double few = 2.0 * USPLC.atmne;
  if (omega <= few) return t;
  // B - ln B = ln omega, by fixed-point steps from above.
  const double lnom = std::log(omega);
  double b = lnom + 2.0;
  for (int i = 0; i < 3; ++i) b = lnom + std::log(b);
  const double theta2 = g.xcce[m] * g.xcce[m] * t * a.srhemo * b / ((b2 * e) * (b2 * e));
  const double skin = theta2 > kSkinDeflection2 ? t * std::max(few / omega, kSkinDeflection2 / theta2) : t;
  return s.denear < kSkinSteps * skin ? skin : 0.0;
}

// In the skin of the nearest boundary a step goes no further than that
// boundary, but not below the skin step; a step that the boundary may then
// cut goes straight (set_up_step), so that whether it is cut does not
// depend on the deflection sampled. A displaced chord that a boundary cuts
// is shortened or travelled again according to where its deflection took
// it, which leans the deflections of the steps kept: in layers thinner than
// a few skin steps, where nearly every step may be cut, those leaning
// deflections made the layers scatter too much.
void skin_limit() {
  Estate& s = estate();
  s.skin = skin_step();
  if (s.skin > 0.0) s.tmxsef = std::min(s.tmxsef, std::max(s.denear, s.skin));
}

// The step proposal tmxsef.
void propose() {
  Estate& s = estate();
  const Emfaux& a = EMFAUX;
  Mulbou& m = MULBOU;
  const double dedx = EMFTRN.dedxem;
  if (m.lsnsct) {
    m.llda = m.lstnew = m.lagain = false;
    s.lmscat = false;
    s.skin = 0.0;
    single_rate(s.etele, true);
    s.tmxsef = s.tmxssn < s.tmxs ? s.tmxssn : s.tmxs;
    if (s.lrhalf) {
      s.lrhalf = false;
      s.rhalf = omegae(a.eke, s.tmxs, dedx, s.mmat, a.srhemo);
      s.nsense = 3;
    } else {
      s.rhalf = 1.2 * std::min(s.rhalf, 1.0);
      s.nsense = std::min(s.nsense + 1, 5);
    }
    return;
  }
  const int n = etop();
  const Emfstk& k = EMFSTK;
  // Near the boundary last met, the step is kept to 0.8 of the distance to
  // its plane (but not below the omegae fraction), however large the step
  // has grown: a step that grew while the particle ran along the boundary
  // would otherwise cross it with a chord that is then travelled again or
  // restarted, and those repeats lean the deflections away from the plane.
  bool near_plane = false;
  if (s.lbndry) {
    const double d = (k.xemf[n] - s.xbndry) * s.ubndry + (k.yemf[n] - s.ybndry) * s.vbndry +
                     (k.zemf[n] - s.zbndry) * s.wbndry;
    s.dbndry = std::max(std::fabs(d), s.denear);
    if (s.tmxs > 0.0 && s.tmxs >= 1.2 * s.dbndry) {
      s.rhnew = std::min(0.5, 0.8 * s.dbndry / s.tmxs);
      s.lrhalf = true;
      near_plane = true;
    }
  } else {
    s.dbndry = 1e30;
  }
  if (!near_plane && (s.denear > s.tmxs + s.trange || s.rhalf >= 0.6)) {
    s.lrhalf = false, s.rhalf = 1.0;
    s.nsense = std::min(s.nsense + 1, 5);
    s.tmxsef = s.tmxs;
  } else if (s.rhalf <= 0.0156) {
    s.lrhalf = false;
    const double w = omegae(a.eke, s.tmxs, dedx, s.mmat, a.srhemo);
    s.tmxsef = w * s.tmxs;
    s.rhalf = 1.5 * w;
    s.nsense = 3;
  } else if (s.lrhalf) {
    s.lrhalf = false;
    const double w = omegae(a.eke, s.tmxs, dedx, s.mmat, a.srhemo);
    const double f = std::max(near_plane ? std::min(s.rhalf, s.rhnew) : s.rhalf, w);
    s.rhnew = w;
    s.nsense = 5;
    s.tmxsef = f * s.tmxs;
    s.rhalf = 1.5 * f;
  } else {
    s.tmxsef = s.rhalf * s.tmxs;
    s.rhalf *= 1.5;
    s.nsense = std::min(s.nsense + 1, 5);
  }
  skin_limit();
}

void save_start() {
  Estate& s = estate();
  const Emfstk& k = EMFSTK;
  Mulbou& m = MULBOU;
  const int n = etop();
  m.uold = k.uemf[n], m.vold = k.vemf[n], m.wold = k.wemf[n];
  m.xold = k.xemf[n], m.yold = k.yemf[n], m.zold = k.zemf[n];
  s.uplold = k.upol[n], s.vplold = k.vpol[n], s.wplold = k.wpol[n];
}

void restore_direction() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const Mulbou& m = MULBOU;
  const int n = etop();
  k.uemf[n] = m.uold, k.vemf[n] = m.vold, k.wemf[n] = m.wold;
  k.upol[n] = s.uplold, k.vpol[n] = s.vplold, k.wpol[n] = s.wplold;
}

void restore_polarisation() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const int n = etop();
  k.upol[n] = s.uplold, k.vpol[n] = s.vplold, k.wpol[n] = s.wplold;
}

void mid_energy() {
  Estate& s = estate();
  s.edep0 = EMFAUX.tustep * EMFTRN.dedxem;
  s.eusplc = s.etele - s.edep0 / 2.0;
}

// mulemf operation 1 for the step tustep at eusplc; forced inline, as the
// step calls it every time.
[[gnu::always_inline]] inline void prepare_scattering(bool straight = false) {
  Estate& s = estate();
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Emfstk& k = EMFSTK;
  Mulbou& m = MULBOU;
  const int n = etop();
  const double r = mass() / s.eusplc;
  a.beta2 = std::max(1e-8, (1.0 - r) * (1.0 + r));
  mulemf_prepare(s.eusplc, a.beta2, s.mmat, s.iesgn, k.uemf[n], k.vemf[n], k.wemf[n], a.tustep, a.ustep, s.sstep,
                 a.srhemo, s.lmscat, m.llda, m.lstnew, straight);
  e.intrck = 0;
}

void straight_no_scattering() {
  Estate& s = estate();
  Mulbou& m = MULBOU;
  EMFAUX.ustep = EMFAUX.tustep;
  s.lmscat = m.llda = m.lagain = m.lsense = false;
  EMGTRN.lmcsmg = false;
}

enum class Setup { ready, again };

// The step length and its scattering set-up.
Setup set_up_step() {
  Estate& s = estate();
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  a.tustep = std::min({s.tmxsef, a.tstep, region_max()});
  sgdedx(s.mmat, s.iesgn, s.lelke, s.dedx0, e.dedxem, s.sig0, s.sig, s.demfp, s.xlbmed);
  s.tudedx = a.tustep;
  mid_energy();
  s.dedxck = 0.0;
  save_start();
  const double ec = EMFTHR.ecutme[s.mmat];
  s.lmscat = false;
  if (!m.lsnsct && s.eusplc > ec) {
    if (s.restarts > kMostRestarts) {
      straight_no_scattering();
      m.lplgnl = false;
      return Setup::ready;
    }
    prepare_scattering(s.skin > 0.0 && a.tustep > s.denear);
    if (!s.lmscat) {
      if (USPLC.lesnsc) {
        m.lsnsct = true;
        s.nsnsct = std::max(1, 3 * mesnsc());
        --EMFRGN.noscat;
        return Setup::again;
      }
      if (a.tustep >= kAlmost * s.tmxsef && s.tmxsef < kAlmost * s.tmxs) {
        --EMFRGN.noscat;
        s.lrhalf = true;
        m.lplgnl = false;
        s.rhalf = 0.01;
        return Setup::again;
      }
    }
    m.lplgnl = false;
    return Setup::ready;
  }
  m.lplgnl = false;
  if (m.lsnsct || !s.lhlsnt) {
    straight_no_scattering();
    return Setup::ready;
  }
  m.lsnsct = true;
  s.nsnsct = 1000;
  return Setup::again;
}

// The sensing extension of the geometric step; cap10 limits the
// continuous variant to ten times the real step.
void sense(bool cap10) {
  Estate& s = estate();
  Emfaux& a = EMFAUX;
  Mulbou& m = MULBOU;
  m.tsense = a.ustep;
  const double t = trextr(s.nsense, s.jopsns);
  if (s.lopsns) {
    double g = std::min(s.trange, a.ustep + (t - 1.0) * s.tmxs);
    if (cap10) g = std::min(g, 10.0 * a.ustep);
    g = std::max(g, 1.1 * a.ustep);
    a.ustep = g;
  } else if (s.trange > a.ustep * t) {
    a.ustep *= t;
  } else {
    a.ustep = std::max(s.trange, 1.1 * a.ustep);
  }
  m.lsense = true;
  m.ddsens = EMFSTK.dnear[etop()];
}

void maybe_sense() {
  Estate& s = estate();
  Mulbou& m = MULBOU;
  if (m.llda && s.nsense >= 1 && s.trange >= s.denear) sense(false);
  else m.lsense = false;
}

// The geometry step; false when the particle is discarded at once.
bool geometry_step() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  const int n = etop();
  s.ddsave = k.dnear[n];
  m.lbndrx = false;
  m.tslttc[0] = 0.0;
  m.nulttc = 0;
  e.idisc = 0;
  s.ustep0 = EMFAUX.ustep;
  m.nrgbef = m.nrgaft = e.irold = e.irnew = k.iremf[n];
  t.wtrack = t.wscrng = k.wtemf[n];
  t.xtrack[0] = k.xemf[n], t.ytrack[0] = k.yemf[n], t.ztrack[0] = k.zemf[n];
  t.ntrack = t.mtrack = 0;
  t.lt1trk = l.mlattc = l.newlat = l.mlatld = m.multtc[0] = k.irlatt[n];
  emfgeo();
  if (m.lsense) {
    e.intrck = 0;
    l.newlat = l.mlattc = l.mltsen;
    l.mlatm1 = l.mltsm1;
  }
  if (e.idisc > 0) return false;
  t.lt2trk = l.mlatm1;
  return true;
}

// The straight track point at ustep, or the field path's end direction.
void end_point() {
  Emfstk& k = EMFSTK;
  Trackr& t = TRACKR;
  const Emftrn& e = EMFTRN;
  const int n = etop();
  if (e.lemagn) {
    k.uemf[n] = e.uemfld, k.vemf[n] = e.vemfld, k.wemf[n] = e.wemfld;
    k.upol[n] = t.cxtrpl, k.vpol[n] = t.cytrpl, k.wpol[n] = t.cztrpl;
    return;
  }
  const double u = EMFAUX.ustep;
  t.ntrack = 1;
  t.ttrack[1] = u;
  t.xtrack[1] = t.xtrack[0] + u * k.uemf[n];
  t.ytrack[1] = t.ytrack[0] + u * k.vemf[n];
  t.ztrack[1] = t.ztrack[0] + u * k.wemf[n];
}

// No boundary within the geometric step.
void no_boundary() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  const int n = etop();
  const bool repeat = m.lstnew || m.lagain;
  if (m.lsense) {
    EMFAUX.ustep = m.tsense;
    if (e.lemagn) {
      if (m.nssens >= 0) {
        TRACKR.ntrack = m.nssens;
        e.uemfld = m.usense, e.vemfld = m.vsense, e.wemfld = m.wsense;
        k.dnear[n] = m.ddsens;
      } else {
        k.dnear[n] = 0.0;
      }
    }
    if (!repeat) {
      s.rhalf *= 6 - s.nsense;
      s.nsense = std::min(s.nsense + 1, 5);
    }
    e.irnew = k.iremf[n];
    e.idisc = 0;
  }
  if (!repeat && ++s.ibndry > mesnsc() + 10) s.lbndry = false;
  end_point();
}

// A sensing step met a boundary beyond the real end point; the
// step ends there with the next step proposed from the boundary distance.
void sensed_boundary_beyond() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Trackr& t = TRACKR;
  const int n = etop();
  s.rhnew = omegae(a.eke, a.tustep, e.dedxem, s.mmat, a.srhemo);
  if (s.rhnew >= kAlmost) {
    m.lsense = false;
    s.nsense = 3;
    s.tmxsef = s.rhnew * a.tustep;
  } else {
    double d = 0.0;
    if (!m.lartef) {
      if (!e.lemagn) {
        d = (m.unorml * k.uemf[n] + m.vnorml * k.vemf[n] + m.wnorml * k.wemf[n]) * (m.tsense - a.ustep);
      } else {
        const int i = t.ntrack, j = std::max(m.nssens, 0);
        if (m.nssens >= t.ntrack && 1.000000000000001 * m.tsense < a.ustep)
          write_free(15, {" *** ELECTR:", "   NSSENS,NTRACK,USTEP,USTEP0,TSENSE", m.nssens, t.ntrack, a.ustep,
                          s.ustep0, m.tsense});
        d = std::max(0.0, -((t.xtrack[i] - t.xtrack[j]) * m.unorml + (t.ytrack[i] - t.ytrack[j]) * m.vnorml +
                            (t.ztrack[i] - t.ztrack[j]) * m.wnorml));
      }
    }
    const double r = d / s.ustep0;
    if (s.rhnew < r) {
      s.nsense = 5;
      s.tmxsef = r * a.tustep;
    } else {
      s.nsense = 3;
      m.lsense = false;
      s.tmxsef = s.rhnew * a.tustep;
    }
  }
  s.rhalf = s.tmxs > 0.0 ? s.tmxsef / s.tmxs : 1.0;
  a.ustep = m.tsense;
  m.lnorml = false;
  if (e.lemagn && m.nssens >= 0) {
    if (m.nssens < t.ntrack) e.irnew = k.iremf[n];
    t.ntrack = m.nssens;
    e.uemfld = m.usense, e.vemfld = m.vsense, e.wemfld = m.wsense;
    k.dnear[n] = m.ddsens;
  } else {
    e.irnew = k.iremf[n];
  }
  e.idisc = 0;
  end_point();
}

// Re-chooses a step in single-scattering mode after the boundary cut the
// step short, from the distance to the next single scattering.
void single_mode_step() {
  Estate& s = estate();
  Emfaux& a = EMFAUX;
  s.tmxsef = std::min(s.tmxssn, s.tmxs);
  a.tustep = std::min({s.tmxsef, a.tstep, region_max()});
  mid_energy();
}

enum class Outcome { done, repeat, zero, discard, again_outcome };

// Single scatterings to make when multiple scattering was refused for the
// step tustep: about one per mean free path, between 2 and 10 times the
// material's count.
int refused_count() {
  const double n = estate().sigmlr * EMFAUX.tustep;
  return std::max(1, std::min(10 * mesnsc(), std::max(2 * mesnsc(), static_cast<int>(std::lround(n)))));
}

// The scattering adapted to a shortened step asks lstnew: the step restarts
// from its start point.
Outcome restart_step() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  const int n = etop();
  const bool sensed = m.lsense;
  restore_polarisation();
  e.idisc = 0;
  e.intrck = 0;
  s.tmxsef = a.tustep * s.sstep;
  s.rhalf = s.tmxs > 0.0 ? s.tmxsef / s.tmxs : 1.0;
  a.tustep *= a.ustep;
  mid_energy();
  k.dnear[n] = s.ddsave;
  m.lnorml = false;
  bool extended = false;
  if (s.eusplc > EMFTHR.ecutme[s.mmat]) {
    prepare_scattering();
    if (m.llda && sensed) {
      sense(true);
      extended = true;
    } else if (s.lmscat) {
      m.lsense = false;
    } else if (USPLC.lesnsc) {
      --EMFRGN.noscat;
      m.lsnsct = true;
      single_rate(s.eusplc, true);
      s.nsnsct = refused_count();
      single_mode_step();
      s.lrhalf = true, s.nsense = 3, s.rhalf = 0.01;
      a.ustep = a.tustep;
    } else {
      a.ustep = a.tustep;
    }
  } else {
    if (s.lhlsnt) {
      m.lsnsct = true;
      s.nsnsct = 1000;
      single_rate(s.eusplc, true);
      single_mode_step();
      s.lrhalf = true, s.nsense = 3, s.rhalf = 0.01;
    }
    a.ustep = a.tustep;
    s.lmscat = false;
  }
  if (!extended && !s.lmscat) {
    m.lplgnl = m.llda = m.lsense = false;
    EMGTRN.lmcsmg = false;
  }
  return Outcome::repeat;
}

// The scattering adapted to a shortened step refuses multiple scattering,
// and single scattering is allowed.
Outcome replace_by_single() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  restore_direction();
  --EMFRGN.noscat;
  m.lsnsct = true;
  single_rate(s.etele, true);
  s.nsnsct = refused_count();
  single_mode_step();
  e.intrck = e.idisc = 0;
  k.dnear[etop()] = s.ddsave;
  m.lnorml = false;
  a.ustep = a.tustep;
  m.lplgnl = m.llda = m.lagain = m.lsense = false;
  EMGTRN.lmcsmg = false;
  return Outcome::repeat;
}

// The scattering adapted to a shortened step asks lagain: the geometry step
// again along the new chord.
Outcome geometry_again() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  const int n = etop();
  restore_polarisation();
  EMGTRN.lmcsmg = m.lsense = false;
  s.ustep0 = EMFAUX.ustep;
  e.idisc = 0;
  m.nulttc = 0;
  e.irnew = k.iremf[n];
  l.mlattc = l.newlat = l.mlatld = m.multtc[0] = k.irlatt[n];
  m.tslttc[0] = 0.0;
  TRACKR.ntrack = 0;
  e.intrck = 0;
  k.dnear[n] = s.ddsave;
  m.lnorml = false;
  emfgeo();
  if (e.idisc > 0) return Outcome::discard;
  TRACKR.lt2trk = l.mlatm1;
  if (EMFAUX.ustep > 0.0) return Outcome::again_outcome;
  if (EMFAUX.ustep < -1e-8) write_fmt(11, "(' Negative USTEP=',G20.10)", {EMFAUX.ustep});
  return Outcome::zero;
}

// The particle is pulled back before the boundary and goes on
// in single-scattering mode.
void pull_back() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  const int n = etop();
  e.intrck = e.idisc = 0;
  e.irnew = k.iremf[n];
  k.dnear[n] = 0.0;
  m.lnorml = false;
  s.edep0 = a.tustep * e.dedxem;
  const double en = s.etele - s.edep0;
  single_rate(en, false);
  const double b = std::min(zqrndm() * s.tmxssn, 2.0 / 3.0 * a.ustep);
  a.tustep -= b;
  a.ustep -= b;
  s.edep0 = a.tustep * e.dedxem;
  int cell = m.multtc[0];
  for (int j = m.nulttc - 1; j >= 0; --j)
    if (a.ustep > m.tslttc[j]) {
      cell = m.multtc[j + 1];
      break;
    }
  l.newlat = l.mlattc = cell;
  s.ustep0 = a.ustep;
  m.lsnsct = true;
  s.nsnsct = std::max(1, mesnsc());
}

// A boundary within the geometric step.
Outcome boundary_met() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  const int n = etop();
  if (!m.lartef) {
    if (!e.lemagn) end_point();
    s.lbndry = true;
    lbxrfl(e.irnew, e.irold, k.uemf[n], k.vemf[n], k.wemf[n]);
    s.ibndry = 1;
    if (e.lemagn) s.xbndry = m.xnorml, s.ybndry = m.ynorml, s.zbndry = m.znorml;
    else s.xbndry = TRACKR.xtrack[TRACKR.ntrack], s.ybndry = TRACKR.ytrack[TRACKR.ntrack],
         s.zbndry = TRACKR.ztrack[TRACKR.ntrack];
    s.ubndry = m.unorml, s.vbndry = m.vnorml, s.wbndry = m.wnorml;
  }
  if (m.lsense) {
    if (a.ustep / m.tsense > 1.0) {
      sensed_boundary_beyond();
      return Outcome::done;
    }
    m.lsense = false;
  }
  s.lrhalf = true, s.nsense = 3, s.rhalf = 0.01;
  if (e.lemagn) {
    k.uemf[n] = e.uemfld, k.vemf[n] = e.vemfld, k.wemf[n] = e.wemfld;
    k.upol[n] = TRACKR.cxtrpl, k.vpol[n] = TRACKR.cytrpl, k.wpol[n] = TRACKR.cztrpl;
  }
  if (s.lmscat && s.restarts > kMostRestarts) {
    // Too many restarts: the step is taken as it is, without scattering.
    s.lmscat = m.llda = false;
    EMGTRN.lmcsmg = false;
  }
  const bool straight = !s.lmscat;
  if (s.lmscat) {
    mulemf(4, s.eusplc, a.beta2, s.mmat, s.iesgn, k.uemf[n], k.vemf[n], k.wemf[n], a.tustep, a.ustep, s.sstep,
           a.srhemo, e.dedxem, s.lmscat, m.llda, m.lagain, m.lstnew, e.lemagn, e.irold, e.irnew);
    if ((m.lstnew || m.lagain || (!s.lmscat && USPLC.lesnsc)) && ++s.restarts == kMostRestarts + 1)
      for (int u : {11, 15})
        write_free(u, {" *** Electr: step restarted", kMostRestarts,
                       "times, taken without multiple scattering: region, energy", k.iremf[n], s.etele});
    if (m.lstnew) return restart_step();
    if (!s.lmscat && USPLC.lesnsc) return replace_by_single();
    if (m.lagain) return geometry_again();
  }
  // A single-scattering step, or a step without multiple scattering, went
  // straight (or along the field's path) to the boundary: the path
  // travelled is the geometric step, not the step proposed, for the energy
  // loss, the track length, the time, the interaction distance and the
  // distance to the next single scattering.
  if (m.lsnsct || straight) a.tustep = a.ustep;
  // Only a multiple-scattering step is pulled back: its deflection and
  // displacement are not exact near the boundary, so single scatterings
  // carry the particle over it. A straight step (single scattering or none)
  // crosses exactly; pulled back, it would only approach the boundary by
  // ever shorter steps and cross it by a zero step in the end.
  if (!e.lemagn && USPLC.lesnsc && s.lmscat) pull_back();
  end_point();
  return Outcome::done;
}

// The region entered by a zero step starts the careful boundary approach
// and the single-scattering count of its medium, as any region entry does.
void enter_by_zero_step() {
  Estate& s = estate();
  s.lrhalf = true;
  s.rhalf = 0.01;
  esingle_at_entry();
}

// A zero step; the flow after it. A zero step into another region
// is a crossing like any other: scored, the new region's approach and
// single-scattering count set, the user medium hook called and the region
// importance applied.
Eflow zero_step(bool from_again) {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  const int n = etop();
  if (!from_again && EMFAUX.ustep < -0.0001) {
    write_fmt(11, "(' Negative USTEP=',G20.10)", {EMFAUX.ustep});
    write_fmt(11, "(' ELECTR - NEGATIVE USTEP:',' ICHEMF,IREMF=',2I5,5X,'ETEMF=',E15.5,/,'     POSITION = ',3E15.5,"
                  "'DIRECTION = ',3E15.5)",
              {k.ichemf[n], k.iremf[n], k.etemf[n], k.xemf[n], k.yemf[n], k.zemf[n], k.uemf[n], k.vemf[n],
               k.wemf[n]});
  }
  e.intrck = 0;
  EMFAUX.ustep = 0.0;
  if (!from_again) restore_direction();
  k.dnear[n] = s.ddsave = s.denear = 0.0;
  m.lbndrx = false;
  const int from = k.iremf[n];
  const bool crossed = from != e.irnew;
  // A particle that starts on a boundary, pointing out, leaves by a zero step.
  if (crossed) emfsco_zero_step_crossing(from);
  m.nrgbef = m.nrgaft = e.irold = e.irnew;
  if (!from_again) s.irnew0 = e.irnew;
  eregion_update();
  l.mlattc = l.mlatm1 = l.newlat;
  if (crossed) enter_by_zero_step();
  if (e.idisc < 0) return Eflow::escape;
  if (TRACKR.atrack >= s.tcutof) return Eflow::time_cut;
  if (crossed && !euser_medium_entry(from)) return Eflow::done;
  if (ebelow_threshold() || ++s.zero_steps > kMostZeroSteps) {
    if (s.zero_steps > kMostZeroSteps)
      for (int u : {11, 15})
        write_free(u, {" *** Electr: more than", kMostZeroSteps,
                       "zero steps, deposited as below threshold: region, x, y, z", k.iremf[n], k.xemf[n],
                       k.yemf[n], k.zemf[n]});
    s.iarex = 0;
    return Eflow::cut;
  }
  if (crossed && !eimportance_entry(from)) return Eflow::done;
  if (OPPHST.lstopp >= 667) {
    kasoph(0);
    e.intrck = 0;
  }
  return Eflow::new_paths;
}

}  // namespace

Eflow emedium_step() {
  Estate& s = estate();
  s.restarts = 0;
  start_limits();
  while (true) {
    range_and_safety();
    propose();
    if (set_up_step() == Setup::again) {
      EMFTRN.dedxem = s.dedx0;
      ++s.restarts;
      continue;
    }
    break;
  }
  maybe_sense();
  while (true) {
    if (!geometry_step()) return Eflow::escape;
    Outcome o = Outcome::again_outcome;
    while (o == Outcome::again_outcome) {
      if (EMFAUX.ustep <= 0.0) return zero_step(false);
      if (EMFAUX.ustep >= s.ustep0) {
        no_boundary();
        o = Outcome::done;
      } else {
        o = boundary_met();
      }
      if (o == Outcome::zero) return zero_step(true);
      if (o == Outcome::discard) return Eflow::escape;
    }
    if (o == Outcome::done) break;
  }
  s.zero_steps = 0;
  return Eflow::loss;
}

Eflow evacuum_step() {
  Estate& s = estate();
  Emfaux& a = EMFAUX;
  a.tstep = a.tustep = a.ustep = std::min(region_max(), kFarAway);
  EMFTRN.dedxem = EMFTRN.edep = 0.0;
  s.lmscat = false;
  MULBOU.llda = MULBOU.lsense = false;
  save_start();
  if (!geometry_step()) return Eflow::escape;
  if (a.ustep <= 0.0) return zero_step(false);
  s.zero_steps = 0;
  return Eflow::vacuum;
}

void edeflect(double en) {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Emfaux& a = EMFAUX;
  Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  const int n = etop();
  s.cossct = 1.0;
  if (s.lmscat) {
    mulemf_turn(e.lemagn, m.llda, k.uemf[n], k.vemf[n], k.wemf[n], s.cossct, m.lagain, m.lstnew);
    e.intrck = 0;
    if (!e.lemagn || m.lmgnor) e.lrflbx = lbxrfl(e.irnew, k.iremf[n], k.uemf[n], k.vemf[n], k.wemf[n]);
    if (e.lrflbx) {
      m.lbndrx = false;
      e.idisc = 0;
      e.irnew = m.nrgbef = m.nrgaft = k.iremf[n];
      l.newlat = l.mlattc = l.mlatm1;
    }
  } else if (m.lsnsct) {
    m.llda = m.lstnew = m.lagain = false;
    s.lmscat = false;
    if (!e.lemagn) e.lrflbx = false;
    if (a.tustep >= kAlmost * s.tmxssn) {
      bool ok = false;
      emsnsc(s.iesgn, s.mmat, en, beta2_at(en), s.sigmlr / a.srhemo, k.uemf[n], k.vemf[n], k.wemf[n], s.cossct, ok);
      if (ok) {
        --s.nsnsct;
        e.intrck = 0;
      }
      m.lsnsct = s.nsnsct >= 1;
    } else {
      s.cossct = 1.0;
      s.tmxssn -= a.tustep;
    }
  }
  if (std::fabs(k.upol[n]) <= 1.0 && zqrndm() >= s.cossct) {
    k.upol[n] = -2.0;
    k.vpol[n] = k.wpol[n] = 0.0;
  }
}

}  // namespace zqora
