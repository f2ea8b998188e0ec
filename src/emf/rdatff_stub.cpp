// Stand-in of the reader of the atomic form factors: no tables are built.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void rdatff() { emf_standin_note(told, "RDATFF", "atomic form factors of the shower"); }

}  // namespace zqora
