// Set-up shared by the chain fragmentation tests: the particle and decay
// tables as the start-up leaves them (with the mass limits of the first
// resonance-mass call), the fragmentation defaults and flavour tables, and a
// fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "chain/chain.h"
#include "events/hnmodels.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace chaintest {

using namespace zqora;

inline void reset_chain_records() {
  PART = Part{};
  DECAYC = Decayc{};
  chanwt();
  ampart(1, 1);
  INPDAT = Inpdat{};
  HRSCCM = Hrsccm{};
  VALITA = Valita{};
  HDSLCM = Hdslcm{};
  CRQRKS = Crqrks{};
  hdrinp(Array<double, 1, 6>{}, "ZQORA011");
  hdrini();
  reset_random_generator();
  zq64in(1234, 5678, 0, 0);
}

// The next numbers zqrndm returns.
inline void script(std::initializer_list<double> v) { zqrndm_script(std::vector<double>(v)); }

struct ChainTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override { reset_chain_records(); }
  void TearDown() override { script({}); }
};

}  // namespace chaintest
