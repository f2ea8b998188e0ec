// SORLCM, CRQRKS, HDSLCM: the state of the chain fragmentation. SORLCM holds
// the chain end of each side after each rank (momentum, energy, the
// constituents' transverse momenta, spin class, codes, vertex kind, valence
// flags); CRQRKS the flavour codes of the hadrons of the current break;
// HDSLCM the weighted candidate lists of the (one or two) hadrons of a break.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int KMXJCM = 100;  // highest rank of a chain side
constexpr int MXDSEL = 10;   // candidates of one hadron of a break

struct Sorlcm {
  using RankReal = Array2<double, 0, KMXJCM, 0, 1>;
  using RankInt = Array2<int, 0, KMXJCM, 0, 1>;
  using RankBool = Array2<bool, 0, KMXJCM, 0, 1>;
  RankReal rpx{}, rpy{}, rpz{}, re{};      // momentum and energy of the end after rank j
  RankReal rpx1{}, rpx2{}, rpy1{}, rpy2{};  // transverse momenta of its two constituents
  RankInt isk12{};                          // spin class of the end
  RankInt kfr1{}, kfr2{};                   // codes of the end
  RankInt iv{};                             // vertex kind of the break that made it
  RankBool loq1{}, loq2{};                  // valence flags of the codes
};
inline Sorlcm SORLCM;

struct Crqrks {
  Array<int, -1, 2> iqurk1{}, iqurk2{}, iqurk3{};  // codes of hadron 1, 2 (0 side 0, -1 side 1)
  int nprtst = 0;                                  // hadrons of the current break
};
inline Crqrks CRQRKS;

struct Hdslcm {
  using Cand = Array2<double, 1, MXDSEL, 1, 2>;
  Array2<int, 1, MXDSEL, 1, 2> kidsel{};  // generator code of each candidate
  Cand pidsel{};                          // weight
  Cand aidsel{};                          // mass (1e30 or more: not to be taken)
  Cand atdsel{};                          // energy
  Cand pxdsel{}, pydsel{}, pzdsel{};      // momentum
  Cand pxsdsl{}, pysdsl{};                // transverse momentum
  Cand fidsel{};                          // longitudinal weight
  Array<double, 1, 2> ridsel{};           // scale exponent
  Array<int, 1, 2> nidsel{};              // number of candidates
  Array<int, 1, 2> ibdsel{};              // baryon class 0, +1, -1
  Array<int, 1, 2> nqdsel{};              // valence-quark count
  Array<int, 1, 2> jidsel{};              // slot chosen
  int midsel = 0;                         // last hadron handled
  double psdslx = 0, psdsly = 0;          // transverse momentum chosen at the previous break
};
inline Hdslcm HDSLCM;

}  // namespace zqora
