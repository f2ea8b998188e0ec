// Stand-ins of components built later (the built-in special sources). Each
// says on the main output that it stands in for something not yet
// available. The special sources have no primary to give, so a run that
// selects them ends at once as a source that is exhausted.
#include <string>
#include <string_view>

#include "run/later_stubs.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

void not_yet(std::string_view what) {
  unit_write(11, " *** " + std::string(what) + " not available yet ***");
}

}  // namespace

void ppsour(int& nomore) {
  not_yet("Built-in special sources (SPECSOUR)");
  nomore = 1;
}

}  // namespace zqora
