// Discrete events of the electron and positron transport and their biasing:
// the weight window at the start of a particle, the interaction biasing of
// a pass of mean free paths (bremsstrahlung enhancement or a shorter
// interaction length, with an optional roulette), the rejection that turns
// the bounding cross section into the true one, the choice of
// bremsstrahlung, Moller, Bhabha or annihilation in flight, leading-particle
// biasing of two-product events, and the annihilation at rest.
#include <algorithm>
#include <cmath>

#include "emf/electr_state.h"
#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf/shower.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/emfbcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/prvsdc.h"
#include "records/trackr.h"
#include "records/usplc.h"
#include "records/wwindw.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kNoRoomBias = 95;  // stack depth from which no biasing clone is made

double mass() { return EMFSWT.ameemf; }

// Sets the neutral mode: with xlbmed at 1, einteract compares the plain cross section with sig0,
// and with ilbmed at 0 neither split takes place.
void no_bias() {
  Estate& s = estate();
  s.ilbmed = 0;
  s.xlbmed = 1.0;
  s.lrrmed = false;
}

void no_room_for_bias() {
  write_free(15, {"*** Electr: bremss.", "biasing not performed due to missing ", "room in Emf stack ***"});
  no_bias();
}

// Bremsstrahlung share of the cross section sig at the current energy.
double brems_fraction(double sig) {
  const Estate& s = estate();
  const Eleinp& g = ELEINP;
  const int p = s.iesgn < 0 ? g.iebrst[s.mmat] : g.ipbrst[s.mmat];
  // A table index of zero or less means the medium has no bremsstrahlung table for this charge, so
  // the share is 0.
  if (p <= 0) return 0.0;
  // The floor on sig keeps the division finite when the cross section is zero.
  return ele_table(p, s.mmat, EMFAUX.elke) / std::max(sig, 1e-30);
}

// Copies the kinematics and user fields of entry from over entry to.
void copy_leading(int from, int to) {
  // Weight, region, lattice cell, history handle and generation are not copied. A caller whose two
  // entries may differ in these must copy them itself, as brems_roulette and eannihilate_at_rest
  // do.
  Emfstk& k = EMFSTK;
  k.etemf[to] = k.etemf[from], k.pmemf[to] = k.pmemf[from], k.ichemf[to] = k.ichemf[from];
  k.cmpemf[to] = k.cmpemf[from];
  k.uemf[to] = k.uemf[from], k.vemf[to] = k.vemf[from], k.wemf[to] = k.wemf[from];
  k.upol[to] = k.upol[from], k.vpol[to] = k.vpol[from], k.wpol[to] = k.wpol[from];
  for (int i = 1; i <= MKEMSP; ++i) {
    k.espark(i, to) = k.espark(i, from);
    k.iespak(i, to) = k.iespak(i, from);
  }
  k.louemf[to] = k.louemf[from];
}

// Leading-particle biasing of a two-product event (bit of lpbemf, total
// U, the listed energy of an entry); whether it was applied.
template <class Listed>
bool leading_particle(int bit, double u, Listed listed) {
  const Estate& s = estate();
  const int bits = EMFBCM.lpbemf[s.ircur];
  // The modulo tests one bit of the mask: with bits = 10 and bit = 8, 10 % 16 = 10 is not below 8,
  // so it is set; with bit = 32, 10 % 64 = 10 is below 32, so it is not.
  if (bits < 1 || !PRVSDC.lpvdem(2, TRACKR.iprodc) || bits % (2 * bit) < bit || u > EMFBCM.ethlpb[s.ircur])
    return false;
  Emfstk& k = EMFSTK;
  const int n = k.npemf;
  if (n < 2) return false;
  // One product is kept with probability listed / u and its weight grows by u / listed, so the
  // mean weight of both is unchanged. With u = 10 and energies 7 and 3, the 3 is kept in 30% of
  // cases with weight factor 10/3. This needs the two listed energies to add up to u. A chosen top
  // entry is copied down first, because the pop removes the top.
  if (zqrndm() < listed(n) / u) copy_leading(n, n - 1);
  --k.npemf;
  k.wtemf[k.npemf] *= u / listed(k.npemf);
  return true;
}

