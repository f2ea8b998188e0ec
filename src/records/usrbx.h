// USRBX / USXCH: USRBDX boundary-crossing estimators.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrbx {
  int nusrbx = 0;  // estimators defined
};
inline Usrbx USRBX;

struct Usxch {
  Array<FString<10>, 1, 1100> titusx;  // estimator names
};
inline Usxch USXCH;

}  // namespace zqora
