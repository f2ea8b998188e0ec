// The resonance (isobar) model of one hadron-nucleon collision below the
// chain threshold: an exit channel chosen from the tabulated weights of the
// reaction, the masses of its resonances, the two-body final state with its
// momentum transfer, and the decays of every unstable particle through the
// model's own decay table, down to the particles with index up to 28. The
// stable particles go to FINLSP in the frame of the call; the first
// generation and every decay product to the particle list of HADFLG.
//
// The collision is retried within bounds: the whole event (lowp, up to 20
// times), the channel choice within one event (iatmpt, 3 restarts when a
// particle cannot be decayed), the choices within one restart (imach, 10);
// when they run out the projectile leaves unchanged.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/medium.h"
#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/finlsp.h"
#include "records/hadflg.h"
#include "records/metlsp.h"
#include "records/reac.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr int kNstab = 28;  // the highest index that is not decayed
constexpr int kDeuteron = -3;
constexpr int kMaxLowp = 20, kMaxRestarts = 3, kMaxChoices = 10, kMaxMassTries = 51;
// Rejected one-resonance decays in one call after which the projectile
// leaves unchanged: the tables do not bound that loop when no other channel
// can be chosen.
constexpr int kMaxRejected = 50;
constexpr double kTiny = 5e-16;
constexpr int kMaxSlots = 40;

bool nucleon(int k) { return k == 1 || k == 8; }
bool pion(int k) { return k == 13 || k == 14 || k == 23; }
bool delta(int k) { return k >= 53 && k <= 56; }
bool any_delta(int k) { return delta(k) || (k >= 67 && k <= 70); }
bool hyperon(int k) { return k == 17 || k == 20 || k == 21 || k == 22; }
bool annihilation_state(int k) { return k >= 99 && k <= 101; }
bool antikaon(int k) { return k == 16 || k == 25; }
bool antinucleon(int k) { return k == 2 || k == 9; }

bool allowed_projectile(int n) {
  switch (n) {
    case 1: case 2: case 8: case 9: case 13: case 14: case 15: case 16: case 23: case 24: case 25: return true;
    default: return false;
  }
}

// The resonances whose two-body channels of a nucleon-nucleon collision
// take the symmetric-angle rule.
bool symmetric_set(int k) {
  return (k >= 53 && k <= 64) || (k >= 67 && k <= 76) || k == 104 || k == 105 || (k >= 108 && k <= 111);
}

// How the event goes on after a step.
enum class Next { Done, NoInteraction, NewAttempt, Restart, NewChoice, RejectedChoice, Continue };

// The state of one call (the working storage persists between calls).
struct State {
  int n = 0, itta = 0;
  double plab = 0, elab = 0, cx = 0, cy = 0, cz = 1;
  int lowp = 0, iatmpt = 0, imach = 0, rejected = 0, itwthc = 0;
  int ire = 0, ie = 0, ielsct = 0;
  double amt = 0, amn = 0, sqrss = 0, si = 0;
  double ecmn = 0, pcmn = 0, gam = 1, bgam = 0, ecm = 0;
  int kelflg = 0, kcxflg = 0, kstflg = 0, kanflg = 0, kinflg = 0;
  bool lncncr = false, lpincr = false, letasw = false;
  double reduel = 1, reducx = 1, redusx = 1;
  int ielcha = 1, icxcha = 0;
  double waccum = 1;
  int it1 = 0, it2 = 0;
  double am1 = 0, am2 = 0;
  int ist = 1, nresnc = 0;
  double wchann[kMaxSlots + 1] = {}, wcumch[kMaxSlots + 2] = {};
  int ikik[kMaxSlots + 1] = {};
  int ist2rs[MXRSDC + 1] = {};
  double amrdct[4] = {1, 1, 1, 1};
  bool forced_elastic = false;  // the channel choice fell back on the elastic channel it was not allowed
  State() {
    for (int i = 0; i <= kMaxSlots; ++i) ikik[i] = i;
  }
};
State s;

// The refusals, with their framed messages on the main output.
bool accepted(int n, double plab) {
  if (!allowed_projectile(n)) {
    write_fmt(11, "(3(' ****',/),' FALSE USE OF THE PARTICLE TYPE INDEX, VALUE ',I4,3(' ****',/))", {n});
    return false;
  }
  if (std::fabs(plab - 5.0) >= 4.99999 && plab > kTiny) {
    write_fmt(11,
              "(3(' ****',/),' PROJECTILE HADRON MOMENTUM OUTSIDE OF THE ALLOWED REGION, PLAB=',1E15.5,/,"
              "3(' ****',/))",
              {plab});
    return false;
  }
  return true;
}

