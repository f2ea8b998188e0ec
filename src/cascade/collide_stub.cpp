// Stand-in of the in-nucleus collision routines until they are built:
// whatever the channel, the particle and its partner nucleon scatter
// elastically with exact two-body kinematics and the table masses,
// isotropically in their centre-of-mass frame on a single nucleon, with
// the momentum transfer of exp(-8 |t|) (GeV^-2) in a nucleus, where the
// particle brings its energy and momentum in the well and the partner its
// Fermi momentum. The products take new list slots at the collision point.
// In a nucleus a collision that would leave a nucleon below the local
// Fermi energy of its kind is refused; a performed one books its collision
// record and the partner's hole, and its products carry the local Fermi
// energy and the binding of their kind; a meson or antinucleon that cannot
// scatter (at rest, or its collision would be refused) is absorbed on two
// nucleons or annihilates with its partner into two pions. The main output
// says so once.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "events/events.h"
#include "records/nucflg.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/resnuc.h"
#include "records/array.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

struct Four {
  double e, x, y, z;
};

// p* (centre-of-mass frame) to the frame where the system is (e, p) of mass w.
Four from_cms(const Four& q, const Four& sys, double w) {
  const double gam = sys.e / w, ex = sys.x / w, ey = sys.y / w, ez = sys.z / w;
  const double ep = ex * q.x + ey * q.y + ez * q.z;
  const double f = q.e + ep / (gam + 1.0);
  return {gam * q.e + ep, q.x + ex * f, q.y + ey * f, q.z + ez * f};
}

// The product kp with four-momentum q in a new slot at the collision point.
void place(int kp, const Four& q, int krflin) {
  const int k = parnuc_slot();
  if (k == 0) return;
  Parnuc& p = PARNUC;
  const Nucge2& g = NUCGE2;
  p.kpnucl[k] = kp;
  p.krsnce[k] = 0;
  p.krfnuc[k] = krflin + 1;
  p.ennuc[k] = q.e;
  p.pxnucl[k] = q.x, p.pynucl[k] = q.y, p.pznucl[k] = q.z;
  p.pnucl[k] = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  p.xstnuc[k] = p.xlcnuc[k] = g.ximptr;
  p.ystnuc[k] = p.ylcnuc[k] = g.yimptr;
  p.zstnuc[k] = p.zlcnuc[k] = g.zimptr;
  p.rstnuc[k] = std::abs(g.rimptr);
  p.isfnuc[k] = NUCGE3.isfcol;
  p.ekfnuc[k] = -1e30;
  p.agenuc[k] = p.taufpa[k] = p.freepa[k] = p.bstnuc[k] = 0.0;
  p.latauf[k] = false;
  if (NUCFLG.lpntrg()) return;
  const int ipt = CURRPT.iptcur;
  collision_slot_history(k, NUCGEO.knucij(1, ipt), NUCGII.agexin(NUCGII.nuscin[ipt], ipt), 0.0);
  p.ekfnuc[k] = kp == 1 || kp == 8 ? std::max(fekfnc(NUCGE3.isfcol, kp == 1 ? 1 : 2), 0.0) : 0.0;
  p.bstnuc[k] = NUCGEO.bnenrg(kp == 1 ? 1 : kp == 8 ? 2 : 3, ipt);
}

// Local Fermi energy of the kind of particle kp at the collision point (0
// for any other particle).
double fermi_energy(int kp) {
  if (NUCFLG.lpntrg() || (kp != 1 && kp != 8)) return 0.0;
  return std::max(fekfnc(NUCGE3.isfcol, kp == 1 ? 1 : 2), 0.0);
}

// The collision record of a performed collision with the holes of its n
// listed partners, booked in the shell levels; false when a record is
// full (the collision is refused).
bool book_holes(int ikpmx, bool lbimpc, int n, int& icycl, int& nhole) {
  const int v = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  const Nucgeo& g = NUCGEO;
  if (!collision_record_room(v) || !hole_room(h.nhlexp[v] + n)) return false;
  const int r = ++h.nuscin[v];
  h.nncexi(r, v) = n;
  h.agexin(r, v) = lbimpc || ikpmx < 1 ? NUCGE3.agepri : PARNUC.agenuc[ikpmx];
  h.isctyp(r, v) = 1000 * NUCGE3.kprin + g.knucij(1, v);
  if (r == 1) h.iprtyp = h.isctyp(r, v);
  ++icycl;
  for (int j = 1; j <= n; ++j) {
    h.ncexpi(j, r, v) = g.knucij(j, v);
    h.isexin(j, r, v) = g.isftaj(j, v);
    h.xexpin(j, r, v) = g.ximpcj(j, v), h.yexpin(j, r, v) = g.yimpcj(j, v), h.zexpin(j, r, v) = g.zimpcj(j, v);
    ++nhole;
    const int nh = ++h.nhlexp[v];
    h.holexp(nh, v) = -NUCPOT.efabun(1, v);
    const int b = std::max(g.isftaj(j, v), 1);
    for (int k = 1; k <= 2; ++k) h.rhoexp(k, v) += b <= NCSFTA.mrsfbn[v] ? NUCPOT.rhoeff(b, k) : 0.0;
    h.ekfexp[v] += std::max(g.ekfimj(j, v), 0.0);
  }
  fxnclv();
  return true;
}

