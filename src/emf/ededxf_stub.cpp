// Stand-in of the e+/e- ionisation-loss fluctuations until they are
// written: the sampled loss is the mean loss, no explicit deposit is made
// and the particle is never stopped by the sampler; said once on the main
// output.
#include "emf/emfloss.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void ededxf(double, double&, double, int, int, int, int, bool& ldextr) {
  emf_standin_note(told, "EDEDXF", "e+/e- ionisation-loss fluctuations (mean losses are used)");
  ldextr = false;
}

void pdedxf(double, double&, double, int, int, int, int, bool& ldextr) {
  emf_standin_note(told, "EDEDXF", "e+/e- ionisation-loss fluctuations (mean losses are used)");
  ldextr = false;
}

}  // namespace zqora
