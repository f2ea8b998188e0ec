// Figures of merit for electronics: the high-energy hadron equivalent, the
// thermal-neutron equivalent and the 1 MeV neutron equivalent silicon
// displacement damage of a fluence contribution.
#include <cmath>

#include "records/paprop.h"
#include "records/sidmcm.h"
#include "run/setup_services.h"
#include "runtime/numerics.h"
#include "scoring/responses.h"

namespace zqora {

double fheheq(int ij, double eke, int /*ig*/) {
  if (ij == 8) {
    if (eke <= 0.0002) return 0.0;
    return 1.0 - std::exp(-std::pow((eke - 0.0002) / 0.00924658, 3.01541));
  }
  if (ij == 1 || ij < 0) return eke >= 0.02 ? 1.0 : 0.0;
  return ij <= 64 && PAPROP.lhadro[ij] ? 1.0 : 0.0;
}

double fthneq(int ij, double eke, int /*ig*/) {
  if (ij != 8 || !(eke > 0.0)) return 0.0;
  return std::sqrt(2.53e-11 / eke);
}

namespace {

// The four-point interpolation on an equally spaced grid of 100 points
// from lo to hi, clamped to the first and the last value outside it.
double on_grid(double x, double lo, double hi, double step, const Array<double, 1, 100>& tab) {
  if (x >= hi) return tab[100];
  if (x <= lo) return tab[1];
  double v = 0.0;
  e4intp(x, v, step, lo, tab.data(), 100);
  return v;
}

double log_energy(double eke) { return eke > 0.0 ? std::log10(eke) : -30.0; }

}  // namespace

double fsidmw(int ij, double eke, int ig) {
  if (!SIDMCM.lsidmi) sidain();
  const Sidmcm& s = SIDMCM;
  if (ij == 8) {
    if (ig > 0) return ig <= MXSDMG ? s.sngsdm[ig] : 0.0;
    return on_grid(eke, s.emnsdn, s.emxsdn, s.desdmn, s.sidmgn);
  }
  if (ij == 3 || ij == 4) return on_grid(log_energy(eke), s.emnsde, s.emxsde, s.desdme, s.sidmge);
  if (ij < -6 || ij > 64 || !PAPROP.lhadro[ij]) return 0.0;
  if (PAPROP.ibarch[ij] != 0) return on_grid(log_energy(eke), s.emnsdp, s.emxsdp, s.desdmp, s.sidmgp);
  return on_grid(eke, s.emndpi, s.emxdpi, s.desdpi, s.sidmpi);
}

double fsidmn(double aloge) {
  const Sidmne& t = SIDMNE;
  const int n = t.nsidmn;
  if (n < 2) return 0.0;
  double v;
  if (aloge <= t.ensidm[1]) {
    v = t.snsdmh[1] + (t.snsdmh[2] - t.snsdmh[1]) * (aloge - t.ensidm[1]) / (t.ensidm[2] - t.ensidm[1]);
  } else if (aloge >= t.ensidm[n]) {
    v = t.snsdmh[n];
  } else {
    d4intp(aloge, v, t.ensidm.data(), t.snsdmh.data(), n);
  }
  return 1e5 * std::exp(v);
}

double fsithn(double ekin) {
  constexpr double kT = 2.524893805e-11, kT2 = 6.375088726527377e-22;
  if (!(ekin > 0.0)) return 0.0;
  return fsidmn(std::log(ekin)) * ekin / kT2 * std::exp(-ekin / kT);
}

}  // namespace zqora
