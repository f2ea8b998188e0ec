// USRYL / USYCH: USRYIELD estimators.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usryl {
  int nusryl = 0;  // estimators defined
};
inline Usryl USRYL;

struct Usych {
  Array<FString<10>, 1, 1000> tituyl;  // estimator names
};
inline Usych USYCH;

}  // namespace zqora
