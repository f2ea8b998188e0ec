// The notice of the nuclear stand-ins (per-material hadronic cross-section
// tables, muon capture), written once.
#include "runtime/units.h"
#include "transport/nuclear_note.h"

namespace zqora {

namespace {
bool noted = false;
}  // namespace

void note_nuclear_unavailable() {
  if (noted) return;
  noted = true;
  unit_write(11, " *** Per-material hadronic cross-section tables are not available yet: transport sees inelastic and"
                 " elastic cross sections of 0, no nuclear interactions ***");
}

void mark_nuclear_noted() { noted = true; }

}  // namespace zqora
