// The absorption channels of the collide sub-command of zqincoll: pion
// absorption at rest (radiative capture with one partner, a pair with
// two) and in flight, on three nucleons, capture of a stopped negative
// muon, deuteron break-up. Each attempt is a fresh event with the partners
// of the given codes at the collision bin and the records filled as the
// transport fills them before it calls the routine; the outcomes are
// checked and the figures printed as "name value" lines.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/collision_choice.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "incoll/collide.h"
#include "intra/collision_point.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora::incoll_probe {

// A run needs a channel other than none, since absorption_routine has no routine to return for it.
enum class AbsorbChannel { none, abrst, absrp, absth, deust };

// The first ntarg entries of targ are the partners, so ntarg must stay within 1 to 3. The deust
// channel takes targ[0] and ignores ntarg.
struct AbsorbOptions {
  AbsorbChannel channel = AbsorbChannel::none;
  int targ[3] = {1, 0, 0};
  int ntarg = 1;
};

// products, holes and cycles are sums over accepted attempts that absorb later divides by their
// number. charge and baryon count the accepted events that break the balance, not the size of the
// imbalance, and isctyp keeps the value of the last accepted attempt.
struct AbsorbTally {
  int events = 0, accepted = 0, rejected = 0, faults = 0;
  double products = 0, holes = 0, cycles = 0;
  double max_e = 0, max_p = 0;
  int charge = 0, baryon = 0;
  double photon_sum = 0, neutrino_sum = 0;
  int photons = 0, neutrinos = 0;
  int isctyp = 0;
  std::map<std::vector<int>, int> channels;
};

// Partner j (1..3) of code kt at the collision bin, at (0, 0, r).
inline bool set_partner(int j, int kt, const CollisionPoint& c, double r) {
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  // Integer division maps the nucleon codes to the well index: 1 / 8 + 1 = 1 for the proton and 8
  // / 8 + 1 = 2 for the neutron.
  const int bin = c.bin, kind = kt / 8 + 1;
  Nucgeo& n = NUCGEO;
  n.knucij(j, ipt) = kt;
  n.isftaj(j, ipt) = bin;
  n.ekfimj(j, ipt) = single ? 0.0 : fekfnc(bin, kind);
  n.pfrimj(j, ipt) = single ? 0.0 : fpfrnc(bin, kind);
  n.ekfexj(j, ipt) = 0;
  n.ntargt[ipt] = j;
  const double pf = pfnclv(kind, j == 1);
  // A value below -100 means no partner is in reach. The records are then half filled, so the
  // caller must drop the attempt.
  if (pf < -100) return false;
  n.pnfrmj(j, ipt) = pf;
  if (!single) pfcscr(j);
  else n.pxferj(j, ipt) = n.pyferj(j, ipt) = n.pzferj(j, ipt) = 0, n.ekferj(j, ipt) = 0;
  n.ximpcj(j, ipt) = 0, n.yimpcj(j, ipt) = 0, n.zimpcj(j, ipt) = r, n.rimpcj(j, ipt) = r;
  // Bins below 1 have no entry in the density table and count as zero density.
  for (int k = 1; k <= 2; ++k) n.rhoncj(j, k, ipt) = bin >= 1 ? NUCPOT.rhoeff(bin, k) : 0.0;
  n.rhoimj(j, ipt) = n.rhoncj(j, 1, ipt) + n.rhoncj(j, 2, ipt);
  return true;
}

// Nuclear mass (GeV) of (a, z); 0 for no nucleus.
inline double nuclear_mass(int a, int z) {
  if (a < 1) return 0.0;
  int izz0 = 0;
  // The mass excess comes in MeV, hence the factor 0.001 before it is added to the nucleon term in
  // GeV.
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
}

