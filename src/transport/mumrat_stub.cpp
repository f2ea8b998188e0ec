// Stand-in of the rates of a negative muon stopped in an element: the free
// decay rate, and no nuclear capture yet (capture rate 0), said once on the
// main output.
#include <cmath>

#include "records/zqxmat.h"
#include "transport/kaskad_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void mumrat(int mmat, int& iacap, int& izcap, double& ratdec, double& ratcap) {
  standin_note(said, " *** MUMRAT: nuclear capture of stopped negative muons not available yet: they decay ***");
  izcap = static_cast<int>(std::lround(ZQXMAT.ztar[mmat]));
  iacap = ZQXMAT.mssnum[mmat] > 0 ? ZQXMAT.mssnum[mmat] : static_cast<int>(std::lround(ZQXMAT.amss[mmat]));
  ratdec = 1.0 / 2.1969811e-6;
  ratcap = 0.0;
}

}  // namespace zqora
