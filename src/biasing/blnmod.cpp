// The state of the biasing module between its calls, and the messages its
// operations share.
#include "biasing/blnmod.h"

#include <string>

#include "biasing/biasing.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

BiasingState state;

}  // namespace

BiasingState& biasing_state() { return state; }

void reset_biasing_for_tests() { state = BiasingState{}; }

void report_table_place(std::string_view text, std::int64_t start, std::int64_t last) {
  write_fmt(11, "(/,A,I8,' and end at',I8,' (I*4 addr.) ****')", {text, start + 1, last});
}

void biasing_space_stop(std::string_view routine) {
  unit_write(11, "");
  unit_write(11, " **** Zqora stopped in " + std::string(routine) + ": insufficient blank common dimension !!! ****");
  unit_write(11, " ***** Increase the Nblnmx parameter in the Blnkcm include module ****");
  zqstop_error();
}

}  // namespace zqora
