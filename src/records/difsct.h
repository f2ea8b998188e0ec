// DIFSCT: diffraction parameters of the hadron-nucleon event models. Only
// the curvature of the elastic peak is declared; at or below 5e-16 the
// elastic slope is not corrected for curvature.
#pragma once

#include "records/array.h"

namespace zqora {

struct Difsct {
  double crvesc = 0;  // curvature of the elastic diffraction peak, GeV^-4
  // The members of the chain models' diffraction (defaults of their set-up).
  int iflgdf = 5112, nlwmdf = 2;
  bool lmcldf = true, lmndfs = false, lmndft = false, lrsdif = true, lscdif = true;
  double b0podf = -1, aprdff = -1, epsdff = 0, zbdff0 = 2.0, dfcoml = 2.0, acsgdf = 0.9, bcsgdf = 36, ccsgdf = 36;
  double sdftot = 0;
  Array<double, 1, 2> sdfprt{};
  Array2<int, 1, 2, -6, 450> ijlwmd{};  // low-mass diffractive states per generator code
};
inline Difsct DIFSCT;

}  // namespace zqora
