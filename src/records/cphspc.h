// CPHSPC: the catalogue of low-mass chain break-ups, built once per run by
// lmchin: the hadron species that may appear (masses at their mass points,
// quantum numbers, quark content), every break-up of two to six hadrons
// with its flavour content, hadrons, threshold and phase-space weight
// factor, and the lists of break-ups of each chain type.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXPHSL = 35;     // hadron species slots
constexpr int MXPHMP = 6;      // mass points of a resonance
constexpr int MXPHBU = 80000;  // break-ups, and entries of the chain-type lists
constexpr int MXPHCT = 14;     // chain types

struct Cphspc {
  Array2<double, 1, MXPHMP, 1, MXPHSL> amphsp{};  // mass point k of slot j (GeV)
  Array2<double, 1, MXPHMP, 1, MXPHSL> wephsp{};  // weight of mass point k of slot j
  double dmphsp = 0;                              // cumulative probability of one mass-point bin
  Array<double, 1, MXPHSL> gaphsp{};              // width (GeV)
  BulkArray<double, 1, MXPHBU> sdphsp;            // phase-space weight factor of a break-up
  BulkArray<double, 1, MXPHBU> afphsp;            // threshold: sum of the hadron masses (GeV)
  BulkArray<double, 1, MXPHBU> bfphsp;            // (product / sum of the masses)^(3/2)
  Array3<int, 1, 3, 1, 2, 1, MXPHSL> iqphsp{};    // quark i of content alternative c of slot j
  BulkArray2<int, 1, 8, 1, MXPHBU> ifphsp;        // the break-up record
  Array<int, 1, MXPHSL> lmphsp{};                 // number of mass points: 1 or 6
  Array<int, 1, MXPHSL> ibphsp{};                 // baryon number
  Array<int, 1, MXPHSL> icphsp{};                 // charge
  Array<int, 1, MXPHSL> jsphsp{};                 // twice the spin
  Array<int, 1, MXPHSL> ipphsp{};                 // intrinsic parity
  Array<int, 1, MXPHSL> kpphsp{};                 // particle-table index
  Array<int, 1, MXPHSL> kcphsp{};                 // particle-table index of the charge conjugate
  Array<int, 1, MXPHCT> k0phsp{};                 // first position of a chain type's list in mcphsp
  Array<int, 1, MXPHCT> k1phsp{};                 // last position (below k0phsp: empty list)
  BulkArray<int, 1, MXPHBU> mcphsp;               // the lists of every chain type, one after another
  Array4<int, -4, 4, -4, 4, -4, 4, -4, 4> idphsp{};  // signed chain type of four end flavours
  Array2<int, 1, 4, 1, MXPHCT> iqcphs{};          // flavour content of each chain type
};
inline Cphspc CPHSPC;

}  // namespace zqora
