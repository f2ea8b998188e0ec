// The plane of a trajectory and the entry of the projectile. rcfset builds
// the rotation between the nucleus frame and the plane normal to the
// angular momentum and, for the projectile, its state far away, the
// Coulomb strength and the largest impact parameter that reaches the
// nucleus. couini carries the projectile from far away to the radius where
// the tracking in the radial bins starts: along its Coulomb hyperbola, or a
// straight line when it is neutral.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/intra_services.h"
#include "cascade/track_plane.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kCoulomb = 0.0014399651731164017;  // GeV fm per unit charge product
constexpr double kPi = std::numbers::pi;

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// The normal of the plane of the particle in slot ikpmx: its angular
// momentum direction, or a random plane through its position when it has
// none.
Vec slot_normal(int ikpmx) {
  const Parnuc& s = PARNUC;
  Vec r{s.xstnuc[ikpmx], s.ystnuc[ikpmx], s.zstnuc[ikpmx]};
  const Vec p{s.pxnucl[ikpmx], s.pynucl[ikpmx], s.pznucl[ikpmx]};
  if (s.rstnuc[ikpmx] <= 1.12e-12) {
    const double f = 1.12e-11 / norm(p);
    r = {r.x + f * p.x, r.y + f * p.y, r.z + f * p.z};
  }
  const Vec l = cross(r, p);
  const double angmom = LBRCTR.angmom = norm(l);
  if (angmom >= 2e-15) return {l.x / angmom, l.y / angmom, l.z / angmom};
  write_free(15, {" *** Rcfset: Angmom, Rstnuc, Pnucl", angmom, s.rstnuc[ikpmx], s.pnucl[ikpmx]});
  Vec n;
  if (angmom < 1e-30) {
    raco(n.x, n.y, n.z);
    // The projection out of the position uses the position the momentum
    // was formed at, which is never zero.
    const double f = dot(n, r) / dot(r, r);
    n = {n.x - f * r.x, n.y - f * r.y, n.z - f * r.z};
  } else {
    n = {l.x * 1e10, l.y * 1e10, l.z * 1e10};
  }
  const double nn = norm(n);
  return {n.x / nn, n.y / nn, n.z / nn};
}

// The rotation whose columns are e_theta, e_phi and the normal n.
// Along the z axis the phi = 0 limit: diag(nz, 1, nz), a proper rotation
// for either sign of nz.
void set_rotation(const Vec& n) {
  Lbrctr& b = LBRCTR;
  b.uangmo = n.x, b.vangmo = n.y, b.wangmo = n.z;
  b.sinta2 = n.x * n.x + n.y * n.y;
  b.sintha = std::sqrt(b.sinta2);
  if (b.sinta2 < 2.5e-31) {
    const double nz = n.z < 0.0 ? -1.0 : 1.0;
    b.sinpha = 0.0, b.cospha = 1.0;
    b.rrlf11 = nz, b.rrlf12 = 0.0, b.rrlf13 = 0.0;
    b.rrlf21 = 0.0, b.rrlf22 = 1.0, b.rrlf23 = 0.0;
    b.rrlf31 = 0.0, b.rrlf32 = 0.0, b.rrlf33 = nz;
    return;
  }
  b.sinpha = n.y / b.sintha, b.cospha = n.x / b.sintha;
  const double ct = n.z;
  b.rrlf11 = ct * b.cospha, b.rrlf12 = -b.sinpha, b.rrlf13 = n.x;
  b.rrlf21 = ct * b.sinpha, b.rrlf22 = b.cospha, b.rrlf23 = n.y;
  b.rrlf31 = -b.sintha, b.rrlf32 = 0.0, b.rrlf33 = n.z;
}

// Momentum of the projectile inside the well vpredg.
double momentum_in_well(double vpredg, double m) {
  const Lbrctr& b = LBRCTR;
  return std::sqrt(std::max(momentum_sq(b.epat00 - vpredg, m), 0.0));
}

// A positive hadron: the impact parameter that still clears the
// Coulomb barrier at its radius.
double barrier_impact(int kprin, double m) {
  const Lbrctr& b = LBRCTR;
  const int ipt = CURRPT.iptcur;
  const double vcoumx = NUCSFT.vcoumx[ipt];
  const double q = b.epat00 - vcoumx - m;
  if (q > 0.0) {
    const double radbar = BLNKCM.gmstor(NCSFTA.isfrat[ipt] + NUCSFT.ivcomx[ipt] - 1);
    return radbar * std::sqrt(momentum_sq(b.epat00 - vcoumx, m)) / b.ppat00;
  }
  if (q < -5e-16)
    for (const int unit : {15, 11}) write_free(unit, {" ***RCFSET:EPAT00,VCOUMX,AM(KPRIN),KPRIN", b.epat00, vcoumx, m, kprin});
  return 0.0;
}