// The projectile leaves as it came.
void no_interaction() {
  const Abltis& a = ABLTIS;
  Finlsp& f = FINLSP;
  Hadflg& h = HADFLG;
  f.ir = 1;
  f.itr[1] = s.n;
  f.cxr[1] = s.cx, f.cyr[1] = s.cy, f.czr[1] = s.cz;
  f.elr[1] = s.elab, f.plr[1] = s.plab;
  h.jresoj[1] = s.n, h.aresoj[1] = a.am[s.n], h.gresoj[1] = 0.0;
  h.eresoj[1] = s.elab, h.presoj[1] = s.plab;
  h.pxresj[1] = s.plab * s.cx, h.pyresj[1] = s.plab * s.cy, h.pzresj[1] = s.plab * s.cz;
  h.cmszrj[1] = 0.0, h.kdcrsj[1] = 0;
  h.jresoj[2] = 0, h.aresoj[2] = h.gresoj[2] = 0.0;
  h.eresoj[2] = h.presoj[2] = h.pxresj[2] = h.pyresj[2] = h.pzresj[2] = h.cmszrj[2] = 0.0;
  h.kdcrsj[2] = 0;
  h.nreso1 = 1, h.nreso2 = 0;
}

// An attempt: the reaction, its grid point and cross-section scale.
void start_attempt() {
  s.imach = 0;
  s.itwthc = 0;
  HADFLG.lsyman = false;
  FINLSP.ir = 0;
  METLSP.is = 1;
  s.ist = 1;
  s.ire = REAC.nure(s.n, s.itta == 8 ? 2 : 1);
  s.ielsct = std::min(s.n, s.itta) + 1000 * std::max(s.n, s.itta);
  sigint(s.ire, s.plab, s.n, s.ie, s.amt, s.amn, s.sqrss, s.si, s.itta);
}

// The centre-of-mass values and a cleared first generation.
void start_choice() {
  s.ecmn = std::max(s.amn, (s.amn * s.amn + s.sqrss * s.sqrss - s.amt * s.amt) / (2.0 * s.sqrss));
  s.pcmn = std::sqrt((s.ecmn + s.amn) * (s.ecmn - s.amn));
  s.gam = (s.amt + s.elab) / s.sqrss;
  s.bgam = s.plab / s.sqrss;
  s.ecm = s.sqrss;
  s.letasw = false;
  Hadflg& h = HADFLG;
  for (int j = 1; j <= 2; ++j) {
    h.jresoj[j] = 0;
    h.eresoj[j] = h.pxresj[j] = h.pyresj[j] = h.pzresj[j] = h.cmszrj[j] = 0.0;
    h.aresoj[j] = 0.0, h.gresoj[j] = -1.0;
  }
  h.nreso1 = h.nreso2 = 0;
}

// x c / (1 + x^2) of a negative flag, 1 of a zero one, 0 of a positive one.
double reduction(int flag, double c, double plab) {
  if (flag > 0) return 0.0;
  if (flag == 0) return 1.0;
  const double x = plab / 0.6;
  return x * c / (1.0 + x * x);
}

// The working flags of this collision and the reduction factors.
void working_flags() {
  const Hadflg& h = HADFLG;
  if (h.ianflg < 0) {
    s.kelflg = s.kcxflg = s.kstflg = s.kinflg = 1;
    s.kanflg = h.ianflg;
  } else {
    s.kelflg = h.ielflg, s.kcxflg = h.icxflg, s.kstflg = h.istflg, s.kanflg = h.ianflg;
    s.kinflg = 0;
  }
  s.lncncr = nucleon(s.n) && nucleon(s.itta);
  s.lpincr = pion(s.n) && nucleon(s.itta);
  const double c = ABLTIS.ibar[s.n] != 0 ? 1.6 : 0.8;
  s.reduel = reduction(s.kelflg, c, s.plab);
  s.reducx = reduction(s.kcxflg, c, s.plab);
  s.redusx = reduction(s.kstflg, c, s.plab);
}

