// The records of the resonance model's tables as at load, with hadden ready
// to work again, for tests that build the tables from a fresh particle table.
#pragma once

#include "events/hadnuc.h"
#include "records/hadflg.h"
#include "records/part.h"
#include "records/reac.h"

namespace zqtest {

inline void fresh_resonance_tables() {
  using namespace zqora;
  PART = Part{};
  DECAYC = Decayc{};
  ABLTIS = Abltis{};
  SPLTCM = Spltcm{};
  ADDHP = Addhp{};
  REAC = Reac{};
  REDVER = Redver{};
  HADFLG = Hadflg{};
  reset_hadden();
}

}  // namespace zqtest
