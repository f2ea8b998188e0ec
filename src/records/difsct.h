// DIFSCT: diffraction parameters of the hadron-nucleon event models. Only
// the curvature of the elastic peak is declared; at or below 5e-16 the
// elastic slope is not corrected for curvature.
#pragma once

namespace zqora {

struct Difsct {
  double crvesc = 0;  // curvature of the elastic diffraction peak, GeV^-4
};
inline Difsct DIFSCT;

}  // namespace zqora
