// Stand-in of the in-nucleus collision routines until they are built:
// whatever the channel, the particle and its partner nucleon scatter
// elastically with exact two-body kinematics and the table masses,
// isotropically in their centre-of-mass frame on a single nucleon, with
// the momentum transfer of exp(-8 |t|) (GeV^-2) in a nucleus. The products take new list
// slots at the collision point. In a nucleus a collision that would leave
// a nucleon below the Fermi energy of its kind is refused; a performed one
// opens a hole, and its products carry the Fermi energy and binding of
// their kind; a meson or antinucleon that cannot scatter (at rest, or its
// collision would be refused) is absorbed on two nucleons or annihilates
// with its partner into two pions. The main output says so once.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/intra_standin.h"
#include "events/events.h"
#include "records/nucflg.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/resnuc.h"
#include "records/array.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/pntrsn.h"
#include "records/tmplev.h"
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
  const StandinNucleus& s = standin_nucleus();
  const int ipt = CURRPT.iptcur;
  p.ekfnuc[k] = kp == 1 ? s.efp : kp == 8 ? s.efn : 0.0;
  p.bstnuc[k] = NUCGEO.bnenrg(kp == 1 ? 1 : kp == 8 ? 2 : 3, ipt);
}

// Fermi energy of the kind of particle kp in the stand-in nucleus (0 for
// any other particle).
double fermi_energy(int kp) {
  if (NUCFLG.lpntrg()) return 0.0;
  const StandinNucleus& s = standin_nucleus();
  return kp == 1 ? s.efp : kp == 8 ? s.efn : 0.0;
}

// The hole a performed collision leaves in the nucleus.
void open_hole(int kn, int& nhole) {
  const int ipt = CURRPT.iptcur, kind = kn == 1 ? 1 : 2;
  ++nhole;
  Nuclev& l = NUCLEV;
  if (l.nacnuc(kind, ipt) > 0) --l.nacnuc(kind, ipt);
  Nucgii& n = NUCGII;
  ++n.nhlexp[ipt];
  const StandinNucleus& s = standin_nucleus();
  n.rhoexp(1, ipt) += s.rhop;
  n.rhoexp(2, ipt) += s.rhon;
  n.ekfexp[ipt] += kind == 1 ? s.efp : s.efn;
}

// A meson that cannot scatter (at rest, or its collision would be
// refused) is absorbed on its partner and a second active nucleon: two
// holes, two particle excitons carrying the charge of the three, the
// meson's energy left in the nucleus. False when no second nucleon makes
// the charge fit.
bool absorb_meson(int& ikpmx, int k1, int k2, int& icycl, int& nhole, int& nprot, int& nneut) {
  const int ipt = CURRPT.iptcur;
  const Nuclev& l = NUCLEV;
  int k3 = l.nacnuc(1, ipt) >= l.nacnuc(2, ipt) ? 1 : 8;
  auto charge = [&](int k) { return PART.ich[k1] + PART.ich[k2] + PART.ich[k]; };
  auto active = [&](int k) { return l.nacnuc(k == 1 ? 1 : 2, ipt) - (k == k2 ? 1 : 0) > 0; };
  if (charge(k3) < 0 || charge(k3) > 2 || !active(k3)) k3 = k3 == 1 ? 8 : 1;
  const int q = charge(k3);
  if (q < 0 || q > 2 || !active(k3)) return false;
  open_hole(k2, nhole);
  open_hole(k3, nhole);
  nprot += q;
  nneut += 2 - q;
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  icycl += 2;
  return true;
}

// An antinucleon that cannot scatter annihilates with its partner into two
// pions of the pair's charge, isotropic in the pair's frame.
void annihilate(int& ikpmx, int k2, const Four& sys, double w, int krflin, int& icycl, int& nhole) {
  const int q = PART.ich[NUCGE3.kprin] + PART.ich[k2];
  const int a = q < 0 ? 14 : 13, b = q > 0 ? 23 : q == 0 ? 14 : 23;
  const double ma = PART.am[a], mb = PART.am[b];
  const double ps =
      std::sqrt(std::max((w * w - (ma + mb) * (ma + mb)) * (w * w - (ma - mb) * (ma - mb)), 0.0)) / (2.0 * w);
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  const Four qa = from_cms({std::sqrt(ps * ps + ma * ma), ps * ux, ps * uy, ps * uz}, sys, w);
  const Four qb{sys.e - qa.e, sys.x - qa.x, sys.y - qa.y, sys.z - qa.z};
  open_hole(k2, nhole);
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  place(a, qa, krflin);
  place(b, qb, krflin);
  ++icycl;
}

