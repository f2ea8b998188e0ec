// The records of the resonance model's tables as at load, with hadden ready
// to work again, for tests that build the tables from a fresh particle table.
#pragma once

#include <memory>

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

// The particle table and the resonance model's records as a fixture found
// them, put back when it ends (declare it as the fixture's first member, so
// that it outlives TearDown). Fixtures that rebuild the tables from a fresh
// particle table otherwise leave the tables of the load to the tests that
// follow in the same process, and a model set up once per process then
// finds no masses. hadden's once-only count stays as the fixture left it;
// every caller in the test binaries resets it before building.
class SavedResonanceTables {
 public:
  SavedResonanceTables() : saved_(std::make_unique<State>()) {}
  ~SavedResonanceTables() {
    using namespace zqora;
    PART = saved_->part;
    DECAYC = saved_->decayc;
    ABLTIS = saved_->abltis;
    SPLTCM = saved_->spltcm;
    ADDHP = saved_->addhp;
    REAC = saved_->reac;
    REDVER = saved_->redver;
    HADFLG = saved_->hadflg;
  }
  SavedResonanceTables(const SavedResonanceTables&) = delete;
  SavedResonanceTables& operator=(const SavedResonanceTables&) = delete;

 private:
  struct State {
    zqora::Part part = zqora::PART;
    zqora::Decayc decayc = zqora::DECAYC;
    zqora::Abltis abltis = zqora::ABLTIS;
    zqora::Spltcm spltcm = zqora::SPLTCM;
    zqora::Addhp addhp = zqora::ADDHP;
    zqora::Reac reac = zqora::REAC;
    zqora::Redver redver = zqora::REDVER;
    zqora::Hadflg hadflg = zqora::HADFLG;
  };
  std::unique_ptr<State> saved_;
};

}  // namespace zqtest