// Splits the weight of the top entry between a survivor without the event
// (wsnew) and the one that interacts (wpnew).
void split_event(double wsnew, double wpnew) {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const int n = k.npemf;
  double u = 0.0;
  // The two weights passed in add up to the old one: w = 1 and xlbmed = 4 give 0.25 and 0.75.
  // Without roulette u stays 0, so the clone is made. With roulette the entry keeps its full
  // weight 1 beside the clone in 75% of cases, and otherwise stands alone with 0.25; the mean
  // total is 1 either way.
  if (s.lrrmed) u = zqrndm();
  else k.wtemf[n] = wpnew;
  if (u < wpnew / k.wtemf[n]) emnwnp(1, wsnew, k.iremf[n], k.irlatt[n], false);
  else k.wtemf[n] = wsnew;
}

enum class Kind { moller, bhabha, annihilation, brems };

Eflow fictitious(bool lsnsav) {
  // einteract has already overwritten lsnsct for the event, so a rejected event must put the saved
  // value back before transport goes on.
  MULBOU.lsnsct = lsnsav;
  return Eflow::new_paths;
}

// The region marker of the charged product below the top.
void mark_below(bool lpbias) {
  Emfstk& k = EMFSTK;
  // After biasing has dropped a product, the entry below the top is no longer part of this event
  // and must keep its region sign.
  if (!lpbias && estate().rhalf >= 0.6 && k.npemf >= 2) k.iremf[k.npemf - 1] = -k.iremf[k.npemf - 1];
}

Eflow two_body(Kind kind, bool lsnsav) {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const int m = s.mmat;
  const double e = k.etemf[k.npemf];
  if (kind == Kind::moller && (e < EMFTHR.uebhml[s.matzqo] || e <= EMFTHR.thmoll[m])) return fictitious(lsnsav);
  if (kind == Kind::bhabha && e < EMFTHR.uebhml[s.matzqo]) return fictitious(lsnsav);
  if (kind == Kind::annihilation && e < EMFTHR.ueannh[s.matzqo]) return fictitious(lsnsav);
  int code = 214, bit = 128;
  // u must equal the sum of the energies listed in the lambda below. Moller lists two kinetic
  // energies, hence etele - mass; Bhabha adds the mass for the positron and subtracts it for the
  // electron, so the total stays etele + mass, as for the two annihilation photons.
  double u = s.etele + mass();
  if (kind == Kind::annihilation) {
    EVTFLG.lannfl = true;
    annflg(m);
  } else {
    EVTFLG.ldltry = true;
    bit = 32;
    if (kind == Kind::moller) {
      moller(m);
      code = 210;
      u = s.etele - mass();
    } else {
      bhabha(m);
      code = 212;
    }
  }
  // Runs while both products are still on the stack; leading_particle may remove one of them right
  // after.
  stupre();
  const bool lpbias = leading_particle(bit, u, [&](int i) {
    if (kind == Kind::moller) return k.etemf[i] - mass();
    if (kind == Kind::bhabha) return k.etemf[i] + k.ichemf[i] * mass();
    return k.etemf[i];
  });
  if (k.npemf >= k.npstrt) premhs(s.ihsint, LTCLCM.mlattc);
  if (MGDDCM.ludraw) emfusr(code);
  if (kind != Kind::annihilation) mark_below(lpbias);
  return Eflow::event;
}

// The roulette of a biased bremsstrahlung event without leading-particle
// biasing: the charged product survives with probability wtemf / wtold.
bool brems_roulette(double wtold) {
  Emfstk& k = EMFSTK;
  const int n = k.npemf;
  if (n < 2) return false;
  const bool photon_top = k.ichemf[n] == 0;
  const int charged = photon_top ? n - 1 : n;
  // With wtold = 1 and an event weight of 0.25, the charged product survives one time in four and
  // then carries weight 1, so its mean stays 0.25. The photon keeps 0.25 in both cases.
  if (zqrndm() >= k.wtemf[n] / wtold) {
    if (photon_top) {
      // The charged product lies under the photon, so the photon is moved down over it, with the
      // fields copy_leading omits, before the pop.
      copy_leading(n, n - 1);
      k.wtemf[n - 1] = k.wtemf[n];
      k.iremf[n - 1] = k.iremf[n], k.irlatt[n - 1] = k.irlatt[n], k.nhpemf[n - 1] = k.nhpemf[n];
      k.lloemf[n - 1] = k.lloemf[n];
    }
    --k.npemf;
    return true;
  }
  k.wtemf[charged] = wtold;
  return false;
}

