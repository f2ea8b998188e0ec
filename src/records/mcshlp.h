// MCSHLP: the sampled multiple-scattering deflection of the current step,
// shared by the hadron and the electron scattering; EMGTRN: the final
// direction of the step computed in advance.
#pragma once

namespace zqora {

struct Mcshlp {
  double uold = 0, vold = 0, wold = 1;  // direction at the start of the step
  double sint02 = 0;                    // uold^2 + vold^2
  double sinth0 = 0, cosph0 = 1, sinph0 = 0;  // frame of the start direction
  double costhe = 1, sinthe = 0;        // sampled deflection
  double cosphi = 1, sinphi = 0;        // sampled azimuth
  double coseta = 1, sineta = 0;        // lateral-displacement angle
  double uprime = 0, vprime = 0;        // final direction, transverse, in the start frame
  double uiprim = 0, viprim = 0;        // displacement direction, transverse, in the start frame
  bool lsmpan = true;                   // start direction along the z axis
  bool lstmn = false;                   // Omega0 above the Moliere minimum
  bool lplc = false;                    // the path-length correction shortened the step
  bool laclda = false;
};
inline Mcshlp MCSHLP;

struct Emgtrn {
  double umcsmg = 0, vmcsmg = 0, wmcsmg = 1;  // final direction cosines
  bool lmcsmg = false;                        // they are valid
};
inline Emgtrn EMGTRN;

}  // namespace zqora
