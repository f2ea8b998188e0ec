// Stand-ins of the hadron-nucleon event models until they are built: every
// collision of a hadron with a nucleon is quasi-elastic. The projectile and
// the nucleon share the collision's invariant mass as two bodies, the
// momentum transfer t drawn from exp(-8 |t|) (GeV^-2) up to |t| = 4 p*^2;
// charge, baryon number, energy and momentum are conserved exactly. A sea
// pair (generator codes 23, 26, 29, 122) or a particle without a transport
// code leaves as a neutral pion. The main output says so once. The exact
// kinematic services (lorntz), the Beta sampler betrst and the table set-ups
// (hadden, chnini) are the real ones; rchanv has nothing to build yet.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/difsct.h"
#include "records/finlsp.h"
#include "records/hadflg.h"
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
               " *** Hadron-nucleon event models not available yet: every hadron-nucleon collision is "
               "quasi-elastic ***");
}

using Vec4 = FourMomentum;

// Outgoing code of the projectile end: a sea pair or a particle the
// transport cannot carry leaves as a neutral pion.
int outgoing_code(int kp, bool sea) {
  if (sea && (kp == 23 || kp == 26 || kp == 29 || kp == 122)) return kPi0;
  if (kp < KPLOW || kp > KPHIGH || PART.kptoip[kp] == 0) return kPi0;
  return kp;
}

// The collision about the system's direction (or +z at rest).
void two_body(const Vec4& sys, double w, double m1, double m2, Vec4& q1, Vec4& q2) {
  const double ps = std::sqrt(sys.x * sys.x + sys.y * sys.y + sys.z * sys.z);
  if (ps > 0.0) quasi_elastic_pair(sys, w, m1, m2, sys.x / ps, sys.y / ps, sys.z / ps, q1, q2);
  else quasi_elastic_pair(sys, w, m1, m2, 0.0, 0.0, 1.0, q1, q2);
}

void put_hadpar(int i, int kp, const Vec4& q) {
  Hadpar& h = HADPAR;
  h.pxh[i] = q.x, h.pyh[i] = q.y, h.pzh[i] = q.z;
  h.heph[i] = q.e;
  h.amh[i] = PART.am[kp];
  h.ichh[i] = PART.ich[kp];
  h.ibarh[i] = PART.ibar[kp];
  h.nreh[i] = kp;
  h.infoh[i] = 0;
  h.ichnh(1, i) = -10000, h.ichnh(2, i) = -10, h.ichnh(3, i) = -10000;
  CHHDPR.anh[i] = CHPART.aname[kp];
}

void put_finlsp(int i, int kp, const Vec4& q) {
  Finlsp& f = FINLSP;
  const double p = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  f.itr[i] = kp;
  f.elr[i] = q.e;
  f.plr[i] = p;
  if (p > 0.0) f.cxr[i] = q.x / p, f.cyr[i] = q.y / p, f.czr[i] = q.z / p;
  else f.cxr[i] = 0.0, f.cyr[i] = 0.0, f.czr[i] = 1.0;
}

// The collision in HADPAR: system (e, p) of invariant mass w. The charge
// and baryon number a neutral-pion substitute leaves behind stay with the
// nucleon only when they cancel; otherwise the projectile keeps its code.
int quasi_elastic(int kp, int kt, const Vec4& sys, double w, bool sea) {
  note();
  CMBLNC.lresmp = CMBLNC.levdif = CMBLNC.lschai = false;
  int kout = outgoing_code(kp, sea);
  if (kout != kp && (PART.ich[kp] != 0 || PART.ibar[kp] != 0)) kout = kp;
  const double m1 = PART.am[kout], m2 = PART.am[kt];
  if (w < m1 + m2) {
    CMBLNC.lresmp = true;
    return 0;
  }
  Vec4 q1, q2;
  two_body(sys, w, m1, m2, q1, q2);
  put_hadpar(1, kout, q1);
  put_hadpar(2, kt, q2);
  return 2;
}

// Projectile of momentum p along +z on the nucleon kt at rest.
int at_rest_target(int kp, int kt, double p, double e, double umo, bool sea) {
  const Vec4 sys{e + PART.am[kt], 0.0, 0.0, p};
  return quasi_elastic(kp, kt, sys, umo, sea);
}

double invariant(const Vec4& s) { return std::sqrt(std::max((s.e - s.x) * (s.e + s.x) - s.y * s.y - s.z * s.z, 0.0)); }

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

void hadriv(int kp, double plab, double elab, double cx, double cy, double cz, int itta) {
  note();
  // The resonance model's own table: it may hold pseudo-masses.
  const Abltis& a = ABLTIS;
  const Vec4 sys{elab + a.am[itta], plab * cx, plab * cy, plab * cz};
  const double w = invariant(sys);
  Finlsp& f = FINLSP;
  const double m1 = a.am[kp], m2 = a.am[itta];
  if (w < m1 + m2) {
    // Below the two-body threshold (rounding at rest): both at rest in the system's frame.
    put_finlsp(1, kp, Vec4{elab, plab * cx, plab * cy, plab * cz});
    put_finlsp(2, itta, Vec4{a.am[itta], 0.0, 0.0, 0.0});
    f.ir = 2;
    return;
  }
  Vec4 q1, q2;
  two_body(sys, w, m1, m2, q1, q2);
  put_finlsp(1, kp, q1);
  put_finlsp(2, itta, q2);
  f.ir = 2;
}

