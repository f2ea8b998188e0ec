// Shared pieces of the absorption and break-up routines: frames, wells,
// product slots, the re-solved two-body kinematics, the collision record
// and the transport attributes of the products.
#include "cascade/absorption.h"

#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/nucdat.h"
#include "records/incpot.h"
#include "records/cmblnc.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/variates.h"

namespace zqora::absorb {

using incoll::dot;
using incoll::norm;

namespace {

// This flag of the current particle switches off the nuclear medium below: with it set,
// fermi_energy and potential both return 0 without consulting a table.
bool single() { return NUCFLG.lpnncl[CURRPT.iptcur]; }


}  // namespace

V3 isotropic() {
  double x = 0, y = 0, z = 1;
  raco(x, y, z);
  return {x, y, z};
}

double fermi_energy(int bin, int kind) { return single() || bin < 1 ? 0.0 : fekfnc(bin, kind); }

// With one partner only charge -1 on a proton (code 1) passes. With any other count a neutral pion
// always passes, a positive one needs a neutron (code 8) as first partner and a negative one a
// proton.
bool pion_charge_allowed(int npartners) {
  const int q = PART.ich[NUCGE3.kprin], k1 = NUCGEO.knucij(1, CURRPT.iptcur);
  if (npartners == 1) return q == -1 && k1 == 1;
  return q == 0 || (q > 0 ? k1 == 8 : k1 == 1);
}

FirstRole first_role() {
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  FirstRole r;
  // Integer division turns the particle code into the nucleon kind: 1 / 8 + 1 = 1 for a proton, 8
  // / 8 + 1 = 2 for a neutron.
  r.itfrmi = n.knucij(1, ipt) / 8 + 1;
  const int q = PART.ich[NUCGE3.kprin];
  if (q == 0) {
    r.iofrmi = r.itfrmi;
    r.ekfout = n.ekfimj(1, ipt);
  } else {
    // Absorbing a charge changes the nucleon's kind, so the Fermi energy is looked up afresh for
    // the outgoing kind in the partner's own bin. A neutral particle keeps both kind and energy.
    r.iofrmi = q > 0 ? 1 : 2;
    r.ekfout = fermi_energy(n.isftaj(1, ipt), r.iofrmi);
  }
  return r;
}

Boost boost_of(double e, V3 p, double m) { return {e / m, norm(p) / m, (1.0 / m) * p}; }

V3 system_momentum() {
  const Resnuc& r = RESNUC;
  return {r.pxres, r.pyres, r.pzres};
}

double radial_shape(int bin, int kind) {
  if (bin > NCSFTA.mvsfbn[CURRPT.iptcur]) return 1.0;
  return rtmdtb(bin, kind);
}

double potential(int kind, double efab, double ekf, int bin) {
  if (single() || bin < 1) return 0.0;
  const double vc = bin <= NCSFTA.mcsfbn[CURRPT.iptcur] ? vcoutb(bin) : 0.0;
  return vponuc(kind, efab, ekf, vc, radial_shape(bin, kind));
}

double partner_well(int j) {
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const int kind = n.knucij(j, ipt) / 8 + 1;
  return n.ekfexj(j, ipt) - potential(kind, NUCPOT.efabun(j, ipt), n.ekfimj(j, ipt), n.isftaj(j, ipt));
}

bool room_for(int slots, int holes) {
  const int ipt = CURRPT.iptcur;
  // The comparison is strict, so at least one slot stays unused after the products are added. The
  // tests run left to right and stop at the first failure.
  return record_room(PARNUC.npnuc + slots < MXPNUC, "PARNUC") && collision_record_room(ipt) &&
         hole_room(NUCGII.nhlexp[ipt] + holes);
}

// Fills slot k without moving npnuc; the caller sets momentum and position, and raises npnuc when
// the product is to count.
void new_product(int k, int kp, int krflin, double e) {
  Parnuc& p = PARNUC;
  p.kpnucl[k] = kp;
  p.krsnce[k] = 0;
  p.kionpr[k] = 0;
  p.krfnuc[k] = krflin + 1;
  p.ennuc[k] = e;
}

void set_momentum(int k, V3 q) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] = q.x, p.pynucl[k] = q.y, p.pznucl[k] = q.z;
  p.pnucl[k] = norm(q);
}

