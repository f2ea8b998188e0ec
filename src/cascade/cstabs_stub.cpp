// Stand-in of the pion-deuteron angular distribution of nucleon-nucleon to
// pion-deuteron, until the intranuclear pion absorption tables exist: an
// isotropic centre-of-mass cosine. The main output says so once.
#include "cascade/medium.h"
#include "runtime/random.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

double cstabs(int, int, int, int, double, double) {
  standin_note(said, " *** CSTABS: pion-deuteron angular distribution not available yet: isotropic ***");
  return 2.0 * zqrndm() - 1.0;
}

}  // namespace zqora
