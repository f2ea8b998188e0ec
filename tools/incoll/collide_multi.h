// The collide channels of zqincoll that make particles: the inelastic
// collision on several target nucleons of a Glauber configuration (inel
// with --hits N), the annihilation of an antinucleon on one nucleon (ann)
// and the decay of a bound nucleon inside the nucleus (dcy). Each attempt
// starts a fresh event; every outcome is checked and the figures printed
// as "name value" lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cascade/cascade.h"
#include "cascade/encoded_entries.h"
#include "cascade/indecay.h"
#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "incoll/collide.h"
#include "intra/glauber_probe.h"
#include "records/chnglb.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::incoll_probe {

// Which product-making channel, and its own settings.
struct MultiOptions {
  enum class Kind { None, Hits, Annihilation, Decay } kind = Kind::None;
  int hits = 0;   // target hits of the Glauber configuration (inel)
  int ncdcy = 0;  // request code of the bound-nucleon decay (dcy)
};

struct MultiTally {
  int events = 0, accepted = 0, rejected = 0;
  double products = 0, holes = 0, cycles = 0, iabcou = 0, dropped = 0, pions = 0, secondary = 0;
  int charge = 0, baryon = 0, baryon_events = 0, hole_faults = 0, drop_faults = 0, code_faults = 0;
  double max_e = 0, max_p = 0;
};

inline bool pion_code(int k) { return k == 13 || k == 14 || k == 23; }

