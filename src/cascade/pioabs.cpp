// Absorption of a pion on nucleons of the nucleus: the radiative capture
// of a stopped negative pion on one proton (pi- p -> n gamma) and the
// absorption of a stopped or moving pion on a nucleon pair, the two
// nucleons leaving back to back in the pion-pair frame. The products get
// their nuclear potentials and the Pauli test; their momenta are rescaled
// to the new energies or the two-body kinematics is solved again.
#include <algorithm>
#include <cmath>
#include <utility>

#include "cascade/absorption.h"
#include "cascade/cascade.h"
#include "cascade/medium.h"
#include "cascade/nucnuc_pair.h"
#include "cascade/rhohar.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

using absorb::Boost;
using incoll::dot;
using incoll::norm;
using incoll::V3;

// What one absorption keeps between its steps.
struct Work {
  int ipt = 2;
  bool at_rest = false, in_flight = false, lbimpc = false;
  int krflin = 0;
  Boost frame;
  // The pion well is either split between ermvnc and ermvn2, half to each nucleon, or taken off
  // the system energy with both left at zero; pair_roles chooses.
  double vtrwll = 0, vtrwl2 = 0, ermvnc = 0, ermvn2 = 0;
  int itfrmi = 1, itfrm2 = 1, iofrmi = 1, iofrm2 = 1;
  double ekfout = 0, defrpr = 0, defrnu = 0;
  RecordEntry record;  // of an accepted absorption
};

// The direction of the first nucleon in the pair frame.
V3 pair_direction(const Work& w, int knucou) {
  const Nucge2& g = NUCGE2;
  // A resting pion with ekecon below 0.001 gives no axis to measure an angle from, so the
  // direction is isotropic; in the other cases cstabs draws a cosine about the pion's direction.
  if (w.at_rest && g.ekecon < 0.001) return absorb::isotropic();
  const Resnuc& r = RESNUC;
  const Nucgeo& n = NUCGEO;
  const double ec = r.eres + g.vprwll;
  const double mc = std::sqrt(std::max((ec - r.ptres) * (ec + r.ptres), 0.0));
  const Boost c = absorb::boost_of(ec, absorb::system_momentum(), mc);
  const int kprin = NUCGE3.kprin;
  const double epi = PART.am[kprin] + g.ekewll;
  const V3 ppi{g.pxproj, g.pyproj, g.pzproj};
  const double e = dot(c.eta, ppi);
  const V3 pstar = ppi - (epi - e / (c.gam + 1)) * c.eta;
  const double estar = c.gam * epi - e;
  // What is left of the system once the pion is removed has energy mc - estar and momentum -pstar
  // in this frame; its invariant mass is the pair mass that cstabs takes.
  const double mpair = std::sqrt(std::max((mc - estar) * (mc - estar) - dot(pstar, pstar), 0.0));
  const double ct = cstabs(kprin, n.knucij(1, w.ipt), n.knucij(2, w.ipt), knucou, mc, mpair);
  double r1 = 0, r2 = 0, s = 2;
  // Points are drawn in a square until one falls in the unit disc, with the centre excluded
  // because s divides below. The double-angle formulas then give an azimuth without trigonometric
  // calls: r1 = 0.6, r2 = 0.2 gives s = 0.4, cf = 0.8, sf = 0.6.
  while (s > 1 || s <= 0) {
    r1 = 2 * zqrndm() - 1, r2 = 2 * zqrndm() - 1;
    s = r1 * r1 + r2 * r2;
  }
  const double cf = (r1 * r1 - r2 * r2) / s, sf = 2 * r1 * r2 / s;
  const double st = std::sqrt(std::max((1 - ct) * (1 + ct), 0.0));
  // A pion without momentum in this frame has no direction to rotate about, so the z axis stands
  // in for it.
  const V3 axis = norm(pstar) > 0 ? pstar : V3{0, 0, 1};
  return incoll::rotate_about(axis, st, ct, cf, sf);
}

