// Momentum matching of a nucleon whose potential changes: the magnitude
// goes from p to pratio p by adding a kick along a direction chosen by the
// option (towards the nucleus centre, along the pair momentum, or mixed
// with the nucleon's or the projectile's direction), as a mean-field force
// would. When no kick along that direction reaches the new magnitude, the
// kick direction or the momentum is first turned.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/collision.h"
#include "cascade/vec3.h"
#include "runtime/random.h"

namespace zqora {

namespace {

using incoll::dot;
using incoll::unit;
using incoll::V3;

// The rotation decision kept from one call to the next.
double prorot = 0, rndrot = 0;

// The kick direction.
V3 kick_direction(int iopt, V3 u, V3 c0, V3 t, V3 s) {
  const double costpr = dot(u, s);
  const double sg = dot(u, c0) >= 0 || iopt < 0 ? 1.0 : -1.0;
  switch (std::abs(iopt)) {
    case 1: return c0;
    case 0:
    case 2: return t;
    case 3: return unit(c0 + sg * t);
    case 4: return unit(c0 + sg * u);
    case 5: return unit((1 + costpr) * c0 + sg * (1 - costpr) * t);
    case 6: return unit((1 + costpr) * c0 + sg * (1 - costpr) * u);
    default: break;
  }
  if (costpr <= 0) return c0;
  const V3 h = unit(c0 - dot(c0, s) * s);
  return unit((1 - costpr) * c0 + costpr * h);
}

// The cosine the angle between u and c must reach.
double target_cosine(int kopt, double costh1, double us, double cstsav) {
  const double a = std::abs(costh1);
  switch (std::abs(kopt)) {
    case 0: return cstsav;
    case 1: return 1 - (1 - cstsav) * (1 - a);
    case 2: return us < 0 ? 1 - (1 - cstsav) * (1 - a) : 1 - (1 - a * (1 - us)) * (1 - cstsav);
    case 3: return us <= 0 ? 1 - (1 - cstsav) * (a * us + 1) : cstsav;
    default: return cstsav;
  }
}

// True when the momentum turns rather than the kick direction.
bool momentum_turns(int kopt, double pbefor, double pafter, double csth1b, double snth1b, double costh1,
                    double sinth1) {
  const int k = std::abs(kopt);
  if (k <= 3) return false;
  if (k == 4) return true;
  if (k == 5) {
    const double deltap = (pafter * pafter - pbefor * pbefor) / (csth1b * pbefor);
    prorot = 1.0 / ((deltap / 0.2) * (deltap / 0.2) + 1.0);
    rndrot = zqrndm();
  } else if (k == 6) {
    prorot = std::max(snth1b * sinth1 + costh1 * csth1b, 0.0);
    rndrot = zqrndm();
  }
  return rndrot < prorot;
}

}  // namespace

void cptmch(double pratio, double /*pfract*/, double& pnucl, double& pxnucl, double& pynucl, double& pznucl,
            double rstnuc, double xstnuc, double ystnuc, double zstnuc, double uptot, double vptot, double wptot,
            double uproj, double vproj, double wproj, int jopt) {
  const int iopt = jopt % 100;
  const int kopt = (jopt % 10000) / 100;
  const double pbefor = pnucl;
  V3 p{pxnucl, pynucl, pznucl};
  V3 u = (1.0 / std::max(pbefor, 1e-30)) * p;
  const double pafter = pbefor * pratio;
  const V3 t{uptot, vptot, wptot}, s{uproj, vproj, wproj};
  const V3 c0 = rstnuc < 1e-30 ? t : (-1.0 / rstnuc) * V3{xstnuc, ystnuc, zstnuc};
  V3 c = kick_direction(iopt, u, c0, t, s);
  const double dp2 = pafter * pafter - pbefor * pbefor;
  double lambda = 0;
  for (int pass = 1;; ++pass) {
    double costh1 = std::clamp(dot(u, c), -1.0, 1.0);
    double sinth1 = std::sqrt((1 - costh1) * (1 + costh1));
    const double deltsq = pafter * pafter - pbefor * sinth1 * pbefor * sinth1;
    if (deltsq >= 0) {
      const double r = std::sqrt(deltsq);
      lambda = costh1 >= 0 ? dp2 / (pbefor * costh1 + r) : -dp2 / (r - pbefor * costh1);
      break;
    }
    const double cstsav = std::sqrt(std::max(1 - pratio * pratio, 0.0));
    double csth1b = cstsav, snth1b = pratio;
    if (kopt != 0) {
      csth1b = target_cosine(kopt, costh1, dot(u, s), cstsav);
      snth1b = std::sqrt(std::max(1 - csth1b * csth1b, 0.0));
    }
    if (costh1 < 0 && iopt > 0) csth1b = -csth1b;
    const double ratio = snth1b / std::max(sinth1, 1e-30);
    const double alpha = csth1b - ratio * costh1;
    if (momentum_turns(kopt, pbefor, pafter, csth1b, snth1b, costh1, sinth1)) {
      u = alpha * c + ratio * u;
      p = pnucl * u;
    } else {
      c = alpha * u + ratio * c;
    }
    costh1 = csth1b, sinth1 = snth1b;
    if (kopt == 0 || std::abs(std::abs(costh1) - cstsav) <= 5e-16 || pass >= 50) {
      lambda = dp2 / (costh1 * pbefor);
      break;
    }
  }
  p = p + lambda * c;
  const double f = pafter / std::max(std::sqrt(dot(p, p)), 1e-30);
  pnucl = pafter;
  pxnucl = f * p.x, pynucl = f * p.y, pznucl = f * p.z;
}

void set_cptmch_rotation_for_tests(double pr, double rn) { prorot = pr, rndrot = rn; }

}  // namespace zqora