// The twelve arguments of one call of a collision routine, as the driver
// holds them before the first collision of a projectile.
struct RoutineCall {
  int icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, ikpmx = 0, krflin = 0;
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  template <class R>
  void run(R routine) {
    routine(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
  }
};

// Charge and baryon number of the live PARNUC slots.
inline void product_sums(int& q, int& b, double& e, double& px, double& py, double& pz) {
  const Parnuc& p = PARNUC;
  q = b = 0;
  e = px = py = pz = 0;
  for (int k = 1; k <= p.npnuc; ++k) {
    q += PART.ich[p.kpnucl[k]], b += PART.ibar[p.kpnucl[k]];
    e += p.ennuc[k], px += p.pxnucl[k], py += p.pynucl[k], pz += p.pznucl[k];
  }
}

// The counts of one outcome: false when refused; else the products, holes
// and cycles, and the charge and baryon number against q0, b0.
inline bool tally_outcome(const RoutineCall& r, int q0, int b0, MultiTally& t) {
  if (r.ltrnxt) {
    ++t.rejected;
    return false;
  }
  ++t.accepted;
  t.products += PARNUC.npnuc, t.holes += r.nhole, t.cycles += r.icycl;
  int q, b;
  double e, px, py, pz;
  product_sums(q, b, e, px, py, pz);
  if (q != q0) ++t.charge;
  if (b != b0) ++t.baryon;
  return true;
}

inline void collision_flags(bool& flag) {
  NUCGE3.rhonct[1] = NUCGE3.rhoipt, NUCGE3.rhonct[2] = NUCGE3.rhoint;
  NUCFLG.clear_channels();
  NUCFLG.lftcur = false;
  NUCFLG.lftcac = false;
  flag = true;
}

// Partial cross sections of the struck nucleon that allow every channel.
inline void open_channels() {
  Nucge3& g3 = NUCGE3;
  for (int i = 1; i <= 6; ++i) g3.sigmpr[i] = g3.sigmnu[i] = 1.0;
}

// --- inel --hits N ------------------------------------------------------------

// The projectile's state at the first hit that the Glauber entry leaves
// to the transport.
inline void glauber_projectile(const zqtools::GlauberProbe& g, const zqtools::FirstCollision& f) {
  const int ipt = CURRPT.iptcur;
  Nucge2& g2 = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const bool nucleon = g.kproj == 1 || g.kproj == 8;
  g2.vprwll = nucleon ? -NUCPOT.vptbpr[f.isf] : 0.0;
  g2.rhoimt = rhottt(f.isf);
  g2.sigmap = g2.sigman = 4.0;
  g3.kprin = g.kproj, g3.akprin = PART.am[g.kproj];
  g3.agepri = 0;
  open_channels();
  NUCGEO.ekfpro[ipt] = nucleon ? fekfnc(f.isf, g.kproj / 8 + 1) : 0.0;
  NUCGEO.iabcou[ipt] = 0;
  Nucgii& h = NUCGII;
  h.nhlexp[ipt] = 0, h.ekfexp[ipt] = 0, h.rhoexp(1, ipt) = h.rhoexp(2, ipt) = 0;
  h.inindx = 1;
  PARNUC.npnuc = 0;
  TMPNUC.nsavin = 0;
}

// The probe of Glauber configurations of projectile kproj of kinetic
// energy ekin on the nucleus (a, z), its tables built.
inline zqtools::GlauberProbe glauber_probe_for(int a, int z, int kproj, double ekin) {
  zqtools::GlauberProbe g;
  g.a = a, g.z = z, g.kproj = kproj;
  g.plab = std::sqrt(ekin * (ekin + 2 * PART.am[kproj]));
  zqtools::glauber_nucleus(g);
  return g;
}

// A Glauber configuration of exactly `hits` target hits, drawn again until
// one holds them, and the state the transport leaves for the collision.
inline void hits_prepare(int hits, zqtools::GlauberProbe& g) {
  zqtools::FirstCollision f;
  const int ipt = CURRPT.iptcur;
  for (int draw = 0;; ++draw) {
    if (draw >= 100000) zqabrt("ZQINCO", "NO CONFIGURATION WITH THE HITS ASKED");
    zqtools::glauber_event(g, f);
    if (CHNGLB.nhttrg == hits && NUCGEO.ntargt[ipt] == hits) break;
  }
  glauber_projectile(g, f);
  collision_flags(NUCFLG.linels);
}

inline void hits_attempt(const CollideOptions& o, int hits, zqtools::GlauberProbe& g, MultiTally& t) {
  const int ipt = CURRPT.iptcur;
  hits_prepare(hits, g);
  RoutineCall r;
  ++t.events;
  if (NUCGEO.ntargt[ipt] >= 2) r.run(hdncgl);
  else r.run(hdncin);
  const int left = NUCGEO.ntargt[ipt];
  const int drop = hits - left;
  t.dropped += drop;
  if (CHNGLB.nhttrg != left) ++t.drop_faults;
  int q0 = PART.ich[o.proj], b0 = PART.ibar[o.proj];
  for (int it = 1; it <= left; ++it) q0 += PART.ich[NUCGEO.knucij(it, ipt)], b0 += PART.ibar[NUCGEO.knucij(it, ipt)];
  if (!tally_outcome(r, q0, b0, t)) return;
  t.iabcou += NUCGEO.iabcou[ipt];
  if (drop == 0 && r.nhole != hits) ++t.hole_faults;
}

// --- ann -------------------------------------------------------------------------

inline void ann_attempt(const CollideOptions& o, const CollisionPoint& c, MultiTally& t) {
  fresh_event(o.holes);
  if (!set_pair(o.proj, o.targ, o.ekin, c, o.radius, o.eexany)) return;
  collision_flags(NUCFLG.lannhl);
  open_channels();
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  const Pair w = pair_now();
  RoutineCall r;
  ++t.events;
  r.run(anncan);
  if (!tally_outcome(r, PART.ich[o.proj] + PART.ich[o.targ], PART.ibar[o.proj] + PART.ibar[o.targ], t)) return;
  const Parnuc& p = PARNUC;
  bool any_baryon = false;
  for (int k = 1; k <= p.npnuc; ++k) {
    if (pion_code(p.kpnucl[k])) ++t.pions;
    if (PART.ibar[p.kpnucl[k]] != 0) any_baryon = true;
  }
  if (any_baryon) ++t.baryon_events;
  int q, b;
  double e, px, py, pz;
  product_sums(q, b, e, px, py, pz);
  if (!single) return;
  t.max_e = std::max(t.max_e, std::abs(e - w.e) / w.e);
  t.max_p = std::max(t.max_p, std::sqrt((px - w.px) * (px - w.px) + (py - w.py) * (py - w.py) +
                                        (pz - w.pz) * (pz - w.pz)) / w.e);
}

// --- dcy --ncdcy CODE -------------------------------------------------------------

constexpr int kDecayMaterial = 701;  // scratch material of the target isotope

// The built target as a material of one isotope, for the target choice of
// the decay request.
inline int decay_material() {
  Zqxmat& x = ZQXMAT;
  const int m = kDecayMaterial;
  x.ztar[m] = CURRPT.ichcur, x.amss[m] = CURRPT.ibcur, x.rho[m] = 1.0;
  x.mssnum[m] = CURRPT.ibcur, x.msindx[m] = NCSFTA.icriso[2];
  x.icomp[m] = 0;
  return m;
}

// The decaying nucleon of kind kt placed as a start inside the nucleus
// does: a bin drawn with the weights volume times density of its kind, a
// point uniform in that shell on a random ray, its level and Fermi
// momentum; the placeholder of code 30 at rest at the same point.
inline bool place_decaying_nucleon(int kt) {
  const int ipt = CURRPT.iptcur, kind = kt / 8 + 1, nr = NCSFTA.mrsfbn[ipt];
  double total = 0;
  for (int i = 1; i <= nr; ++i)
    total += (std::pow(radtbb(i), 3) - std::pow(radtba(i), 3)) * NUCPOT.rhoeff(i, kind);
  double u = zqrndm() * total;
  int bin = nr;
  for (int i = 1; i <= nr; ++i) {
    u -= (std::pow(radtbb(i), 3) - std::pow(radtba(i), 3)) * NUCPOT.rhoeff(i, kind);
    if (u <= 0) {
      bin = i;
      break;
    }
  }
  const double a3 = std::pow(radtba(bin), 3), b3 = std::pow(radtbb(bin), 3);
  const double r = std::cbrt(a3 + zqrndm() * (b3 - a3));
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  CollisionPoint c;
  c.bin = bin;
  if (!set_pair(30, kt, 0.0, c, r, 0.0)) return false;
  Nucgeo& n = NUCGEO;
  n.ximpcj(1, ipt) = r * ux, n.yimpcj(1, ipt) = r * uy, n.zimpcj(1, ipt) = r * uz;
  Nucge2& g = NUCGE2;
  g.ximptr = r * ux, g.yimptr = r * uy, g.zimptr = r * uz;
  g.vprwll = 0;
  n.ekfpro[ipt] = 0;
  NUCGII.iprtyp = -1001 * kt;
  return true;
}

inline void dcy_attempt(const CollideOptions& o, MultiTally& t) {
  fresh_event(o.holes);
  if (!place_decaying_nucleon(NDNICM.ndnitr)) return;
  collision_flags(NUCFLG.lncdcy);
  RoutineCall r;
  ++t.events;
  r.run(nucdcy);
  const int kt = NDNICM.ndnitr;
  if (!tally_outcome(r, PART.ich[30] + PART.ich[kt], PART.ibar[30] + PART.ibar[kt], t)) return;
  const NucdcyTrace& tr = nucdcy_trace();
  t.secondary += tr.secondary ? 1 : 0;
  if (tr.nplaced >= 1 && tr.codes[1] <= 0) ++t.code_faults;
  for (int i = 2; i <= tr.nplaced; ++i)
    if (tr.codes[i] >= 0) ++t.code_faults;
}

// --- the run ----------------------------------------------------------------------

template <class Put>
void put_multi(const MultiOptions& m, const MultiTally& t, Put put) {
  const double na = t.accepted > 0 ? t.accepted : 1, ne = t.events > 0 ? t.events : 1;
  put("events", t.events);
  put("accepted_fraction", t.accepted / ne);
  put("rejected_fraction", t.rejected / ne);
  put("products_per_event", t.products / na);
  put("holes_per_accepted", t.holes / na);
  put("cycles_per_accepted", t.cycles / na);
  put("charge_violations", t.charge);
  put("baryon_violations", t.baryon);
  if (m.kind == MultiOptions::Kind::Hits) {
    put("iabcou_per_accepted", t.iabcou / na);
    put("hits_dropped_per_event", t.dropped / ne);
    put("hole_faults", t.hole_faults);
    put("drop_faults", t.drop_faults);
  } else if (m.kind == MultiOptions::Kind::Annihilation) {
    put("max_energy_error", t.max_e);
    put("max_momentum_error", t.max_p);
    put("baryon_events", t.baryon_events);
    put("mean_pions", t.pions / na);
  } else {
    put("secondary_decays_per_accepted", t.secondary / na);
    put("formation_code_faults", t.code_faults);
  }
}

template <class Put>
void collide_multi(const CollideOptions& o, const MultiOptions& m, int a, int z, Put put) {
  MultiTally t;
  if (m.kind == MultiOptions::Kind::Hits) {
    zqtools::GlauberProbe g = glauber_probe_for(a, z, o.proj, o.ekin);
    for (int i = 0; i < o.events; ++i) hits_attempt(o, m.hits, g, t);
  } else if (m.kind == MultiOptions::Kind::Annihilation) {
    const CollisionPoint c = set_collision_point(o.proj, o.ekin, o.radius);
    for (int i = 0; i < o.events; ++i) ann_attempt(o, c, t);
  } else {
    int ij = 0, imat = decay_material();
    ncdcyi(ij, m.ncdcy, imat);
    for (int i = 0; i < o.events; ++i) dcy_attempt(o, t);
    ncdcyr();
  }
  put_multi(m, t, put);
}

}  // namespace zqora::incoll_probe
