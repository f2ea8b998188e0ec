// CORINC: the cross sections of the special projectile of index 30 that the
// intranuclear cascade and the photonuclear channel set before they use
// that projectile, and the collision configuration of a multiple-collision
// event of the high-energy hadron-nucleus model (sea pair k = 1..30, the
// collision slots 1..nsea sea, nsea + 1 valence).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSEA = 30;  // sea pairs of one event

struct Corinc {
  double sivmdp = 0;  // inelastic cross section on a proton, mb
  double sivmdn = 0;  // inelastic cross section on a neutron, mb
  double stvmdp = 0;  // total cross section on a proton, mb
  double stvmdn = 0;  // total cross section on a neutron, mb
  // The members the interaction dispatcher clears per attempt.
  int nsea = 0, nsebdf = 0;
  double frainc = 0, anuav = 0;
  // The members the high-energy set-up adds.
  double xquark = 0, xqbdiq = 0;  // x of the valence quark and of the valence antiquark or diquark
  double xequar = 0, xpquar = 0, xeqbdq = 0, xpqbdq = 0;
  Array<double, 1, MXSEA> xsea{}, xasea{};        // x of the quark and the antiquark of each pair
  Array2<double, 1, 2, 1, MXSEA> xesea{}, xpsea{};  // their energies and momenta (GeV)
  double sgivmd = 0, sgtvmd = 0;                   // index 30 on the nucleus: inelastic and total, mb (-1e30 after each photonuclear event)
  Array<int, 1, MXSEA> iqsea{};                    // flavour of each pair
  Array<int, 1, MXSEA + 1> ijtarg{};               // target nucleon of each collision: 1 proton, 8 neutron
  int nseald = 0;                                  // sea collisions as first drawn
};
inline Corinc CORINC;

}  // namespace zqora