// Pion and deuteron out of a nucleon-nucleon collision, in proportion to
// its share of the inelastic cross section.
bool deuteron_channel() {
  if (!s.lncncr || s.kelflg < 1) return false;
  const Abltis& a = ABLTIS;
  const double ekin = s.elab - a.am[s.n];
  const bool pp = s.n == 1 && s.itta == 1, np = s.n == 8 && s.itta == 1, pn = s.n == 1 && s.itta == 8;
  const double sigine = pp ? sppine(ekin) : np ? snpine(ekin) : pn ? spnine(ekin) : snnine(ekin);
  const int jp = s.n == 1 ? 1 : 2, jt = s.itta == 1 ? 1 : 2;
  const double sidepi = fnnine(ekin, jp, jt, jp == jt ? 3 : 10, true);
  const int kpi = pp ? 13 : jp == jt ? 14 : 23;
  if (!(zqrndm() * sigine < sidepi && s.ecm > a.am[kpi] + a.am[kDeuteron])) return false;
  s.it1 = kpi, s.it2 = kDeuteron;
  s.am1 = a.am[kpi], s.am2 = a.am[kDeuteron];
  HADFLG.lsyman = false;
  return true;
}

// The baryons among the products of every decay channel of k.
int baryon_content(int k) {
  const Abltis& a = ABLTIS;
  const Spltcm& t = SPLTCM;
  int sum = 0;
  for (int ic = a.k1[k]; ic <= a.k2[k]; ++ic)
    for (int j = 1; j <= 3; ++j)
      if (t.nzk(ic, j) != 0) sum += std::abs(a.ibar[t.nzk(ic, j)]);
  return sum;
}

// The flags applied to the open channel ik of weight w; what they
// take away also leaves the remaining weight.
double flagged_weight(int ik, double w) {
  const Reac& re = REAC;
  const auto cut = [&](int flag, double factor) {
    const double keep = flag < 0 ? w * factor : 0.0;
    s.waccum -= w - keep;
    return keep;
  };
  const int a = re.nrk(1, REDVER.ikii[s.ire] + ik), b = re.nrk(2, REDVER.ikii[s.ire] + ik);
  if (ik == s.ielcha && s.kelflg != 0) return cut(s.kelflg, s.reduel);
  if (ik == s.icxcha && s.kcxflg != 0) return cut(s.kcxflg, s.reducx);
  if (antikaon(s.n) && s.kstflg != 0) {
    if (hyperon(a) && pion(b)) return cut(s.kstflg, s.redusx);
    return s.kinflg != 0 ? cut(1, 0.0) : w;
  }
  if (antinucleon(s.n) && s.kanflg != 0) {
    int content = baryon_content(a);
    if (content == 0 && b != 0) content = baryon_content(b);
    if (content == 0) return s.kanflg > 0 ? cut(1, 0.0) : w;
    return s.kinflg != 0 ? cut(1, 0.0) : w;
  }
  return w;
}

// The elastic and charge-exchange identities of the actual pair: when
// the tabulated pair of channel 1 is the other pair of the reaction, slots
// 1 and ielcha exchange their channels.
void channel_identities() {
  const Reac& re = REAC;
  const int k = REDVER.ikii[s.ire] + 1;
  const int a = re.nrk(1, k), b = re.nrk(2, k);
  const int ikchxg = HADFLG.ikchxg[s.ire];
  if (std::min(a, b) + 1000 * std::max(a, b) == s.ielsct || ikchxg == 0) {
    s.ielcha = 1, s.icxcha = ikchxg;
    return;
  }
  s.ielcha = ikchxg, s.icxcha = 1;
  s.ikik[1] = s.ielcha, s.ikik[s.ielcha] = 1;
}