// The projectile of code kp and kinetic energy t at (0, 0, r) along +z,
// its partners, the system and, for a muon, the residual of the capture.
inline bool set_absorption(const CollideOptions& o, const AbsorbOptions& a, const CollisionPoint& c) {
  const int ipt = CURRPT.iptcur;
  const bool single = NUCFLG.lpnncl[ipt];
  const int kp = o.proj, bin = c.bin;
  const double r = o.radius;
  Nucge3& g3 = NUCGE3;
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  // Deuteron break-up still needs one partner record, because the densities below are read from
  // partner 1.
  const int np = a.channel == AbsorbChannel::deust ? 1 : a.ntarg;
  for (int j = 1; j <= np; ++j)
    if (!set_partner(j, a.targ[j - 1], c, r)) return false;
  n.ekfpro[ipt] = 0;
  g3.kprin = kp, g3.akprin = PART.am[kp];
  g3.isfcol = bin, g3.agepri = 0, g3.ipwell = 1;
  g3.rhoipt = n.rhoncj(1, 1, ipt), g3.rhoint = n.rhoncj(1, 2, ipt);
  const double m = PART.am[kp];
  // A negative muon sees the Coulomb attraction of the nucleus.
  g.vprwll = kp == 11 && !single && bin >= 1 ? vcoutb(bin) : 0.0;
  g.ekecon = o.ekin;
  g.ekewll = o.ekin + g.vprwll;
  // Momentum from kinetic energy, p = sqrt(T (T + 2m)): T = 0.1 and m = 0.14 give sqrt(0.1 * 0.38)
  // = 0.195 GeV. A muon stopped outside still gets a nonzero p here when its Coulomb term is
  // positive.
  g.pprwll = g.pnucco = std::sqrt(g.ekewll * (g.ekewll + 2 * m));
  g.pxproj = g.pyproj = 0, g.pzproj = g.pprwll;
  g.cximpc = g.cyimpc = 0, g.czimpc = 1;
  g.ximptr = g.yimptr = 0, g.zimptr = r, g.rimptr = r;
  g.rhoimt = n.rhoimj(1, ipt);
  g.sigmap = g.sigman = 4.0;
  Resnuc& s = RESNUC;
  s.eres = m + g.ekewll;
  s.pxres = 0, s.pyres = 0, s.pzres = g.pzproj;
  int dz = 0;
  // For deust the system stays the projectile alone; absorb_attempt leaves the partner out of its
  // expected charge and baryon number in the same way.
  if (a.channel != AbsorbChannel::deust) {
    for (int j = 1; j <= np; ++j) {
      s.eres += PART.am[n.knucij(j, ipt)] + n.ekferj(j, ipt);
      s.pxres += n.pxferj(j, ipt), s.pyres += n.pyferj(j, ipt), s.pzres += n.pzferj(j, ipt);
      // Counts the protons among the partners for the residual charge: partners 1 and 8 give dz =
      // 1, so the residual is (A - 2, Z - 1).
      dz += n.knucij(j, ipt) == 1;
    }
  }
  s.ptres2 = s.pxres * s.pxres + s.pyres * s.pyres + s.pzres * s.pzres;
  s.anow = CURRPT.abcur, s.znow = CURRPT.zzcur;
  const int aa = CURRPT.ibcur, zz = CURRPT.ichcur;
  // Capture turns a proton into a neutron, so the residual keeps A and loses one charge: (40, 20)
  // becomes (40, 19).
  if (kp == 11) {
    s.ibres = aa, s.icres = zz - 1;
    s.amnres = single ? 0.0 : nuclear_mass(aa, zz - 1);
  } else {
    s.amnres = single ? 0.0 : nuclear_mass(aa - np, zz - dz);
  }
  Cmblnc& t = CMBLNC;
  t.ettot = s.eres + s.amnres;
  t.pxttot = s.pxres, t.pyttot = s.pyres, t.pzttot = s.pzres;
  return true;
}

// The channel flag set and the routine the driver's table selects for it.
inline Routine absorption_routine(const CollideOptions& o, const AbsorbOptions& a) {
  Nucflg& f = NUCFLG;
  // Clearing comes first so that exactly one of the four absorption flags is up when the routine
  // is chosen.
  f.clear_channels();
  switch (a.channel) {
    case AbsorbChannel::abrst: f.labrst = true; break;
    case AbsorbChannel::absrp: f.labsrp = true; break;
    case AbsorbChannel::absth: f.labsth = true; break;
    case AbsorbChannel::deust: f.ldeust = true; break;
    default: return nullptr;
  }
  return choose_collision(PART.iptype[PART.kptoip[o.proj]], o.proj).routine;
}