// The projectile far away, its Coulomb strength, focusing factor
// and largest impact parameter.
void projectile_far_away(double& bfcmax) {
  Lbrctr& b = LBRCTR;
  const Nucge2& g2 = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  const int ipt = CURRPT.iptcur, kprin = g3.kprin;
  const double m = PART.am[kprin];
  b.epat00 = m + g2.ekecon;
  b.ppat00 = g2.pnucco;
  const int q = PART.iich[kprin];
  const double vpredg = NUCPOT.bnddff + NUCPOT.vprnuc + q * NUCSFT.v0ccou[ipt];
  const Vec c{g2.cximpc, g2.cyimpc, g2.czimpc};
  b.csph00 = c.x * b.rrlf11 + c.y * b.rrlf21 + c.z * b.rrlf31;
  b.snph00 = c.x * b.rrlf12 + c.y * b.rrlf22 + c.z * b.rrlf32;
  b.phpa00 = angle_0_2pi(std::atan2(b.snph00, b.csph00));
  b.phia00 = angle_0_2pi(b.phpa00 - kPi);
  b.ppha00 = 0.0;
  b.ppra00 = -b.ppat00;
  const double margin = g2.radpro + g3.debrlm;
  const double geometric = NUCGEO.radtot[ipt] * momentum_in_well(vpredg, m) / b.ppat00 + margin;
  if (q == 0) {
    b.coulpt = 0.0;
    bfcmax = 1.0;
    NUCPWI.bimmax = geometric;
    return;
  }
  b.coulpt = q * kCoulomb * NUCSFT.zvpcou[ipt];
  const bool ion = std::abs(PART.iibar[kprin]) >= 2;
  const double r = NUCSFT.ravpot[ipt] + (ion ? NUCGEO.radtot[1] : 0.0);
  const double couhlp = b.coulpt / r;
  double bfc2 = 1.0 + couhlp * (couhlp - 2.0 * b.epat00) / (b.ppat00 * b.ppat00);
  if (bfc2 < 0.0) {
    for (const int unit : {11, 15})
      write_free(unit, {" *** Rcfset:kprin,bfcmax,epat00,ppat00,ravpot", kprin, bfc2, b.epat00, b.ppat00,
                        NUCSFT.ravpot[ipt]});
    bfc2 = 0.0;
  }
  bfcmax = std::sqrt(bfc2);
  if (ion)
    NUCPWI.bimmax = r * bfcmax;
  else if (q < 0)
    NUCPWI.bimmax = geometric;
  else
    NUCPWI.bimmax = std::min(geometric, margin + barrier_impact(kprin, m));
}

// The radius where the tracking of the projectile starts.
double entry_radius() {
  const double r = NUCSFT.ravpot[CURRPT.iptcur];
  return NUCFLG.lpnprj() ? r : r + NUCGEO.radtot[1];
}

// The laboratory vector of the plane vector (x, y, 0), repaired to unit
// norm (reported on the error log above 4e-12).
Vec plane_unit_to_laboratory(double x, double y, std::string_view msg) {
  const Lbrctr& b = LBRCTR;
  Vec v{b.rrlf11 * x + b.rrlf12 * y, b.rrlf21 * x + b.rrlf22 * y, b.rrlf31 * x + b.rrlf32 * y};
  repair_norm({&v.x, &v.y, &v.z}, norm_deviation(v.x, v.y, v.z), 4e-12, msg);
  return v;
}

// couini: a neutral projectile along its straight line.
void straight_entry() {
  Lbrctr& b = LBRCTR;
  Nucge2& g2 = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  Nucsfx& x = NUCSFX;
  const double bi = b.biat00;
  b.pgiven = b.ppat00, b.egiven = b.epat00, b.vgiven = 0.0, b.phpgvn = b.phpa00;
  b.rgiven = std::max(bi, entry_radius());
  b.pphgvn = b.angmom / b.rgiven;
  b.phigvn = angle_0_2pi(std::asin(bi / b.rgiven) + b.phia00);
  g2.xbimpc = bi * g3.ubimpc, g2.ybimpc = bi * g3.vbimpc, g2.zbimpc = bi * g3.wbimpc;
  const double distbi = std::sqrt(std::max((b.rgiven - bi) * (b.rgiven + bi), 0.0));
  x.xcursf = g2.xbimpc - distbi * g2.cximpc;
  x.ycursf = g2.ybimpc - distbi * g2.cyimpc;
  x.zcursf = g2.zbimpc - distbi * g2.czimpc;
  const Vec e{x.xcursf, x.ycursf, x.zcursf};
  b.cosgvn = (e.x * b.rrlf11 + e.y * b.rrlf21 + e.z * b.rrlf31) / b.rgiven;
  b.singvn = (e.x * b.rrlf12 + e.y * b.rrlf22 + e.z * b.rrlf32) / b.rgiven;
  b.cspgvn = b.csph00, b.snpgvn = b.snph00;
  b.pprgvn = (b.csph00 * b.cosgvn + b.snph00 * b.singvn) * b.ppat00;
  x.ucursf = g2.cximpc, x.vcursf = g2.cyimpc, x.wcursf = g2.czimpc;
}

