// MULBOU: the step-geometry record of the transport (members used so far).
#pragma once

namespace zqora {

struct Mulbou {
  bool lnorml = false;  // the boundary normal of the step is known
  bool lmgnmv = false;  // the particle moved in a magnetic field
  double xold = 0, yold = 0, zold = 0;  // start point of the step
  double uold = 0, vold = 0, wold = 1;  // start direction of the step
  double unorml = 0, vnorml = 0, wnorml = 0;  // boundary normal
  double xnorml = 0, ynorml = 0, znorml = 0;  // point of the normal
  double pstep1 = 0, pstep2 = 0;        // legs of a polygonal step
  double xmiddl = 0, ymiddl = 0, zmiddl = 0;  // chord midpoint
  double umiddl = 0, vmiddl = 0, wmiddl = 1;  // direction of the second leg
  bool lplgnl = false;  // the step is polygonal
};
inline Mulbou MULBOU;

}  // namespace zqora