// The exit channel, by the weights interpolated in sqrt(s) and
// reduced by the flags; it1, it2 are its particles (it2 = 0: one resonance).
void choose_channel() {
  const Redver& v = REDVER;
  const Reac& re = REAC;
  const int iiei = v.ieii[s.ire], iiki = v.ikii[s.ire], iiwk = v.irii[s.ire];
  const int idwk = v.ieii[s.ire + 1] - iiei, ike = std::min(v.ikii[s.ire + 1] - iiki, kMaxSlots);
  const int itop = v.ieii[s.ire + 1];
  const double ecm = std::min(s.ecm, 2.0 * re.umo[itop] - re.umo[itop - 1]);
  const double ecmo = re.umo[s.ie], ecm1 = re.umo[s.ie - 1];
  const double decm = ecmo - ecm1, dec0 = ecm - ecm1;
  s.waccum = 1.0;
  s.wcumch[1] = 0.0;
  double wcumie = 0.0, wcumi0 = 0.0;
  const double rndmik = zqrndm();
  channel_identities();
  int chosen = 0;
  for (int jkk = 1; jkk <= ike && chosen == 0; ++jkk) {
    const int ik = s.ikik[jkk];
    const int iwk = iiwk + (jkk - 1) * idwk + s.ie - iiei;
    const double wiek = re.wk[iwk] - wcumie;
    const double wiem1k = s.ie == iiei + 2 ? wiek : re.wk[iwk - 1] - wcumi0;
    s.wcumch[jkk + 1] = s.wcumch[jkk];
    s.wchann[jkk] = 0.0;
    if (wiek + wiem1k <= kTiny) continue;
    wcumie += wiek, wcumi0 += wiem1k;
    const double wchan0 = wiem1k + (wiek - wiem1k) * dec0 / decm;
    double ecmd = v.thresh[iiki + ik];
    double w = 0.0;
    if (ecmd >= ecm) {
      s.waccum -= wchan0;
    } else {
      ecmd = std::max(ecmd, ecm1);
      // A threshold on the upper grid point leaves nothing to interpolate from.
      w = ecmo > ecmd ? std::max(0.0, wiem1k + (wiek - wiem1k) * (ecm - ecmd) / (ecmo - ecmd)) : std::max(0.0, wiek);
      s.waccum -= wchan0 - w;
      w = flagged_weight(ik, w);
    }
    s.wchann[jkk] = w;
    s.wcumch[jkk + 1] = s.wcumch[jkk] + w;
    // Rounding may leave the remaining weight a little below 0 when every
    // channel is removed: nothing is chosen then.
    const double rndmch = std::max(0.0, rndmik * s.waccum);
    if (rndmch < s.wcumch[jkk]) {
      chosen = 1;
      while (chosen < jkk - 1 && !(rndmch < s.wcumch[chosen + 1])) ++chosen;
    } else if (rndmch < s.wcumch[jkk + 1]) {
      chosen = jkk;
    }
  }
  int ik = s.ielcha;
  if (chosen > 0) {
    ik = s.ikik[chosen];
  } else {
    write_free(15, {" **** Hadriv: elastic channel selected when", " prohibited ! ****", s.n, s.itta, s.elab,
                    s.plab});
    s.forced_elastic = true;
  }
  for (int j = 1; j <= kMaxSlots; ++j) s.ikik[j] = j;
  s.it1 = re.nrk(1, iiki + ik), s.it2 = re.nrk(2, iiki + ik);
}

// One mass of a resonance beside the other particle (amothr).
double resonance_mass(int it, bool lreson, double amothr, double& gamact) {
  const Abltis& a = ABLTIS;
  if (delta(it)) return amdlta(a.ich[it], a.am[it], s.ecm - amothr, s.ecm, amothr, gamact);
  if (!lreson) return amga(a.am[it], a.ga[it]);
  int jsrsn = 0, itrsn = 0;
  rsprpr(it, jsrsn, itrsn);
  return amrsnc(a.ich[it], a.ibar[it], itrsn, jsrsn, a.am[it], a.ga[it], s.ecm - amothr, s.ecm, amothr, gamact);
}

// The masses of the channel's particles; false when 51 samplings left
// no room for both.
bool sample_masses() {
  const Abltis& a = ABLTIS;
  Hadflg& h = HADFLG;
  const bool ldelta = s.it2 > 0 && (delta(s.it1) || delta(s.it2));
  const bool lreson = s.it2 > 0 && a.ga[s.it1] + a.ga[s.it2] > 0.02;
  const bool shaped = (ldelta || lreson) && (s.lncncr || s.lpincr);
  for (int k = 0; k < kMaxMassTries; ++k) {
    if (shaped) {
      // The order of the sampling is drawn; the result keeps the channel's order.
      const bool swap = zqrndm() < 0.5;
      const int p = swap ? s.it2 : s.it1, q = swap ? s.it1 : s.it2;
      double gp = -1.0, gq = -1.0;
      const double mp = resonance_mass(p, lreson, a.am[q] - a.ga[q], gp);
      const double mq = resonance_mass(q, lreson, mp, gq);
      s.am1 = swap ? mq : mp, s.am2 = swap ? mp : mq;
      h.gresoj[1] = swap ? gq : gp, h.gresoj[2] = swap ? gp : gq;
    } else {
      s.am1 = amga(a.am[s.it1], a.ga[s.it1]);
      s.am2 = amga(a.am[s.it2], a.ga[s.it2]);
    }
    if (s.it2 <= 0 || s.am1 + s.am2 <= (1.0 - 1e-15) * s.ecm) return true;
  }
  return false;
}