void elastic(int& ikpmx, int krflin, int& icycl, int& nhole, int& nprot, int& nneut, bool& ltrnxt) {
  standin_note(said, " *** Intranuclear collisions not available yet: every collision is two-body elastic ***");
  ltrnxt = false;
  const Nucge2& g = NUCGE2;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  const int k1 = NUCGE3.kprin, k2 = n.knucij(1, ipt);
  const double m1 = PART.am[k1], m2 = PART.am[k2];
  // A particle below its mass inside the nucleus collides at rest.
  const double pin = g.ekecon > 0.0 ? g.pnucco : 0.0;
  const Four p1{std::sqrt(pin * pin + m1 * m1), pin * g.cximpc, pin * g.cyimpc, pin * g.czimpc};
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
      if (PART.ibar[k1] == -1) {
        annihilate(ikpmx, k2, sys, w, krflin, icycl, nhole);
        return;
      }
      if (PART.ibar[k1] == 0 && absorb_meson(ikpmx, k1, k2, icycl, nhole, nprot, nneut)) return;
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
  if (!NUCFLG.lpntrg()) open_hole(k2, nhole);
  if (ikpmx > 0) PARNUC.kpnucl[ikpmx] = 0;
  place(k1, q1, krflin);
  place(k2, q2, krflin);
  ++icycl;
}

// The list and counts saved before a collision.
int saved_npnuc = 0, saved_icycl = 0, saved_nhole = 0;
Array<int, 1, MXPNUC> saved_kpnucl{};

}  // namespace

#define ZQORA_ELASTIC_STANDIN(name)                                                                              \
  void name(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& /*lbimpc*/, int& icycl,            \
            int& nhole, int& nprot, int& nneut, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt) {                    \
    elastic(ikpmx, krflin, icycl, nhole, nprot, nneut, ltrnxt);                                                  \
  }
ZQORA_ELASTIC_STANDIN(nucnuc)
ZQORA_ELASTIC_STANDIN(ancnuc)
ZQORA_ELASTIC_STANDIN(anncan)
ZQORA_ELASTIC_STANDIN(pioabs)
ZQORA_ELASTIC_STANDIN(pionuc)
ZQORA_ELASTIC_STANDIN(piabth)
ZQORA_ELASTIC_STANDIN(kaonuc)
ZQORA_ELASTIC_STANDIN(kbanuc)
ZQORA_ELASTIC_STANDIN(kbsnuc)
ZQORA_ELASTIC_STANDIN(rsnnuc)
ZQORA_ELASTIC_STANDIN(hdncin)
ZQORA_ELASTIC_STANDIN(hdncgl)
ZQORA_ELASTIC_STANDIN(muoabs)
ZQORA_ELASTIC_STANDIN(nucdcy)
ZQORA_ELASTIC_STANDIN(deustr)
ZQORA_ELASTIC_STANDIN(lpncln)
#undef ZQORA_ELASTIC_STANDIN

void nuncln(int& ikpmx, int& krflin, double& /*wee*/, double& /*erecmn*/, bool& /*lbimpc*/, int& icycl,
            int& nhole, int& nprot, int& nneut, int& /*npro0*/, int& /*nneu0*/, bool& ltrnxt,
            bool /*lntape*/) {
  elastic(ikpmx, krflin, icycl, nhole, nprot, nneut, ltrnxt);
}

void svcnfg(int icycl, int nhole) {
  const Parnuc& p = PARNUC;
  saved_npnuc = p.npnuc, saved_icycl = icycl, saved_nhole = nhole;
  for (int k = 1; k <= p.npnuc; ++k) saved_kpnucl[k] = p.kpnucl[k];
  TMPNUC.nsavin = true;
}

void prcnfg(int& icycl, int& nhole) {
  Parnuc& p = PARNUC;
  p.npnuc = saved_npnuc, icycl = saved_icycl, nhole = saved_nhole;
  for (int k = 1; k <= p.npnuc; ++k) p.kpnucl[k] = saved_kpnucl[k];
  TMPNUC.nsavin = false;
}

void unsrsn(int /*mode*/) { PNTRSN.lpntrs = false; }

}  // namespace zqora
