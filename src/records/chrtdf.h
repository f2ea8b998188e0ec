// CHRTDF: names of the coordinate transformations. Only the names that the
// input layer looks up are declared; the transformation module extends it.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXROTR = 9999;  // capacity of the transformation table

struct Chrtdf {
  Array<FString<10>, 1, MXROTR> rtname;  // transformation names (blank: unused)
};
inline Chrtdf CHRTDF;

}  // namespace zqora
