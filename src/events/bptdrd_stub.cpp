// Stand-in of the reader of the transverse-momentum slope-rescaling tables
// until the chain fragmentation that uses them exists: the four header
// records are read and checked, the seven tables are skipped.
#include <cmath>
#include <cstdint>

#include "events/hnmodels.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/units.h"

namespace zqora {

void bptdrd() {
  DataFileReader f(1, "elasct.bin");
  f.next();
  const std::int32_t nxprcn = f.i4(), nxalph = f.i4(), nxbeta = f.i4(), nxdcds = f.i4();
  f.next();  // the ln alpha grid
  f.next();  // the ln beta grid
  f.next();
  const double dpsepi = f.r8();
  if (nxprcn != 100 || nxalph != 25 || nxbeta != 25 || nxdcds != 6 || std::fabs(dpsepi - 1e-9) > 1e-19) {
    write_free(11, {" **** Inconsistent parameters in the p_t B_slope rescaling file ****"});
    unit_close(1);
    zqstop("", 1);
  }
  for (int i = 0; i < 7; ++i) f.next();
  unit_write(11, " *** BPTDRD: transverse-momentum slope rescaling not used yet ***");
}

}  // namespace zqora
