// Stand-in of the muon-pair photoproduction cross section until the
// hadronic cross sections provide it: 0, so that photons produce no muon
// pairs.
#include "transport/kaskad_standin_note.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void sigpmu(double, int, int, double& xsgmu) {
  standin_note(said, " *** SIGPMU: muon pairs from photons not available yet ***");
  xsgmu = 0.0;
}

}  // namespace zqora
