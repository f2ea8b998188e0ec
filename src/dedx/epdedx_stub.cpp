// Stand-in for the electron and positron stopping power of the
// electromagnetic shower engine, which is not built yet: every value is 0,
// and the first call says so on the main output.
#include "dedx/thniel.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {
bool announced = false;
}  // namespace

double epdedx(int /*iemf*/, int /*medcur*/, double /*enkemf*/, bool /*luniel*/, bool /*lrniel*/, bool /*lredpa*/,
              bool& lcutff, double& dedxnc, double& dedxnr, double& dedxdp) {
  if (!announced) {
    announced = true;
    write_free(11, {" *** Electromagnetic NIEL is not available yet: electrons and positrons get 0"});
  }
  lcutff = false;
  dedxnc = dedxnr = dedxdp = 0.0;
  return 0.0;
}

}  // namespace zqora