Eflow bremsstrahlung(bool lsnsav) {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const int m = s.mmat;
  double wtold = 0.0;
  // Mode 1 enhances bremsstrahlung alone, so the split waits until that process is chosen. Mode 2
  // has already split in einteract.
  if (s.ilbmed == 1) {
    const double w = wtold = k.wtemf[k.npemf];
    split_event(w / s.xlbmed, w * (s.xlbmed - 1.0) / s.xlbmed);
    // The split may have added an entry, so the first product slot is set again from the new top.
    k.npstrt = k.npemf;
  } else {
    // Clears the roulette flag, so that a mode 2 event does not also go through brems_roulette
    // below.
    s.lrrmed = false;
  }
  const double e = k.etemf[k.npemf];
  if (e < EMFTHR.uebrms[s.matzqo] || e <= EMFBRM.thbrem[m]) {
    if (e <= EMFBRM.thbrem[m])
      write_free(15, {" *** Bremss selected when below threshold ***", e, EMFBRM.thbrem[m], m, " ***"});
    return fictitious(lsnsav);
  }
  bremnw(m);
  EVTFLG.lbrmsp = true;
  stupre();
  // The charge term counts an electron by its kinetic energy and a positron by its kinetic energy
  // plus two masses, which matches the energies listed in the lambda.
  bool lpbias = leading_particle(2, s.etele + s.iesgn * mass(),
                                 [&](int i) { return k.etemf[i] + k.ichemf[i] * mass(); });
  if (!lpbias && s.lrrmed) {
    s.lrrmed = false;
    lpbias = brems_roulette(wtold);
  }
  if (k.npemf >= k.npstrt) premhs(s.ihsint, LTCLCM.mlattc);
  if (MGDDCM.ludraw) emfusr(208);
  if (k.npemf >= 2 && k.ichemf[k.npemf] == 0) mark_below(lpbias);
  return Eflow::event;
}

// The biased fraction b of bremsstrahlung from the unbiased b0 and the
// fraction f0 at the start of the pass; false when the event is fictitious.
bool biased_fraction(double b0, double f0, double& b) {
  Estate& s = estate();
  b = b0;
  if (s.ilbmed != 1) return true;
  // The share has fallen more than tenfold since the pass began, so the enhancement is given up:
  // the event is accepted with probability 1 / xlbmed, which takes the factor on sig0 out again,
  // and is then treated as unbiased.
  if (f0 > 10.0 * b0) {
    if (zqrndm() * s.xlbmed >= 1.0) return false;
    no_bias();
    return true;
  }
  if (b0 <= 0.0) return true;
  // On entry xlbmed is the factor on the whole cross section, on exit the one on bremsstrahlung
  // alone at the current share. With a total of 2 and b0 = 0.2 it becomes (0.2 + 2 - 1) / 0.2 = 6,
  // and b = 0.2 * 6 / (0.2 * 5 + 1) = 0.6. The split in bremsstrahlung() relies on this new value.
  s.xlbmed = (b0 + s.xlbmed - 1.0) / b0;
  b = b0 * s.xlbmed / (b0 * (s.xlbmed - 1.0) + 1.0);
  return true;
}

}  // namespace

