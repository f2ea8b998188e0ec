// The creation call of the biasing initialisation: of the temporary
// per-region tables only the region factor table exists yet. It is carved
// from the top of the work area, two double-precision factors per region
// slot (four words), every factor 1.0.
#include "input/blnini_stub.h"

#include "input/parser.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"

namespace zqora {

void blnini(int icode, const Array<double, 1, 6>&, std::string_view) {
  if (icode != -999999999) return;
  const std::int64_t n = 4LL * BLNTMP.nxxrgn;
  std::int32_t start = 0;
  // The table starts on an odd word so that its doubles are aligned.
  const std::int64_t pad = (ADDRCM.ktmbgn - n) % 2 == 0 ? 1 : 0;
  if (!blnk_take_temporary(n + pad, start)) {
    write_out_err(" *** Insufficient space in the blank common for the temporary biasing tables ***");
    zqstop_error();
  }
  ADDRCM.krfbgn = start;
  ADDRCM.krflst = static_cast<std::int32_t>(start + n - 1);
  const std::int64_t k = ADDRCM.krfbgn / 2;
  for (int r = 1; r <= BLNTMP.nxxrgn; ++r) {
    BLNKCM.gmstor(k + 2 * r - 1) = 1.0;
    BLNKCM.gmstor(k + 2 * r) = 1.0;
  }
}

}  // namespace zqora
