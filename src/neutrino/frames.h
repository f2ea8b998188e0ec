// Frame changes shared by the collision routines that hand their products
// to the cascade: the rotation from a frame with z along the projectile to
// the caller's frame, the Lorentz boost by (gamma, eta = gamma * velocity),
// the rescaling of a momentum onto its mass shell, and the two-body final
// state of a lepton and a baryon.
#pragma once

#include <cmath>

#include "records/ndnicm.h"
#include "runtime/variates.h"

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

// Products 1 (lepton kl, mass ml, energy el) and 2 (baryon kb, mass mb,
// energy eb) back to back in the centre of mass with momentum pcm, the
// lepton at 1 - cos(theta) = omcs from z and a random azimuth.
inline void back_to_back(int kl, double ml, double el, int kb, double mb, double eb, double pcm, double omcs) {
  Ndnicm& d = NDNICM;
  const double cth = 1.0 - omcs;
  const double sth = std::sqrt(std::fmax(omcs * (2.0 - omcs), 0.0));
  double sfe = 0.0, cfe = 0.0;
  sfecfe(sfe, cfe);
  const double px = pcm * sth * cfe, py = pcm * sth * sfe, pz = pcm * cth;
  d.ncdcsc = 2;
  d.kncdcs[1] = kl;
  d.kncdcs[2] = kb;
  d.irndni[1] = d.irndni[2] = 0;
  d.etndni[1] = el;
  d.etndni[2] = eb;
  d.amndni[1] = ml;
  d.amndni[2] = mb;
  d.pxndni[1] = px, d.pyndni[1] = py, d.pzndni[1] = pz;
  d.pxndni[2] = -px, d.pyndni[2] = -py, d.pzndni[2] = -pz;
}

}  // namespace zqora
