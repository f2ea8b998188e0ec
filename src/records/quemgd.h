// QUEMGD: Birks quenching options of the energy deposits in the user dump.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXQEMG = 10;  // quenching options

struct Quemgd {
  Array<double, 1, MXQEMG> brkmg1{};  // first Birks coefficient (card value x 1000)
  Array<double, 1, MXQEMG> brkmg2{};  // second Birks coefficient (card value x 1e6)
  int nqemgd = 0;                     // options defined
  bool lqemgd = false;                // quenched deposits are dumped
};
inline Quemgd QUEMGD;

}  // namespace zqora
