// The low-mass hadron-nucleon event, in the centre-of-mass frame: a meson
// projectile (or a quark-antiquark pair of one flavour) too light for
// chains exchanges a quark with the target nucleon, giving a pseudoscalar
// meson forward and an octet baryon backward; when the projectile
// antiquark matches a target quark and the energy lies near the decuplet
// baryon of the rest, that single resonance is formed instead. The hadrons
// are decayed and delivered in HADPAR; resonances and wide mesons are
// recorded in CMSRES.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chain.h"
#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

[[noreturn]] void fail(const char* reason) { zqabrt("LWMSEV", reason); }

// The state of one call.
struct State {
  int iquark = 0, iqubar = 0;
  int itflv1 = 0, itflv2 = 0, itflv3 = 0, itflpr = 0, itflt1 = 0, itflt2 = 0;
  int kkp = 0, kkt = 0;
  double amprct = 0, amtrgt = 0;
  int jres = 0;  // CMSRES slot of the resonance, 0 none
};

// The projectile's quark and antiquark flavours.
void projectile(State& s, int iqp1, int iqp2, int iqp3, int ktarg) {
  if (iqp1 + iqp2 == 0 && iqp3 == 0) {
    s.iquark = s.iqubar = std::abs(iqp1);
    if (s.iquark < 1 || s.iquark > 4) fail("NONSENSE IQP1");
    return;
  }
  if (!(iqp1 * iqp2 < 0 && iqp3 == 0) || PART.ibar[ktarg] < 1) fail("OPTION NOT YET IMPLEMENTED");
  s.iquark = std::max(iqp1, iqp2);
  s.iqubar = -std::min(iqp1, iqp2);
}

// The target quarks and the struck one.
void strike(State& s, int ktarg) {
  if (ktarg == 1) s.itflv1 = 1, s.itflv2 = 2, s.itflv3 = 1;
  else s.itflv1 = 2, s.itflv2 = 1, s.itflv3 = 2;
  if (zqrndm() < 2.0 / 3.0) s.itflpr = s.itflv1, s.itflt1 = s.itflv2, s.itflt2 = s.itflv1;
  else s.itflpr = s.itflv2, s.itflt1 = s.itflv1, s.itflt2 = s.itflv1;
}

// The meson and the baryon of the exchange; true when they fit in umo.
bool pair_fits(State& s, double umo) {
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(-s.iqubar, s.itflpr, 0, i8, i10, i2nd8, true);
  s.kkp = i8;
  hselec(s.itflt1, s.itflt2, s.iquark, i8, i10, i2nd8, true);
  s.kkt = i8;
  s.amprct = PART.am[s.kkp], s.amtrgt = PART.am[s.kkt];
  return s.amprct + s.amtrgt <= umo;
}

// The target quarks and the exchange, with the exchange retry and the lowering of a heavy sea pair;
// false when no pair fits (the event is then resampled).
bool exchange(State& s, double umo, int ktarg, bool same_flavour) {
  for (;;) {
    strike(s, ktarg);
    if (pair_fits(s, umo)) return true;
    std::swap(s.itflpr, s.itflt1);
    if (pair_fits(s, umo)) return true;
    if (!(same_flavour && s.iqubar >= 3)) {
      const FItem line[] = {" *** Lwmsev: insufficient Sqrt(s) for", " interaction, resampling", umo, s.amprct,
                            s.amtrgt, s.iqubar};
      write_free(15, line);
      write_free(11, line);
      return false;
    }
    write_free(15, {" *** Lwmsev: insufficient Umo for", " charm/strange sea quarks", umo, s.amprct, s.amtrgt,
                    " ***"});
    s.iqubar = s.iqubar == 4 ? 3 : zqrndm() < 0.5 ? 1 : 2;
  }
}