V3 momentum_of(int k) {
  const Parnuc& p = PARNUC;
  return {p.pxnucl[k], p.pynucl[k], p.pznucl[k]};
}

void scale_momentum(int k, double f) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] *= f, p.pynucl[k] *= f, p.pznucl[k] *= f, p.pnucl[k] *= f;
}

void start_at_partner(int k, int j) {
  Parnuc& p = PARNUC;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  p.xstnuc[k] = n.ximpcj(j, ipt), p.ystnuc[k] = n.yimpcj(j, ipt), p.zstnuc[k] = n.zimpcj(j, ipt);
  p.rstnuc[k] = std::abs(n.rimpcj(j, ipt));
  p.isfnuc[k] = n.isftaj(j, ipt);
  p.rhnucl(k, 1) = n.rhoncj(j, 1, ipt), p.rhnucl(k, 2) = n.rhoncj(j, 2, ipt);
}

// Finds new momenta for two products from their stored energies, such that they add up to the
// residual system's momentum. Both energies must be set beforehand. On false the stored momenta
// are untouched.
bool resolve_pair(int k1, int k2, double m1, double m2) {
  const Parnuc& p = PARNUC;
  const double e1 = p.ennuc[k1], s = e1 + p.ennuc[k2];
  const V3 ptot = system_momentum();
  const double pp2 = dot(ptot, ptot);
  // The factored form of s² - p² loses less precision than the difference of squares when the two
  // are close.
  const double m2sys = (s - std::sqrt(pp2)) * (s + std::sqrt(pp2));
  if (m2sys <= 0) return false;
  const double m = std::sqrt(m2sys);
  if (m <= m1 + m2) return false;
  const Boost f = boost_of(s, ptot, m);
  const double ecm1 = (m2sys + m1 * m1 - m2 * m2) / (2 * m), ecm2 = m - ecm1;
  const double pcms = std::sqrt(std::max((ecm1 - m1) * (ecm1 + m1), 0.0));
  const V3 p1 = momentum_of(k1);
  V3 q;
  if (pp2 <= 0) {
    // A system at rest: the first product keeps its direction, and its
    // energy must be the rest-frame one.
    if (std::abs(e1 - f.gam * ecm1) > 1e-12 * m) return false;
    q = pcms * (norm(p1) > 0 ? incoll::unit(p1) : isotropic());
  } else {
    // Removing the part along the total momentum leaves the transverse direction, so the first
    // product keeps its azimuth about the system's line of flight.
    V3 u = p1 - (dot(ptot, p1) / pp2) * ptot;
    u = norm(u) > 5e-16 ? incoll::unit(u) : isotropic();
    // The boosted energy is gam * ecm1 + etaeta * pcms * cos, so e1 fixes the cosine and must lie
    // within these limits. With gam 1.25, etaeta 0.75, ecm1 4 and pcms 2 the range is 3.5 to 6.5,
    // and e1 = 5.75 gives cosine 0.5.
    const double lo = f.gam * ecm1 - f.etaeta * pcms, hi = f.gam * ecm1 + f.etaeta * pcms;
    if (e1 < lo || e1 > hi) return false;
    const double w = f.etaeta * pcms;
    const double ct = w > 0 ? std::clamp((e1 - f.gam * ecm1) / w, -1.0, 1.0) : 1.0;
    const double st = std::sqrt((1 + ct) * (1 - ct));
    q = pcms * st * u + (pcms * ct / f.etaeta) * f.eta;
  }
  set_momentum(k1, f.momentum(ecm1, q));
  set_momentum(k2, f.momentum(ecm2, -q));
  return true;
}

