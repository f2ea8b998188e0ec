// Region assignments: the materials of a range of regions with their field
// flags (ASSIGNMA), and the two density scaling factors of a range of
// regions (CORRFACT) in the region factor table of the work area.
#include "input/asgcards.h"

#include <string>

#include "records/blntmp.h"
#include "input/optcards_util.h"
#include "input/runctl_util.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Field flags (magnetic prompt, electric prompt, magnetic decay, electric
// decay) of ASSIGNMA WHAT(5) = 1..9.
constexpr bool kFieldFlags[9][4] = {
    {true, false, true, false},  {false, true, false, true},  {true, true, true, true},
    {true, false, false, false}, {false, true, false, false}, {true, true, false, false},
    {false, false, true, false}, {false, false, false, true}, {false, false, true, true},
};

}  // namespace

// Defaults are written back into io.what: material 1, first region 2, last region equal to the
// first, step 1. A blank last region thus assigns a single region.
void asmcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  if (nint(what[1]) < 1) what[1] = 1.0;
  if (nint(what[2]) < 1) what[2] = 2.0;
  if (nint(what[3]) < 1) what[3] = what[2];
  if (nint(what[4]) < 1) what[4] = 1.0;
  const int mat = nint(what[1]);
  const int first = nint(what[2]), last = nint(what[3]), step = nint(what[4]);
  // An empty range is dropped before the table limits are tested, so it changes nothing and raises
  // no error.
  if (first > last) return;
  if (last > MXXRGN) stop_outside_table("ASSIGNMA", "region range reaches beyond region 20000");
  if (mat > MXXMDF) stop_outside_table("ASSIGNMA", "material number " + std::to_string(mat) + " beyond 710");
  const int idecay = nint(what[6]);
  const int f = nint(what[5]);

  // The counter is wider than int because a large step added to a region number could overflow an
  // int before the loop ends.
  for (long long r = first; r <= last; r += step) {
    ZQXMAT.medzqx(r, 1) = mat;
    if (idecay > 0) {
      if (idecay != 1 && idecay != 2) {
        write_main_and_log({" *** Vacuum and Blackhole only permitted as alternate radioactive product material ***"});
        zqabrt("ASMCRD", "RAD. DECAY MAT NOT 1/2");
      }
      ZQXMAT.medzqx(r, 2) = idecay;
    } else {
      // Without an alternate the decay column repeats the prompt material, so a later card for the
      // same region also undoes an earlier alternate.
      ZQXMAT.medzqx(r, 2) = mat;
    }
    // Zero matches no branch and leaves the region's flags as they were; a negative value clears
    // all four. WHAT(5) = 4 takes row 3 and sets just the prompt magnetic flag.
    if (f < 0) {
      CMEMFL.lmgfon(r, 1) = CMEMFL.lelfon(r, 1) = CMEMFL.lmgfon(r, 2) = CMEMFL.lelfon(r, 2) = false;
    } else if (f >= 1 && f <= 9) {
      const bool* fl = kFieldFlags[f - 1];
      CMEMFL.lmgfon(r, 1) = fl[0];
      CMEMFL.lelfon(r, 1) = fl[1];
      CMEMFL.lmgfon(r, 2) = fl[2];
      CMEMFL.lelfon(r, 2) = fl[3];
    } else if (f > 9) {
      for (int u : {11, 15}) {
        write_free(u, {});
        write_free(u, {" *** Unknown EM field flag in ASSIGNMAt card *** "});
        write_free(u, {" *** Execution terminated *** "});
      }
      zqstop_error(" STOP: ASMCRD INVALID EM FLAG");
    }
  }
}

void crfcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  // Factors of the density seen by the energy loss and by the nuclear
  // interactions.
  opt::check_what_range("CORRFACT", what, 1, 2);
  // A negative factor resets the region to 1, while zero is skipped in the loop below and keeps
  // what the table holds.
  if (what[1] < 0.0) what[1] = 1.0;
  if (what[2] < 0.0) what[2] = 1.0;
  if (nint(what[4]) < 1) what[4] = 2.0;
  if (nint(what[5]) < 1) what[5] = what[4];
  if (nint(what[6]) < 1) what[6] = 1.0;
  const int first = nint(what[4]), last = nint(what[5]), step = nint(what[6]);
  if (first > last) return;
  if (ADDRCM.krflst < 1) stop_outside_table("CORRFACT", "the region factor table has not been reserved");
  const int slots = BLNTMP.nxxrgn;
  // krfbgn and krflst count in units half the size of a gmstor element, hence the halving. Region
  // r owns elements k+2r-1 and k+2r: with krfbgn = 1001, k is 500 and region 3 uses 505 and 506.
  const std::int64_t k = ADDRCM.krfbgn / 2;
  if (last > slots || 2 * (k + 2LL * last) > ADDRCM.krflst)
    stop_outside_table("CORRFACT", "region " + std::to_string(last) + " beyond the " + std::to_string(slots) +
                                       " region slots of the factor table (GLOBAL WHAT(1))");
  for (long long r = first; r <= last; r += step) {
    if (what[1] > 5.0e-16) BLNKCM.gmstor(k + 2 * r - 1) = what[1];
    if (what[2] > 5.0e-16) BLNKCM.gmstor(k + 2 * r) = what[2];
  }
}

}  // namespace zqora
