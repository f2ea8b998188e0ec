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
  // The members the cascade driver adds: the point where the current track
  // meets the surface (rcursf its radius).
  double xcursf = 0, ycursf = 0, zcursf = 0;
};
inline Nucsfx NUCSFX;

}  // namespace zqora
