// The colliding-beam special source: the state it keeps from call to call
// (fixed at the first call, then the event counter and the statistics of
// the products), reachable for tests.
#pragma once

#include <array>

#include "records/array.h"

namespace zqora {

using Vec3 = std::array<double, 3>;

struct SpecialSource {
  bool lfirst = true;
  bool ldive1 = false, ldive2 = false;  // divergence sampled for beam 1, beam 2
  double sithc1 = 0, sitho1 = 0, sithc2 = 0, sitho2 = 0;  // divergence widths in and across the crossing plane
  int inflag = 0;                       // interaction kind for the generator
  Vec3 p10{}, p20{};                    // nominal beam momenta (GeV/c)
  double ppbm10 = 0, ppbm20 = 0;        // and their moduli
  Vec3 vecor{};                         // unit normal of the crossing plane
  Vec3 ve1cr{}, ve2cr{};                // vecor x P1, vecor x P2
  double sigmax = 0, sigmay = 0, sigmaz = 0, sgmcut = 0;  // interaction-point widths (cm) and cut
  int kproj = 0;                        // generator code of the beam 1 particle
  int iatarg = 1, iztarg = 1;           // the beam 2 particle
  int nusysg = 0;                       // yield estimators normalised here
  Array<int, 1, 1000> iusysg{};
  int ievent = 0;                       // events started
  double wsctot = 0, wsc2tt = 0, wsccur = 0;  // products: sum, sum of squares, sum since the last printout
  // The last accepted event: sampled beam momenta, reaction cross section,
  // interaction point and region.
  Vec3 p1{}, p2{};
  double sigrea = 0.0;
  double x = 0, y = 0, z = 0;
  int mreg = 0;
};

SpecialSource& special_source();

}  // namespace zqora
