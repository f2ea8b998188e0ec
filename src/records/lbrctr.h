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
  // The rest of the record, for the curved-path stepping and the Coulomb
  // entry. rrlf ij: row i, column j of the rotation from the trajectory
  // plane (x, y; z along the angular momentum) to the laboratory; its
  // transpose maps the laboratory to the plane.
  double rrlf11 = 1, rrlf12 = 0, rrlf13 = 0;
  double rrlf21 = 0, rrlf22 = 1, rrlf23 = 0;
  double rrlf31 = 0, rrlf32 = 0, rrlf33 = 1;
  double sinta2 = 0, sintha = 0;  // squared sine and sine of the polar angle of the normal
  double sinpha = 0, cospha = 1;  // sine and cosine of its azimuth
  double phpgvn = 0;              // momentum angle in the plane at the given point, [0, 2 pi)
  double bgiven = 0;              // impact parameter of the given trajectory (not used)
  double phigvn = 0;              // position angle of the given point, [0, 2 pi)
  double ppat00 = 0, phpa00 = 0, epat00 = 0, phia00 = 0;  // far away: momentum, its angle, energy, position angle
  double coulpt = 0;              // Coulomb strength on the current nucleus (GeV fm)
  double pphgvn = 0, pprgvn = 0;  // tangential and radial momentum at the given point
  double ppha00 = 0, ppra00 = 0;  // the same far away
  double cosgvn = 1, singvn = 0;  // direction of the given point's position in the plane
  double cspgvn = 1, snpgvn = 0;  // direction of its momentum in the plane
  double csph00 = 1, snph00 = 0;  // direction of the incoming momentum far away
  double& costha() { return wangmo; }  // cosine of the normal's polar angle (the same word)
};
inline Lbrctr LBRCTR;

}  // namespace zqora
