// Stand-in of the exciton pre-equilibrium stage until it is built: the
// residual goes to de-excitation with the excitation it has. The main output
// says so once.
#include "cascade/preeq.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

}  // namespace

void prepre(double& /*wee*/, int& /*nneut*/, int& /*nprot*/, int& /*nhole*/, int& /*ncrhl*/, int& /*nneu0*/,
            int& /*npro0*/, int& /*icycl*/) {
  standin_note(said,
               " *** PREPRE: pre-equilibrium stage not available yet: the residual goes to de-excitation as it "
               "is ***");
}

}  // namespace zqora
