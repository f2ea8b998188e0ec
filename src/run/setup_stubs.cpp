// Stand-ins of the set-up routines of subsystems not yet built; each says
// on the main output which set-up is missing. The subsystem that builds a
// routine deletes its line here.
#include <string>
#include <string_view>

#include <cmath>
#include <cstdint>

#include "records/blnkcm.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/units.h"


namespace zqora {

namespace {

void missing(std::string_view name, std::string_view what) {
  unit_write(11, " *** " + std::string(name) + ": set-up of the " + std::string(what) + " not available yet ***");
}

}  // namespace

// The nucleus placed in the scratch material 710 (by the dissociation
// events) is recorded in the table index, A and Z in the two words of its
// block, without tables; otherwise nothing is built.
void setitb() {
  const Zqxmat& m = ZQXMAT;
  const int a = m.mssnum[710], z = static_cast<int>(std::lround(m.ztar[710]));
  if (a < 1) {
    missing("SETITB", "nuclear-model tables of the isotopes");
    return;
  }
  Ncsfta& t = NCSFTA;
  int slot = 0;
  for (int s = 1; s <= MXNATI + MXLLIV && slot == 0; ++s) {
    const bool natural = s <= MXNATI;
    const int sa = natural ? ISOTOP.isomnm[s] : ISOTOP.isqmnm[s - MXNATI];
    const int sz = natural ? ISOTOP.isoznm[s] : ISOTOP.isqznm[s - MXNATI];
    if (sa == a && sz == z && t.kasftb[s] < 0) slot = s;
  }
  if (slot == 0) {
    if (350 + t.nextis >= MXSFTB) zqabrt("SETITB", "TOO MANY ISOTOPE SLOTS");
    slot = 350 + ++t.nextis;
  }
  Addrcm& ad = ADDRCM;
  if (static_cast<std::int64_t>(ad.kblnkl) + 2 > ad.mblnmx) zqabrt("SETITB", "WORK AREA EXHAUSTED");
  t.kasftb[slot] = ad.kblnkl;
  BLNKCM.nstor(ad.kblnkl + 1) = a;
  BLNKCM.nstor(ad.kblnkl + 2) = z;
  ad.kblnkl += 2;
}

}  // namespace zqora
