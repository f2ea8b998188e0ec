// Stand-in of the low-energy neutron transport until the multigroup
// transport exists: the neutron's kinetic energy is deposited on the spot
// and booked as below threshold.
#include "records/sumcou.h"
#include "records/trackr.h"
#include "scoring/hooks.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void kasneu(double ekin, double, double wee, double, double, double, double xx, double yy, double zz, int llo,
            int mreg, bool& ldcynt, int&) {
  standin_note(said,
               " *** KASNEU: low-energy neutron transport not available yet: the neutrons deposit their energy on "
               "the spot ***");
  ldcynt = false;
  const double deposit = wee * ekin;
  SUMCOU.edpsco(4, TRACKR.iprodc >= 2 ? 2 : 1) += deposit;
  geoden(208, xx, yy, zz, mreg, deposit, 613, llo, deposit, 0);
}

}  // namespace zqora