// Roles, depths, wells and the pion's potential.
void pair_roles(Work& w) {
  Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = w.ipt;
  if (w.lbimpc) {
    g.rhomem = (g.rhoimt + n.rhoimj(1, ipt) + n.rhoimj(2, ipt)) / 3;
    g.ekfmem = (std::max(n.ekfpro[ipt], 0.0) + n.ekfimj(1, ipt) + n.ekfimj(2, ipt)) / 3;
  }
  const absorb::FirstRole role = absorb::first_role();
  w.itfrmi = role.itfrmi, w.iofrmi = role.iofrmi, w.ekfout = role.ekfout;
  // Integer division turns nucleon code 1 into kind 1 and code 8 into kind 2. The second nucleon
  // keeps its kind through the absorption; a change of charge falls on the first one.
  w.itfrm2 = w.iofrm2 = n.knucij(2, ipt) / 8 + 1;
  w.defrpr = n.defnuc(w.iofrmi, ipt), w.defrnu = n.defnuc(w.iofrm2, ipt);
  w.vtrwll = absorb::partner_well(1), w.vtrwl2 = absorb::partner_well(2);
  // With labvpr the pion well leaves eres here, before pair() forms the invariant mass from it, so
  // the nucleons carry no share. Otherwise eres stays as it is and each nucleon pays half: a well
  // of 0.02 gives 0.01 and 0.01.
  if (INCPOT.labvpr) {
    g.potinc = w.vtrwll + w.vtrwl2;
    RESNUC.eres -= g.vprwll;
    w.ermvnc = w.ermvn2 = 0;
  } else {
    w.ermvnc = 0.5 * g.vprwll;
    w.ermvn2 = g.vprwll - w.ermvnc;
    g.potinc = g.vprwll + w.vtrwll + w.vtrwl2;
  }
}

// Both nucleons placed with their potentials; the energies above
// the Fermi level efabt1, efabt2 as the Pauli test found them.
void place_pair(const Work& w, int k1, int k2, double efabt1, double efabt2, double m1, double m2) {
  Parnuc& p = PARNUC;
  Nucgeo& n = NUCGEO;
  const int ipt = w.ipt;
  absorb::start_at_partner(k1, 1);
  absorb::start_at_partner(k2, 2);
  p.bstnuc[k1] = n.bnenrg(w.iofrmi, ipt), p.bstnuc[k2] = n.bnenrg(w.iofrm2, ipt);
  // Both slots count as occupied from here on; pair() sets npnuc back when the attempt fails
  // later.
  p.npnuc = k2;
  p.kpnucl[k2] = 7 * w.iofrm2 - 6, p.krsnce[k2] = 0, p.kionpr[k2] = 0, p.krfnuc[k2] = w.krflin + 1;
  const double v2 = absorb::potential(w.itfrm2, efabt2, n.ekfimj(2, ipt), n.isftaj(2, ipt));
  p.ekfnuc[k2] = -v2 - p.bstnuc[k2];
  // potout is assigned from the second nucleon and then reduced by the first, so these two steps
  // must keep their order to end at -(v1 + v2).
  NUCGE2.potout = -v2;
  p.ennuc[k2] = m2 + efabt2 - v2 - p.bstnuc[k2];
  const double v1 = absorb::potential(w.iofrmi, efabt1, w.ekfout, n.isftaj(1, ipt));
  p.ekfnuc[k1] = -v1 - p.bstnuc[k1];
  NUCGE2.potout -= v1;
  p.ennuc[k1] = m1 + efabt1 - v1 - p.bstnuc[k1];
}

