// Stand-ins of the operations of kaskad_standins.h until their subsystems
// are written. Each says once on the main output what it stands in for
// when it is reached.
#include <string>

#include "runtime/units.h"
#include "transport/kaskad_standins.h"

namespace zqora {

namespace {

void say_once(bool& said, const char* text) {
  if (said) return;
  said = true;
  unit_write(11, std::string(" *** ") + text + " ***");
}

bool said_rdcyev = false;

}  // namespace

void rdcyev(int, int, int, double, double, int, double, bool, int) {
  say_once(said_rdcyev, "Radioactive decay not available yet: radioactive nuclei produce no radiation");
}

bool lcrchn() { return false; }

}  // namespace zqora
