// MULBOU: the step-geometry record of the transport: the flags a transport
// sets for the navigation, the navigation's boundary tolerance and cached
// normal, and the lattice cells crossed along a transport step.
#pragma once

#include <cstdint>

#include "records/array.h"

namespace zqora {

constexpr int MXMULT = 2000;  // highest index of the cell list of one transport step

struct Mulbou {
  Array<double, 0, MXMULT> tslttc{};  // cumulative path length at the end of each cell of the list
  double tsense = 0.0;  // path length along the step at which the lattice cell is wanted
  double uold = 0.0, vold = 0.0, wold = 0.0;        // direction at the start of the transport step
  double umag = 0.0, vmag = 0.0, wmag = 0.0;        // direction at the start of a field step
  double unorml = 0.0, vnorml = 0.0, wnorml = 0.0;  // the cached boundary normal
  double xnorml = 0.0, ynorml = 0.0, znorml = 0.0;  // crossing point stored by the field-step entry
  double dsmall = 5e-16;  // the tracker's boundary tolerance, cm
  Array<std::int32_t, 0, MXMULT> multtc{};  // lattice cells crossed along the transport step
  std::int32_t nulttc = 0;  // index of the last entry of the cell list
  bool llda = false;    // an old direction is available for retries
  bool lagain = false;  // the step is being repeated
  bool lstnew = false;  // a new step was started
  bool lartef = false;  // the navigation shortened the step by an old-direction retry
  bool lnorml = false;  // the boundary normal of the step is known
  bool lsense = false;  // the lattice cell at path length tsense is wanted
  bool lmgnor = false;  // the normal was computed by the field-step entry
  bool lsnsct = false;  // single-scattering mode of the step (set by the transports, read by the step optimisation)
  bool lnwghs = false;  // a new track has started
  bool lmgnmv = false;  // the particle moved in a magnetic field
  double xold = 0, yold = 0, zold = 0;  // start point of the step
  double pstep1 = 0, pstep2 = 0;        // legs of a polygonal step
  double xmiddl = 0, ymiddl = 0, zmiddl = 0;  // chord midpoint
  double umiddl = 0, vmiddl = 0, wmiddl = 1;  // direction of the second leg
  bool lplgnl = false;  // the step is polygonal
  bool lbndrx = false;  // the last step crossed into another region
  // Results of a field step at the sense point (path length tsense).
  double usense = 0.0, vsense = 0.0, wsense = 0.0;  // direction there
  double ddsens = 0.0;  // safety distance there
  int nssens = -1;      // its track point (-1 until it is passed)
  bool lmagea = false;  // the last field step was the in-region mover (false: the boundary search)
  int iplgnl = 0;       // 1: the field movers turn the second-leg direction with the particle
  int nrgbef = 0;       // region before the last boundary crossing
  int nrgaft = 0;       // region after it
};
inline Mulbou MULBOU;

}  // namespace zqora
