// REAC, REDVER: the exit-channel tables of the resonance model. Each of the
// 16 hadron-nucleon reactions has a laboratory-momentum grid, a list of
// exit channels (two particles, or one resonance with second index 0) and
// the channels' weights at every grid point. For reaction r the grid
// points are ieii(r)+1..ieii(r+1), the channels ikii(r)+1..ikii(r+1), and
// the weight of channel k (1-based within r) at grid point i (1-based) is
// wk(irii(r) + (k-1) G + i), G the reaction's number of grid points.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int NREACT = 16;    // reactions
constexpr int MXRGRD = 296;   // grid points of all reactions
constexpr int MXRCHN = 268;   // channels of all reactions
constexpr int MXRWK = 5184;   // weights of all reactions

struct Reac {
  Array<double, 1, MXRGRD> umo{};    // sqrt(s) (GeV) at each grid point
  Array<double, 1, MXRGRD> plabf{};  // laboratory momentum (GeV/c)
  Array<double, 1, MXRGRD> siin{};   // reaction cross-section scale (set up by rchanv)
  Array<double, 1, MXRWK> wk{};      // partial weights; running sums after rchanv
  Array2<int, 1, 2, 1, MXRCHN> nrk{};  // the channel's two particles
  Array2<int, 1, 30, 1, 2> nure{};     // reaction of projectile n on a proton (1) or neutron (2)
  Reac();  // the built-in tables
};
inline Reac REAC;

struct Redver {
  Array<double, 1, MXRCHN> thresh{};  // sqrt(s) threshold of each channel (computed)
  Array<int, 1, NREACT + 1> irii{}, ikii{}, ieii{};
  Redver();
};
inline Redver REDVER;

// The built-in weights (reac_data.cpp, written by tools/reac/).
extern const double kReacWeights[MXRWK];

}  // namespace zqora
