// The neutrino and charged-lepton channels of zqincoll collide: N attempts
// of nuncln or lpncln, each in a fresh event, the lepton of kinetic energy
// T inside the nucleus along +z on the partner of code KT at the collision
// bin; with tape the event is one the probe makes on a nucleon at rest and
// hands over as an external event (NDNICM entry 0 the neutrino, nuclid -1).
// CMBLNC lnupau and SPCSMP lspcrs are cleared before each call, as the
// dispatcher does. Every outcome checked, the figures printed as
// "name value" lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "../common/chain_setup.h"
#include "cascade/lepton_place.h"
#include "events/events.h"
#include "incoll/collide.h"
#include "neutrino/neutrino.h"
#include "records/cmblnc.h"
#include "records/ndnicm.h"
#include "records/nuinfo.h"
#include "records/spcsmp.h"

namespace zqora::incoll_probe {

// The neutrino generator's tables and the chain model behind its
// deep-inelastic channel; every channel on (--set may switch them off).
inline void lepton_setup() {
  nuevin(1);
  zqtools::chain_setup();
  Nuinfo& u = NUINFO;
  u.lqelcc = u.lqelnc = u.lrescc = u.lresnc = true;
  u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = true;
}

struct LeptonTally {
  int events = 0, accepted = 0, refused = 0, lnupau = 0, lspcrs = 0, quasi_elastic = 0, charge = 0, baryon = 0;
  int polarised = 0, tape_faults = 0;
  double polprl = 0, max_e = 0, max_p = 0, removal = 0, tape_p = 0;
  std::map<std::vector<int>, int> channels;  // sorted product codes
};

// A file event on a nucleon of code kt at rest, the neutrino kp of energy
// t along +z (off_axis: tilted by 1e-6 rad), in NDNICM with entry 0; a
// Delta of the resonance channel decayed as an outside generator would.
inline void make_file_event(int kp, int kt, double t, bool off_axis) {
  Ndnicm& d = NDNICM;
  for (;;) {
    CMBLNC.lresmp = false;
    nuncsc(kp, kt, t, 0.0, 0.0, 1.0, true, false);
    if (!CMBLNC.lresmp && d.ncdcsc >= 1) break;
  }
  decay_delta();
  const double a = off_axis ? 1e-6 : 0.0;
  d.kncdcs[0] = kp;
  d.etndni[0] = t;
  d.pxndni[0] = t * std::sin(a), d.pyndni[0] = 0, d.pzndni[0] = t * std::cos(a);
  d.nuclid = -1;
}

inline void lepton_attempt(const CollideOptions& o, const CollisionPoint& c, LeptonTally& t) {
  fresh_event(o.holes);
  if (!set_pair(o.proj, o.targ, o.ekin, c, o.radius, 0.0)) return;
  set_system(o.proj, o.ekin);
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  NUCFLG.clear_channels();
  const bool nu = o.lepton == 1;
  (nu ? NUCFLG.lnusct : NUCFLG.llpsct) = true;
  NUCFLG.lftcur = false;
  std::vector<double> file;
  if (nu && o.tape) {
    make_file_event(o.proj, o.targ, o.ekin, o.off_axis);
    for (int k = 1; k <= NDNICM.ncdcsc; ++k)
      file.insert(file.end(), {NDNICM.pxndni[k], NDNICM.pyndni[k], NDNICM.pzndni[k]});
  } else {
    NDNICM.nuclid = 0;
  }
  CMBLNC.lnupau = SPCSMP.lspcrs = false;
  int icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, ikpmx = 0, krflin = 0;
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  const int charge0 = PART.ich[o.proj] + PART.ich[o.targ], baryon0 = PART.ibar[o.proj] + PART.ibar[o.targ];
  ++t.events;
  if (nu) nuncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt, o.tape);
  else lpncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
  if (CMBLNC.lnupau) ++t.lnupau;
  if (SPCSMP.lspcrs) ++t.lspcrs;
  const Parnuc& p = PARNUC;
  if (ltrnxt) {
    ++t.refused;
    if (p.npnuc != 0 || icycl != 0 || nhole != 0 || !lbimpc) ++t.tape_faults;
    return;
  }
  ++t.accepted;
  if (NDNICM.ncdcsc == 2) ++t.quasi_elastic;
  // The pair after the call (a file event rewrites it).
  const Resnuc& s = RESNUC;
  double e = 0, x = 0, y = 0, z = 0;
  int q = 0, b = 0;
  std::vector<int> codes;
  for (int k = 1; k <= p.npnuc; ++k) {
    e += p.ennuc[k], x += p.pxnucl[k], y += p.pynucl[k], z += p.pznucl[k];
    q += PART.ich[p.kpnucl[k]], b += PART.ibar[p.kpnucl[k]];
    codes.push_back(p.kpnucl[k]);
  }
  std::sort(codes.begin(), codes.end());
  ++t.channels[codes];
  if (q != charge0) ++t.charge;
  if (b != baryon0) ++t.baryon;
  if (single) {
    t.max_e = std::fmax(t.max_e, std::abs(e - s.eres) / s.eres);
    const double pm = std::sqrt(s.pxres * s.pxres + s.pyres * s.pyres + s.pzres * s.pzres);
    const double dp = std::sqrt((x - s.pxres) * (x - s.pxres) + (y - s.pyres) * (y - s.pyres) +
                                (z - s.pzres) * (z - s.pzres));
    t.max_p = std::fmax(t.max_p, dp / pm);
  }
  const RemovalTrace& r = last_removal_transfer();
  if (r.applied) t.removal = std::fmax(t.removal, std::abs(r.nucleon + r.lepton));
  for (int k = 1; k <= p.npnuc; ++k) {
    const int code = p.kpnucl[k];
    if (PART.iptype[PART.kptoip[code]] != 0 || PART.ich[code] == 0) continue;
    t.polprl += NDNICM.polprl;
    ++t.polarised;
    break;
  }
  // A file event keeps its momenta (entered last first) on a nucleon at rest.
  if (o.tape && single && static_cast<int>(file.size()) == 3 * p.npnuc)
    for (int k = 1; k <= p.npnuc; ++k) {
      const int f = 3 * (p.npnuc - k);
      t.tape_p = std::fmax(t.tape_p, std::abs(p.pxnucl[k] - file[f]) + std::abs(p.pynucl[k] - file[f + 1]) +
                                         std::abs(p.pznucl[k] - file[f + 2]));
    }
}

