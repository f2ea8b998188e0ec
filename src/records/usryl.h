// USRYL / USYCH: USRYIELD estimators.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usryl {
  int nusryl = 0;  // estimators defined
  bool lusryl = false;  // some USRYIELD estimator is defined
  Array<int, 1, 1000> jdusyl{};  // AUXSCORE filter, 0 none
  Array<int, 1, 1000> kdcyuy{};  // cooling-time index (DCYSCORE), 0 prompt
};
inline Usryl USRYL;

struct Usych {
  Array<FString<10>, 1, 1000> tituyl;  // estimator names
  Array<FString<10>, 1, 1000> dequyl;  // conversion-set names (AUXSCORE)
};
inline Usych USYCH;

}  // namespace zqora
