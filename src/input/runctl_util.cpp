/*
 * Writes a framed message to both the main output and the error log, then ends the run.
 */
#include "input/runctl_util.h"

#include "runtime/abort.h"

namespace zqora {

void stop_outside_table(std::string_view card, std::string_view what) {
  std::string l1 = " *** " + std::string(card) + ": " + std::string(what) + " ***";
  write_main_and_log({"", l1, " *** Execution terminated ***"});
  zqstop_error();
}

}  // namespace zqora
