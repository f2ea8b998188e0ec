// USRBX / USXCH: USRBDX boundary-crossing estimators.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrbx {
  int nusrbx = 0;  // estimators defined
  bool lusbdx = false;  // some USRBDX estimator is defined
  Array<int, 1, 1100> jdusbx{};  // AUXSCORE filter, 0 none
  Array<int, 1, 1100> kdcyux{};  // cooling-time index (DCYSCORE), 0 prompt
};
inline Usrbx USRBX;

struct Usxch {
  Array<FString<10>, 1, 1100> titusx;  // estimator names
  Array<FString<10>, 1, 1100> dequsx;  // conversion-set names (AUXSCORE)
};
inline Usxch USXCH;

}  // namespace zqora