// A channel that forms one resonance: it carries the whole collision.
void one_resonance() {
  Hadflg& h = HADFLG;
  Metlsp& m = METLSP;
  const double eco = s.sqrss;
  s.gam = (s.amt + s.elab) / eco;
  s.bgam = s.plab / eco;
  m.its[1] = s.it1, m.ams[1] = eco;
  m.els[1] = s.amt + s.elab, m.pls[1] = s.plab;
  m.cxs[1] = s.cx, m.cys[1] = s.cy, m.czs[1] = s.cz;
  h.jresoj[1] = s.it1, h.aresoj[1] = eco, h.gresoj[1] = 0.0;
  h.eresoj[1] = s.amt + s.elab, h.presoj[1] = s.plab;
  h.pxresj[1] = s.plab * s.cx, h.pyresj[1] = s.plab * s.cy, h.pzresj[1] = s.plab * s.cz;
  h.kdcrsj[1] = 0;
  h.jresoj[2] = 0, h.aresoj[2] = h.gresoj[2] = 0.0;
  s.nresnc = 2;
  s.ist2rs[1] = 1;
  s.ist = 1;
}

// The order of a two-body pair: the first particle leaves on the
// projectile's side.
void order_pair() {
  const Abltis& a = ABLTIS;
  Hadflg& h = HADFLG;
  const int ib1 = a.ibar[s.it1], ib2 = a.ibar[s.it2], ibn = a.ibar[s.n];
  bool swap = false;
  if (ib1 == ib2) {
    double prswap = 0.5;
    h.lsyman = false;
    if (s.n != s.itta && ib1 != 0) {
      const bool incoming = (s.it1 == s.n && s.it2 == s.itta) || (s.it1 == s.itta && s.it2 == s.n);
      if (incoming) {
        const double t = s.elab - a.am[s.n];
        prswap = 0.5 / (1.0 + 0.3 * t * t);
        if (s.it1 == s.itta && s.it2 == s.n) prswap = 1.0 - prswap;
      } else if (ib2 != ibn) {
        prswap = 0.0;
      } else if (s.lncncr) {
        h.lsyman = symmetric_set(s.it1) || symmetric_set(s.it2);
      } else {
        prswap = s.it2 == s.n ? 1.0 : s.it1 == s.n || s.it2 == s.itta ? 0.0 : s.it1 == s.itta ? 1.0 : 0.5;
      }
    } else {
      h.lsyman = true;
    }
    swap = zqrndm() < prswap;
  } else {
    h.lsyman = false;
    swap = ib1 != ibn;
  }
  if (!swap) return;
  std::swap(s.it1, s.it2);
  std::swap(s.am1, s.am2);
  std::swap(h.gresoj[1], h.gresoj[2]);
}

// The laboratory values of first-generation particle j (stack position j).
void record_first(int j, int it, double am, double cod) {
  const Metlsp& m = METLSP;
  Hadflg& h = HADFLG;
  h.jresoj[j] = it, h.aresoj[j] = am;
  if (h.gresoj[j] < 0.0) h.gresoj[j] = ABLTIS.ga[it];
  h.eresoj[j] = m.els[j], h.presoj[j] = m.pls[j];
  h.pxresj[j] = m.pls[j] * m.cxs[j], h.pyresj[j] = m.pls[j] * m.cys[j], h.pzresj[j] = m.pls[j] * m.czs[j];
  h.cmszrj[j] = cod;
  h.kdcrsj[j] = 0;
}

