// Stand-in of the low-energy correction of the pair-production cross
// section: no screening tables are built and the correction is 0.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

double prsuex(double, double, int, double) {
  emf_standin_note(told, "PRSUEX", "pair-production screening tables");
  return 0.0;
}

}  // namespace zqora
