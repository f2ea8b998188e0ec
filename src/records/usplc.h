// USPLC: options of the multiple Coulomb scattering of charged particles.
#pragma once

#include "records/array.h"

namespace zqora {

struct Usplc {
  double omemnm = 29.68263182051532;  // lower-limit parameter of the scattering step
  double tmsopt = 88.66867318716781;  // step-optimisation parameter
  int iopsns = 1;                     // option code of the electron and positron transport
  bool lhxmcs = false, lexmcs = false;  // check with boundary normals: hadrons/muons, e+/e-
  bool lhsnsc = false, lesnsc = false;  // single scattering(s) at boundaries
  int nhsnsc = 1, nesnsc = 1;           // number of single scatterings at boundaries
  bool lhsnth = false, lesnth = false;  // single scatterings below the Moliere energy
  // Per-material number of single scatterings at boundaries; -1 (start-up)
  // means the run-wide number.
  Array<int, 1, 710> mhsnsc{};
  Array<int, 1, 710> mesnsc{};
};
inline Usplc USPLC;

}  // namespace zqora
