// USRBN / USRCH: USRBIN and EVENTBIN binnings.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrbn {
  int nusrbn = 0;  // estimators defined
  Array<int, 1, 400> jdusbn{};  // AUXSCORE filter, 0 none
  Array<int, 1, 400> kdcyub{};  // cooling-time index (DCYSCORE), 0 prompt
};
inline Usrbn USRBN;

struct Usrch {
  Array<FString<10>, 1, 400> titusb;  // estimator names
  Array<FString<10>, 1, 400> dequsb;  // conversion-set names (AUXSCORE)
};
inline Usrch USRCH;

}  // namespace zqora
