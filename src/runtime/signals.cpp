// Floating-point traps, signal handlers and the heartbeat file.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstring>
#include <ctime>

#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

int heartbeat_fd = -1;
unsigned heartbeat_interval = 60;

void say(const char* msg) {
  std::size_t n = std::strlen(msg);
  ssize_t r = ::write(STDERR_FILENO, msg, n);
  r = ::write(STDERR_FILENO, "\n", 1);
  (void)r;
}

// The handlers may interrupt anything, a change of the unit table or the
// heap included: they write the units out with flush_units_on_signal and
// leave the closing to the end of the process.

// End with a core dump: write the units out, then die on the abort signal
// with its default action.
[[noreturn]] void die_with_core(const char* msg) {
  say(msg);
  (void)flush_units_on_signal();
  std::signal(SIGABRT, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGABRT);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(SIGABRT);
  _exit(134);
}

[[noreturn]] void die_with_status(const char* msg) {
  say(msg);
  (void)flush_units_on_signal();  // the process ends: nothing may abort here
  _exit(1);
}

// A floating-point trap (or an integer division by zero) ends by the
// signal's default action, termination with a core dump, after the units
// are written out, so that the listing shows where the run stopped.
// The handler runs with the signal unblocked and its action already reset
// to the default (SA_NODEFER | SA_RESETHAND): raising it again ends the
// process at once.
extern "C" void sigfdie(int) {
  (void)flush_units_on_signal();
  std::signal(SIGFPE, SIG_DFL);
  std::raise(SIGFPE);
  _exit(136);
}

extern "C" void sigidie(int) { die_with_core("IOT Trap"); }
extern "C" void sigtrdie(int) { die_with_core("Trace trap"); }
extern "C" void sigqdie(int) { die_with_core("Quit signal"); }
extern "C" void sigindie(int) { die_with_status("Interrupt"); }
extern "C" void sigtdie(int) { die_with_status("Killed"); }

// Install a handler; returns true when the signal was ignored before.
bool install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction sa {}, old{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &old);
  return old.sa_handler == SIG_IGN;
}

// Rewrite the heartbeat file with the current time. Runs in the alarm
// handler: only a buffer of its own and one write at offset 0.
extern "C" void timer(int) {
  int saved = errno;
  if (heartbeat_fd >= 0) {
    char buf[24];
    char* p = buf + sizeof buf;
    unsigned long long t = static_cast<unsigned long long>(std::time(nullptr));
    do {
      *--p = static_cast<char>('0' + t % 10);
      t /= 10;
    } while (t);
    ssize_t r = ::pwrite(heartbeat_fd, p, static_cast<std::size_t>(buf + sizeof buf - p), 0);
    (void)r;
    alarm(heartbeat_interval);
  }
  errno = saved;
}

}  // namespace

void trapfpe() {
  // Double-precision arithmetic is the default on this processor; only the
  // three traps need switching on.
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void f_setsig() {
  install(SIGABRT, sigidie);
  install(SIGTRAP, sigtrdie);
  if (install(SIGQUIT, sigqdie)) std::signal(SIGQUIT, SIG_IGN);
  // A run started in the background with interrupts ignored keeps ignoring them.
  if (install(SIGINT, sigindie)) std::signal(SIGINT, SIG_IGN);
  install(SIGTERM, sigtdie);
  install(SIGFPE, sigfdie, SA_NODEFER | SA_RESETHAND);
}

void setcore() {
  rlimit rl{};
  if (getrlimit(RLIMIT_CORE, &rl) == 0) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_CORE, &rl);
  }
}

void fpenab() {
  trapfpe();
  setcore();
  if (heartbeat_fd >= 0) return;
  // Without waiting: a named pipe of that name that nobody reads would
  // hold the run here for ever; it fails instead, leaving no heartbeat.
  heartbeat_fd = ::open(".timer.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (heartbeat_fd < 0) return;
  // SA_RESTART: the alarm must not break the run's blocking reads and writes.
  install(SIGALRM, timer, SA_RESTART);
  alarm(heartbeat_interval);
}

void stop_heartbeat() {
  alarm(0);
  std::signal(SIGALRM, SIG_DFL);
  if (heartbeat_fd >= 0) ::close(heartbeat_fd);
  heartbeat_fd = -1;
}

void set_heartbeat_interval(unsigned seconds) { heartbeat_interval = seconds; }

}  // namespace zqora