// Lets the system decay isotropically into a massless light product and a neutron, then corrects
// both for the potentials. They take the slots npnuc + 1 and npnuc + 2. A false return can come
// after eres, ptres and these slots have been written, so the caller must not assume them
// unchanged.
bool capture_on_proton(const ProtonCapture& k, int krflin, bool lbimpc, Boost& frame) {
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  Resnuc& r = RESNUC;
  const int ipt = CURRPT.iptcur;
  if (lbimpc) {
    g.rhomem = 0.5 * (g.rhoimt + n.rhoimj(1, ipt));
    g.ekfmem = 0.5 * (n.ekfimj(1, ipt) + std::max(n.ekfpro[ipt], 0.0));
  }
  // The vprwll term is used once: either it leaves the system's energy before the decay, or it
  // stays in and is shared between the products below.
  if (INCPOT.labvpr) {
    g.potinc = k.vtrwll;
    r.eres -= g.vprwll;
  } else {
    g.potinc = k.vtrwll + g.vprwll;
  }
  // The decay of the system into the neutron and the light product.
  const double mn = NUCDAT.amnucl[2], mn2 = NUCDAT.amnusq[2];
  r.ptres = std::sqrt(r.ptres2);
  const double msq = (r.eres - r.ptres) * (r.eres + r.ptres);
  if (msq <= mn2) return false;
  const double m = std::sqrt(msq);
  frame = boost_of(r.eres, system_momentum(), m);
  // Two-body decay with one massless product: for msq = 4 and mn2 = 1 the neutron gets 1.25 and
  // the light product 0.75, which is also its momentum.
  const double ecmn = (msq + mn2) / (2 * m), ecml = m - ecmn;
  const V3 pcl = ecml * isotropic();
  Parnuc& p = PARNUC;
  const int kl = p.npnuc + 1, kn = kl + 1;
  double el = frame.energy(ecml, pcl);
  new_product(kl, k.light, krflin, el);
  const V3 pl = frame.momentum(ecml, pcl);
  set_momentum(kl, pl);
  // The light product's share of the captured particle's potential.
  double ermvph = 0, ermvnc = 0, rtpnuc = 1;
  if (!INCPOT.labvpr) {
    // The share follows the light product's energy: with vprwll 10, el 90 and eres - mn 100 it is
    // 9, the neutron bears 1, and rtpnuc is 0.9.
    ermvph = g.vprwll * el / (r.eres - mn);
    ermvnc = g.vprwll - ermvph;
    rtpnuc = (el - ermvph) / el;
  }
  // What is left of the nucleus must keep its mass.
  const Cmblnc& t = CMBLNC;
  r.ptres2 = dot(system_momentum(), system_momentum());
  const V3 prest = V3{t.pxttot, t.pyttot, t.pzttot} - pl;
  const double erest = t.ettot - el + k.recoil_share * ermvph;
  if (erest * erest - dot(prest, prest) * rtpnuc * rtpnuc - r.amnres * r.amnres < 0) return false;
  p.ekfnuc[kl] = -1e30;
  p.pnucl[kl] = el;
  p.xstnuc[kl] = g.ximptr, p.ystnuc[kl] = g.yimptr, p.zstnuc[kl] = g.zimptr;
  p.rstnuc[kl] = std::abs(g.rimptr);
  p.bstnuc[kl] = 0;
  p.isfnuc[kl] = NUCGE3.isfcol;
  p.rhnucl(kl, 1) = NUCGE3.rhoipt, p.rhnucl(kl, 2) = NUCGE3.rhoint;
  // The neutron: Pauli test, place, potential.
  double en = frame.gam * ecmn - dot(frame.eta, pcl);
  new_product(kn, 8, krflin, en);
  const double efabne = en - PART.am[8] - k.vtrwll - ermvnc + n.bnenrg(2, ipt) - k.qcaptr;
  if (n.defnuc(2, ipt) > efabne) return false;
  set_momentum(kn, frame.momentum(ecmn, -pcl));
  start_at_partner(kn, 1);
  p.bstnuc[kn] = n.bnenrg(2, ipt);
  // Both products count from here on, even if resolve_pair fails below.
  p.npnuc = kn;
  p.ennuc[kl] = el - ermvph;
  const int bin = n.isftaj(1, ipt);
  const double v = potential(2, efabne, fermi_energy(bin, 2), bin);
  p.ekfnuc[kn] = -v - n.bnenrg(2, ipt);
  g.potout = -v;
  en -= v + k.vtrwll + ermvnc + k.qcaptr;
  p.ennuc[kn] = en;
  // Energies have changed since the decay, so momenta must follow. Either the directions stay and
  // each magnitude is scaled to its new energy, or the pair is solved again to keep the total
  // momentum.
  if (INCPOT.linvpi) {
    scale_momentum(kl, rtpnuc);
    scale_momentum(kn, std::sqrt(std::max((en - mn) * (en + mn), 0.0)) / p.pnucl[kn]);
  } else if (!resolve_pair(kl, kn, 0.0, mn)) {
    return false;
  }
  return true;
}