// The two-body final state, boosted into the frame of the call.
void two_body() {
  Hadflg& h = HADFLG;
  Metlsp& m = METLSP;
  const int it11 = s.it1, it22 = s.it2;
  const double am11 = s.am1;
  double e1 = 0, e2 = 0, p1 = 0, p2 = 0, cod1 = 0, cod2 = 0, cof1 = 0, cof2 = 0, sif1 = 0, sif2 = 0;
  twopar(e1, e2, p1, p2, cod1, cod2, cof1, cof2, sif1, sif2, h.qqreso, h.uureso, s.it1, s.it2, s.ecm, s.ecmn,
         s.pcmn, s.n, s.itta, s.am1, s.am2, h.lsyman);
  if (s.it1 != it11 || s.it2 != it22 || std::fabs(s.am1 - am11) > 1e-10 * am11)
    std::swap(h.gresoj[1], h.gresoj[2]);
  m.its[1] = s.it1, m.ams[1] = s.am1;
  m.its[2] = s.it2, m.ams[2] = s.am2;
  trafo(s.gam, s.bgam, s.cx, s.cy, s.cz, cod1, cof1, sif1, p1, e1, m.pls[1], m.cxs[1], m.cys[1], m.czs[1], m.els[1]);
  trafo(s.gam, s.bgam, s.cx, s.cy, s.cz, cod2, cof2, sif2, p2, e2, m.pls[2], m.cxs[2], m.cys[2], m.czs[2], m.els[2]);
  record_first(1, s.it1, s.am1, cod1);
  record_first(2, s.it2, s.am2, cod2);
  s.ist2rs[1] = 1, s.ist2rs[2] = 2;
  s.nresnc = 2;
  s.ist = 2;
}

// One decay channel of the particle on top of the stack and its products.
struct Decay {
  int it = 0, prod[3] = {0, 0, 0};
  double eco = 0, mass[3] = {0, 0, 0};
  double e[3] = {}, p[3] = {}, cod[3] = {}, sid[3] = {}, cof[3] = {}, sif[3] = {};
};

// The channel drawn from the cumulative weights.
void draw_channel(Decay& d) {
  const Abltis& a = ABLTIS;
  const Spltcm& t = SPLTCM;
  const double r = zqrndm();
  int iik = a.k1[d.it];
  while (iik < a.k2[d.it] && r > t.wt[iik]) ++iik;
  for (int j = 0; j < 3; ++j) {
    d.prod[j] = t.nzk(iik, j + 1);
    if (s.letasw && d.prod[j] == 31) d.prod[j] = 112;
  }
}

// The reduction of the first decay of a one-resonance channel that
// gives back the incoming pair, a strangeness exchange or a charge
// exchange; false when it is rejected.
bool first_decay_kept(const Decay& d) {
  const Abltis& a = ABLTIS;
  const int p1 = d.prod[0], p2 = d.prod[1];
  if (annihilation_state(p1)) zqabrt("HADRIV", "IT1=99-101 ???");
  double factor = -1.0;
  if ((p1 == s.n && p2 == s.itta) || (p1 == s.itta && p2 == s.n)) {
    factor = s.reduel;
  } else if (antikaon(s.n) && ((pion(p1) && hyperon(p2)) || (hyperon(p1) && pion(p2)))) {
    factor = s.redusx;
  } else {
    int itp = 0;
    if (nucleon(p1) && p1 != s.itta && a.ibar[p2] == a.ibar[s.n]) itp = p2;
    else if (nucleon(p2) && p2 != s.itta && a.ibar[p1] == a.ibar[s.n]) itp = p1;
    const auto pair_of = [&](auto in_class, const char* reason) {
      if (!in_class(itp) || !in_class(s.n)) return false;
      if (itp == s.n) zqabrt("HADRIV", reason);
      factor = s.reducx;
      return true;
    };
    if (itp != 0) {
      pair_of(pion, "PIONS:ITP=N") || pair_of([](int k) { return k == 15 || k == 24; }, "KAONS:ITP=N") ||
          pair_of(antikaon, "KAONBARS:ITP=N") || pair_of(antinucleon, "AP/AN:ITP=N");
    }
  }
  return factor < 0.0 || factor > zqrndm();
}

