// The look-up of every per-medium shower table and the two stopping-power
// queries built on it.
#include <algorithm>
#include <cmath>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "records/emfrgn.h"
#include "records/emfspc.h"
#include "records/emfswt.h"
#include "records/trackr.h"
#include "runtime/abort.h"

namespace zqora {

// Gives the stopping-power queries for a shower particle. Two of them share stopping_powers and
// differ only in how the logarithm of the energy is obtained; emdedx reads the electron or
// positron table directly and divides by the density.
void gtemff_abort(bool above) { zqabrt("GTEMFF", above ? "I > MXTB" : "I =< 0"); }

double epdedx(int iemf, int medcur, double enkemf, bool luniel, bool lrniel, bool lredpa, bool& lcutff,
              double& dedxnc, double& dedxnr, double& dedxdp) {
  return stopping_powers(iemf, medcur, enkemf, luniel, lrniel, lredpa, lcutff, dedxnc, dedxnr, dedxdp,
                         [](double x) { return std::log(x); });
}

double epdedx_step_end(int iemf, int medcur, double enkemf, bool luniel, bool lrniel, bool lredpa, bool& lcutff,
                       double& dedxnc, double& dedxnr, double& dedxdp) {
  return stopping_powers(iemf, medcur, enkemf, luniel, lrniel, lredpa, lcutff, dedxnc, dedxnr, dedxdp,
                         end_energy_log);
}

double emdedx(int iemf, int mreg, double enkemf) {
  const int m = EMFRGN.medemf(mreg, TRACKR.iprodc);
  const double tlim = EMFTHR.eepmin[m] - EMFSWT.ameemf;
  double aloge;
  // With tlim = 1, an energy of 0.97 is looked up as it is, 0.8 also but with lblthr set, and 0.5
  // is raised to 0.6.
  if (enkemf > 0.95 * tlim) {
    EMFSPC.lblthr = false;
    aloge = std::log(enkemf);
  } else {
    EMFSPC.lblthr = true;
    aloge = std::log(std::max(enkemf, 0.6 * tlim));
  }
  const double v = ele_table(iemf > 0 ? ELEINP.ipddxt[m] : ELEINP.ieddxt[m], m, aloge);
  // Cleared after the look-up so the flag does not carry over to later ones.
  EMFSPC.lblthr = false;
  return v / EMFMAT.rhoemf[m];
}

}  // namespace zqora
