// Stand-in of the reader of the bremsstrahlung data files: no data are read.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void bersel() { emf_standin_note(told, "BERSEL", "bremsstrahlung data of the shower"); }

}  // namespace zqora
