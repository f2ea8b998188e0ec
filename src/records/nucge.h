// NUCGE3 and NUCGE2: the current interaction and collision inside the
// nucleus as the nuclear-medium routines see them (the members they read
// and write; the cascade adds the rest). Energies in GeV, lengths in fm.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nucge3 {
  int ipwell = 0;       // nucleon kind of the potential well in use
  int kprin = 0;        // generator index of the particle whose tables are built
  double bndnuc = 0;    // binding energies of the current particle's well
  double bndpot = 0;
  double opnopa = 0;    // 2 when an entering nucleon is below the barrier
  double fpnblc = 1.0;  // constant part of the neutron to proton surface-width ratio
  double dpnblc = 0;    // its skin-dependent part
  double potbar = 1.0, potmes = 1.0;
  Array<double, 1, 3> hcrabs{{1e30, 1e30, 0}};
  double ubimpc = 0, vbimpc = 0, wbimpc = 0;  // direction of the impact parameter
};
inline Nucge3 NUCGE3;

struct Nucge2 {
  double ekecon = 0;    // kinetic energy of the particle whose tables are built
  double radpro = 0;    // its radius
  double wllred = 1.0;  // factor on its potential well
  double opacty = 0;    // 2 when an entering nucleon is below the barrier
  double bimpct = 0;    // impact parameter of the projectile
};
inline Nucge2 NUCGE2;

}  // namespace zqora
