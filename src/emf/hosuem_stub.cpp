// Stand-in of the atomic-shell oscillators of the shower media: no shell slots are set.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void hosuem(bool&) { emf_standin_note(told, "HOSUEM", "atomic-shell oscillators of the e+/e- loss fluctuations"); }

}  // namespace zqora
