// CHRTDF and RTDFCM: the table of coordinate transformations. Each entry is
// an offset followed by a rotation: new = R (old + o), old = R^T new - o.
// An undefined entry (jaxrtn 0) is the identity with zero offset.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXROTR = 9999;  // capacity of the transformation table

struct Chrtdf {
  Array<FString<10>, 1, MXROTR> rtname;  // transformation names (blank: unused)
};
inline Chrtdf CHRTDF;

struct Rtdfcm {
  Array3<double, 1, 3, 1, 3, 1, MXROTR> rtmtrx;  // direct rotation R(i, j, k)
  Array3<double, 1, 3, 1, 3, 1, MXROTR> rimtrx;  // inverse rotation, R transposed
  Array2<double, 1, 3, 1, MXROTR> rtofst;        // offset o (cm), added before the rotation
  Array<double, 1, MXROTR> thertn;               // polar angle of the net rotation (deg)
  Array<double, 1, MXROTR> phirtn;               // azimuthal angle of the net rotation (deg)
  Array<int, 1, MXROTR> jaxrtn;                  // axis of the last card; 0: undefined

  Rtdfcm() {
    for (int k = 1; k <= MXROTR; ++k)
      for (int i = 1; i <= 3; ++i) {
        rtmtrx(i, i, k) = 1.0;
        rimtrx(i, i, k) = 1.0;
      }
  }
};
inline Rtdfcm RTDFCM;

}  // namespace zqora
