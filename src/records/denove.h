// DENOVE: geometry of the current projectile-target pair of the ion-ion
// (BME) model and the state of the overlap integrals (fm, nucleons/fm^3).
#pragma once

namespace zqora {

struct Denove {
  double gerpro = 0.0, gertar = 0.0;  // sharp radii of the overlap spheres
  double hdrpro = 0.0, hdrtar = 0.0;  // half-density radii
  double sstpro = 0.0, ssttar = 0.0;  // surface thicknesses (diffuseness x 4.4)
  double rho0pr = 0.0, rho0tg = 0.0;  // central densities
  double bimpar = 0.0;                // impact parameter
  double adiffu = 0.0, hdrhdr = 0.0;  // diffuseness and half-density radius being integrated
  double yyyyyy = 0.0;                // radius of the outer integral
  double bbibbi = 0.0;                // distance of the cutting plane
  double daproj = 0.0, datarg = 0.0;  // nucleons of projectile and target in the overlap
  int ibigge = 0;                     // 0 normal overlap, 1 projectile big, 2 target big
  bool lilcon = false;                // inner integral over the whole sphere
};
inline Denove DENOVE;

}  // namespace zqora
