// CMDPCM: atomic-shell Compton-profile data, 102 elements, up to 28 shells
// (element index slowest).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmdpcm {
  Array2<double, 1, 28, 1, 102> cumel{};
  Array3<double, 1, 9, 1, 28, 1, 102> cstfit{};
  Array3<double, 1, 3, 1, 28, 1, 102> dpfnct{};
  Array3<double, 1, 2, 1, 28, 1, 102> dpnegi{};
  Array<int, 1, 102> numshl{};
  Array2<int, 1, 28, 1, 102> numrel{};
  Array2<int, 1, 32, 1, 102> ksh2nu{};
  bool lcmdpr = false;  // profile data present
  bool lcmfla = false;
};
inline Cmdpcm CMDPCM;

}  // namespace zqora