// The pair absorption with its draws; false when refused.
bool pair(Work& w) {
  pair_roles(w);
  Resnuc& r = RESNUC;
  Nucgeo& n = NUCGEO;
  Parnuc& p = PARNUC;
  const int ipt = w.ipt;
  r.ptres = std::sqrt(r.ptres2);
  const double msq = (r.eres - r.ptres) * (r.eres + r.ptres);
  const double m1 = NUCDAT.amnucl[w.iofrmi], m2 = NUCDAT.amnucl[w.iofrm2];
  // Below the two-nucleon threshold no direction can help, so the pair is refused before a random
  // number is used or a slot is filled.
  if (msq <= 0 || std::sqrt(msq) < m1 + m2) return false;
  const double m = std::sqrt(msq);
  w.frame = absorb::boost_of(r.eres, absorb::system_momentum(), m);
  const double ecm1 = (msq + m1 * m1 - m2 * m2) / (2 * m), ecm2 = m - ecm1;
  const double pcms = std::sqrt(std::max((ecm1 - m1) * (ecm1 + m1), 0.0));
  const int knucou = 7 * w.iofrmi - 6;
  const int k0 = p.npnuc, k1 = k0 + 1, k2 = k0 + 2;
  const double b1 = n.bnenrg(w.iofrmi, ipt), b2 = n.bnenrg(w.iofrm2, ipt);
  // A pion in flight gets up to ten directions, while one at rest is refused after its first
  // failure.
  for (int ipauli = 0;;) {
    const V3 q = pcms * pair_direction(w, knucou);
    const double e1 = w.frame.energy(ecm1, q), e2 = w.frame.energy(ecm2, -q);
    absorb::new_product(k1, knucou, w.krflin, e1);
    p.ennuc[k2] = e2;
    double efabt1 = 0, efabt2 = 0;
    // With lncedp one factor scales both kinetic energies, so the faster nucleon gives up more: h
    // = 0.5 takes 0.09 to 0.045 and 0.03 to 0.015, before the binding energies are added. Without
    // it each nucleon pays for its own well.
    if (INCPOT.lncedp) {
      const double t1 = e1 - m1, t2 = e2 - m2;
      const double h = (w.ermvnc + NUCGE2.potinc + w.ermvn2) / (t1 + t2);
      efabt1 = t1 * (1 - h) + b1, efabt2 = t2 * (1 - h) + b2;
    } else {
      efabt1 = e1 - m1 - w.vtrwll - w.ermvnc + b1;
      efabt2 = e2 - m2 - w.vtrwl2 - w.ermvn2 + b2;
    }
    bool ok = efabt1 >= w.defrpr && efabt2 >= w.defrnu;
    if (ok) {
      // The momenta go in before the potentials because the closure below starts from the stored
      // vectors.
      absorb::set_momentum(k1, w.frame.momentum(ecm1, q));
      absorb::set_momentum(k2, w.frame.momentum(ecm2, -q));
      place_pair(w, k1, k2, efabt1, efabt2, m1, m2);
      // With linvpi the directions stay and only the lengths follow the new energies. Otherwise
      // the two-body kinematics is solved again, which can fail and cost an attempt.
      if (INCPOT.linvpi) {
        for (const auto& [k, mk] : {std::pair{k1, m1}, std::pair{k2, m2}}) {
          const double e = p.ennuc[k];
          absorb::scale_momentum(k, std::sqrt(std::max((e - mk) * (e + mk), 0.0)) / p.pnucl[k]);
        }
      } else {
        ok = absorb::resolve_pair(k1, k2, m1, m2);
      }
    }
    if (ok) break;
    p.npnuc = k0;
    ++ipauli;
    if (ipauli > 9 || !w.in_flight) return false;
  }
  const int kprin = NUCGE3.kprin, kt1 = n.knucij(1, ipt), kt2 = n.knucij(2, ipt);
  w.record.nstruck = 2;
  // The reaction is packed into one negative number: kprin 14 on partners 1 and 8 gives -14000 -
  // 10 - 8 = -14018. The capture on one proton has no pair digits and would give -14001.
  w.record.isctyp = -1000 * kprin - 10 * kt1 - kt2;
  // Mass created is products minus initial particles. The two binding terms cancel when the first
  // nucleon keeps its kind, and the second needs none because its kind is fixed.
  w.record.damcrea = PART.am[p.kpnucl[k2]] + PART.am[p.kpnucl[k1]] - PART.am[kt1] - PART.am[kt2] - PART.am[kprin] -
                     b1 + n.bnenrg(w.itfrmi, ipt);
  return true;
}

// pi- p -> n gamma at rest; false when refused.
bool radiative(Work& w) {
  absorb::ProtonCapture k;
  k.light = 7;
  k.recoil_share = -1;
  k.vtrwll = absorb::partner_well(1);
  if (!absorb::capture_on_proton(k, w.krflin, w.lbimpc, w.frame)) return false;
  w.record.nstruck = 1;
  w.record.isctyp = -1000 * NUCGE3.kprin - NUCGEO.knucij(1, w.ipt);
  w.record.damcrea = absorb::capture_mass_change();
  return true;
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "PIOABS";
  p.formation_time = absorb::formation_path;
  return p;
}();
// Both objects are shared by successive calls, so pioabs cannot be entered again while a call is
// running.
Work w;
BlockState s;

}  // namespace

void pioabs(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  step01_entry(kPolicy, s, a);
  Nucflg& f = NUCFLG;
  if (!f.labrst && !f.labsrp) zqstop_error(" STOP:PIOABS-NOT-LABRST-LABSRP");
  // Starting from a fresh Work keeps the frame and record of an earlier absorption out of this
  // one.
  w = Work{};
  w.ipt = CURRPT.iptcur;
  // The flags are copied because NUCFLG is cleared below, before the outcome is handled.
  w.at_rest = f.labrst, w.in_flight = f.labsrp, w.lbimpc = lbimpc, w.krflin = krflin;
  erecmn = 0;
  const int npart = NUCGEO.ntargt[w.ipt] == 1 ? 1 : 2;
  if (npart == 1 && !w.at_rest) {
    f.labrst = f.labsrp = false;
    zqstop_error("???_rad_flight_abs");
  }
  // The tests run left to right: charge and room are settled before either routine draws numbers
  // or writes a product.
  const bool ok = absorb::pion_charge_allowed(npart) && absorb::room_for(2, npart) &&
                  (npart == 1 ? radiative(w) : pair(w));
  // Both flags are used up whether or not the absorption succeeded, so the caller has to set one
  // again before the next call.
  f.labrst = f.labsrp = false;
  if (!ok) {
    block_refuse(s, a);
    return;
  }
  absorb::record_and_attributes(kPolicy, s, a, w.record, npart, absorb::correlation_switch(1, npart),
                                absorb::correlation_switch(8, npart), w.frame.eta);
  absorb::finish(kPolicy, s, a, NUCFLG.dftabs);
}

}  // namespace zqora
