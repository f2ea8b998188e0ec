// Set-up of the ion-ion (BME) model at run start and the clearing of its
// event record before each event.
#include <algorithm>

#include "ionion/ionion.h"
#include "records/dtevt.h"
#include "records/genthr.h"
#include "records/outmer.h"

namespace zqora {

void evbmei(const Array<double, 1, 6>& what, std::string_view /*sdum*/) {
  // The model is always available, with a threshold of at least 1 MeV per nucleon.
  double& thr = GENTHR.bmeiot;
  if (thr >= 9.99999999999999e29 || thr < 0.001) thr = 0.001;
  Outmer& o = OUTMER;
  o.lunbme = bme_nint(what[1]);
  o.lprbme = o.lunbme > 0;
  o.luncfe = bme_nint(what[2]);
}

void zrbmcm() {
  Dtevt1& e = DTEVT1;
  Dtevt2& f = DTEVT2;
  const int n = std::min(e.nhkk + 10, NMXHKK);
  for (int i = 1; i <= n; ++i) {
    e.isthkk[i] = e.idhkk[i] = 0;
    for (int k = 1; k <= 2; ++k) e.jmohkk(k, i) = e.jdahkk(k, i) = f.ihist(k, i) = 0;
    for (int k = 1; k <= 5; ++k) e.phkk(k, i) = 0.0;
    for (int k = 1; k <= 4; ++k) e.vhkk(k, i) = e.whkk(k, i) = 0.0;
    f.idres[i] = f.idxres[i] = f.nobam[i] = f.idch[i] = 0;
  }
  f.npoint.fill(0);
  e.nhkk = 0;
}

}  // namespace zqora
