// USRSNC / USRSCH: RESNUCLE estimators.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrsnc {
  int nursnc = 0;  // estimators defined
  bool lursnc = false;  // some RESNUCLE estimator is defined
  Array<int, 1, 400> kdcyur{};  // cooling-time index (DCYSCORE), 0 prompt
};
inline Usrsnc USRSNC;

struct Usrsch {
  Array<FString<10>, 1, 400> tiursn;  // estimator names
};
inline Usrsch USRSCH;

}  // namespace zqora
