// The notice of the nuclear stand-ins (hadronic cross sections, muon
// capture), written once.
#include "runtime/units.h"
#include "transport/nuclear_note.h"

namespace zqora {

namespace {
bool noted = false;
}  // namespace

void note_nuclear_unavailable() {
  if (noted) return;
  noted = true;
  unit_write(11, " *** Hadronic cross sections are not available yet: inelastic and elastic cross sections are 0,"
                 " no nuclear interactions ***");
}

void mark_nuclear_noted() { noted = true; }

}  // namespace zqora
