// MGDDCM / CHMGDD: the user dump of trajectories, deposits and sources.
#pragma once

#include "records/fstring.h"

namespace zqora {

struct Mgddcm {
  int iodraw = 18;       // unit of the dump file
  bool lddraw = false;   // trajectory and continuous-loss records
  bool ledraw = false;   // local energy-deposition records
  bool lsdraw = false;   // source-particle records
  bool ludraw = false;   // user-defined event records
};
inline Mgddcm MGDDCM;

struct Chmgdd {
  FString<10> cfdraw{"MGDRAW"};  // name of the dump file
};
inline Chmgdd CHMGDD;

}  // namespace zqora