bool eweight_window() {
  Estate& s = estate();
  const Wwindw& w = WWINDW;
  if (!w.lwwndw || w.iwlbgn <= 0 || s.ircur < 1 || !PRVSDC.lpvdem(3, TRACKR.iprodc)) return true;
  double wl = BLNKCM.gmstor(w.iwlbgn + s.ircur);
  if (wl < 0.0) return true;
  const int j = TRACKR.jtrack;
  wl *= w.extwwn[j];
  double wu = w.extwwn[j] * BLNKCM.gmstor(w.iwhbgn + s.ircur);
  const double em = BLNKCM.gmstor(w.iwmbgn + s.ircur);
  // Kinetic energy in units of the region's own scale, or unscaled when that is not positive, for
  // comparison with the two energy limits.
  const double e = (TRACKR.etrack - mass() * EMFSWT.emf2gv) / (em > 0.0 ? em : 1.0);
  if (e >= w.ethww1[j]) return true;
  Emfstk& k = EMFSTK;
  const int n = k.npemf;
  const double wt = k.wtemf[n];
  const bool above = e > w.ethww2[j];
  const double span = w.ethww1[j] - w.ethww2[j];
  if (wt > wu) {
    double sp = wu;
    // Between the limits the window widens linearly, from wu at ethww2 to wu * wwexwd at ethww1.
    // With wwexwd = 5, halfway gives 3 * wu; the lower edge shrinks to 0.6 * wl there.
    if (above && span > 0.0) sp = wu * ((e - w.ethww2[j]) * (w.wwexwd[j] - 1.0) / span + 1.0);
    if (wt <= sp) return true;
    if (above && k.npemf >= 93) {
      write_free(15, {"*** Electr: ", "splitting not performed due to ", "missing room in Emf stack ***"});
      return true;
    }
    if (!above && k.npemf >= 96) {
      write_free(15, {"*** Electr: ", "splitting not performed due to missing room ", "in Emf stack ***"});
      return true;
    }
    const bool lrsign = s.rhalf >= 0.6;
    // At most three halvings, stopping once the top weight is within 50 * sp. With sp = 1, a
    // weight of 300 ends as 150, 75, 37.5 and 37.5, while a weight of 4 is split once into 2 and
    // 2, both still above the window.
    for (int i = 0; i < 3; ++i) {
      const int t = k.npemf;
      k.wtemf[t] *= 0.5;
      emnwnp(1, k.wtemf[t], s.ircur, k.irlatt[t], lrsign);
      if (k.wtemf[k.npemf] <= 50.0 * sp) break;
    }
    return true;
  }
  if (wt >= wl) return true;
  double lo = wl;
  if (above && span > 0.0) {
    lo = wl * ((e - w.ethww2[j]) * (1.0 / w.wwexwd[j] - 1.0) / span + 1.0);
    if (wt >= lo) return true;
  }
  const double ws = 1.3 * lo;
  // Survival with probability wt / ws at weight ws keeps the mean: with lo = 1 and wt = 0.26, one
  // in five goes on with 1.3. A killed particle is popped here, so the caller must not pop it
  // again.
  if (zqrndm() >= wt / ws) {
    --k.npemf;
    return false;
  }
  k.wtemf[n] = ws;
  return true;
}

void ebias_pass() {
  Estate& s = estate();
  const Emfbcm& b = EMFBCM;
  const int k = s.matzqo;
  const Emfstk& st = EMFSTK;
  // The last digit of ilbemf is the mode and 0 switches biasing off; particles of a generation
  // beyond nlbemf are not biased either.
  if (k < 1 || st.lloemf[st.npemf] > b.nlbemf(k, 1) || b.ilbemf(k, 1) % 10 == 0) {
    no_bias();
    return;
  }
  s.ilbmed = b.ilbemf(k, 1) % 10;
  if (st.npemf >= kNoRoomBias) {
    no_room_for_bias();
    return;
  }
  // Values from 11 up add the roulette to the mode in the last digit, so 12 is mode 2 with
  // roulette.
  s.lrrmed = b.ilbemf(k, 1) >= 11;
  s.xlbmed = 1.0 / b.rlbemf(k, 1);
  double factor = s.xlbmed;
  if (s.ilbmed == 1) {
    // The share is kept per charge because biased_fraction compares it with the one at the
    // interaction point.
    double& f0 = s.iesgn < 0 ? s.ebr0 : s.pbr0;
    f0 = brems_fraction(s.sig0);
    if (f0 < 5.000000000000001e-15) {
      f0 = 0.0;
      no_bias();
      factor = 1.0;
    } else {
      // Bremsstrahlung is raised by xlbmed and the rest left alone: a share of 0.1 and an
      // enhancement of 11 give 0.1 * 10 + 1 = 2. This total replaces xlbmed, as einteract needs
      // the same factor on both sides of its rejection.
      factor = f0 * (s.xlbmed - 1.0) + 1.0;
      s.xlbmed = factor;
    }
  }
  s.sig0 *= factor;
}

