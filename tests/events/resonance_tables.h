// The records of the resonance model's tables as at load, with hadden ready
// to work again, for tests that build the tables from a fresh particle table.
#pragma once

#include "events/hadnuc.h"
#include "records/hadflg.h"
#include "records/part.h"
#include "records/reac.h"

namespace zqtest {

// The generator decay table and the resonance model's records as at load.
inline void reset_resonance_records() {
  using namespace zqora;
  DECAYC = Decayc{};
  ABLTIS = Abltis{};
  SPLTCM = Spltcm{};
  ADDHP = Addhp{};
  REAC = Reac{};
  REDVER = Redver{};
  HADFLG = Hadflg{};
  reset_hadden();
}

inline void fresh_resonance_tables() {
  zqora::PART = zqora::Part{};
  reset_resonance_records();
}

}  // namespace zqtest
