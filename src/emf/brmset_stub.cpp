// Stand-in of the bremsstrahlung sampling tables of a medium: none are built.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void brmset() { emf_standin_note(told, "BRMSET", "bremsstrahlung sampling tables of the EMF media"); }

void brmmem() {}

}  // namespace zqora