template <class Put>
void collide_lepton(const CollideOptions& o, Put put) {
  const CollisionPoint c = set_collision_point(o.proj, o.ekin, o.radius);
  LeptonTally t;
  for (int i = 0; i < o.events; ++i) lepton_attempt(o, c, t);
  const bool single = NUCFLG.lpnncl[CURRPT.iptcur];
  const double n = t.events > 0 ? t.events : 1, na = t.accepted > 0 ? t.accepted : 1;
  put("events", t.events);
  put("accepted_fraction", t.accepted / n);
  put("refused_fraction", t.refused / n);
  put("lnupau_fraction", t.lnupau / n);
  put("lspcrs_fraction", t.lspcrs / n);
  put("quasi_elastic_fraction", t.quasi_elastic / na);
  put("max_energy_error", single ? t.max_e : -1.0);
  put("max_momentum_error", single ? t.max_p : -1.0);
  put("charge_violations", t.charge);
  put("baryon_violations", t.baryon);
  put("mean_polprl", t.polarised ? t.polprl / t.polarised : 0.0);
  put("removal_energy_error", t.removal);
  if (o.tape) put("max_tape_momentum_change", single ? t.tape_p : -1.0);
  put("outcome_faults", t.tape_faults);
  std::vector<std::pair<int, std::vector<int>>> ch;
  for (const auto& [codes, k] : t.channels) ch.push_back({-k, codes});
  std::sort(ch.begin(), ch.end());
  for (const auto& [k, codes] : ch) {
    std::printf("channel");
    for (int code : codes) std::printf(" %d", code);
    std::printf(" %.6g\n", -k / na);
  }
}

}  // namespace zqora::incoll_probe
