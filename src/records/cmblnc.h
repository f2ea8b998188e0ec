// CMBLNC: balance of the current interaction: the energy and momentum
// totals its products are balanced against, and the de-excitation's
// request to generate the event again.
#pragma once

namespace zqora {

struct Cmblnc {
  bool lresmp = false;  // the event is to be generated again
  double ettot = 0.0;   // total energy (GeV)
  double pttot = 0.0;   // size of the total momentum (GeV/c)
  double pxttot = 0.0;  // total momentum components (GeV/c)
  double pyttot = 0.0;
  double pzttot = 0.0;
  double umoini = 0.0;  // invariant mass of the system (GeV)
};
inline Cmblnc CMBLNC;

}  // namespace zqora
