// Stand-in of the fission fragments of a low-energy neutron fission (the
// fission-yield library is not built yet): no fragment is recorded, and
// nothing is left to score. Said once on the main output where reached.
#include "lowneut/lowneut.h"
#include "records/higfis.h"
#include "runtime/units.h"

namespace zqora {

void lnfrnc(int, double, int, int, int, bool& lrsncs) {
  static bool said = false;
  if (!said) {
    said = true;
    unit_write(11, " *** LNFRNC: fission fragments of low-energy neutrons not available yet: none are recorded ***");
  }
  HIGFIS.nfiss = 0;
  lrsncs = false;
}

}  // namespace zqora
