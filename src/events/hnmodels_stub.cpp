// Stand-in for the one hadron-nucleon collision the chain models cannot
// take: a projectile without valence quarks (a photon handed on by the
// photonuclear channel, an empty code) collides quasi-elastically until its
// conversion into a hadron is built. The two colliding bodies share the
// collision's invariant mass, the momentum transfer t drawn from
// exp(-8 |t|) (GeV^-2) up to |t| = 4 p*^2; charge, baryon number, energy and
// momentum are conserved exactly. A quark system leaves as the lowest hadron
// of its flavours; a sea pair (generator codes 23, 26, 29, 122) or a neutral
// particle without a transport code leaves as a neutral pion. Called with
// llabfr false, each works in the centre-of-mass frame with the projectile
// along +z and appends its hadrons to CMSRES from nres0 + 1. The main output
// says so once.
#include <algorithm>
#include <cmath>

#include "chain/chain.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/hadpar.h"
#include "records/part.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;
constexpr double kSlope = 8.0;  // GeV^-2
constexpr int kPi0 = 23;

void note() {
  standin_note(said,
               " *** Hadron-nucleon collisions of projectiles without valence quarks not available yet: "
               "they are quasi-elastic ***");
}

using Vec4 = FourMomentum;

bool transportable(int kp) { return kp >= KPLOW && kp <= KPHIGH && PART.kptoip[kp] != 0; }

// Outgoing code of the projectile end: a sea pair or a neutral particle the
// transport cannot carry leaves as a neutral pion (a charged one or a baryon
// keeps its code, so that charge and baryon number stay conserved).
int outgoing_code(int kp, bool sea) {
  const bool pair = sea && (kp == 23 || kp == 26 || kp == 29 || kp == 122);
  if (!pair && transportable(kp)) return kp;
  if (PART.ich[kp] != 0 || PART.ibar[kp] != 0) return kp;
  return kPi0;
}

void put_hadpar(int i, int kp, const Vec4& q, int slot) {
  Hadpar& h = HADPAR;
  h.pxh[i] = q.x, h.pyh[i] = q.y, h.pzh[i] = q.z;
  h.heph[i] = q.e;
  h.amh[i] = PART.am[kp];
  h.ichh[i] = PART.ich[kp];
  h.ibarh[i] = PART.ibar[kp];
  h.nreh[i] = kp;
  h.infoh[i] = 0;
  h.ichnh(1, i) = -10000, h.ichnh(2, i) = -10, h.ichnh(3, i) = slot;
  CHHDPR.anh[i] = CHPART.aname[kp];
}

void put_cmsres(int slot, int kp, const Vec4& q) {
  Cmsres& c = CMSRES;
  c.pxr[slot] = q.x, c.pyr[slot] = q.y, c.pzr[slot] = q.z;
  c.her[slot] = q.e;
  c.amr[slot] = PART.am[kp];
  c.ichr[slot] = PART.ich[kp];
  c.ibarr[slot] = PART.ibar[kp];
  c.nrer[slot] = kp;
  c.ichnr(1, slot) = -10000, c.ichnr(2, slot) = -10, c.ichnr(3, slot) = slot;
  CHCMSR.anr[slot] = CHPART.aname[kp];
}

// The pair (k1 forward, k2 backward) of invariant mass umo in its
// centre-of-mass frame: HADPAR 1 and 2, appended to CMSRES. nhad = 0 and
// lresmp when it cannot be made.
void cms_pair(std::string_view routine, int& nhad, int k1, int k2, double umo) {
  note();
  Cmsres& c = CMSRES;
  c.nres0 = c.nres;
  nhad = 0;
  const double m1 = PART.am[k1], m2 = PART.am[k2];
  if (umo < m1 + m2) {
    CMBLNC.lresmp = true;
    return;
  }
  if (!cmsres_room(routine, 2)) return;
  Vec4 q1, q2;
  quasi_elastic_pair(Vec4{umo, 0.0, 0.0, 0.0}, umo, m1, m2, 0.0, 0.0, 1.0, q1, q2);
  put_cmsres(c.nres + 1, k1, q1);
  put_cmsres(c.nres + 2, k2, q2);
  put_hadpar(1, k1, q1, c.nres + 1);
  put_hadpar(2, k2, q2, c.nres + 2);
  c.nres += 2;
  c.nres1 = 2, c.nres2 = 0;
  nhad = 2;
}

// A hadron-nucleon generator: the projectile (or its substitute) and the target.
void hadron_pair(std::string_view routine, int& nhad, int kproj, int ktarg, double umo, bool sea) {
  cms_pair(routine, nhad, outgoing_code(kproj, sea), ktarg, umo);
}


}  // namespace

void quasi_elastic_pair(const FourMomentum& sys, double w, double m1, double m2, double ax, double ay, double az,
                        FourMomentum& q1, FourMomentum& q2) {
  const double e1 = (w * w + m1 * m1 - m2 * m2) / (2.0 * w);
  const double pst = std::sqrt(std::max(e1 * e1 - m1 * m1, 0.0));
  const double tmax = 4.0 * pst * pst;
  const double u = zqrndm();
  const double t = tmax > 0.0 ? -std::log(1.0 - u * (1.0 - std::exp(-kSlope * tmax))) / kSlope : 0.0;
  const double cth = std::clamp(1.0 - (pst > 0.0 ? t / (2.0 * pst * pst) : 0.0), -1.0, 1.0);
  const double sth = std::sqrt(std::max(1.0 - cth * cth, 0.0));
  double sf, cf, dx, dy, dz;
  sfecfe(sf, cf);
  ttrans(ax, ay, az, cth, sth, sf, cf, dx, dy, dz);
  // Out of the system's rest frame.
  const double gam = sys.e / w, ex = sys.x / w, ey = sys.y / w, ez = sys.z / w;
  const auto out = [&](double e, double x, double y, double z) {
    const double ep = ex * x + ey * y + ez * z;
    const double f = e + ep / (gam + 1.0);
    return FourMomentum{gam * e + ep, x + ex * f, y + ey * f, z + ez * f};
  };
  q1 = out(e1, pst * dx, pst * dy, pst * dz);
  q2 = out(w - e1, -pst * dx, -pst * dy, -pst * dz);
}

// A projectile without valence quarks (a photon, an empty code) cannot
// stretch chains: it stays quasi-elastic until its conversion is built.
void quark_less_collision(int& nhad, int kproj, int ktarg, double umo) {
  hadron_pair("Hdhdev", nhad, kproj, ktarg, umo, true);
}

}  // namespace zqora
