// The floating-point environment of the test process, kept over a fixture:
// the system set-up that some fixtures run switches the run's traps on, and
// the later tests of the process must run as in a process of their own.
#pragma once

#include <cfenv>

namespace zqtest {

// Saves the environment when made and puts it back when destroyed; as the
// first member of a fixture it spans SetUp, the test and TearDown.
class KeptFpEnvironment {
 public:
  KeptFpEnvironment() { std::fegetenv(&env_); }
  ~KeptFpEnvironment() { std::fesetenv(&env_); }
  KeptFpEnvironment(const KeptFpEnvironment&) = delete;
  KeptFpEnvironment& operator=(const KeptFpEnvironment&) = delete;

 private:
  std::fenv_t env_{};
};

}  // namespace zqtest