// Final minus initial mass, each nucleon's mass reduced by its binding energy.
double capture_mass_change() {
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  return PART.am[8] - PART.am[n.knucij(1, ipt)] - PART.am[NUCGE3.kprin] - n.bnenrg(2, ipt) + n.bnenrg(1, ipt);
}

double formation_path(const BlockState& s, int kp, int jp, double rhonow) {
  const Parnuc& p = PARNUC;
  const int code = p.kpnucl[kp];
  const double m = PART.am[code];
  const double tau = rtaufr(jp == 1 ? code : -code, m, rhonow, p.pnucl[kp], p.tfrabs, -1.0, s.ptttra[jp], p.amrsft, false);
  // The factor m / p converts the time for a massive product; the floor on p prevents division by
  // zero, and a massless product keeps tau itself.
  return m > 5e-16 ? tau * m / std::max(p.pnucl[kp], 1e-30) : tau;
}

void record_and_attributes(const BlockPolicy& p, BlockState& s, CollisionArgs& a, const RecordEntry& r, int ndens,
                           double crrpap, double crrpan, V3 eta) {
  step27_record(p, s, a, r);
  Parnuc& pn = PARNUC;
  const double ee = norm(eta);
  for (int k = s.frame.npncld + 1; k <= pn.npnuc; ++k) {
    const V3 q = momentum_of(k);
    const V3 c{q.y * eta.z - q.z * eta.y, q.z * eta.x - q.x * eta.z, q.x * eta.y - q.y * eta.x};
    // The cross product with eta gives the momentum transverse to the boost: (3, 0, 4) with eta
    // along z yields 3. Without a boost direction it is 0.
    s.ptttra[k - s.frame.npncld] = ee > 1e-30 ? norm(c) / ee : 0.0;
  }
  step28_attributes(p, s, a, ndens);
  // Set after step28_attributes, so these values are the ones that remain.
  for (int k = s.frame.npncld + 1; k <= pn.npnuc; ++k) pn.crrpap[k] = crrpap, pn.crrpan[k] = crrpan;
}

// Returns 0 as soon as one of the first n partners has this code, otherwise 100, also for n = 0.
double correlation_switch(int code, int n) {
  for (int j = 1; j <= n; ++j)
    if (NUCGEO.knucij(j, CURRPT.iptcur) == code) return 0.0;
  return 100.0;
}

void finish(const BlockPolicy& p, BlockState& s, CollisionArgs& a, double decftc) {
  step29_excitons(a);
  DeferFactors d;
  d.decftc = decftc;
  step30_configuration(p, s, a, d);
}

}  // namespace zqora::absorb
