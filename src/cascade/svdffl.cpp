// The diffraction flags of the event around each collision: only the
// entrance collision, or a result kept by the hadron-nucleon event, sets
// them; later collisions leave them as they were.
#include "cascade/cascade.h"
#include "records/cmblnc.h"
#include "records/difsct.h"

namespace zqora {

namespace {

bool lkeepf = false, lbimsv = false;
bool levdsv = false, lprdsv = false, lrsdsv = false, lscdsv = false;

void save_flags() {
  const Cmblnc& b = CMBLNC;
  levdsv = b.levdif, lprdsv = b.lprdif;
  lrsdsv = levdsv && DIFSCT.lrsdif;
  lscdsv = levdsv && DIFSCT.lscdif;
}

}  // namespace

void svdffl(bool lbimpc) {
  lkeepf = false;
  lbimsv = lbimpc;
  if (lbimpc) {
    CMBLNC.levdif = CMBLNC.lprdif = false;
    return;
  }
  save_flags();
}

void kpdffl() {
  if (!lbimsv) return;
  lkeepf = true;
  save_flags();
}

void rsdffl(bool lbimpc) {
  if (!lbimpc || lkeepf) {
    CMBLNC.levdif = levdsv, CMBLNC.lprdif = lprdsv;
    DIFSCT.lrsdif = levdsv && lrsdsv;
    DIFSCT.lscdif = levdsv && lscdsv;
  }
  lbimsv = lkeepf = false;
}

}  // namespace zqora
