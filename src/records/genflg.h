// GENFLG / CHGNFL: switches and raw card copies of the event generators.
// Only the members the input layer writes are declared here; the event
// generators extend the record with the rest of their members.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Genflg {
  Array<double, 1, 6> whvort{};  // WHATs of the VORTAN card
  Array<double, 1, 6> whrqmd{};  // WHATs of the RQMD card
  Array<double, 1, 6> whmqmd{};  // WHATs of the MYQMD card
  Array<double, 1, 6> whtbme{};  // WHATs of the BME card
  bool levpgn = false;           // evaporation generator of low-energy neutrons on
  bool laltgn = false;           // alternative generator on
};
inline Genflg GENFLG;

struct Chgnfl {
  FString<8> sdvort;  // SDUM of the VORTAN card
  FString<8> sdrqmd;  // SDUM of the RQMD card
  FString<8> sdmqmd;  // SDUM of the MYQMD card
  FString<8> sdubme;  // SDUM of the BME card
};
inline Chgnfl CHGNFL;

}  // namespace zqora
