// Floating-point traps, the signal handlers and the heartbeat file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "runtime/system.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

volatile double zero = 0.0;

struct SignalCase {
  int sig;
  const char* message;
  int status;    // expected exit status, or -1
  int killedby;  // expected terminating signal, or 0
};

class Handlers : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Handlers, WriteTheirTextAndEndAsTheySay) {
  const SignalCase c = GetParam();
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [&] {
    f_setsig();
    std::raise(c.sig);
    return 99;
  });
  EXPECT_EQ(r.err, std::string(c.message) + "\n");
  if (c.status >= 0) {
    EXPECT_EQ(r.status, c.status);
  }
  if (c.killedby) {
    EXPECT_EQ(r.signal, c.killedby);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, Handlers,
                         ::testing::Values(SignalCase{SIGINT, "Interrupt", 1, 0}, SignalCase{SIGTERM, "Killed", 1, 0},
                                           SignalCase{SIGABRT, "IOT Trap", -1, SIGABRT},
                                           SignalCase{SIGTRAP, "Trace trap", -1, SIGABRT},
                                           SignalCase{SIGQUIT, "Quit signal", -1, SIGABRT}));

TEST(Handlers, IgnoredInterruptStaysIgnored) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    std::signal(SIGINT, SIG_IGN);
    f_setsig();
    std::raise(SIGINT);
    return 7;
  });
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.err, "");
}

TEST(Traps, InvalidDivideAndOverflowTrapUnderflowDoesNot) {
  zqtest::TempDir dir;
  for (int what = 0; what < 3; ++what) {
    auto r = zqtest::run_child(dir.path(), [&] {
      trapfpe();
      volatile double x = 0;
      if (what == 0) x = 1.0 / zero;
      if (what == 1) x = std::sqrt(zero - 1.0);
      if (what == 2) x = std::exp(1000.0 + zero);
      return x > 0 ? 3 : 4;
    });
    EXPECT_EQ(r.signal, SIGFPE) << what;
  }
  auto u = zqtest::run_child(dir.path(), [] {
    trapfpe();
    volatile double x = std::exp(-1000.0 + zero);
    return x == 0.0 ? 0 : 5;
  });
  EXPECT_EQ(u.status, 0);
}

TEST(Traps, ATrapEndsByItsDefaultActionAfterTheUnitsAreFlushed) {
  // The listing shows the last line written before the trap: the units are
  // flushed by the handler, then the trap ends the process as before.
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    trapfpe();
    f_setsig();
    unit_write(11, " the last line before the trap");
    unit_write(15, " the last line of the log");
    volatile double x = 1.0 / zero;
    return x > 0 ? 3 : 4;
  });
  EXPECT_EQ(r.signal, SIGFPE);
  EXPECT_EQ(zqtest::slurp(dir / "fort.11"), " the last line before the trap\n");
  EXPECT_EQ(zqtest::slurp(dir / "fort.15"), " the last line of the log\n");
}

TEST(Heartbeat, RewritesTheTimeFile) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    set_heartbeat_interval(1);
    long before = static_cast<long>(std::time(nullptr));
    fpenab();
    // Sleep through two rewrites; interrupted sleeps are resumed.
    for (int i = 0; i < 25; ++i) usleep(100000);
    stop_heartbeat();
    std::string s = zqtest::slurp(".timer.out");
    long t = s.empty() ? 0 : std::stol(s);
    return (t >= before + 1 && t <= before + 4) ? 0 : 2;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / ".timer.out"));
}

}  // namespace
