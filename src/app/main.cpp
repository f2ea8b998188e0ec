// Process start of the zqora program: traps and signal handlers first, then
// the main driver, then the end of the process with the run's exit status
// (0 for the normal ends of the run, 1 for aborts and error stops).
#include "input/zqoram.h"
#include "runtime/abort.h"
#include "runtime/system.h"
#include "runtime/units.h"

int main() {
  using namespace zqora;
  trapfpe();
  f_setsig();
  int status = run_program([] { zqoram(0); });
  // A file whose last data cannot be written at the close is a failure too.
  if (!close_all_units()) status = 1;
  return status;
}
