// Test support of the ion-ion model: the records at their load values, the
// committed nuclear data and reference files, the main output and error log
// captured, a seeded generator; and the test driver run in a child process.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/bme/bme_pair.h"
#include "ionion/ionion.h"
#include "records/anensa.h"
#include "records/denove.h"
#include "records/dtevt.h"
#include "records/excsha.h"
#include "records/genthr.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/mecman.h"
#include "records/mulpro.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "records/prepar.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace zqtest {

class BmeTest : public ::testing::Test {
 protected:
  Capture cap;
  void SetUp() override {
    using namespace zqora;
    use_data_directory();
    load_nuclear_data();
    IONPBM = Ionpbm{};
    DENOVE = Denove{};
    KAWIXS = Kawixs{};
    OUTMER = Outmer{};
    PREDEE = Predee{};
    PREPAR = Prepar{};
    ANENSA = Anensa{};
    AESCH2 = Aesch2{};
    EXCSHA = Excsha{};
    DTEVT1.nhkk = 0;
    zrbmcm();
    reset_random_generator();
    zq64in(1, 0, 0, 0);
  }
};

// The test driver in a child process working in `dir`; a limit of
// `cpu_seconds` of processor time (kept across the exec) ends a run that
// never ends with SIGXCPU. An alarm would not: the run's heartbeat takes
// the alarm over.
inline ChildResult run_zqbme(const std::filesystem::path& dir, std::vector<std::string> args,
                             std::initializer_list<std::string> env = {}, unsigned cpu_seconds = 0) {
  std::vector<std::string> envs(env);
  return run_child(dir, [&]() -> int {
    if (cpu_seconds > 0) {
      const rlimit cpu{cpu_seconds, cpu_seconds + 5};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    unsetenv("ZQOPRO");
    for (const auto& e : envs) {
      const auto eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>("zqbme")};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(ZQORA_ZQBME, argv.data());
    return 127;
  });
}

}  // namespace zqtest
