// Frame changes shared by the collision routines that hand their products
// to the cascade: the rotation from a frame with z along the projectile to
// the caller's frame, the Lorentz boost by (gamma, eta = gamma * velocity),
// and the rescaling of a momentum onto its mass shell.
#pragma once

#include <cmath>

namespace zqora {

// (px, py, pz), given with z along the direction (txi, tyi, tzi), in the
// caller's frame; a direction within 2.5e-31 of the z axis only flips pz.
inline void rotate_to_direction(double txi, double tyi, double tzi, double& px, double& py, double& pz) {
  const double st2 = txi * txi + tyi * tyi;
  if (st2 <= 2.5e-31) {
    pz *= tzi;
    return;
  }
  const double st = std::sqrt(st2), cf = txi / st, sf = tyi / st;
  const double x = px, y = py, z = pz;
  px = tzi * cf * x - sf * y + txi * z;
  py = tzi * sf * x + cf * y + tyi * z;
  pz = tzi * z - st * x;
}

inline void lorentz_boost(double gam, const double* eta, double& e, double& px, double& py, double& pz) {
  const double ep = eta[0] * px + eta[1] * py + eta[2] * pz;
  const double h = e + ep / (gam + 1.0);
  e = gam * e + ep;
  px += eta[0] * h;
  py += eta[1] * h;
  pz += eta[2] * h;
}

// The momentum scaled to sqrt((e - m)(e + m)), its size on the mass shell.
inline void onto_mass_shell(double e, double m, double& px, double& py, double& pz) {
  const double pm = std::sqrt(px * px + py * py + pz * pz);
  if (!(pm > 0.0)) return;
  const double s = std::sqrt(std::fmax((e - m) * (e + m), 0.0)) / pm;
  px *= s;
  py *= s;
  pz *= s;
}

}  // namespace zqora