double clamped_asin(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

// couini: a charged projectile along its Coulomb orbit, to the
// entry radius or to its closest approach when it turns before it.
void coulomb_entry() {
  Lbrctr& b = LBRCTR;
  Nucsfx& x = NUCSFX;
  const double p = NUCGE2.pnucco, e = b.epat00, m = track_mass(), c = b.coulpt, l = b.angmom;
  const double ceq = p * p, beq = c * e, aeq = c * c - l * l;
  const double qeq = ceq * aeq - beq * beq;
  const double rdgoal = entry_radius();
  const double xgoal = p * p * rdgoal * rdgoal - 2.0 * beq * rdgoal + aeq;
  double sqxchk = 0.0, bimcou = 0.0;
  if (xgoal >= 0.0) {
    b.rgiven = rdgoal;
    sqxchk = std::sqrt(xgoal);
  } else {
    b.rgiven = bimcou = (beq + std::sqrt(-qeq)) / ceq;
  }
  const double r = b.rgiven;
  double delphi = 0.0;
  if (aeq >= 0.0) {
    const double sa = std::sqrt(aeq);
    if (l > 0.0 && sa > 0.0) delphi = std::abs(l / sa * std::log((aeq + sa * sqxchk - beq * r) / (r * (p * sa - beq))));
  } else if (r > 1.000000000000001 * bimcou) {
    delphi = l / std::sqrt(-aeq) * (clamped_asin((beq * r - aeq) / (std::sqrt(-qeq) * r)) -
                                    clamped_asin(beq / std::sqrt(-qeq)));
  } else {
    delphi = l / std::sqrt(-aeq) * (kPi / 2.0 - clamped_asin(beq / std::sqrt(-qeq)));
  }
  b.phigvn = angle_0_2pi(delphi + b.phia00);
  b.vgiven = c / r;
  b.egiven = e - b.vgiven;
  b.pphgvn = l / r;
  // At the turning point of a head-on orbit the momentum vanishes; rounding
  // must not make its square negative.
  b.pgiven = std::sqrt(std::max(momentum_sq(b.egiven, m), 0.0));
  b.cosgvn = std::cos(b.phigvn), b.singvn = std::sin(b.phigvn);
  if (sqxchk > 0.0) {
    b.pprgvn = r > 2.24e-15 ? -sqxchk / r : 0.0;
    const double ppx = b.pprgvn * b.cosgvn - b.pphgvn * b.singvn;
    const double ppy = b.pprgvn * b.singvn + b.pphgvn * b.cosgvn;
    b.cspgvn = ppx / b.pgiven, b.snpgvn = ppy / b.pgiven;
    b.phpgvn = angle_0_2pi(std::atan2(b.snpgvn, b.cspgvn));
  } else {
    b.pprgvn = 0.0;
    b.phpgvn = angle_0_2pi(b.phigvn + kPi / 2.0);
    b.cspgvn = -b.singvn, b.snpgvn = b.cosgvn;
  }
  const Vec u = plane_unit_to_laboratory(b.cspgvn, b.snpgvn, " Couini, TXYZ:");
  x.ucursf = u.x, x.vcursf = u.y, x.wcursf = u.z;
  const Vec q = plane_unit_to_laboratory(b.cosgvn, b.singvn, " Couini2, TXYZ:");
  x.xcursf = r * q.x, x.ycursf = r * q.y, x.zcursf = r * q.z;
}

}  // namespace

void rcfset(const bool& lfirst, const bool& lmmdbr, const int& ikpmx, double& bfcmax) {
  (void)lmmdbr;
  Vec n;
  if (lfirst) {
    const Nucge2& g2 = NUCGE2;
    const Nucge3& g3 = NUCGE3;
    n = cross({g3.ubimpc, g3.vbimpc, g3.wbimpc}, {g2.cximpc, g2.cyimpc, g2.czimpc});
    repair_norm({&n.x, &n.y, &n.z}, norm_deviation(n.x, n.y, n.z), 4e-12, " Rcfset, TXYZ:");
  } else {
    n = slot_normal(ikpmx);
  }
  set_rotation(n);
  if (lfirst) projectile_far_away(bfcmax);
}

void couini() {
  Lbrctr& b = LBRCTR;
  Nucsfx& x = NUCSFX;
  b.angmom = NUCGE2.pnucco * b.biat00;
  if (PART.iich[NUCGE3.kprin] == 0)
    straight_entry();
  else
    coulomb_entry();
  x.rcursf = b.rgiven, x.vpcrsf = b.vgiven, x.ecursf = b.egiven, x.pcursf = b.pgiven;
  x.lingng = true;
  NUCSFT.isfint = NCSFTA.mvsfbn[CURRPT.iptcur] + 1;
}

}  // namespace zqora
