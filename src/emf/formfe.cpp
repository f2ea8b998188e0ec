// Nuclear form factor of electron and positron Coulomb scattering on an
// element sampled in the medium, weighted with the atomic electrons.
#include <cmath>

#include "emf/emfmcs.h"
#include "records/emfcmp.h"
#include "records/emfswt.h"
#include "runtime/fortfmt.h"
#include "run/user.h"
#include "runtime/random.h"
#include "transport/mulhad.h"

namespace zqora {

// Picks one element of the medium, turns the angle variable anu into a squared momentum transfer
// and returns the form factor of formfu. If formfu gives a clearly negative value, an analytic
// form is used instead, with one expression for a above 1.2 and another for the lightest nuclei.
double formfe(int mediu, double e, double beta2, double anu) {
  const double hbarc = 0.197327053 * EMFSWT.gv2emf, amu = 0.93149432 * EMFSWT.gv2emf;
  const double amp = 0.93827231 * EMFSWT.gv2emf;
  const int i0 = EMFCMP.ic0emf[mediu], n = EMFCMP.iclemf[mediu];
  // The medium's elements are slots i0 + 1 .. i0 + n.
  int slot = i0 + 1;
  // A medium of one element draws no random number, which matters for the reproducibility of the
  // random sequence.
  if (n > 1) {
    const double xi = zqrndm();
    slot = i0 + n;
    bool found = false;
    for (int k = i0 + 1; k <= i0 + n; ++k) {
      // Relies on sumzme rising to 1 over the medium's slots; if none exceeds xi, the last slot is
      // used and reported.
      if (EMFCMP.sumzme[k] > xi) {
        slot = k;
        found = true;
        break;
      }
    }
    if (!found) {
      write_free(11, {" ****Formfe:mediu,rndfor,sumzme", mediu, xi, EMFCMP.sumzme[slot]});
      write_free(15, {" ****Formfe:mediu,rndfor,sumzme", mediu, xi, EMFCMP.sumzme[slot]});
    }
  }
  const double z = EMFCMP.zetemf[slot], a = EMFCMP.atwemf[slot];
  const double q2 = 4.0 * e * e * anu * anu * beta2 / (hbarc * hbarc);
  const double fu = formfu(3, q2 * EMFSWT.emf2gv * EMFSWT.emf2gv, z, a);
  if (fu >= -5.0e-16) return fu;
  double g;
  if (a > 1.2) {
    const double c13 = EMFCMP.cnea13[slot];
    const double fc = 1.0 / (0.24 * c13 * c13 * q2 + 1.0);
    const double r = hbarc / (a * amu);
    g = z * fc * fc * (1.0 + q2 / 2.0 * r * r);
  } else {
    const double r = hbarc / amp;
    g = z * std::exp(-0.21333333333333337 * q2) * (1.0 + q2 / 2.0 * r * r);
  }
  const double xim = MULTS.fudemf[mediu];
  // At zero momentum transfer g equals z, so the result is 1.
  const double res = (g + xim) / (z + xim);
  if (res > 1.0) write_free(15, {" *** Formfe,Qu2,Mediu,Zmediu", res, q2, mediu, z});
  return res;
}

}  // namespace zqora
