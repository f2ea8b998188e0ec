// Stand-in of the in-nucleus collision routines until they are built:
// whatever the channel, the particle and its partner nucleon scatter
// elastically, isotropically in their centre-of-mass frame, with exact
// two-body kinematics and the table masses. The products take new list
// slots at the collision point. The main output says so once.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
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
}

void elastic(int& ikpmx, int krflin, int& icycl, bool& ltrnxt) {
  standin_note(said, " *** Intranuclear collisions not available yet: every collision is two-body elastic ***");
  ltrnxt = false;
  const Nucge2& g = NUCGE2;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  const int k1 = NUCGE3.kprin, k2 = n.knucij(1, ipt);
  const double m1 = PART.am[k1], m2 = PART.am[k2];
  const Four p1{g.ekecon + m1, g.pnucco * g.cximpc, g.pnucco * g.cyimpc, g.pnucco * g.czimpc};
  const double fx = n.pxferj(1, ipt), fy = n.pyferj(1, ipt), fz = n.pzferj(1, ipt);
  const Four p2{std::sqrt(fx * fx + fy * fy + fz * fz + m2 * m2), fx, fy, fz};
  const Four sys{p1.e + p2.e, p1.x + p2.x, p1.y + p2.y, p1.z + p2.z};
  const double w = std::sqrt((sys.e - std::sqrt(sys.x * sys.x + sys.y * sys.y + sys.z * sys.z)) *
                             (sys.e + std::sqrt(sys.x * sys.x + sys.y * sys.y + sys.z * sys.z)));
  const double s = w * w;
  const double ps = std::sqrt(std::max((s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2)), 0.0)) / (2.0 * w);
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  const Four q1 = from_cms({std::sqrt(ps * ps + m1 * m1), ps * ux, ps * uy, ps * uz}, sys, w);
  Four q2{sys.e - q1.e, sys.x - q1.x, sys.y - q1.y, sys.z - q1.z};
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  place(k1, q1, krflin);
  place(k2, q2, krflin);
  ++icycl;
}

}  // namespace

#define ZQORA_ELASTIC_STANDIN(name)                                                                              \
  void name(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& /*lbimpc*/, int& icycl,            \
            int& /*nhole*/, int& /*nprot*/, int& /*nneut*/, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt) {        \
    elastic(ikpmx, krflin, icycl, ltrnxt);                                                                       \
  }
ZQORA_ELASTIC_STANDIN(lpncln)
#undef ZQORA_ELASTIC_STANDIN

void nuncln(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& /*lbimpc*/, int& icycl,
            int& /*nhole*/, int& /*nprot*/, int& /*nneut*/, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt,
            bool /*lntape*/) {
  elastic(ikpmx, krflin, icycl, ltrnxt);
}

}  // namespace zqora
