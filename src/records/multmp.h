// MULTMP: screening quantities of the last single-scattering coefficient,
// shared with the step optimisation.
#pragma once

namespace zqora {

struct Multmp {
  double efblcc = 0;    // effective screening constant (1/cm)
  double fanouc = 1;    // Fano factor, at least 1
  bool lmltmp = false;  // set by every call that computes them
};
inline Multmp MULTMP;

}  // namespace zqora
