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
  // The current point of the track.
  bool lingng = false;  // moving towards the centre
  double xcursf = 0, ycursf = 0, zcursf = 0;  // laboratory position (fm)
  double ucursf = 0, vcursf = 0, wcursf = 0;  // laboratory direction cosines
  double ecursf = 0, pcursf = 0, vpcrsf = 0;  // total energy, momentum and potential in the bin
};
inline Nucsfx NUCSFX;

}  // namespace zqora
