// The fixture of the cascade driver's tests: the records the driver reads
// and writes back at their load state, the nuclear data and the
// de-excitation set-up loaded, units 11 and 15 on files of a fresh
// directory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfenv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cascade/virnak_steps.h"
#include "input/paprop.h"
#include "nuclear/structure.h"
#include "records/currpt.h"
#include "records/ioprcm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/pnldcm.h"
#include "records/phnccm.h"
#include "records/tmplev.h"
#include "run/setup_services.h"
#include "xsection/xsection.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "support/fp_environment.h"
#include "support/nuclear_load.h"

namespace zqtest {

inline std::string slurp_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DriverFixture : public ::testing::Test {
 protected:
  // The set-up switches the run's traps on; the environment before the test
  // is put back after it, for the later tests of the process.
  KeptFpEnvironment fp_env_;
  void SetUp() override {
    using namespace zqora;
    dir_ = std::filesystem::temp_directory_path() /
           ("zqora_virnak_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    unit_open(11, (dir_ / "out11").string(), OpenSpec{});
    unit_open(15, (dir_ / "out15").string(), OpenSpec{});
    load_nuclear_data();
    // The environment the run's set-up leaves (its traps on), the same for
    // every test of the fixture whether or not it is the first of the process.
    static std::fenv_t run_env{};
    static bool ready = false;
    if (!ready) {
      // The set-up a run makes before its first event: the particle
      // properties and pion cross-section tables the tracking's in-medium
      // cross sections use.
      cmsppr();
      derive_paprop();
      pisgrd();
      incini();
      event_model_tables();
      std::fegetenv(&run_env);
    }
    ready = true;
    std::fesetenv(&run_env);
    static const Parnuc parnuc{};
    static const Nucgii nucgii{};
    static const Nucgeo nucgeo{};
    PARNUC = parnuc;
    NUCGII = nucgii;
    NUCGEO = nucgeo;
    PNLDCM = Pnldcm{};  // with the tables of the current nucleus gone, none counts as loaded
    NUCFLG = Nucflg{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    CURRPT = Currpt{};
    PAREVT = Parevt{};
    PHNCCM = Phnccm{};
    IOPRCM = Ioprcm{};
    TMPNUC = Tmpnuc{};
    virnak_state() = VirnakState{};
    int seed = 1;
    rninit(seed, 1, 0, 0);
  }
  void TearDown() override {
    zqora::unit_close(11);
    zqora::unit_close(15);
    std::filesystem::remove_all(dir_);
  }
  // What unit u (11 or 15) holds so far.
  std::string unit(int u) {
    const std::filesystem::path p = dir_ / (u == 11 ? "out11" : "out15");
    zqora::unit_close(u);
    const std::string s = slurp_file(p);
    zqora::unit_open(u, p.string(), zqora::OpenSpec{});
    return s;
  }
  std::string unit11() { return unit(11); }
  std::string unit15() { return unit(15); }

  std::filesystem::path dir_;
};

}  // namespace zqtest
