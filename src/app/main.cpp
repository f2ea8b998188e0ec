// Process start of the zqora program: traps and signal handlers first, then
// the main driver, then the end of the process with the run's exit status.
#include <cstdio>

#include "input/zqoram.h"
#include "runtime/abort.h"
#include "runtime/system.h"
#include "runtime/units.h"

int main() {
  using namespace zqora;
  trapfpe();
  f_setsig();
  int status = 0;
  try {
    zqoram(0);
  } catch (const RunStopped& stop) {
    // A stop with text writes its line on standard error; the status is
    // 0 for the normal ends of the run and 1 for aborts and error stops.
    flush_all_units();
    if (!stop.text().empty()) std::fprintf(stderr, "%s\n", stop_line(stop.text()).c_str());
    status = stop.status();
  }
  flush_all_units();
  close_all_units();
  return status;
}
