// The placement block's view of the resonance data of the last event.
#include "cascade/placement_tables.h"
#include "records/hadflg.h"

namespace zqora {

BlockResonances block_resonances() {
  const Hadflg& h = HADFLG;
  BlockResonances r;
  r.nreso1 = h.nreso1;
  for (int i = 1; i <= 2; ++i) {
    r.jreso[i] = h.jresoj[i];
    r.areso[i] = h.aresoj[i], r.greso[i] = h.gresoj[i], r.ereso[i] = h.eresoj[i];
    r.pxres[i] = h.pxresj[i], r.pyres[i] = h.pyresj[i], r.pzres[i] = h.pzresj[i];
    r.cmszr[i] = h.cmszrj[i];
  }
  return r;
}

void block_raise_nreso1() { ++HADFLG.nreso1; }

}  // namespace zqora
