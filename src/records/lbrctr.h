// LBRCTR: rotation between the laboratory and the trajectory plane and the
// reference point of the current path inside the nucleus (the members the
// cascade driver reads).
#pragma once

namespace zqora {

struct Lbrctr {
  double angmom = 0;                       // angular momentum of the path (GeV/c fm)
  double uangmo = 0, vangmo = 0, wangmo = 1;  // its unit vector
  double pgiven = 0, egiven = 0, vgiven = 0, rgiven = 0;  // reference point of the path
  double biat00 = 0;                       // impact parameter at infinity (fm)
};
inline Lbrctr LBRCTR;

}  // namespace zqora
