// Fuzz target: random decks through the parser, the card loop and the run.
//
// Every input is a deck on standard input of a fresh card loop, run in a
// scratch folder after the records of the input layer are reset. A stop or
// an abort of the run is a normal outcome; a crash, a hang or a sanitizer
// report is a fault.
//
// The cards are read in this process, where the fuzzer sees their coverage.
// A deck that reaches START runs its set-up and events in a child process:
// a run leaves state behind in every subsystem, which only a new process
// starts from afresh. A child that ends on a sanitizer report or a signal
// makes this process abort with the input as the reproducer.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/inputfiles.h"
#include "input/zqoram.h"
#include "records/global.h"
#include "runtime/abort.h"

namespace {

bool in_child = false;  // this process runs the START of an input

// A core dump requested by START WHAT(4) = 1 would end the fuzzer on the
// next abort: keep the switch off after every dispatched card.
void no_core_dump(const zqora::CardIo&) { zqora::GLOBAL.ldmpcr = false; }

// At the START card: the run goes on in a child, with at most ten
// primaries (a count that START refuses stays, to reach its refusal) and
// no core dump on abort, so that it ends well inside the fuzzer's timeout.
void run_start_in_child(zqora::Array<double, 1, 6>& what) {
  if (in_child) return;  // a second START of the same deck
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    in_child = true;
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a parent ended by its timeout takes the child along
    if (what[1] < 2147483648.0e9) what[1] = std::clamp(what[1], 1.0, 10.0);
    if (what[4] > 0.5 && what[4] < 1.5) what[4] = 0.0;
    return;
  }
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0)
    if (errno != EINTR) std::abort();
  if ((WIFEXITED(ws) && WEXITSTATUS(ws) != 0) || WIFSIGNALED(ws)) {
    std::fprintf(stderr, "the run of this input ended with %s %d\n", WIFEXITED(ws) ? "status" : "signal",
                 WIFEXITED(ws) ? WEXITSTATUS(ws) : WTERMSIG(ws));
    std::abort();
  }
  throw zqora::RunStopped("", 0);  // the child has run the rest of the deck
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The working folder of the runs, under TMPDIR (the fuzz script's scratch
  // folder, removed with it).
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zqora-fuzz.XXXXXX";
  const char* dir = mkdtemp(tmpl.data());
  if (!dir || chdir(dir) != 0) std::abort();
  // The run writes its stop lines on standard output; the fuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zqora::reset_input_state_for_tests();
  zqora::set_dispatch_hook(no_core_dump);
  zqora::set_start_hook(run_start_in_child);
  zqora::input_set_stdin(std::string(reinterpret_cast<const char*>(data), size));
  try {
    zqora::zqoram(0);
  } catch (const zqora::RunStopped&) {
  }
  if (in_child) _exit(0);
  return 0;
}
