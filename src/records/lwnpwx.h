// LWNPWX: point-wise low-energy neutron data sets (the members the LOW-NEUT
// card sets, and those the group library reads: the number of sets loaded,
// their energy ranges and media).
#pragma once

#include "records/array.h"

namespace zqora {

struct Lwnpwx {
  double emnsab = 0.0;  // lower energy limits of the point-wise thermal treatment (GeV)
  double emnfrg = 0.0;
  Array<double, 1, 710> emnpwx{};  // energy range of data set n (GeV)
  Array<double, 1, 710> emxpwx{};
  Array<int, 1, 710> kmdpwx{};     // library medium of data set n
  int nmpwxs = 0;                  // data sets loaded
};
inline Lwnpwx LWNPWX;

}  // namespace zqora
