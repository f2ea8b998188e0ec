// Rotations between a frame and the laboratory axes, and the rigid turn of
// a decay that puts its biased product on the direction drawn for it.
#include <cmath>

#include "decay/decay_kinematics.h"

namespace zqora {

namespace {

constexpr double kAlongZ = 2.5e-31;  // squared transverse length of a vector along the z axis

}  // namespace

void rotate(double st, double ct, double sp, double cp, double& x, double& y, double& z) {
  const double x0 = x, y0 = y, z0 = z;
  x = cp * ct * x0 - sp * y0 + cp * st * z0;
  y = sp * ct * x0 + cp * y0 + sp * st * z0;
  z = -st * x0 + ct * z0;
}

void rotate_back(double st, double ct, double sp, double cp, double& x, double& y, double& z) {
  const double c = cp * x + sp * y;
  const double x0 = x, y0 = y, z0 = z;
  x = ct * c - st * z0;
  y = cp * y0 - sp * x0;
  z = st * c + ct * z0;
}

void reorient_products(MomentumView p, int k, double dx, double dy, double dz) {
  const int b = k - 1;
  const double pk = std::sqrt(p.px[b] * p.px[b] + p.py[b] * p.py[b] + p.pz[b] * p.pz[b]);
  const double s0 = pk > 0.0 ? (p.px[b] * p.px[b] + p.py[b] * p.py[b]) / (pk * pk) : 0.0;
  const double s1 = dx * dx + dy * dy;
  // Product k onto the z axis.
  if (s0 >= kAlongZ) {
    const double st0 = std::sqrt(s0), ct0 = p.pz[b] / pk;
    const double sp0 = p.py[b] / pk / st0, cp0 = p.px[b] / pk / st0;
    for (int j = 0; j < p.n; ++j) rotate_back(st0, ct0, sp0, cp0, p.px[j], p.py[j], p.pz[j]);
  } else if (p.pz[b] < 0.0) {
    for (int j = 0; j < p.n; ++j) {
      p.px[j] = -p.px[j];
      p.py[j] = -p.py[j];
      p.pz[j] = -p.pz[j];
    }
  }
  // The z axis onto the direction.
  if (s1 >= kAlongZ) {
    const double st1 = std::sqrt(s1);
    for (int j = 0; j < p.n; ++j) rotate(st1, dz, dy / st1, dx / st1, p.px[j], p.py[j], p.pz[j]);
  } else if (dz < 0.0) {
    for (int j = 0; j < p.n; ++j) {
      p.px[j] = -p.px[j];
      p.py[j] = -p.py[j];
      p.pz[j] = -p.pz[j];
    }
  }
}

}  // namespace zqora
