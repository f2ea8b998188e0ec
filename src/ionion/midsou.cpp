// The middle source: how many nucleons of the projectile and of the target
// lie in the overlap of the two sharp spheres at the current impact
// parameter. When the centre of the smaller nucleus lies inside the
// overlap its count is 1000 minus its nucleons outside the overlap.
#include <algorithm>
#include <cmath>

#include "ionion/ionion.h"
#include "records/denove.h"
#include "records/outmer.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kEps = 1e-4;

// One nucleus in the roles of the overlap: its sharp radius, half-density
// radius, diffuseness and central density.
struct Body {
  double r, half, a, rho0;
};

void count_nucleons_of(const Body& n) {
  DENOVE.hdrhdr = n.half;
  DENOVE.adiffu = n.a;
}

// Nucleons of body n within distance lo..hi of the other centre, on the
// side of the plane at `plane` from that centre (x from plane/r to 1), or in
// the whole sphere of directions.
double shell_integral(const Body& n, double lo, double hi, double plane, bool whole) {
  count_nucleons_of(n);
  DENOVE.bbibbi = plane;
  DENOVE.lilcon = whole;
  return zqgaus(fnctny, lo, hi, kEps, 3, 0);
}

// Nucleons of body n in its own cap beyond the plane at `plane` from its centre.
double cap_integral(const Body& n, double plane) {
  count_nucleons_of(n);
  DENOVE.bbibbi = plane;
  DENOVE.lilcon = false;
  return zqgaus(fncton, plane, n.r, kEps, 3, 0);
}

void radius_warnings() {
  const Denove& d = DENOVE;
  if (d.hdrpro >= d.gerpro) {
    write_free(15, {" You are taking into account a projectile"});
    write_free(15, {" sphere having radius smaller than the half density radius"});
  }
  if (d.hdrtar >= d.gertar) {
    write_free(15, {" You are taking into account a target sphere"});
    write_free(15, {" having radius smaller than the half density radius"});
  }
}

// The plane lies beyond the centre of the small nucleus: counts of the big
// and of the small one; bbig and bsmall are the plane distances from their
// centres (bsmall < 0).
void big_small(const Body& big, const Body& small, double b, double bbig, double bsmall, double& nbig,
               double& nsmall) {
  if (b <= big.r - small.r) {
    nsmall = 1000.0;
    nbig = kTwoPi * big.rho0 * shell_integral(big, 0.0, small.r, 0.0, true);
    return;
  }
  const double d = -bsmall;
  nbig = kTwoPi * big.rho0 *
         (shell_integral(big, 0.0, d, 0.0, true) + shell_integral(big, d, small.r, bsmall, false) +
          cap_integral(big, bbig));
  nsmall = 1000.0 + kTwoPi * small.rho0 * (shell_integral(small, bbig, big.r, bbig, false) - cap_integral(small, d));
}

}  // namespace

void midsou() {
  Denove& d = DENOVE;
  const Outmer& o = OUTMER;
  radius_warnings();
  // Concentric spheres have their cutting plane at infinity: the impact
  // parameter is held above 1e-10 fm so that the plane distance is finite.
  const double b = std::max(d.bimpar, 1e-10);
  const double rp = d.gerpro, rt = d.gertar;
  if (b >= rp + rt) {
    if (o.lprbme) write_free(o.lunbme, {" no overlapping!"});
    d.daproj = d.datarg = -1.0;
    return;
  }
  const Body proj{rp, d.hdrpro, d.sstpro / 4.4, d.rho0pr};
  const Body targ{rt, d.hdrtar, d.ssttar / 4.4, d.rho0tg};
  const double b2 = (b * b + rt * rt - rp * rp) / (2.0 * b);
  const double b1 = b - b2;
  if (b >= std::max(b1, b2)) {
    d.ibigge = 0;
    const double ip = shell_integral(proj, b2, rt, b2, false) + cap_integral(proj, b1);
    const double it = shell_integral(targ, b1, rp, b1, false) + cap_integral(targ, b2);
    d.daproj = kTwoPi * proj.rho0 * ip;
    d.datarg = kTwoPi * targ.rho0 * it;
    return;
  }
  if (b2 >= b1) {
    d.ibigge = 2;
    big_small(targ, proj, b, b2, b1, d.datarg, d.daproj);
  } else {
    if (o.lprbme) write_free(o.lunbme, {" MIDSOU: b1 > b2 ?!"});
    d.ibigge = 1;
    big_small(proj, targ, b, b1, b2, d.daproj, d.datarg);
  }
}

}  // namespace zqora
