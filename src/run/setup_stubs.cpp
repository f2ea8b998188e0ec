// Stand-ins of the set-up routines of subsystems not yet built; each says
// on the main output which set-up is missing. The subsystem that builds a
// routine deletes its line here.
#include <string>
#include <string_view>

#include "run/setup_services.h"
#include "runtime/units.h"


namespace zqora {

namespace {

void missing(std::string_view name, std::string_view what) {
  unit_write(11, " *** " + std::string(name) + ": set-up of the " + std::string(what) + " not available yet ***");
}

}  // namespace

void setitb() { missing("SETITB", "nuclear-model tables of the isotopes"); }

}  // namespace zqora
