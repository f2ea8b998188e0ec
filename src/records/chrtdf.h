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

// Every rotation is the identity at load, each element written once; the
// other tables are zero at load and have no initialiser (see BulkArray).
struct Rtdfcm {
  using Rotations = BulkArray3<double, 1, 3, 1, 3, 1, MXROTR>;
  static Rotations identities() {
    Rotations r;
    for (int k = 1; k <= MXROTR; ++k)
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) r(i, j, k) = i == j ? 1.0 : 0.0;
    return r;
  }
  Rotations rtmtrx = identities();                   // direct rotation R(i, j, k)
  Rotations rimtrx = identities();                   // inverse rotation, R transposed
  BulkArray2<double, 1, 3, 1, MXROTR> rtofst;        // offset o (cm), added before the rotation
  BulkArray<double, 1, MXROTR> thertn;               // polar angle of the net rotation (deg)
  BulkArray<double, 1, MXROTR> phirtn;               // azimuthal angle of the net rotation (deg)
  BulkArray<int, 1, MXROTR> jaxrtn;                  // axis of the last card; 0: undefined
};
inline Rtdfcm RTDFCM;

}  // namespace zqora