// The masses of the products; under the annihilation flag the wide
// ones are scaled down when the nominal masses leave little room. False
// when i350mx samplings left none.
bool product_masses(Decay& d, int i350mx) {
  const Abltis& a = ABLTIS;
  double* f = s.amrdct;
  f[0] = f[1] = f[2] = 1.0;
  if (s.letasw) {
    double amchck = 0.0;
    for (int j = 0; j < 3; ++j) amchck += a.am[d.prod[j]];
    if (amchck > 0.9 * d.eco) {
      const double ardctn = 1.0 - (amchck - 0.9 * d.eco) / d.eco;
      for (int j = 0; j < 3; ++j)
        if (a.ga[d.prod[j]] > 0.01) f[j] = ardctn;
    }
  }
  const int i1 = d.prod[0], i2 = d.prod[1], i3 = d.prod[2];
  for (int k = 0; k < i350mx; ++k) {
    if (i1 >= 48 && i1 <= 50 && a.am[i1] + a.am[i2] - a.ga[i1] - a.ga[i2] > d.eco)
      d.mass[0] = amganw(a.am[i1], a.ga[i1], 20, a.ga[i2] + d.eco - a.am[i2]);
    else
      d.mass[0] = amga(f[0] * a.am[i1], f[0] * a.ga[i1]);
    if (i2 < 1) return true;
    d.mass[1] = amga(f[1] * a.am[i2], f[1] * a.ga[i2]);
    d.mass[2] = i3 > 0 ? amga(f[2] * a.am[i3], f[2] * a.ga[i3]) : 0.0;
    if (d.mass[0] + d.mass[1] + d.mass[2] <= d.eco) return true;
  }
  return false;
}

// The decay at rest; false when itwtmx calls of the event failed.
bool decay_kinematics(Decay& d, int itwtmx) {
  for (;;) {
    if (++s.itwthc > itwtmx) return false;
    bool fail = false;
    if (d.prod[2] > 0) {
      cms3dc(d.eco, d.e[0], d.e[1], d.e[2], d.p[0], d.p[1], d.p[2], d.cod[0], d.sid[0], d.cof[0], d.sif[0], d.cod[1],
             d.sid[1], d.cof[1], d.sif[1], d.cod[2], d.sid[2], d.cof[2], d.sif[2], d.mass[0], d.mass[1], d.mass[2],
             fail);
    } else {
      if (any_delta(d.it) && (nucleon(d.prod[0]) || nucleon(d.prod[1])))
        deldcy(d.eco, d.e[0], d.e[1], d.p[0], d.p[1], d.cod[0], d.cof[0], d.sif[0], d.cod[1], d.cof[1], d.sif[1],
               d.mass[0], d.mass[1], 0.0, fail);
      else
        cms2dc(d.eco, d.e[0], d.e[1], d.p[0], d.p[1], d.cod[0], d.cof[0], d.sif[0], d.cod[1], d.cof[1], d.sif[1],
               d.mass[0], d.mass[1], fail);
      for (int j = 0; j < 2; ++j) d.sid[j] = std::sqrt((1.0 - d.cod[j]) * (1.0 + d.cod[j]));
    }
    if (!fail) return true;
  }
}

// The products replace the parent on the stack, boosted into the
// frame of the call, and take the next elements of the particle list.
void push_products(const Decay& d) {
  const Abltis& a = ABLTIS;
  Metlsp& m = METLSP;
  Hadflg& h = HADFLG;
  const int ist = s.ist;
  const double gam = m.els[ist] / d.eco, bgam = m.pls[ist] / d.eco;
  const double cx = m.cxs[ist], cy = m.cys[ist], cz = m.czs[ist];
  const int parent = s.ist2rs[ist];
  const int nprod = d.prod[2] > 0 ? 3 : 2;
  constexpr int kPack[3] = {1, 1000, 1000000};
  int packed = 0;
  for (int j = 0; j < nprod; ++j) {
    const int pos = ist + j;
    trafo(gam, bgam, cx, cy, cz, d.cod[j], d.cof[j], d.sif[j], d.p[j], d.e[j], m.pls[pos], m.cxs[pos], m.cys[pos],
          m.czs[pos], m.els[pos]);
    m.its[pos] = d.prod[j], m.ams[pos] = d.mass[j];
    if (++s.nresnc > MXRSDC) zqabrt("HADRIV", "NRESNC > MXRSDC");
    const int el = s.nresnc;
    packed += kPack[j] * el;
    s.ist2rs[pos] = el;
    h.jresoj[el] = d.prod[j], h.aresoj[el] = d.mass[j], h.gresoj[el] = a.ga[d.prod[j]];
    h.eresoj[el] = d.e[j], h.presoj[el] = d.p[j];
    h.pzresj[el] = d.p[j] * d.cod[j];
    h.pxresj[el] = d.p[j] * d.sid[j] * d.cof[j], h.pyresj[el] = d.p[j] * d.sid[j] * d.sif[j];
    h.cmszrj[el] = 0.0, h.kdcrsj[el] = 0;
  }
  h.kdcrsj[parent] = packed;
  s.ist = ist + nprod - 1;
}