Eflow einteract() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  Trackr& t = TRACKR;
  const Emfaux& a = EMFAUX;
  const double sigf0 = sgttep(s.iesgn, a.eke, a.elke, s.mmat, 0, a.srhemi, a.srhemo);
  const double sigf = sigf0 * s.xlbmed;
  // sig0 is the bounding value of the pass, with the bias factor included; the interaction is real
  // with probability sigf / sig0.
  if (zqrndm() > sigf / s.sig0) return Eflow::new_paths;
  int n = k.npemf;
  t.lt1trk = LTCLCM.mlattc;
  t.cxtrck = k.uemf[n], t.cytrck = k.vemf[n], t.cztrck = k.wemf[n];
  t.cxtrpl = k.upol[n], t.cytrpl = k.vpol[n], t.cztrpl = k.wpol[n];
  t.xtrack[0] = k.xemf[n], t.ytrack[0] = k.yemf[n], t.ztrack[0] = k.zemf[n];
  if (s.ilbmed == 2) {
    const double w = k.wtemf[n];
    split_event(w / s.xlbmed, w * (s.xlbmed - 1.0) / s.xlbmed);
    n = k.npemf;
    // The split changed the weight of the top entry, so the track record is brought into line.
    t.wtrack = t.wscrng = k.wtemf[n];
  }
  const bool lsnsav = MULBOU.lsnsct;
  k.npstrt = k.npemf;
  MULBOU.lsnsct = USPLC.mesnsc[s.matzqo] >= 1001;
  double b = 0.0;
  if (s.iesgn < 0) {
    if (!biased_fraction(brems_fraction(sigf0), s.ebr0, b)) return fictitious(lsnsav);
    return zqrndm() > b ? two_body(Kind::moller, lsnsav) : bremsstrahlung(lsnsav);
  }
  const double b0 = brems_fraction(sigf0);
  if (!biased_fraction(b0, s.pbr0, b)) return fictitious(lsnsav);
  const double u = zqrndm();
  if (u < b) return bremsstrahlung(lsnsav);
  const Eleinp& g = ELEINP;
  const double sbh = g.ipinst[s.mmat] > 0 ? ele_table(g.ipinst[s.mmat], s.mmat, a.elke) : 0.0;
  // The upper end of the Bhabha interval, counted from 0: the unbiased bremsstrahlung share plus
  // the Bhabha share. What lies above it is annihilation.
  const double c = sbh * a.srhemi / a.srhemo / std::max(sigf0, 1e-30) + b0;
  // Maps the rest of the biased range, b to 1, back onto b0 to 1, so one random number serves both
  // choices. With b0 = 0.2, b = 0.6 and u = 0.8, up is 0.2 + 0.8 * 0.2 / 0.4 = 0.6.
  const double up = b < 1.0 ? b0 + (1.0 - b0) * (u - b) / (1.0 - b) : u;
  return two_body(c > up ? Kind::bhabha : Kind::annihilation, lsnsav);
}

void eannihilate_at_rest() {
  Estate& s = estate();
  Emfstk& k = EMFSTK;
  const Emftrn& e = EMFTRN;
  Mulbou& m = MULBOU;
  Ltclcm& l = LTCLCM;
  k.npstrt = k.npemf;
  annrst();
  const int npold = k.npstrt;
  premhs(s.ihsint, l.mlattc);
  int n = k.npemf;
  if (s.irnew0 != e.irold && n > npold && (!e.lemagn || m.lmgnor)) {
    // Photons made right after a region change: one on each side.
    if (!m.lnorml) lbxrfl(s.irnew0, e.irold, k.uemf[n], k.vemf[n], k.wemf[n]);
    const double d = m.unorml * k.uemf[n] + m.vnorml * k.vemf[n] + m.wnorml * k.wemf[n];
    int ihspld = -1;
    geohsm(ihspld, 1, -11, l.mlatm1);
    geohsm(s.ihsint, -1, 0, 0);
    // The sign of the top photon's direction along the boundary normal decides which photon goes
    // to the old region; the other gets the new one.
    const int into_old = d < 0.0 ? npold : n;
    k.iremf[into_old == npold ? n : npold] = s.irnew0;
    k.iremf[into_old] = e.irold;
    k.nhpemf[into_old] = ihspld;
    k.irlatt[into_old] = l.mlatm1;
  }
  EVTFLG.lannrs = true;
  stupre();
  const int bits = EMFBCM.lpbemf[s.ircur];
  const double u = 2.0 * mass();
  if (bits >= 1 && PRVSDC.lpvdem(2, TRACKR.iprodc) && bits % 16 >= 8 && EMFBCM.pthlpb[s.ircur] >= mass() &&
      n > npold) {
    if (zqrndm() < k.etemf[n] / u) {
      copy_leading(n, npold);
      // The two photons may have been given different regions above, so region and cell must
      // follow the photon that is kept.
      k.iremf[npold] = k.iremf[n];
      k.irlatt[npold] = k.irlatt[n];
      // Called on the replaced photon's handle before the next line overwrites it.
      geohsm(k.nhpemf[npold], -1, 0, 0);
      k.nhpemf[npold] = k.nhpemf[n];
    } else {
      geohsm(k.nhpemf[n], -1, 0, 0);
    }
    --k.npemf;
    n = k.npemf;
    // The photon's share of the 2 * mass total sets the factor: an energy of one mass doubles the
    // weight.
    k.wtemf[n] *= u / k.etemf[n];
  }
  if (k.npemf >= k.npstrt) emfsco(7);
  if (MGDDCM.ludraw) emfusr(215);
}

}  // namespace zqora