void put_finpar(int k, int kp, double e, double m, double px, double py, double pz) {
  Finpar& f = FINPAR;
  const Part& p = PART;
  f.pxf[k] = px, f.pyf[k] = py, f.pzf[k] = pz;
  f.hef[k] = e, f.amf[k] = m;
  f.ichf[k] = p.ich[kp], f.ibarf[k] = p.ibar[kp], f.nref[k] = kp;
  f.noqrk[k] = 0;
  f.ipzf[k] = pz >= 0.0 ? 1 : -1;
  CHFNPR.anf[k] = CHPART.aname[kp];
}

void put_cmsres(int j, int kp, double e, double m, double px, double py, double pz, int i2) {
  Cmsres& c = CMSRES;
  const Part& p = PART;
  c.her[j] = e, c.amr[j] = m;
  c.pxr[j] = px, c.pyr[j] = py, c.pzr[j] = pz;
  c.ichr[j] = p.ich[kp], c.ibarr[j] = p.ibar[kp], c.nrer[j] = kp;
  c.ichnr(1, j) = -10, c.ichnr(2, j) = i2, c.ichnr(3, j) = j;
  CHCMSR.anr[j] = CHPART.aname[kp];
}

// The decuplet baryon of the rest when the antiquark matches a target
// quark; recorded in CMSRES. True when it is the whole final state.
bool resonance(State& s, double umo, int& nhad, bool& room) {
  int i8 = 0, i10 = 0, i2nd8 = 0;
  if (s.iqubar == s.itflv1) hselec(s.itflv2, s.itflv3, s.iquark, i8, i10, i2nd8, true);
  else if (s.iqubar == s.itflv2) hselec(s.itflv1, s.itflv3, s.iquark, i8, i10, i2nd8, true);
  if (i10 < 1) return false;
  if (!cmsres_room("Lwmsev", 1)) {
    room = false;
    return false;
  }
  Cmsres& c = CMSRES;
  s.jres = c.nres = c.nres0 + 1;
  put_cmsres(s.jres, i10, umo, umo, 0.0, 0.0, 0.0, 3);
  const Part& p = PART;
  const double r = zqrndm();
  if (umo >= p.am[i10] + (1.0 + 2.0 * r) * std::max(p.ga[i10], 0.1)) return false;
  put_finpar(1, i10, umo, umo, 0.0, 0.0, 0.0);
  Finpar& f = FINPAR;
  f.noqrk[1] = 3;
  for (int k = 1; k <= 3; ++k) f.ichnf(k, 1) = c.ichnr(k, s.jres);
  nhad = 1;
  return true;
}

// The meson forward and the baryon backward, with a transverse momentum.
void two_body(const State& s, double umo, int& nhad, bool& room) {
  const double ecmspr = (umo * umo + s.amprct * s.amprct - s.amtrgt * s.amtrgt) / (2.0 * umo);
  const double ecmsta = umo - ecmspr;
  const double pcms = std::sqrt(std::max((ecmspr - s.amprct) * (ecmspr + s.amprct), 0.0));
  const bool meson_lighter = s.amprct <= s.amtrgt;
  const double ml = meson_lighter ? s.amprct : s.amtrgt, el = meson_lighter ? ecmspr : ecmsta;
  const Inpdat& d = INPDAT;
  double ptmin = 0.0, ptmax = pcms, plong = 0.0;
  double ptrans = ptintr(d.b3sorl, d.e3sorl, ml, el, ptmin, ptmax, plong, std::abs(d.iptsrl) % 10);
  // At the very threshold there is no momentum to share.
  if (pcms <= 0.0) ptrans = 0.0;
  while (ptrans >= 0.999 * pcms && pcms > 0.0) ptrans *= 0.75;
  const double pcmsz = std::sqrt(std::max((pcms - ptrans) * (pcms + ptrans), 0.0));
  double sinphi = 0, cosphi = 1;
  sfecfe(sinphi, cosphi);
  const double px = ptrans * cosphi, py = ptrans * sinphi;
  put_finpar(1, s.kkp, ecmspr, s.amprct, px, py, pcmsz);
  put_finpar(2, s.kkt, ecmsta, s.amtrgt, -px, -py, -pcmsz);
  Finpar& f = FINPAR;
  const Part& p = PART;
  const int kinds[3] = {0, s.kkp, s.kkt};
  for (int k = 1; k <= 2; ++k) f.ichnf(1, k) = -10, f.ichnf(2, k) = std::abs(p.ibar[kinds[k]]) + 2;
  nhad = 2;
  if (s.jres > 0) {
    f.ichnf(3, 1) = f.ichnf(3, 2) = s.jres;
    return;
  }
  if (!(p.ga[s.kkp] > 1e-30)) {
    f.ichnf(3, 1) = f.ichnf(3, 2) = 0;
    return;
  }
  if (!cmsres_room("Lwmsev", 2)) {
    room = false;
    return;
  }
  Cmsres& c = CMSRES;
  for (int k = 1; k <= 2; ++k) {
    const int j = ++c.nres;
    put_cmsres(j, kinds[k], f.hef[k], f.amf[k], f.pxf[k], f.pyf[k], f.pzf[k], f.ichnf(2, k));
    f.ichnf(3, k) = j;
  }
}

