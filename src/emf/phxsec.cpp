// Photon cross section of a region for the ray-tracing pseudo-particle,
// read from the per-medium photon tables. Photonuclear interactions and
// the region's density factor are not included.
#include "emf/phxsec.h"

#include <cmath>

#include "emf/emflkp.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/trackr.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// The total photon table of medium m at ln E = gle (MeV), never negative.
double photon_total(double gle, int m) {
  const int i = static_cast<int>(PHOINP.ge1[m] * gle + PHOINP.ge0[m]);
  if (i > EMFMAT.mxtbge[m] || i <= 0) {
    write_free(11, {" *** Photon: have you got the right mat. data set?"});
    write_free(15, {" *** Photon: have you got the right mat. data set?"});
    zqabrt("SGTTEP", "IETAB > MXTBGE");
  }
  const double s = pho_table(PHOINP.igsigt[m], m, gle);
  return s > 0.0 ? s : 0.0;
}

// Below the edge index the tabulated photoelectric part is replaced by the
// sum over the medium's elements.
double exact_photoelectric_shift(double e, double gle, int m) {
  if (static_cast<int>(gle * PHOINP.ge1[m] + PHOINP.ge0[m]) >= EMFMAT.iekedg[m]) return 0.0;
  const Emfcmp& c = EMFCMP;
  double exact = 0.0;
  for (int k = c.ic0emf[m] + 1; k <= c.ic0emf[m] + c.iclemf[m]; ++k)
    exact += sigpho(e, static_cast<int>(std::lround(c.zetemf[k]))) * c.aocmbe[k];
  return exact - pho_table(PHOINP.igphet[m], m, gle);
}

}  // namespace

double phxsec(int mreg, double egev, double& rdnlng) {
  rdnlng = 0.0;
  const int phase = TRACKR.iprodc == 2 ? 2 : 1;
  if (mreg < 1 || mreg > MXXRGN) return 0.0;
  const int m = EMFRGN.medemf(mreg, phase);
  if (m < 1 || m > MXXMDE) return 0.0;
  const double e = egev * EMFSWT.gv2emf;
  const double gle = std::log(e);
  const double total = photon_total(gle, m);
  rdnlng = EMFMAT.rlcemf[m] > 0.0 ? 1.0 / EMFMAT.rlcemf[m] : 0.0;
  return total + exact_photoelectric_shift(e, gle, m);
}

}  // namespace zqora
