// Stand-in of the reader of the atomic Compton profiles: nothing is read.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void cmpdin(bool, int) { emf_standin_note(told, "CMPDIN", "atomic Compton profiles"); }

}  // namespace zqora
