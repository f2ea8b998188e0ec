// Stand-in of the interaction dispatcher until the hadron-nucleus models
// exist: no products. The cross sections are 0, so the only interactions
// that reach it are those forced at rest (absorbed negative pions and
// kaons, annihilating antiprotons, captured muons); their energy is then
// carried by nothing, and the main output says so once.
#include "runtime/units.h"
#include "transport/interaction_services.h"
#include "transport/nuclear_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void eventv(int, double, double, double, double, double, double, int) {
  note_nuclear_unavailable();
  if (said) return;
  said = true;
  unit_write(11, " *** Nuclear interactions not available yet: an interaction at rest (absorption, annihilation,"
                 " muon capture) produces nothing, and its energy is counted as missing ***");
}

}  // namespace zqora