// The decay of the particle on top of the stack.
Next decay_top() {
  Metlsp& m = METLSP;
  Decay d;
  d.it = m.its[s.ist];
  d.eco = m.ams[s.ist];
  const bool annihilation = annihilation_state(d.it);
  const int iecomx = annihilation ? 15 : 10, i350mx = annihilation ? 75 : 50, itwtmx = annihilation ? 150 : 100;
  const bool first = s.ist == 1 && HADFLG.jresoj[2] == 0 && FINLSP.ir == 0;
  for (int ieco = 1;; ++ieco) {
    if (ieco > iecomx) return Next::Restart;
    draw_channel(d);
    if (first && d.prod[2] == 0 && !first_decay_kept(d)) return Next::RejectedChoice;
    if (!product_masses(d, i350mx)) continue;
    if (d.prod[1] < 1) {
      m.its[s.ist] = d.prod[0];  // a relabelling, not a decay
      return Next::Continue;
    }
    if (!decay_kinematics(d, itwtmx)) return Next::NewAttempt;
    push_products(d);
    return Next::Continue;
  }
}

// The stack, from the top: stable particles to FINLSP, the others decayed.
Next process_stack() {
  const Metlsp& m = METLSP;
  Finlsp& f = FINLSP;
  Hadflg& h = HADFLG;
  for (;;) {
    const int ist = s.ist;
    if (h.jresoj[2] != 0 && ist == 1 && m.its[1] == h.jresoj[1]) h.nreso2 = f.ir;
    if (m.its[ist] > kNstab) {
      const Next next = decay_top();
      if (next != Next::Continue) return next;
      continue;
    }
    if (f.ir >= MXFNLS) return Next::NewAttempt;
    const int i = ++f.ir;
    f.itr[i] = m.its[ist], f.plr[i] = m.pls[ist], f.elr[i] = m.els[ist];
    f.cxr[i] = m.cxs[ist], f.cyr[i] = m.cys[ist], f.czr[i] = m.czs[ist];
    if (--s.ist > 0) continue;
    if (h.jresoj[2] != 0) {
      h.nreso1 = f.ir - h.nreso2;
    } else {
      h.nreso1 = f.ir, h.nreso2 = 0;
    }
    return Next::Done;
  }
}

// One channel choice and everything that follows from it.
Next collision() {
  s.forced_elastic = false;
  start_choice();
  working_flags();
  if (!deuteron_channel()) {
    choose_channel();
    s.letasw = annihilation_state(s.it1) && s.it2 == 0;
    if (!sample_masses()) return Next::NewChoice;
    if (s.it2 == 0) {
      one_resonance();
      return process_stack();
    }
    order_pair();
  }
  two_body();
  return process_stack();
}

// The bounds of the attempts: false when they are exhausted.
bool count(Next next) {
  switch (next) {
    case Next::NewAttempt:
      s.iatmpt = 0;
      if (++s.lowp > kMaxLowp) return false;
      start_attempt();
      return s.si >= 1e-10 && ++s.imach <= kMaxChoices;
    case Next::Restart:
      if (++s.iatmpt > kMaxRestarts) return false;
      start_attempt();
      return s.si >= 1e-10 && ++s.imach <= kMaxChoices;
    case Next::NewChoice: return ++s.imach <= kMaxChoices;
    case Next::RejectedChoice: return ++s.rejected <= kMaxRejected;
    default: return true;
  }
}

}  // namespace

void hadriv(int n, double plab, double elab, double cx, double cy, double cz, int itta) {
  s.forced_elastic = false;
  if (!accepted(n, plab)) {
    FINLSP.ir = 0;
    return;
  }
  s.n = n, s.itta = itta;
  s.plab = plab, s.elab = elab;
  s.cx = cx, s.cy = cy, s.cz = cz;
  // The grid of this reaction in the actual masses.
  Hadflg& h = HADFLG;
  const int inewhd = n + 1000 * itta;
  if (inewhd != h.ioldhd) {
    calumv(n, itta);
    h.ioldhd = inewhd;
  }
  s.lowp = 0, s.rejected = 0;
  Next next = Next::NewAttempt;
  for (;;) {
    if (!count(next)) {
      no_interaction();
      return;
    }
    next = collision();
    if (next == Next::Done) return;
  }
}

bool hadriv_forced_elastic() { return s.forced_elastic; }

}  // namespace zqora
