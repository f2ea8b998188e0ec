// NUCOLD: values the hadron-nucleus models keep from call to call: the
// nucleus set up last (A, Z, sqrt(A); -1e10 none) and its per-kind grey
// parameters (index 1 protons, 2 neutrons).
#pragma once

#include "records/array.h"

namespace zqora {

struct Nucold {
  Array<double, 1, 2> helpcr{};
  Array<double, 1, 2> hhlpcr{};  // Fermi-momentum scale of each kind
  Array<double, 1, 2> ftvth{};   // 0.4 (ekmnnu/efrmmx)^(3/2)
  Array<double, 1, 2> fincx{};   // grey slope in units of the energy scale
  Array<double, 1, 2> ekpold{};  // mean grey budget of each kind (GeV)
  double bbold = 0, zzold = 0, sqrold = 0;  // A, Z and sqrt(A) seen last; -1e10 none
  double aseasq = 0;  // <(nu - 1)^2> of the collision-number distribution, -1 Poisson
  double fspred = 0;  // energy-dependent spread factor of the call
  double fex0rd = 0;  // spread factor raised to the projectile's |baryon number|
};
inline Nucold NUCOLD;

}  // namespace zqora
