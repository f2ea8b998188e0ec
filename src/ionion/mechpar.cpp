// Parameterisations of the ion-ion mechanism stage: the mean momentum of a
// spectator after energy loss, the widths of its momentum distribution and
// the energy balance of the final state.
#include <algorithm>
#include <cmath>

#include "ionion/ionion.h"
#include "records/excsha.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

double totpar_kept = 0.0;  // totpar of the last feloss call

}  // namespace

double feloss(double ap, double af, double elabpn, double /*thetpl*/, int imech) {
  const double e = elabpn;
  const double x = af / ap;
  const double par1 = 0.0053 * e + 0.082;
  double& totpar = totpar_kept;
  switch (imech) {
    case 0:
      totpar = bme_nint(ap) == 4 ? 0.00062 * e * std::exp(1.0 - e / 140.0) + 0.913
                                 : 0.00082 * e * std::exp(1.0 - e / 150.0) + 0.875;
      break;
    case 1:
      totpar = 0.00705 * e * std::exp(1.0 - 1.12 * e / 150.0) + 0.0525;
      break;
    case 2:
      totpar = 0.0049 * e * std::exp(1.0 - e / 150.0) + 0.25;
      break;
    default:
      break;  // the previous call's value
  }
  return par1 + (totpar - par1) * x * std::exp(1.0 - x);
}

double fsigma(double ap, double af, double at, double elabpn, int itest) {
  const double e = elabpn;
  double s0 = 0.0;  // MeV/c
  switch (itest) {
    case -2: {
      s0 = 100.0 * std::exp(-e / 26.0) + 47.4;
      // For a parent of 4 nucleons the factor 6 sqrt(at) - 16.75 is held at
      // its value at at = 8: below it turns negative (a negative width).
      if (bme_nint(ap) == 4) s0 *= std::max(6.0 * std::sqrt(at), 6.0 * std::sqrt(8.0)) - 16.75;
      break;
    }
    case 2:
      s0 = std::exp(-0.5 * e) + 4.64;
      break;
    case -1:
      s0 = 330.0 * std::exp(-e / 20.0) + 23.0;
      break;
    case 1:
      s0 = 60.0 * std::exp(-e / 20.0) + 42.0;
      break;
    default:
      zqabrt("BME/FSIGMA", "option not supported");
  }
  return 0.001 * s0 * std::sqrt(af * (ap - af) / (ap - 1.0));
}

double enecon(double exc) {
  const Excsha& s = EXCSHA;
  const double x = exc, e1 = s.eesha1, e2 = s.eesha2;
  auto energy = [](double m, double p2) { return std::sqrt(m * m + p2); };
  switch (s.iicase) {
    case 1:
      return s.etotcm - energy(x * (1.0 - e2) * (1.0 - e1) + s.fmfirs, s.p2firs) -
             energy(x * e2 * (1.0 - e1) + s.fmseco, s.p2seco) - energy(x * e1 + s.fmthir, s.p2thir);
    case 2:
      // The two bodies have equal and opposite momenta.
      return s.etotcm - energy((1.0 - e1) * x + s.fmfirs, s.p2firs) - energy(e1 * x + s.fmseco, s.p2firs);
    case 3:
      // The nucleon takes no excitation.
      return s.etotcm - energy((1.0 - e1) * x + s.fmfirs, s.p2firs) - energy(s.fmseco, s.p2seco) -
             energy(e1 * x + s.fmthir, s.p2thir);
    default:
      zqabrt("BME/ENECON", "IICASE value not supported");
  }
}

}  // namespace zqora
