// CMBLNC: the energy and momentum totals of the current interaction, against
// which its products are balanced.
#pragma once

namespace zqora {

struct Cmblnc {
  double ettot = 0.0;   // total energy (GeV)
  double pttot = 0.0;   // size of the total momentum (GeV/c)
  double pxttot = 0.0;  // total momentum components (GeV/c)
  double pyttot = 0.0;
  double pzttot = 0.0;
};
inline Cmblnc CMBLNC;

}  // namespace zqora
