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
  // Rotation from the reaction frame to the laboratory, row by row.
  double rrlf11 = 0, rrlf12 = 0, rrlf13 = 0, rrlf21 = 0, rrlf22 = 0, rrlf23 = 0, rrlf31 = 0, rrlf32 = 0, rrlf33 = 0;
  double cosgvn = 0, singvn = 0;  // direction of the given point's position in the reaction plane
  double cspgvn = 0, snpgvn = 0;  // direction of its momentum in the reaction plane
};
inline Lbrctr LBRCTR;

}  // namespace zqora