inline void absorb_attempt(const CollideOptions& o, const AbsorbOptions& a, const CollisionPoint& c, AbsorbTally& t) {
  fresh_event(o.holes);
  // An attempt without a partner returns before events is raised, so the printed fractions refer
  // to calls of the routine, not to the requested number.
  if (!set_absorption(o, a, c)) return;
  const int ipt = CURRPT.iptcur;
  Routine r = absorption_routine(o, a);
  NUCFLG.lftcur = o.lftcur;
  int icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, ikpmx = 0, krflin = 0;
  if (o.lftcur) svcnfg(icycl, nhole);
  // Taken after fresh_event, which may already have booked one collision; a refusal has to leave
  // this count unchanged.
  const int nus0 = NUCGII.nuscin[ipt];
  // erecmn starts at 1 so that the check after the call can tell whether the routine set it to
  // zero.
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  int charge0 = PART.ich[o.proj], baryon0 = PART.ibar[o.proj];
  const bool deuteron = a.channel == AbsorbChannel::deust;
  for (int j = 0; !deuteron && j < a.ntarg; ++j) charge0 += PART.ich[a.targ[j]], baryon0 += PART.ibar[a.targ[j]];
  const Resnuc& s = RESNUC;
  // Copied before the call, so the balance is tested against the initial system even if the
  // routine rewrites RESNUC.
  const double e0 = s.eres, px0 = s.pxres, py0 = s.pyres, pz0 = s.pzres;
  ++t.events;
  r(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
  const Nucflg& f = NUCFLG;
  // The routine must lower its channel flag and zero erecmn, whether it accepts or refuses.
  if (f.labrst || f.labsrp || f.labsth || f.ldeust || erecmn != 0) ++t.faults;
  const Parnuc& p = PARNUC;
  // ltrnxt alone is a refusal. With lftcac also set the attempt goes on to be counted as accepted.
  if (ltrnxt && !f.lftcac) {
    ++t.rejected;
    // A refusal must leave no trace: an empty product list, zero counters, lbimpc still true and
    // the old collision count.
    if (p.npnuc != 0 || icycl != 0 || nhole != 0 || !lbimpc || NUCGII.nuscin[ipt] != nus0) ++t.faults;
    return;
  }
  ++t.accepted;
  t.products += p.npnuc, t.holes += nhole, t.cycles += icycl;
  t.isctyp = NUCGII.isctyp(NUCGII.nuscin[ipt], ipt);
  double e = 0, x = 0, y = 0, z = 0;
  int q = 0, b = 0;
  std::vector<int> codes;
  for (int k = 1; k <= p.npnuc; ++k) {
    const int kp = p.kpnucl[k];
    codes.push_back(kp);
    e += p.ennuc[k], x += p.pxnucl[k], y += p.pynucl[k], z += p.pznucl[k];
    q += PART.ich[kp], b += PART.ibar[kp];
    if (kp == 7) t.photon_sum += p.ennuc[k], ++t.photons;
    if (kp == 27) t.neutrino_sum += p.ennuc[k], ++t.neutrinos;
  }
  // The key keeps the slot order, so products 1 8 and 8 1 are separate channels.
  ++t.channels[codes];
  if (q != charge0) ++t.charge;
  if (b != baryon0) ++t.baryon;
  // Energy and momentum are compared just for a single-nucleon target, where the setup has no
  // Fermi motion and no residual mass.
  if (NUCFLG.lpnncl[ipt]) {
    t.max_e = std::fmax(t.max_e, std::abs(e - e0) / e0);
    const double dp = std::sqrt((x - px0) * (x - px0) + (y - py0) * (y - py0) + (z - pz0) * (z - pz0));
    // Scaled by the energy, not by the initial momentum, which is zero for a projectile at rest.
    t.max_p = std::fmax(t.max_p, dp / e0);
  }
}

// The collision point is set once and shared by the attempts; put receives a name and a value for
// each figure.
template <class Put>
void absorb(const CollideOptions& o, const AbsorbOptions& a, Put put) {
  const CollisionPoint c = set_collision_point(o.proj, o.ekin, o.radius);
  AbsorbTally t;
  for (int i = 0; i < o.events; ++i) absorb_attempt(o, a, c, t);
  const bool single = NUCFLG.lpnncl[CURRPT.iptcur];
  // With nothing accepted the divisor is 1, so the averages print as 0 instead of dividing by
  // zero.
  const double na = t.accepted > 0 ? t.accepted : 1;
  put("events", t.events);
  put("accepted_fraction", t.events ? static_cast<double>(t.accepted) / t.events : 0.0);
  put("rejected_fraction", t.events ? static_cast<double>(t.rejected) / t.events : 0.0);
  put("products_per_event", t.products / na);
  put("holes_per_accepted", t.holes / na);
  put("cycles_per_accepted", t.cycles / na);
  // -1 marks a figure that was not measured, as distinct from a perfect balance of 0.
  put("max_energy_error", single ? t.max_e : -1.0);
  put("max_momentum_error", single ? t.max_p : -1.0);
  put("charge_violations", t.charge);
  put("baryon_violations", t.baryon);
  put("photon_energy_MeV", t.photons ? 1000 * t.photon_sum / t.photons : -1.0);
  put("neutrino_energy_MeV", t.neutrinos ? 1000 * t.neutrino_sum / t.neutrinos : -1.0);
  put("collision_type", t.isctyp);
  put("outcome_faults", t.faults);
  // Lines follow the map's order of code lists, not frequency. Each accepted attempt adds one
  // entry, so the fractions sum to 1: 250 of 1000 prints 0.25.
  for (const auto& [codes, n] : t.channels) {
    std::printf("channel");
    for (int k : codes) std::printf(" %d", k);
    std::printf(" %.6g\n", n / na);
  }
}

}  // namespace zqora::incoll_probe
