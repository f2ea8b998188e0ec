// USRBN / USRCH: the USRBIN and EVENTBIN mesh binnings (one table for both
// kinds), indexed by binning number 1..MXUSBN.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXUSBN = 400;  // binnings of both kinds together

struct Usrbn {
  // Mesh limits; for region kinds the first and last regions as reals, for
  // R kinds the radius and (after set-up) -pi..pi.
  Array<double, 1, MXUSBN> xlow{}, xhigh{}, ylow{}, yhigh{}, zlow{}, zhigh{};
  Array<double, 1, MXUSBN> dxusbn{}, dyusbn{}, dzusbn{};  // widths, or region steps
  Array<double, 1, MXUSBN> xaxusb{}, yaxusb{};  // X and Y of the axis of R meshes (cm)
  Array<double, 1, MXUSBN> tcusbn{};            // time cut-off (s); 1e30 none
  Array<double, 1, MXUSBN> clusbn{};            // calibration factor; 1 none
  Array<double, 1, MXUSBN> bkusbn{}, b2usbn{};  // Birks coefficients per GeV; 0 none
  Array<int, 1, MXUSBN> itusbn{};  // type: last digit the mesh kind, +10 along the tracks
  Array<int, 1, MXUSBN> idusbn{};  // quantity: particle or generalized-particle code
  Array<int, 1, MXUSBN> jdusbn{};  // AUXSCORE filter (0 none)
  Array<int, 1, MXUSBN> ipusbn{};  // output unit; < 0 unformatted on |unit|
  Array<int, 1, MXUSBN> nxbin{}, nybin{}, nzbin{};
  Array<int, 1, MXUSBN> krtnbn{};  // coordinate transformation (0 none)
  Array<int, 1, MXUSBN> kdcyub{};  // cooling-time index (0 prompt)
  Array<int, 1, MXUSBN> kbusbn{};  // first cell: gmstor index, or siggtt word when single precision
  Array<int, 1, MXUSBN> kausbn{};  // reduced memory: first nstor word of the cell-number list
  Array<int, 1, MXUSBN> narmbn{};  // reduced memory: per mille from the card, then slots reserved
  Array<int, 1, MXUSBN> nusdbn{};  // reduced memory: slots in use
  Array<bool, 1, MXUSBN> levtbn{};  // defined by EVENTBIN
  Array<bool, 1, MXUSBN> lntzer{};  // only non-zero cells are written
  Array<bool, 1, MXUSBN> lsngbn{};  // 4-byte real cells
  Array<bool, 1, MXUSBN> ltrkbn{};  // track-length binning
  Array<bool, 1, MXUSBN> lrmabn{};  // reduced-memory storage
  Array<bool, 1, MXUSBN> lmombn{};  // momentum-transfer binning
  int nusrbn = 0;       // binnings defined
  bool lusbin = false;  // some binning
  bool lusevt = false;  // some EVENTBIN binning
  bool lustkb = false;  // some track-length binning
  bool lusmxb = false, lusmyb = false, lusmzb = false;  // X-, Y-, Z-momentum binnings
  bool lusact = false;  // activity binnings
  bool luschr = false;  // net-charge binnings
  bool lusqlt = false;  // LET-weighted dose binnings
  bool lusmrb = false, lusmpb = false;  // set by the scoring side
};
inline Usrbn USRBN;

struct Usrch {
  Array<FString<10>, 1, MXUSBN> titusb;  // binning names
  Array<FString<10>, 1, MXUSBN> dequsb;  // fluence-to-dose conversion sets (blank: none)
};
inline Usrch USRCH;

}  // namespace zqora
