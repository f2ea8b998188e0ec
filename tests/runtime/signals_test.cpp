// Floating-point traps, the signal handlers and the heartbeat file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// A termination request lands at a random moment of a loop that does what
// the event loop does between primaries (a seed file written beside its
// name and renamed, lines on the listing, short-lived strings): whatever
// the handler interrupts, the process ends at once with its message and
// status 1, and nothing else is said.
TEST(Handlers, ATerminationAtAnyMomentOfTheUnitsEndsTheRunCleanly) {
  zqtest::TempDir dir;
  std::mt19937 pick(20261229);
  int hung = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      if (chdir(dir.path().c_str()) != 0) _exit(125);
      const int fe = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fe, 2);
      f_setsig();
      if (write(ready[1], "x", 1) != 1) _exit(124);
      OpenSpec replace;
      replace.status = FileStatus::Replace;
      for (long k = 0;; ++k) {
        const std::vector<std::string> words(20, std::string(40 + k % 7, 'w'));
        unit_open(2, "seeds.tmp", replace);
        for (const std::string& w : words) unit_write(2, w);
        unit_close(2);
        std::rename("seeds.tmp", "seeds");
        unit_write(11, " NEXT SEEDS: " + std::to_string(k));
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(pick)));
    kill(pid, SIGTERM);
    int ws = 0;
    pid_t done = 0;
    for (int wait = 0; wait < 500 && done == 0; ++wait) {
      done = waitpid(pid, &ws, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ++hung;
      kill(pid, SIGKILL);
      waitpid(pid, &ws, 0);
      continue;
    }
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 1) << "ended by signal " << (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    EXPECT_EQ(zqtest::slurp(dir / "err.txt"), "Killed\n");
  }
  EXPECT_EQ(hung, 0);
}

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
