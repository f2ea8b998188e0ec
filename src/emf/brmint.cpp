// Integrals of the bremsstrahlung spectrum of the medium being tabulated:
// the radiative loss carried by photons below the photon cut and the cross
// section for photons above it, per radiation length and per cm.
#include "emf/brems.h"
#include "emf/emfset.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "runtime/numerics.h"

namespace zqora {

double brmnrm(double e, double k0, double k1, int n) {
  if (k0 >= k1) return 0.0;
  (void)bremdt(e, k1);
  return bremdt_integral(k0, k1, n);
}

double bremrm(double e, double k0, double k1) { return brmnrm(e, k0, k1, 0); }

double brmsrm(double e, double k0, double k1) { return brmnrm(e, k0, k1, 1); }

double brmksg(int iq, double e) {
  CMPEMF.lposit = iq > 0;
  const double ame = EMFSWT.ameemf, t = e - ame;
  const double cut = EMFTHR.ephmin[CMPEMF.mdpmf];
  const double k1 = ame + cut >= e ? t : cut;
  if (t < 9.5e-8 * EMFSWT.gv2emf) return 0.0;
  return brmsrm(e, 0.0, k1);
}

double brdedx(int iq, double e) { return brmksg(iq, e) / EMFMAT.rlcemf[CMPEMF.mdpmf]; }

double bremsg(int iq, double e) {
  CMPEMF.lposit = iq > 0;
  const int m = CMPEMF.mdpmf;
  const double cut = EMFTHR.ephmin[m];
  if (EMFSWT.ameemf + cut >= e) return 0.0;
  return bremrm(e, cut, e - EMFSWT.ameemf) / EMFMAT.rlcemf[m];
}

}  // namespace zqora
