// Stand-in of the reader of the photon cross-section library: nothing is read.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void rdgmxs() { emf_standin_note(told, "RDGMXS", "photon cross-section library of the shower"); }

}  // namespace zqora
