// The collide sub-command of zqincoll: N attempts of one in-nucleus
// collision, each in a fresh event, the partner picked at the collision bin
// and the records filled as the transport would before it calls the
// collision routine; every outcome checked, the figures printed as
// "name value" lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <cstdio>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/collision_choice.h"
#include "cascade/delta_track.h"
#include "cascade/hdncin.h"
#include "cascade/inmedium.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "run/setup_services.h"
#include "intra/collision_point.h"
#include "records/cmkbsg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"

namespace zqora::incoll_probe {

struct CollideOptions {
  int proj = 1, targ = 1, events = 1000, iftflg = 0;
  bool exchange = false;     // the charge-exchange channel, else elastic
  bool strangeness = false;  // the antikaon strangeness-exchange channel
  bool inelastic = false;    // the inelastic channel (one struck nucleon)
  bool sigsx_given = false;  // the four strangeness-exchange cross sections given
  double sigsx[4] = {};
  double ekin = 0, eexany = 0, radius = 0;
  bool holes = false, lftcur = false, iftflg_given = false;
  // The lepton channels: 1 the neutrino (nuncln), 2 the charged lepton
  // (lpncln); tape: a file event, off_axis: made for another direction.
  int lepton = 0;
  bool tape = false, off_axis = false;
};

// The figures of a run of attempts.
struct Tally {
  int events = 0, accepted = 0, rejected = 0, deferred = 0;
  double products = 0, holes = 0, cycles = 0;
  double max_e = 0, max_p = 0;
  int charge = 0, baryon = 0, strangeness = 0, exchanges = 0;
  std::map<std::pair<int, int>, int> channels;  // codes of the two products
  int defer_faults = 0;
  std::vector<double> t;  // |t| of the projectile-like nucleon
  int deltas = 0, attempts_max = 0;  // pion collisions through a Delta, most decay attempts
  double delta_length = 0;           // sum of the Delta decay lengths (fm)
  double pions = 0, nucleons = 0, resamplings = 0;  // inelastic channel
};

using Routine = CollisionRoutine;

// The routine the driver's table selects for the channel flag set.
inline CollisionRoutine routine_for(int kprin) {
  return choose_collision(PART.iptype[PART.kptoip[kprin]], kprin).routine;
}

// Strangeness of the kaon and hyperon codes (the products these routines make).
inline int strangeness_of(int code) {
  if (code == 15 || code == 24 || code == 18) return 1;
  if (code == 16 || code == 25 || code == 17 || (code >= 20 && code <= 22)) return -1;
  return 0;
}

// What the inelastic routines read of the whole system: the target
// nucleus, the first projectile and the invariant mass of projectile and
// nucleus.
inline void set_system(int kp, double t) {
  Resnuc& r = RESNUC;
  const int a = static_cast<int>(CURRPT.abcur), z = static_cast<int>(CURRPT.zzcur);
  r.ibtar = a, r.ichtar = z;
  int izz0 = 0;
  r.amntar = a == 1 ? PART.am[z == 1 ? 1 : 8] : a * 0.9312389069362119 + exmsaz(a, z, true, izz0) * 0.001;
  PARNUC.kpori = kp;
  const double m = PART.am[kp], e = m + t + r.amntar, p2 = t * (t + 2 * m);
  CMBLNC.umoini = std::sqrt(e * e - p2);
}

// A fresh event: no holes, no collision records, an empty list; with
// `holes` one earlier collision booked.
inline void fresh_event(bool holes) {
  const int ipt = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  if (!NUCFLG.lpnncl[ipt]) nclvin();
  h.nuscin[ipt] = 0, h.nhlexp[ipt] = 0, h.ekfexp[ipt] = 0;
  h.rhoexp(1, ipt) = h.rhoexp(2, ipt) = 0;
  h.inindx = 1;
  PARNUC.npnuc = 0;
  TMPNUC.nsavin = 0;
  TMPNUC.agtrgt = TMPNUC.agscnd = 1e30;
  NUCFLG.lftcac = false;
  if (!holes) return;
  h.nuscin[ipt] = 1;
  h.nncexi(1, ipt) = 1;
  h.isctyp(1, ipt) = 1001;
  h.agexin(1, ipt) = 0;
  h.nhlexp[ipt] = 1;
}

// The projectile of code kp and kinetic energy t inside the well along +z
// at (0, 0, r) and its partner of code kt at the same bin; false when no
// partner is in reach.
inline bool set_pair(int kp, int kt, double t, const CollisionPoint& c, double r, double eexany) {
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  const int bin = c.bin;
  const int kindt = kt / 8 + 1, kindp = kp / 8 + 1;
  Nucgeo& n = NUCGEO;
  n.knucij(1, ipt) = kt;
  n.isftaj(1, ipt) = bin;
  n.ekfimj(1, ipt) = single ? 0.0 : fekfnc(bin, kindt);
  n.pfrimj(1, ipt) = single ? 0.0 : fpfrnc(bin, kindt);
  n.ntargt[ipt] = 1;
  const double pf = pfnclv(kindt, true);
  if (pf < -100) return false;
  n.pnfrmj(1, ipt) = pf;
  if (!single) pfcscr(1);
  else n.pxferj(1, ipt) = n.pyferj(1, ipt) = n.pzferj(1, ipt) = 0;
  n.ximpcj(1, ipt) = 0, n.yimpcj(1, ipt) = 0, n.zimpcj(1, ipt) = r, n.rimpcj(1, ipt) = r;
  for (int k = 1; k <= 2; ++k) n.rhoncj(1, k, ipt) = bin >= 1 ? NUCPOT.rhoeff(bin, k) : 0.0;
  n.ekfpro[ipt] = single ? 0.0 : fekfnc(bin, kindp);
  Nucge3& g3 = NUCGE3;
  Nucge2& g = NUCGE2;
  g3.kprin = kp, g3.akprin = PART.am[kp];
  g3.isfcol = bin;
  g3.eexany = eexany;
  g3.agepri = 0;
  g3.ipwell = kindp;
  g3.rhoipt = n.rhoncj(1, 1, ipt), g3.rhoint = n.rhoncj(1, 2, ipt);
  if (single) g3.bndnuc = 0;
  const double m = PART.am[kp];
  g.ekewll = g.ekecon = t;
  // Only a nucleon or a pion sees its tabulated well at the entry point.
  const bool nucleon = kp == 1 || kp == 8, pion = kp == 13 || kp == 14 || kp == 23;
  g.vprwll = single || !(nucleon || pion) ? 0.0 : -NUCPOT.vptbpr[bin];
  if (!nucleon) n.ekfpro[ipt] = 0;
  g.pprwll = g.pnucco = std::sqrt(t * (t + 2 * m));
  g.pxproj = g.pyproj = 0, g.pzproj = g.pprwll;
  g.cximpc = g.cyimpc = 0, g.czimpc = 1;
  g.ximptr = g.yimptr = 0, g.zimptr = r, g.rimptr = r;
  g.rhoimt = n.rhoncj(1, 1, ipt) + n.rhoncj(1, 2, ipt);
  g.sigmap = g.sigman = 4.0;
  Resnuc& s = RESNUC;
  s.pxres = n.pxferj(1, ipt), s.pyres = n.pyferj(1, ipt), s.pzres = n.pzferj(1, ipt) + g.pzproj;
  s.ptres2 = s.pxres * s.pxres + s.pyres * s.pyres + s.pzres * s.pzres;
  s.eres = m + t + PART.am[kt] + n.ekferj(1, ipt);
  s.anow = CURRPT.abcur, s.znow = CURRPT.zzcur;
  return true;
}

// The four-momentum of the pair and of the incoming projectile.
struct Pair {
  double e, px, py, pz;
  double pe, ppx, ppy, ppz;  // projectile
};

inline Pair pair_now() {
  const Resnuc& s = RESNUC;
  const Nucge2& g = NUCGE2;
  const double m = PART.am[NUCGE3.kprin];
  return {s.eres, s.pxres, s.pyres, s.pzres, m + g.ekewll, g.pxproj, g.pyproj, g.pzproj};
}

// |t| of slot k against the incoming projectile, in the pair's rest frame.
inline double abs_t(const Pair& w, int k) {
  const Parnuc& p = PARNUC;
  const double pm = std::sqrt(w.px * w.px + w.py * w.py + w.pz * w.pz);
  const double mm = std::sqrt(w.e * w.e - pm * pm);
  const double gx = w.px / mm, gy = w.py / mm, gz = w.pz / mm, gam = w.e / mm;
  auto boost = [&](double e, double x, double y, double z, double out[3]) {
    const double ep = gx * x + gy * y + gz * z;
    const double f = ep / (gam + 1) - e;
    out[0] = x + gx * f, out[1] = y + gy * f, out[2] = z + gz * f;
  };
  double a[3], b[3];
  boost(w.pe, w.ppx, w.ppy, w.ppz, a);
  boost(p.ennuc[k], p.pxnucl[k], p.pynucl[k], p.pznucl[k], b);
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// Slope b of dN/d|t| ~ exp(-b |t|) over 0 < |t| < 0.2 GeV^2: weighted
// straight-line fit of the logarithm of 20 bins.
inline double slope(const std::vector<double>& t) {
  constexpr int nb = 20;
  constexpr double tmax = 0.2;
  double n[nb] = {};
  for (double x : t)
    if (x > 0 && x < tmax) n[static_cast<int>(x / tmax * nb)] += 1;
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < nb; ++i) {
    if (n[i] <= 0) continue;
    const double x = (i + 0.5) * tmax / nb, y = std::log(n[i]), w = n[i];
    sw += w, sx += w * x, sy += w * y, sxx += w * x * x, sxy += w * x * y;
  }
  const double d = sw * sxx - sx * sx;
  return d > 0 ? -(sw * sxy - sx * sy) / d : 0.0;
}

// A snapshot of the slots a deferred collision wrote, for the check that
// prcnfg puts them back.
struct SlotPrint {
  int code;
  double e, px, py, pz, x, y, z;
};

inline SlotPrint print_of(int k) {
  const Parnuc& p = PARNUC;
  return {p.kpnucl[k], p.ennuc[k], p.pxnucl[k], p.pynucl[k], p.pznucl[k], p.xstnuc[k], p.ystnuc[k], p.zstnuc[k]};
}

inline bool same_print(const SlotPrint& a, const SlotPrint& b) {
  return a.code == b.code && a.e == b.e && a.px == b.px && a.py == b.py && a.pz == b.pz && a.x == b.x &&
         a.y == b.y && a.z == b.z;
}

inline bool record_zero_matches(int r) {
  const int ipt = CURRPT.iptcur;
  const Nucgii& h = NUCGII;
  if (h.isctyp(0, ipt) != h.isctyp(r, ipt) || h.agexin(0, ipt) != h.agexin(r, ipt) ||
      h.nncexi(0, ipt) != h.nncexi(r, ipt))
    return false;
  for (int ic = 1; ic <= h.nncexi(r, ipt); ++ic)
    if (h.isexin(ic, 0, ipt) != h.isexin(ic, r, ipt) || h.ncexpi(ic, 0, ipt) != h.ncexpi(ic, r, ipt) ||
        h.xexpin(ic, 0, ipt) != h.xexpin(ic, r, ipt) || h.zexpin(ic, 0, ipt) != h.zexpin(ic, r, ipt))
      return false;
  return true;
}

// The checks after a deferral: list and records back, slot 0 equal to the
// record, prcnfg re-appending the same products at the same slots.
inline bool deferral_sound(int nus0, int& icycl, int& nhole, const std::vector<SlotPrint>& written) {
  const int ipt = CURRPT.iptcur;
  bool ok = PARNUC.npnuc == 0 && NUCGII.nuscin[ipt] == nus0 && TMPNUC.nsavin == nus0 + 1;
  if (NUCGII.nncexi(0, ipt) < 1) ok = false;
  prcnfg(icycl, nhole);
  ok = ok && record_zero_matches(nus0 + 1) && NUCGII.nuscin[ipt] == nus0 + 1 && TMPNUC.nsavin == 0;
  ok = ok && PARNUC.npnuc == static_cast<int>(written.size());
  for (std::size_t i = 0; ok && i < written.size(); ++i) ok = same_print(written[i], print_of(static_cast<int>(i) + 1));
  return ok;
}

// The four strangeness-exchange cross sections on a proton and on a
// neutron: the given ones, else those of the in-medium cross sections at
// the collision bin.
inline void strangeness_cross_sections(const CollideOptions& o, const CollisionPoint& c) {
  Nucge3& g3 = NUCGE3;
  if (!o.sigsx_given) {
    const double m = PART.am[o.proj], p = std::sqrt(o.ekin * (o.ekin + 2 * m));
    const int bin = c.bin > 0 ? c.bin : 1;
    sigfer(o.proj, o.ekin, p, false, c.rhop.data(), c.rhon.data(), bin, bin, false, false);
    return;
  }
  // A channel the map does not hold for this antikaon and nucleon has none.
  const int kbar = o.proj == 16 ? 1 : 2;
  for (int i = 1; i <= 4; ++i) {
    g3.sigsxp[i] = CMKBSG.kbnout(1, i + 2, kbar, 1) != 0 ? o.sigsx[i - 1] : 0.0;
    g3.sigsxn[i] = CMKBSG.kbnout(1, i + 2, kbar, 2) != 0 ? o.sigsx[i - 1] : 0.0;
  }
}

// One attempt and the checks of its outcome.
inline void attempt(const CollideOptions& o, const CollisionPoint& c, Tally& t) {
  fresh_event(o.holes);
  if (!set_pair(o.proj, o.targ, o.ekin, c, o.radius, o.eexany)) return;
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  NUCFLG.clear_channels();
  if (o.inelastic) {
    NUCFLG.linels = true;
    set_system(o.proj, o.ekin);
  } else {
    (o.strangeness ? NUCFLG.lstexc : o.exchange ? NUCFLG.lchexc : NUCFLG.lelstc) = true;
  }
  NUCFLG.lftcur = o.lftcur;
  int icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, ikpmx = 0, krflin = 0;
  if (o.lftcur) svcnfg(icycl, nhole);
  const int nus0 = NUCGII.nuscin[ipt];
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  const Pair w = pair_now();
  const int charge0 = PART.ich[o.proj] + PART.ich[o.targ], baryon0 = PART.ibar[o.proj] + PART.ibar[o.targ];
  const int strange0 = o.inelastic ? flavour_count(o.proj) : strangeness_of(o.proj);
  CollisionRoutine r = routine_for(o.proj);
  ++t.events;
  r(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
  if (o.inelastic) t.resamplings += hdncin_state().resamplings;
  const PionucLast pl = r == pionuc ? pionuc_last() : PionucLast{};
  t.attempts_max = std::max(t.attempts_max, pl.attempts);
  const Parnuc& p = PARNUC;
  if (ltrnxt && !NUCFLG.lftcac) {
    ++t.rejected;
    if (p.npnuc != 0 || icycl != 0 || nhole != 0 || !lbimpc || NUCGII.nuscin[ipt] != nus0) ++t.defer_faults;
    return;
  }
  if (ltrnxt) {
    ++t.deferred;
    std::vector<SlotPrint> written;
    for (int k = 1; k <= TMPNUC.npntm; ++k) written.push_back(print_of(k));
    if (!deferral_sound(nus0, icycl, nhole, written)) ++t.defer_faults;
  }
  ++t.accepted;
  if (pl.delta) ++t.deltas, t.delta_length += pl.declen;
  t.products += p.npnuc;
  t.holes += nhole;
  t.cycles += icycl;
  double e = 0, x = 0, y = 0, z = 0;
  int q = 0, b = 0, st = 0;
  for (int k = 1; k <= p.npnuc; ++k) {
    e += p.ennuc[k], x += p.pxnucl[k], y += p.pynucl[k], z += p.pznucl[k];
    const int kc = p.kpnucl[k];
    q += PART.ich[kc], b += PART.ibar[kc], st += o.inelastic ? flavour_count(kc) : strangeness_of(kc);
    const int f = PART.iptype[PART.kptoip[kc]];
    if (f == 3) ++t.pions;
    if (f == 1) ++t.nucleons;
  }
  if (q != charge0) ++t.charge;
  if (b != baryon0) ++t.baryon;
  if (st != strange0) ++t.strangeness;
  if (p.npnuc >= 2) ++t.channels[{p.kpnucl[1], p.kpnucl[2]}];
  const bool keeps_p = single || (!INCPOT.linvar && std::abs(INCPOT.iinvar) % 1000000 == 0);
  if (single) t.max_e = std::fmax(t.max_e, std::abs(e - w.e) / w.e);
  const double pm = std::sqrt(w.px * w.px + w.py * w.py + w.pz * w.pz);
  if (keeps_p) t.max_p = std::fmax(t.max_p, std::sqrt((x - w.px) * (x - w.px) + (y - w.py) * (y - w.py) +
                                                      (z - w.pz) * (z - w.pz)) / pm);
  if (NUCGII.inindx == 2) ++t.exchanges;
  if (p.npnuc >= 1) t.t.push_back(abs_t(w, 1));
}

template <class Put>
void collide(const CollideOptions& o, Put put) {
  const CollisionPoint c = set_collision_point(o.proj, o.ekin, o.radius);
  if (o.iftflg_given) NUCFLG.iftflg = o.iftflg;
  if (o.strangeness) strangeness_cross_sections(o, c);
  Tally t;
  for (int i = 0; i < o.events; ++i) attempt(o, c, t);
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  const bool keeps_p = single || (!INCPOT.linvar && std::abs(INCPOT.iinvar) % 1000000 == 0);
  const double na = t.accepted > 0 ? t.accepted : 1;
  put("events", t.events);
  put("accepted_fraction", t.events ? static_cast<double>(t.accepted) / t.events : 0.0);
  put("rejected_fraction", t.events ? static_cast<double>(t.rejected) / t.events : 0.0);
  put("local_fermi_momentum_GeV", single || c.bin < 1 ? 0.0 : fpfrnc(c.bin, o.targ / 8 + 1));
  put("products_per_event", t.products / na);
  put("holes_per_accepted", t.holes / na);
  put("cycles_per_accepted", t.cycles / na);
  put("max_energy_error", single ? t.max_e : -1.0);
  put("max_momentum_error", keeps_p ? t.max_p : -1.0);
  put("charge_violations", t.charge);
  put("baryon_violations", t.baryon);
  put("strangeness_violations", t.strangeness);
  put("elastic_slope_GeV-2", slope(t.t));
  put("exchange_fraction", t.exchanges / na);
  if (o.lftcur) put("deferred_fraction", t.events ? static_cast<double>(t.deferred) / t.events : 0.0);
  put("outcome_faults", t.defer_faults);
  if (o.inelastic) {
    put("mean_products", t.products / na);
    put("mean_pions", t.pions / na);
    put("mean_nucleons", t.nucleons / na);
    put("resamplings_per_event", t.events ? t.resamplings / t.events : 0.0);
    put("refused_fraction", t.events ? static_cast<double>(t.rejected) / t.events : 0.0);
    put("conservation_messages", block_conservation_messages());
  } else if (PART.iptype[o.proj] == 3) {
    put("delta_fraction", t.deltas / na);
    put("mean_delta_decay_length_fm", t.deltas ? t.delta_length / t.deltas : 0.0);
    put("attempts_max", t.attempts_max);
    put("reflections", delta_reflections());
  }
  // The product channels, most frequent first.
  std::vector<std::pair<int, std::pair<int, int>>> ch;
  for (const auto& [codes, n] : t.channels) ch.push_back({-n, codes});
  std::sort(ch.begin(), ch.end());
  for (const auto& [n, codes] : ch) std::printf("channel %d %d %.6g\n", codes.first, codes.second, -n / na);
}

}  // namespace zqora::incoll_probe
