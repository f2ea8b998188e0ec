// USRBN / USRCH: USRBIN and EVENTBIN binnings.
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrbn {
  int nusrbn = 0;  // estimators defined
};
inline Usrbn USRBN;

struct Usrch {
  Array<FString<10>, 1, 400> titusb;  // estimator names
};
inline Usrch USRCH;

}  // namespace zqora