// A meson that cannot scatter (at rest, or its collision would be
// refused) is absorbed on its partner and a second active nucleon: two
// holes, two particle excitons carrying the charge of the three, the
// meson's energy left in the nucleus. False when no second nucleon makes
// the charge fit.
bool absorb_meson(int& ikpmx, bool lbimpc, int k1, int k2, int& icycl, int& nhole, int& nprot, int& nneut) {
  const int ipt = CURRPT.iptcur;
  Nuclev& l = NUCLEV;
  int k3 = l.nacnuc(1, ipt) >= l.nacnuc(2, ipt) ? 1 : 8;
  auto charge = [&](int k) { return PART.ich[k1] + PART.ich[k2] + PART.ich[k]; };
  auto active = [&](int k) { return l.nacnuc(k == 1 ? 1 : 2, ipt) - (k == k2 ? 1 : 0) > 0; };
  if (charge(k3) < 0 || charge(k3) > 2 || !active(k3)) k3 = k3 == 1 ? 8 : 1;
  const int q = charge(k3);
  if (q < 0 || q > 2 || !active(k3)) return false;
  // The second nucleon beside the first, with a level of its own.
  Nucgeo& g = NUCGEO;
  g.knucij(2, ipt) = k3;
  g.isftaj(2, ipt) = g.isftaj(1, ipt);
  g.ximpcj(2, ipt) = g.ximpcj(1, ipt), g.yimpcj(2, ipt) = g.yimpcj(1, ipt), g.zimpcj(2, ipt) = g.zimpcj(1, ipt);
  g.rimpcj(2, ipt) = g.rimpcj(1, ipt);
  g.ekfimj(2, ipt) = fekfnc(std::max(g.isftaj(1, ipt), 1), k3 == 1 ? 1 : 2);
  // A second nucleon without a level in reach leaves its hole in the
  // active count only.
  const bool listed = pfnclv(k3 == 1 ? 1 : 2, false) >= -100.0;
  g.ntargt[ipt] = 2;
  if (!book_holes(ikpmx, lbimpc, 2, icycl, nhole)) return false;
  if (!listed) --NUCLEV.nacnuc(k3 == 1 ? 1 : 2, ipt);
  ++icycl;
  nprot += q;
  nneut += 2 - q;
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  return true;
}

// An antinucleon that cannot scatter annihilates with its partner into two
// pions of the pair's charge, isotropic in the pair's frame.
bool annihilate(int& ikpmx, bool lbimpc, int k2, const Four& sys, double w, int krflin, int& icycl, int& nhole) {
  const int q = PART.ich[NUCGE3.kprin] + PART.ich[k2];
  const int a = q < 0 ? 14 : 13, b = q > 0 ? 23 : q == 0 ? 14 : 23;
  const double ma = PART.am[a], mb = PART.am[b];
  const double ps =
      std::sqrt(std::max((w * w - (ma + mb) * (ma + mb)) * (w * w - (ma - mb) * (ma - mb)), 0.0)) / (2.0 * w);
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  const Four qa = from_cms({std::sqrt(ps * ps + ma * ma), ps * ux, ps * uy, ps * uz}, sys, w);
  const Four qb{sys.e - qa.e, sys.x - qa.x, sys.y - qa.y, sys.z - qa.z};
  if (!book_holes(ikpmx, lbimpc, 1, icycl, nhole)) return false;
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  place(a, qa, krflin);
  place(b, qb, krflin);
  return true;
}