// The decays, the scan, the decays of charmed hadrons.
void decays(int& nhad) {
  decay(nhad, 2);
  const Finpar& f = FINPAR;
  const Part& p = PART;
  const bool lchdcy = PAREVT.lchdcy;
  bool marked = false;
  for (int i = 1; i <= nhad; ++i) {
    const int kp = f.nref[i];
    const int ip = kp >= KPLOW && kp <= KPHIGH ? p.kptoip[kp] : 0;
    if (ip < 1 || ip > 64) {
      write_free(15, {" *** Lwmsev: Ijnrea = 0, > 64 !!", ip, kp, i, f.hef[i]});
      marked = true;
    } else if (lchdcy && p.iptype[ip] >= 12 && p.iptype[ip] <= 22) {
      marked = true;
    }
  }
  PAREVT.lchdcr = marked;
  if (marked && lchdcy) decay(nhad, 3);
}

// FINPAR into HADPAR.
void deliver(int nhad) {
  const Finpar& f = FINPAR;
  Hadpar& h = HADPAR;
  for (int i = 1; i <= nhad; ++i) {
    h.pxh[i] = f.pxf[i], h.pyh[i] = f.pyf[i], h.pzh[i] = f.pzf[i];
    h.heph[i] = f.hef[i], h.amh[i] = f.amf[i];
    h.ichh[i] = f.ichf[i], h.ibarh[i] = f.ibarf[i], h.nreh[i] = f.nref[i];
    h.infoh[i] = 0;
    for (int k = 1; k <= 3; ++k) h.ichnh(k, i) = f.ichnf(k, i);
    CHHDPR.anh[i] = CHFNPR.anf[i];
  }
}

}  // namespace

void lwmsev(int& nhad, int iqp1, int iqp2, int iqp3, double, double, double, double, double, double, int ktarg,
            double umo, bool llabfr) {
  Cmsres& c = CMSRES;
  c.nres0 = c.nres;
  if (llabfr) fail("LLABFR NOT IMPLEMENTED");
  State s;
  projectile(s, iqp1, iqp2, iqp3, ktarg);
  const bool same_flavour = iqp1 + iqp2 == 0 && iqp3 == 0;
  if (!exchange(s, umo, ktarg, same_flavour)) {
    CMBLNC.lresmp = true;
    nhad = 0;
    return;
  }
  bool room = true;
  if (!resonance(s, umo, nhad, room)) {
    if (room) two_body(s, umo, nhad, room);
    if (!room) {
      nhad = 0;
      return;
    }
  }
  decays(nhad);
  deliver(nhad);
}

}  // namespace zqora
