// USRSNC / USRSCH: RESNUCLE estimators. Estimator n counts the residual
// nuclei of region nrursn (all regions when negative) in a matrix over
// Z = 1..izrhgh and N - Z = -4..imrhgh-5: the cell of (Z, j), j = N - Z + 5,
// is gmstor(kbursn + Z + izrhgh*(j-1)); the nismrs isomer cells follow.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXUSRN = 400;  // RESNUCLE estimators

struct Usrsnc {
  int nursnc = 0;  // estimators defined
  bool lursnc = false;  // some RESNUCLE estimator is defined
  Array<int, 1, MXUSRN> kdcyur{};  // cooling-time index (DCYSCORE), 0 prompt
  Array<double, 1, MXUSRN> vursnc{};  // volume of the region (cm3)
  Array<int, 1, MXUSRN> izrhgh{};     // Z rows
  Array<int, 1, MXUSRN> imrhgh{};     // N - Z columns
  Array<int, 1, MXUSRN> nrursn{};     // region scored, negative: all regions
  Array<int, 1, MXUSRN> itursn{};     // 1 high-energy, 2 low-energy neutron, 3 all products
  Array<int, 1, MXUSRN> kbursn{};     // gmstor index before the first cell
  Array<int, 1, MXUSRN> ipursn{};     // output unit, below 1 unformatted
  Array<int, 1, MXUSRN> nismrs{};     // isomer cells after the matrix
};
inline Usrsnc USRSNC;

struct Usrsch {
  Array<FString<10>, 1, MXUSRN> tiursn;  // estimator names
};
inline Usrsch USRSCH;

}  // namespace zqora
