// COSPRE: directions prepared for the exciton stage and its per-event
// switches.
#pragma once

namespace zqora {

struct Cospre {
  double c1st = 0, c2nd = 0;  // cosines of the first and second prepared direction
  bool lemiss = false;        // the exciton stage has emitted
  bool lnucsp = true;         // captured nucleons open a new cycle only without re-interactions
};
inline Cospre COSPRE;

}  // namespace zqora
