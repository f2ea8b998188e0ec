// Set-up shared by the tests of the chain hadronisation and of the
// single-chain and low-mass events: the chain fragmentation records with a
// fixed seed, the transport particle properties, the chain-model switches,
// the event switches and a fresh CMSRES, with the main output and the error
// log on files of their own.
#pragma once

#include <gtest/gtest.h>

#include "chain/chain_fixture.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/parevt.h"
#include "support/capture.h"

namespace hadnuctest {

struct HadronNucleonTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    using namespace zqora;
    chaintest::reset_chain_records();
    derive_paprop();
    CHNCMM = Chncmm{};
    PAREVT = Parevt{};
    CMBLNC = Cmblnc{};
    CMSRES = Cmsres{};
  }
  void TearDown() override { chaintest::script({}); }
};

}  // namespace hadnuctest
