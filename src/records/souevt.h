// SOUEVT: copy of the primaries of the last source event (at most 100).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSOEV = 100;  // primaries kept

struct Souevt {
  using Real = Array<double, 1, MXSOEV>;
  using Int = Array<int, 1, MXSOEV>;
  Real xsoevt{}, ysoevt{}, zsoevt{};  // position
  Real txsoev{}, tysoev{}, tzsoev{};  // direction
  Real txpsov{}, typsov{}, tzpsov{};  // polarisation
  Real wtsoev{};                      // weight
  Real pmsoev{};                      // momentum
  Real tksoev{};                      // kinetic energy
  Real agsoev{};                      // age
  Real aksoev{};                      // K0-short amplitude
  Real rdsoev{};                      // decay delay
  Real dcsoev{};                      // channelling length
  Array2<double, 1, 11, 1, MXSOEV> ussoev{};  // user reals
  Int ijsoev{}, igsoev{}, nrsoev{}, nlsoev{};
  Array<bool, 1, MXSOEV> lrsoev{}, lcsoev{};
  Int losoev{};
  Array2<int, 1, 11, 1, MXSOEV> iusoev{};  // user integers
  int npsoev = 0;                          // primaries saved
};
inline Souevt SOUEVT;

}  // namespace zqora
