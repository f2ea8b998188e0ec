// End-of-run writing of the estimators.
#include "scoring/newplo.h"

#include "scoring/detect.h"
#include "scoring/rsncli.h"
#include "scoring/usrbdx.h"
#include "scoring/usrbin.h"
#include "scoring/responses.h"
#include "scoring/usrtrk.h"
#include "scoring/usryld.h"

namespace zqora {

// Each writer closes the units it opened, so each finds them as the
// previous one left them.
void newplo() {
  usbend();
  usxend();
  utcend();
  usyend();
  rsnend();
  detend();
  qltend();
}

}  // namespace zqora
