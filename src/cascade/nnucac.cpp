// Nucleon accounting of a collision: the protons and neutrons of the
// current nucleus still available once the collision's nucleons are used,
// and the kinetic-energy floors of the Pauli test of its products, which
// open up only when the nucleus is nearly used up.
#include "cascade/inmedium.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nuclev.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

void use(int code, int& nproac, int& nneuac) {
  if (code == 1) --nproac;
  else if (code == 8) --nneuac;
  else zqabrt("NNUCAC", "INVALID KNCUSD");
}

}  // namespace

int nnucac(int& nproac, int& nneuac, const int* kncusd, int nncusd, double& emnabc, double& efmsmn,
           double& efhymn, double& efahmn) {
  const int ipt = CURRPT.iptcur;
  if (NUCFLG.lpnncl[ipt]) {
    nproac = CURRPT.ichcur > 0 ? 1 : 0;
    nneuac = 1 - nproac;
    use(kncusd[0], nproac, nneuac);
    emnabc = efmsmn = efhymn = efahmn = 0.0;
    return nproac + nneuac;
  }
  nproac = NUCLEV.nacnuc(1, ipt);
  nneuac = NUCLEV.nacnuc(2, ipt);
  for (int kt = 0; kt < nncusd; ++kt) use(kncusd[kt], nproac, nneuac);
  const int n = nproac + nneuac;
  efmsmn = efahmn = efhymn = -1.0e30;
  if (n > 2) {
    emnabc = -1.0e30;
    return n;
  }
  const double r = zqrndm();
  emnabc = -3.0 * emnabc + (1.0 + r) * emnabc * (3 - n);
  if (emnabc > 0.0) efmsmn = emnabc / 3.0;
  return n;
}

}  // namespace zqora
