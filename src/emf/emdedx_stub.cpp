// Stand-in for the electron and positron stopping power of a region, which
// the shower engine's stopping-power look-ups provide: it returns 0, and
// the first call says so on the main output. Before the shower engine no
// shower deposit reaches its callers (Birks quenching and the quality
// factor of shower deposits).
#include "emf/emfstub_note.h"
#include "scoring/responses.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

double emdedx(int /*iemf*/, int /*mreg*/, double /*enkemf*/) {
  emf_standin_note(told, "EMDEDX", "electron and positron stopping powers of the shower");
  return 0.0;
}

}  // namespace zqora