void hhflev(int& n, int kp, int kt, double p, double e, double px, double py, double pz, double w, double, int,
            const double (&)[4]) {
  (void)p;
  n = quasi_elastic(kp, kt, Vec4{e, px, py, pz}, w, false);
}

void hinhev(int kproj, double plab, double elab, int ktarg) {
  const Vec4 sys{elab + PART.am[ktarg], 0.0, 0.0, plab};
  const int n = quasi_elastic(kproj, ktarg, sys, invariant(sys), false);
  Finlsp& f = FINLSP;
  const Hadpar& h = HADPAR;
  f.ir = std::min(n, MXFNLS);
  for (int i = 1; i <= f.ir; ++i) put_finlsp(i, h.nreh[i], Vec4{h.heph[i], h.pxh[i], h.pyh[i], h.pzh[i]});
}

void hevhin(int& nhad, int kproj, int ktarg, double pproj, double eproj, double) {
  hadriv(kproj, pproj, eproj, 0.0, 0.0, 1.0, ktarg);
  const Finlsp& f = FINLSP;
  nhad = f.ir;
  for (int i = 1; i <= f.ir; ++i)
    put_hadpar(i, f.itr[i], Vec4{f.elr[i], f.plr[i] * f.cxr[i], f.plr[i] * f.cyr[i], f.plr[i] * f.czr[i]});
}

void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool) {
  nhad = at_rest_target(kproj, ktarg, pproj, eproj, umo, false);
}

void schevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool) {
  nhad = at_rest_target(kproj, ktarg, pproj, eproj, umo, false);
}

void hdhdev(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, double, bool, bool lvlprj, bool) {
  nhad = at_rest_target(kproj, ktarg, pproj, eproj, umo, !lvlprj);
}

double difpro(int, int, double, double, double) { return 0.0; }

double pschhn(int, int, double) { return 0.0; }

void lorntz(double gamcm, double etax, double etay, double etaz, double pcmsx, double pcmsy, double pcmsz, double ecms,
            double& po, double& pxo, double& pyo, double& pzo, double& eo, bool lintr) {
  const double s = lintr ? 1.0 : -1.0;
  const double ep = etax * pcmsx + etay * pcmsy + etaz * pcmsz;
  const double f = s * (ecms + s * ep / (gamcm + 1.0));
  eo = gamcm * ecms + s * ep;
  pxo = std::clamp(pcmsx + etax * f, -1e30, 1e30);
  pyo = std::clamp(pcmsy + etay * f, -1e30, 1e30);
  pzo = std::clamp(pcmsz + etaz * f, -1e30, 1e30);
  po = std::sqrt(pxo * pxo + pyo * pyo + pzo * pzo);
}

double betrst(double gam, double eta, double xx0, double xx1, double xmn) {
  const double lo = std::max(xx0, xmn);
  if (xx1 <= lo) return lo;
  if (gam <= 0.0 || eta <= 0.0) return lo + zqrndm() * (xx1 - lo);
  // Beta(gam, eta) by the ratio of powers of two uniform numbers, kept
  // when it falls inside [lo, xx1].
  for (int trial = 0; trial < 1000000; ++trial) {
    const double x = std::pow(zqrndm(), 1.0 / gam), y = std::pow(zqrndm(), 1.0 / eta);
    if (x + y > 1.0 || x + y <= 0.0) continue;
    const double b = x / (x + y);
    if (b >= lo && b <= xx1) return b;
  }
  return lo + zqrndm() * (xx1 - lo);
}

void hadden() {
  const Part& p = PART;
  Abltis& a = ABLTIS;
  for (int ia = KPLOW; ia <= IAHIGH; ++ia) {
    const int kp = p.iatokp[ia];
    if (kp < KPLOW || kp > KPHIGH || (kp == 0 && ia != 0)) continue;
    a.am[ia] = p.am[kp], a.ga[ia] = p.ga[kp], a.tau[ia] = p.tau[kp];
    a.ich[ia] = p.ich[kp], a.ibar[ia] = p.ibar[kp], a.k1[ia] = p.k1[kp], a.k2[ia] = p.k2[kp];
  }
}

void rchanv() {}

void chnini() {
  Difsct& d = DIFSCT;
  const Pmrncm& pm = PMRNCM;
  if (d.b0podf < 0.0) d.b0podf = pm.b0popp;
  if (d.aprdff < 0.0) d.aprdff = pm.aprpom;
  if (d.epsdff < 0.0) d.epsdff = pm.epspom;
  CHNCMM.lchinc = true;
}

}  // namespace zqora
