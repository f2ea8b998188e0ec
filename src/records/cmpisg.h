// CMPISG / CHPISG: the pion-nucleon channel tables read from the pion data
// file "sigmapi.bin" at the set-up of the nuclear models, and the channel
// maps and isospin weights that the in-nucleus pion routines read.
//
// The momentum grid has 68 points: points 1..21 are linear in the laboratory
// momentum from pmnpis in steps of dppisg (point 21 is pmmpis), points
// 21..68 are linear in ln p from ammpis in steps of arpisg (point 68 is
// pmxpis). Channels 1..10 are named in chpire; the six inelastic sets are
// the six pion-nucleon pairs. The load values of the maps and weights are
// those the file carries; the file replaces them.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXPIGR = 68;   // momentum points
constexpr int MXPILN = 21;   // points of the linear part
constexpr int MXPILG = 47;   // intervals of the logarithmic part
constexpr int MXPIIS = 41;   // first point where the diffraction term replaces the isotropic one
constexpr int MXPIEX = 42;   // second grid momentum stored with pispis
constexpr int MXPICH = 10;   // two-body channels
constexpr int MXPIMN = 14;   // first point of the inelastic sets
constexpr int MXPIRC = 6;    // inelastic sets

struct Cmpisg {
  double pmnpis = 0;  // lowest momentum of the grid
  double pmmpis = 0;  // momentum of point 21, where the logarithmic part starts
  double pispis = 0;  // momentum of point 41
  double pexpis = 0;  // momentum of point 42
  double pmxpis = 0;  // highest momentum of the grid
  double dppisg = 0;  // step of the linear part
  double rtpisg = 0;  // ratio of two neighbouring momenta of the logarithmic part
  double amnpis = 0, ammpis = 0, aispis = 0, aexpis = 0, amxpis = 0;  // logarithms of the five momenta
  double arpisg = 0;  // step in ln p of the logarithmic part
  Array2<double, 21, 68, 1, 10> bpislo{};  // diffraction slope (GeV^-2) by point and channel
  Array2<double, 21, 68, 1, 10> cpislo{};  // diffraction curvature (GeV^-4)
  Array<double, 1, 10> ppithr{};           // threshold momentum of each channel
  Array2<double, 21, 68, 1, 10> spislo{};  // diffraction part of a channel (used from point 41 on)
  Array<double, 1, 10> apithr{};           // logarithm of ppithr
  Array2<double, 14, 68, 1, 6> sgpiin{};   // inelastic cross section of each set
  Array2<double, 1, 5, 1, 2> rhpicr{{0.5, 0.5, 1, 1, 1, 0.5, 0.5, 1, 1, 1}};
  // Angular tables of each channel at each point, by 1 - cos = 0.1 j:
  // sgpicu the integral of dsigma/dOmega from the forward direction, sgpidf
  // dsigma/dOmega itself; sgpicu(20, .) is the tabulated part of the channel.
  Array3<double, 0, 20, 1, 68, 1, 10> sgpicu{};
  Array<double, 1, 10> sgrtrs{};  // resonance normalisation of each channel
  Array3<double, 0, 20, 1, 68, 1, 10> sgpidf{};
  Array<double, 1, 10> brrein{{1, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3}};
  Array2<double, 1, 68, 1, 10> sgpiis{};  // isotropic part of a channel (used up to point 40)
  Array<double, 1, 10> brreou{{1, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1.0 / 3, 1, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1.0 / 3}};
  // Two- and three-nucleon absorption branchings by partner kinds and Delta charge.
  Array3<double, 1, 2, 1, 2, -1, 2> brd3ou{{0.125, 0.3125, 0.3125, 0, 0.125, 13.0 / 48, 13.0 / 48, 1.0 / 12,
                                            1.0 / 12, 13.0 / 48, 13.0 / 48, 0.125, 0, 0.3125, 0.3125, 0.125}};
  Array2<double, 1, 2, -1, 2> brdeou{{0.75, 0, 0.5, 0.25, 0.25, 0.5, 0, 0.75}};
  // Absorption channels of the last in-nucleus evaluation; sg2brs, sgabsw
  // and sg3brs are views of the same storage.
  Array3<double, 1, 2, 1, 2, 1, 4> sgabsr{};
  double prrsdl = 0;
  // Channel of a pair: (1 elastic / 2 charge exchange, nucleon index, pion index).
  Array3<int, 1, 2, 1, 2, 3, 5> ipirea{{1, 0, 7, 8, 2, 3, 6, 0, 4, 5, 9, 10}};
  Array2<int, 1, 2, 3, 5> ipiine{{1, 2, 3, 4, 5, 6}};  // inelastic set of a pair
  int npirvr = 0;                                     // version of the file
  Array2<int, 1, 2, 1, 10> kpiire{{13, 1, 14, 1, 14, 1, 23, 1, 23, 1, 14, 8, 13, 8, 13, 8, 23, 8, 23, 8}};
  Array2<int, 1, 2, 1, 10> kpiore{{13, 1, 14, 1, 23, 8, 23, 1, 13, 8, 14, 8, 13, 8, 23, 1, 23, 8, 14, 1}};
  Array<int, 1, 5> jstokp{{1, 8, 13, 14, 23}};  // index -> particle code
  Array<int, 1, 23> kptojs{{1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 5}};
  Array<int, 3, 5> ittrrs{{1, 8, 1}};
  bool lnwost = true, lnwykw = true, lnwspi = true, ldlres = false;

  double& sg2brs(int j, int k) { return sgabsr(j, k, 1); }
  double& sgabsw(int j, int k) { return sgabsr(j, k, 2); }
  double& sg3brs(int j, int k, int l) { return sgabsr(j, k, 2 + l); }
};
inline Cmpisg CMPISG;

struct Chpisg {
  Array<FString<8>, 1, 10> chpire{};  // channel names
  Chpisg() {
    const char* names[10] = {"PI+PPI+P", "PI-PPI-P", "PI-PPI0N", "PI0PPI0P", "PI0PPI+N",
                             "PI-NPI-N", "PI+NPI+N", "PI+NPI0P", "PI0NPI0N", "PI0NPI-P"};
    for (int i = 1; i <= 10; ++i) chpire[i] = names[i - 1];
  }
};
inline Chpisg CHPISG;

}  // namespace zqora
