// COSPRE: directions prepared for the exciton stage and its per-event
// switches.
#pragma once

#include "records/array.h"

namespace zqora {

struct Cospre {
  double c1st = 0, c2nd = 0;  // cosines of the first and second prepared direction
  bool lemiss = false;        // the exciton stage has emitted
  bool lnucsp = true;         // captured nucleons open a new cycle only without re-interactions
  // Direction kept by the exciton stage for the partner of a two-nucleon
  // first step (unit vector in the rest frame of the emitting system).
  Array<double, 1, 3> c2ndir{};
};
inline Cospre COSPRE;

}  // namespace zqora
