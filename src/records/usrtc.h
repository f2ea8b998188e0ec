// USRTC / USTCH: USRTRACK and USRCOLL estimators (one table for both).
// Only the count and the names that the input layer looks up are declared
// here; the estimator subsystem extends these records with the rest.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Usrtc {
  int nusrtc = 0;  // estimators defined
  Array<int, 1, 2500> jdustc{};  // AUXSCORE filter, 0 none
  Array<int, 1, 2500> kdcyut{};  // cooling-time index (DCYSCORE), 0 prompt
};
inline Usrtc USRTC;

struct Ustch {
  Array<FString<10>, 1, 2500> titutc;  // estimator names
  Array<FString<10>, 1, 2500> dequtc;  // conversion-set names (AUXSCORE)
};
inline Ustch USTCH;

}  // namespace zqora
