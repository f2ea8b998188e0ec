// SOURCM / CHSOCM: parameters of the source routines.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Sourcm {
  Array<double, 1, 18> whasou{};  // WHATs of the last SOURCE/SPECSOUR card and its continuations
  double tkesum = 0.0;            // kinetic energy handed out by the source routines
  bool lussrc = false;            // a source routine has been used
  bool lsouit = false;            // call the source routine again in this event
};
inline Sourcm SOURCM;

struct Chsocm {
  FString<8> sdusou;  // SDUM of the last main SOURCE/SPECSOUR card
};
inline Chsocm CHSOCM;

}  // namespace zqora
