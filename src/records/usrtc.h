// USRTC / USTCH: USRTRACK and USRCOLL estimators (one table for both).
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrtc {
  int nusrtc = 0;  // estimators defined
};
inline Usrtc USRTC;

struct Ustch {
  Array<FString<10>, 1, 2500> titutc;  // estimator names
};
inline Ustch USTCH;

}  // namespace zqora
