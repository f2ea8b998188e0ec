#include "cascade/coalescence_hooks.h"

#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "deexcite/deexcite.h"
#include "records/clsccm.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kNoCandidate = -100000000;  // kp2cls of a GENSTK entry that is no candidate
constexpr double kFree = -2.0;            // eclscn of an entry the tracking left free

bool is_nucleon(int kp) { return kp == 1 || kp == 8; }
// A particle of code kp takes a candidate entry (any particle in the
// one-to-one mode).
bool takes_candidate(int kp) { return CLSCCM.l121cl || is_nucleon(kp); }

struct State {
  double x, y, z, px, py, pz, e, age;
};

// Entry n filled with the particle of slot k, code kp, in state q; a
// nucleon's position is smeared.
void fill(int n, int k, int kp, const State& q) {
  Clsccm& c = CLSCCM;
  c.iclscn[n] = k, c.kclscn[n] = 0, c.kpclsc[n] = kp, c.jclscn[n] = 1;
  c.xclscn[n] = q.x, c.yclscn[n] = q.y, c.zclscn[n] = q.z;
  c.aclscn[n] = q.age;
  c.pxclsc[n] = q.px, c.pyclsc[n] = q.py, c.pzclsc[n] = q.pz, c.eclscn[n] = q.e;
  c.bclscn[n] = c.wclscn[n] = 0.0;
  if (is_nucleon(kp)) clscsm(n);
}

// The slot's position, momentum and age with total energy e.
State slot_state(int k, double e) {
  const Parnuc& p = PARNUC;
  return {p.xstnuc[k], p.ystnuc[k], p.zstnuc[k], p.pxnucl[k], p.pynucl[k], p.pznucl[k], e, p.agenuc[k]};
}

// The next entry prepared with the state q of slot k, or the age of a
// particle that takes none kept for its GENSTK entry.
void prepare(int k, const State& q) {
  Clsccm& c = CLSCCM;
  const int kp = PARNUC.kpnucl[k];
  if (!takes_candidate(kp)) {
    c.astkcl = q.age;
    return;
  }
  if (c.npclsc + 1 <= MXCLSC) fill(c.npclsc + 1, k, kp, q);
}

bool next_entry_free() {
  const Clsccm& c = CLSCCM;
  return c.npclsc + 1 <= MXCLSC && c.eclscn[c.npclsc + 1] < -1.0;
}

}  // namespace

void clscn_track_start(int k) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return;
  const Parnuc& p = PARNUC;
  if (p.isfnuc[k] < NCSFTA.mvsfbn[CURRPT.iptcur]) {
    // Inside the potential region: the entry waits for the way out.
    if (c.npclsc + 1 <= MXCLSC) c.eclscn[c.npclsc + 1] = kFree;
    c.astkcl = -1e30;
    return;
  }
  prepare(k, slot_state(k, p.ennuc[k]));
}

void clscn_track_edge(int k) {
  if (!CLSCCM.lclscn) return;
  if (!takes_candidate(PARNUC.kpnucl[k])) {
    CLSCCM.astkcl = PARNUC.agenuc[k];
    return;
  }
  fscomp(k, false);
  const Nucsfx& x = NUCSFX;
  prepare(k, {x.xcursf, x.ycursf, x.zcursf, x.pcursf * x.ucursf, x.pcursf * x.vcursf, x.pcursf * x.wcursf, x.ecursf,
              PARNUC.agenuc[k]});
}

void clscn_track_exit(int k, bool far, double radout) {
  if (!CLSCCM.lclscn) return;
  if (far) {
    if (!(radout <= NUCGE2.bimpct && next_entry_free())) return;
  } else if (PART.ich[NUCGE3.kprin] != 0 && !next_entry_free()) {
    return;  // the entry made at the edge of the potential region stays
  }
  // The energy the particle leaves with, consistent with its momentum there.
  prepare(k, slot_state(k, LBRCTR.egiven));
}

void clscn_link_emitted(int k, int np, int kp) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return;
  if (!takes_candidate(kp)) {
    c.aclstk[np] = c.astkcl, c.kp2cls[np] = kNoCandidate;
    return;
  }
  if (c.npclsc >= MXCLSC) {
    ClsCandidate none;
    none.kpp = np;
    register_candidate(none);  // the list is full: said once, no candidate
    return;
  }
  const int n = ++c.npclsc;
  if (c.l121cl && (n != np || std::abs(c.iclscn[n]) != k)) zqabrt("VIRNAK", "NP/KCLSCN NONSENSE");
  // An entry the tracking left free, or one that describes another
  // particle, is made now from where this one left.
  if (!c.l121cl && (c.eclscn[n] < -1.0 || c.iclscn[n] != k))
    fill(n, k, kp, slot_state(k, PARNUC.ennuc[k]));
  c.aclstk[np] = c.aclscn[n];
  c.kclscn[n] = np, c.kpclsc[n] = kp, c.kp2cls[np] = n;
}

void clscn_register_direct(int k, int np, int kp) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return;
  const Parnuc& p = PARNUC;
  if (!takes_candidate(kp)) {
    c.aclstk[np] = p.agenuc[k], c.kp2cls[np] = kNoCandidate;
    return;
  }
  if (c.l121cl) c.npclsc = np - 1;
  ClsCandidate n;
  n.kpp = np, n.code = kp, n.slot = k, n.origin = 0;
  n.px = p.pxnucl[k], n.py = p.pynucl[k], n.pz = p.pznucl[k], n.e = p.ennuc[k];
  n.x = p.xstnuc[k], n.y = p.ystnuc[k], n.z = p.zstnuc[k];
  n.age = p.agenuc[k];
  register_candidate(n);
}

void clscn_register_moved(int k, int np, int kp, double age, const double pos[3], double e, const double p[3]) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return;
  if (std::abs(PART.iptype[PART.kptoip[kp]]) != 1) {
    c.aclstk[np] = age, c.kp2cls[np] = -1000;
    return;
  }
  ClsCandidate n;
  n.kpp = np, n.code = kp, n.slot = k, n.origin = 2;
  n.px = p[0], n.py = p[1], n.pz = p[2], n.e = e;
  n.x = pos[0], n.y = pos[1], n.z = pos[2];
  n.age = age;
  register_candidate(n);
}

void clscn_register_residual_nucleon(int k, int np) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return;
  const Genstk& g = GENSTK;
  // The time: after the latest nucleon or light ion emitted before it, by a
  // random share of the distance dsclcy at the nucleon's speed.
  double latest = 0.0;
  for (int i = g.np0 + 1; i < np; ++i) {
    const int ip = g.kpart[i];
    if (ip == 1 || ip == 8 || ip < 0) latest = std::max(latest, c.aclstk[i]);
  }
  const int kp = g.kpart[np];
  const double m = PART.am[PART.iptokp[kp]];
  const double beta = g.plr[np] / (g.tki[np] + m);
  const double age = latest + zqrndm() * c.dsclcy / std::max(beta, 0.001);
  const double r = std::sqrt(zqrndm()) * NUCGEO.radtot[CURRPT.iptcur];
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  ClsCandidate n;
  n.kpp = np, n.code = kp, n.slot = -k, n.origin = 2;
  n.px = g.plr[np] * g.cxr[np], n.py = g.plr[np] * g.cyr[np], n.pz = g.plr[np] * g.czr[np];
  n.e = m + g.tki[np];
  n.x = r * ux, n.y = r * uy, n.z = r * uz;
  n.age = age;
  register_candidate(n);
}

}  // namespace zqora
