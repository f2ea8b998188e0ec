// MATHCM: mathematical constants computed at start-up.
#pragma once

#include "records/array.h"

namespace zqora {

struct Mathcm {
  Array<double, 0, 25> fctnum{};  // n! for n = 0..25
};
inline Mathcm MATHCM;

}  // namespace zqora
