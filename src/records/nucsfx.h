// NUCSFX: the symmetrised Fermi density of the nucleus of each table set and
// the state of the current track in the radial bins.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nucsfx {
  Array<double, 1, 2> cparsf{};  // half-density radius (fm), per table set
  Array<double, 1, 2> aparsf{};  // diffuseness (fm)
  Array<double, 1, 2> rh0sfx{};  // strength (fm^-3)
  double expcoa = 0;  // exp(-c/a) of that shape
  double asfhlf = 0;  // half the diffuseness
  double rcursf = 0, rpcrsf = 0;  // cached positions
  Array<double, 1, 21> rhisfx{};
  // The current track in the radial bins: laboratory position and
  // direction, total energy, momentum and potential energy of the bin
  // (E + V constant along a path), and whether it moves inwards.
  double xcursf = 0, ycursf = 0, zcursf = 0;
  double ucursf = 0, vcursf = 0, wcursf = 1;
  double ecursf = 0, pcursf = 0, vpcrsf = 0;
  bool lingng = false;
};
inline Nucsfx NUCSFX;

}  // namespace zqora
