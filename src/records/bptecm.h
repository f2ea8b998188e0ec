// BPTECM: the transverse-momentum slope rescaling tables, read once at
// start-up from the tail of "elasct.bin". On a grid of 26 x 26 nodes in
// ln alpha and ln beta they give the angular variable eps = 1 - cos(theta)
// at fixed cumulative probabilities, and the probabilities at which eps
// reaches 0.05, 0.1, 0.5 and 1.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int NXPRCN = 100;  // percentile steps
constexpr int NXALPH = 25;   // highest ln alpha node
constexpr int NXBETA = 25;   // highest ln beta node
constexpr int NXDCDS = 6;    // highest decade

struct Bptecm {
  double alnal0 = 0, alnal1 = 0, dlnalp = 0;  // ln alpha grid: first, last node, step
  double alnbe0 = 0, alnbe1 = 0, dlnbet = 0;  // ln beta grid
  using Map = BulkArray2<double, 0, NXALPH, 0, NXBETA>;
  BulkArray3<double, 0, NXPRCN, 0, NXALPH, 0, NXBETA> epsper;  // eps at r = 0.00 .. 1.00
  BulkArray3<double, 0, NXDCDS, 0, NXALPH, 0, NXBETA> epsdcd;  // eps at r = 1 - 10^-(2+d)
  Map epsomn;                                                  // eps at r = 1 - 1e-9
  Map prcoof, prcotn, prchlf, prchpi;                          // r at eps = 0.05, 0.1, 0.5, 1
};
inline Bptecm BPTECM;

}  // namespace zqora
