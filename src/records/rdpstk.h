// RDPSTK: the stack of radioactive products waiting for decay. stprnc
// pushes the radioactive nuclei of an interaction; the transport takes them
// from the top (nprdpr), and the event loop empties the stack before each
// primary.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXRDPR = 1200;  // products waiting
constexpr int MXSPUS = 11;    // user spare variables carried along

struct Rdpstk {
  int nprdpr = 0;  // products waiting
  Array<double, 1, MXRDPR> t12rdp{};  // half-life (s)
  Array<double, 1, MXRDPR> exmrdp{};  // mass excess of the state (GeV)
  Array<double, 1, MXRDPR> xrdprd{}, yrdprd{}, zrdprd{};  // position (cm)
  Array<double, 1, MXRDPR> wtrdpr{};  // weight
  Array<double, 1, MXRDPR> dnrdpr{};  // distance to the nearest boundary (cm)
  Array<double, 1, MXRDPR> agrdpr{};  // age (s)
  Array2<double, 1, MXSPUS, 1, MXRDPR> sprdpr{};  // user spare reals
  Array2<int, 1, MXSPUS, 1, MXRDPR> isprdp{};     // user spare integers
  Array<int, 1, MXRDPR> iardpr{}, izrdpr{}, imrdpr{};  // A, Z, isomeric state
  Array<int, 1, MXRDPR> kgrdpr{};  // energy group of the producing particle (0 above the groups)
  Array<int, 1, MXRDPR> lordpr{};  // generation of the producing particle
  Array<int, 1, MXRDPR> lourdp{};  // user flag of the producing particle
  Array<int, 1, MXRDPR> nrgrdp{};  // region
  Array<int, 1, MXRDPR> nltrdp{};  // lattice cell
  Array<int, 1, MXRDPR> nhsrdp{};  // navigation-history index
  Array<int, 1, MXRDPR> nevrdp{};  // decays, stars and low-energy neutron interactions counted so far
  Array<int, 1, MXRDPR> numrdp{};  // particles put on the main stack so far
  Array<int, 1, MXRDPR> indrdp{};  // index of the state in the nuclear data tables
};
inline Rdpstk RDPSTK;

}  // namespace zqora
