// Test support of the neutrino and charged-lepton collisions: the records at
// their load values, the main output and error log captured, a seeded
// generator; a stop's text and status; the test driver in a child process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "neutrino/dis_internal.h"
#include "neutrino/neutrino.h"
#include "records/likncm.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/driver.h"

namespace zqtest {

// Generator codes used by the tests.
constexpr int kNuE = 5, kNuMu = 27, kNuMuBar = 28, kNuTau = 133, kNuTauBar = 134;
constexpr int kProton = 1, kNeutron = 8;

class NuTest : public ::testing::Test {
 protected:
  Capture cap;
  void SetUp() override {
    using namespace zqora;
    NIKNCM = Nikncm{};
    LIKNCM = Likncm{};
    NDNICM = Ndnicm{};
    reset_random_generator();
    zq64in(1, 0, 0, 0);
  }
  // Sets up a collision in the laboratory; returns lblwth.
  static bool setup(int kp, int kt, int ic, int id, double e) {
    bool below = false;
    zqora::niknst(kp, kt, ic, id, e, true, below);
    return below;
  }
};

// The deep-inelastic records at their load values with the generator's
// option defaults, the grids to be read again from the data folder.
class DisTest : public NuTest {
 protected:
  void SetUp() override {
    using namespace zqora;
    NuTest::SetUp();
    use_data_directory();
    NUNCOM = Nuncom{};
    reset_parton_grids();
    Nuncom& nu = NUNCOM;
    nu.ipdfid = 4, nu.isimid = 1, nu.iq2sam = 2, nu.iq2exp = 2;
    nu.qselmi = nu.qselma = nu.xsemli = nu.xsemla = -1.0;
  }
  void TearDown() override { zqora::reset_parton_grids(); }
  // A deep-inelastic collision at E with the set's ranges and its partons.
  static void dis(int kp, int kt, int ic, int id, double e) {
    ASSERT_FALSE(setup(kp, kt, ic, id, e));
    zqora::nunpli(0);
    zqora::nunpck(0);
  }
};

// The text and status of the stop that f ends with ("" when it returns).
inline std::pair<std::string, int> stop_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const zqora::RunAborted& e) {
    return {"ABORT " + e.routine() + " " + e.reason(), e.status()};
  } catch (const zqora::RunStopped& e) {
    return {e.text(), e.status()};
  }
  return {"", 0};
}

// The test driver in a child process working in `dir`.
inline ChildResult run_zqnu(const std::filesystem::path& dir, std::vector<std::string> args) {
  return run_test_driver(dir, ZQORA_ZQNU, std::move(args));
}

}  // namespace zqtest
