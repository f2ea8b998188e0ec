// MGDDCM / CHMGDD / QUEMGD: settings of the user dump, filled by the
// USERDUMP card.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Mgddcm {
  int iodraw = 18;      // logical unit of the dump file
  bool lddraw = false;  // mgdraw at every step (and bxdraw)
  bool ledraw = false;  // endraw at every point deposit (and bxdraw)
  bool lsdraw = false;  // sodraw for every event's primaries
  bool ludraw = false;  // usdraw at every interaction
};
inline Mgddcm MGDDCM;

struct Chmgdd {
  FString<10> cfdraw{"MGDRAW"};  // name of the dump file
};
inline Chmgdd CHMGDD;

struct Quemgd {
  Array<double, 1, 10> brkmg1{};  // first Birks coefficient of each quenching set
  Array<double, 1, 10> brkmg2{};  // second Birks coefficient
  int nqemgd = 0;                 // quenching sets
  bool lqemgd = false;            // quenched energies after track and deposit records
};
inline Quemgd QUEMGD;

}  // namespace zqora
