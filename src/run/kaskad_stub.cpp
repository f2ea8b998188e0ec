// Stand-in of the transport driver until the transport lands: every
// particle on the main stack is booked as escaping the system, and the
// first call says so on the main output.
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "runtime/units.h"

namespace zqora {

namespace {
bool announced = false;
}  // namespace

void kaskad(int& ierr) {
  if (!announced) {
    announced = true;
    unit_write(11, " *** Transport not available yet: every primary is booked as escaping the system ***");
  }
  Zqxstk& s = ZQXSTK;
  for (int n = s.npzqxa; n >= 1; --n) {
    const int ij = s.ilozqx[n];
    const double amdisc = (ij >= -6 && ij <= 64 && ij != -2) ? PAPROP.amdisc[ij] : 0.0;
    const int phase = s.lraddc[n] ? 2 : 1;
    SUMCOU.edpsco(5, phase) += s.wtzqx[n] * (s.tkezqx[n] + amdisc);
  }
  s.npzqxa = 0;
  ierr = 0;
}

}  // namespace zqora