void elastic(int& ikpmx, int krflin, bool lbimpc, int& icycl, int& nhole, int& nprot, int& nneut, bool& ltrnxt) {
  standin_note(said, " *** Intranuclear collisions not available yet: every collision is two-body elastic ***");
  ltrnxt = false;
  const Nucge2& g = NUCGE2;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  const int k1 = NUCGE3.kprin, k2 = n.knucij(1, ipt);
  const double m1 = PART.am[k1], m2 = PART.am[k2];
  // In a nucleus the particle collides with its energy and momentum in the
  // well; one below its mass there collides at rest.
  Four p1{m1, 0.0, 0.0, 0.0};
  if (NUCFLG.lpntrg()) {
    const double pin = g.ekecon > 0.0 ? g.pnucco : 0.0;
    p1 = {std::sqrt(pin * pin + m1 * m1), pin * g.cximpc, pin * g.cyimpc, pin * g.czimpc};
  } else if (g.ekewll > 0.0) {
    p1 = {m1 + g.ekewll, g.pxproj, g.pyproj, g.pzproj};
  }
  const double fx = n.pxferj(1, ipt), fy = n.pyferj(1, ipt), fz = n.pzferj(1, ipt);
  const Four p2{std::sqrt(fx * fx + fy * fy + fz * fz + m2 * m2), fx, fy, fz};
  const Four sys{p1.e + p2.e, p1.x + p2.x, p1.y + p2.y, p1.z + p2.z};
  const double w = std::sqrt((sys.e - std::sqrt(sys.x * sys.x + sys.y * sys.y + sys.z * sys.z)) *
                             (sys.e + std::sqrt(sys.x * sys.x + sys.y * sys.y + sys.z * sys.z)));
  const double s = w * w;
  const double ps = std::sqrt(std::max((s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2)), 0.0)) / (2.0 * w);
  Four q1, q2;
  if (NUCFLG.lpntrg()) {
    double ux = 0, uy = 0, uz = 1;
    raco(ux, uy, uz);
    q1 = from_cms({std::sqrt(ps * ps + m1 * m1), ps * ux, ps * uy, ps * uz}, sys, w);
  } else {
    // In a nucleus the scattering is forward-peaked about the particle's
    // direction, as measured hadron-nucleon elastic scattering is.
    FourMomentum a, b;
    quasi_elastic_pair({sys.e, sys.x, sys.y, sys.z}, w, m1, m2, g.cximpc, g.cyimpc, g.czimpc, a, b);
    q1 = {a.e, a.x, a.y, a.z};
  }
  q2 = {sys.e - q1.e, sys.x - q1.x, sys.y - q1.y, sys.z - q1.z};
  if (!NUCFLG.lpntrg()) {
    // The entrance collision is never refused (a slow projectile would look
    // for a partner for ever); a projectile at rest cannot scatter at all.
    const bool at_rest = ikpmx == 0 && PARNUC.ptori <= 0.0;
    const bool refused = ikpmx > 0 && (q1.e - m1 < fermi_energy(k1) || q2.e - m2 < fermi_energy(k2));
    if (at_rest || refused) {
      if (PART.ibar[k1] == -1 && annihilate(ikpmx, lbimpc, k2, sys, w, krflin, icycl, nhole)) return;
      if (PART.ibar[k1] == 0 && absorb_meson(ikpmx, lbimpc, k1, k2, icycl, nhole, nprot, nneut)) return;
      if (at_rest) {
        // Another partner on a new entrance path.
        ltrnxt = true;
        return;
      }
    }
    if (refused) {
      ltrnxt = true;
      if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = k1;
      return;
    }
  }
  if (NUCFLG.lpntrg()) ++icycl;
  else if (!book_holes(ikpmx, lbimpc, 1, icycl, nhole)) {
    ltrnxt = true;
    return;
  }
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  place(k1, q1, krflin);
  place(k2, q2, krflin);
}

}  // namespace

#define ZQORA_ELASTIC_STANDIN(name)                                                                              \
  void name(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& lbimpc, int& icycl,              \
            int& nhole, int& nprot, int& nneut, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt) {                    \
    elastic(ikpmx, krflin, lbimpc, icycl, nhole, nprot, nneut, ltrnxt);                                          \
  }
ZQORA_ELASTIC_STANDIN(anncan)
ZQORA_ELASTIC_STANDIN(pioabs)
ZQORA_ELASTIC_STANDIN(piabth)
ZQORA_ELASTIC_STANDIN(hdncin)
ZQORA_ELASTIC_STANDIN(hdncgl)
ZQORA_ELASTIC_STANDIN(muoabs)
ZQORA_ELASTIC_STANDIN(nucdcy)
ZQORA_ELASTIC_STANDIN(deustr)
ZQORA_ELASTIC_STANDIN(lpncln)
#undef ZQORA_ELASTIC_STANDIN

void nuncln(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt,
            bool /*lntape*/) {
  elastic(ikpmx, krflin, lbimpc, icycl, nhole, nprot, nneut, ltrnxt);
}

}  // namespace zqora
