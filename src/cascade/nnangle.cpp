// The nucleon-nucleon scattering angle inside the nucleus: the free angular
// distribution with an isotropic share set by the medium factor of the last
// cross section, and the backward (exchange) fraction of a neutron-proton
// pair from forward and backward amplitudes with a common slope.
#include <cmath>

#include "cascade/inmedium.h"
#include "records/nnxinm.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

constexpr int kRows = 38;
constexpr double kEmin = 0.01, kEmax = 8.505622499821092;  // 0.01 * 1.2^(k - 1), k = 1, 38
constexpr double kLnEmin = -4.60517018598809, kLnStep = 0.182321556793955;
constexpr double kExpCut = 69.07755278982137;
constexpr double kSnp = 3.5262753289034436;  // (m_p + m_n)^2
constexpr double kMp = 0.93827231, kMn = 0.93956563;

// Forward amplitude, backward amplitude, slope (GeV^-2) by neutron energy;
// stored column after column for the interpolation.
struct Fmuhlp {
  double v[3 * kRows];
  constexpr Fmuhlp() : v{} {
    constexpr double rows[kRows][3] = {
        {0.48794, 0.53004, 24.549}, {0.48625, 0.53519, 22.147}, {0.48421, 0.54137, 20.017},
        {0.48422, 0.54745, 18.315}, {0.48783, 0.55488, 17.548}, {0.50472, 0.56627, 18.872},
        {0.52907, 0.58165, 19.753}, {0.55627, 0.61446, 20.489}, {0.59418, 0.6614, 20.966},
        {0.64339, 0.72553, 21.113}, {0.70217, 0.80987, 20.916}, {0.77692, 0.92081, 20.49},
        {0.85202, 1.0539, 19.666},  {0.91929, 1.1532, 18.346},  {0.95373, 1.2903, 16.386},
        {0.99505, 1.4549, 14.707},  {1.0446, 1.6523, 13.273},   {1.0756, 1.8328, 11.78},
        {1.0185, 1.8627, 9.7677},   {0.95099, 1.8985, 8.0917},  {1.0059, 1.9231, 6.8366},
        {1.2741, 1.7516, 5.7664},   {4.3947, 1.3309, 6.3143},   {2.6199, 2.1874, 7.8539},
        {3.2109, 2.0299, 6.1845},   {4.059, 1.8314, 5.7233},    {5.3242, 1.2383, 6.0021},
        {6.9552, 1.1174, 6.3019},   {8.9285, 1.035, 6.5687},    {11.266, 0.99784, 6.8095},
        {14.323, 1.7513, 7.1008},   {18.076, 1.2363, 7.3317},   {22.533, 1.4658, 7.5622},
        {28.302, 1.1461, 7.7727},   {35.424, 0.79084, 7.9789},  {44.183, 0.73049, 8.1868},
        {54.835, 0.59909, 8.3903},  {67.601, 0.56702, 8.5921}};
    for (int k = 0; k < kRows; ++k)
      for (int j = 0; j < 3; ++j) v[k + j * kRows] = rows[k][j];
  }
};
constexpr Fmuhlp kFmuhlp;

double damped(double amp, double x) { return x >= kExpCut ? 0.0 : amp * std::exp(-x); }

}  // namespace

double ssnnim(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc) {
  const double f = NNXINM.fnnxim[ktarg / 8 + 1];
  const double fnncmp = f * (1.0 - f);
  double sine = 0.0;
  const double r = fnncmp > 5e-16 ? zqrndm() : 1.0;
  if (r < fnncmp) {
    csncnc = 2.0 * r / fnncmp - 1.0;
    omcsnc = 1.0 - csncnc;
    sine = std::sqrt((1.0 - csncnc) * (1.0 + csncnc));
  } else {
    sine = ssncnc(kproj, ktarg, ekin, pla, csncnc, omcsnc);
  }
  if (kproj == ktarg && csncnc < 0.0) {
    omcsnc = 1.0 + csncnc;
    csncnc = -csncnc;
  }
  return sine;
}

double prcxnp(int kproj, double omcsnc, double ekin, double pla) {
  const bool neutron = kproj == 8;
  const double mt = neutron ? kMp : kMn;
  const double s = kSnp + 2.0 * ekin * mt;
  const double pst2 = (pla * mt) * (pla * mt) / s;
  const double e = neutron ? ekin : ekin * kMn / kMp;
  double a[3];
  if (e <= kEmin) {
    for (int j = 0; j < 3; ++j) a[j] = kFmuhlp.v[j * kRows];
  } else if (e >= kEmax) {
    for (int j = 0; j < 3; ++j) a[j] = kFmuhlp.v[kRows - 1 + j * kRows];
  } else {
    e4aint(std::log(e), a, kLnStep, kLnEmin, kFmuhlp.v, kRows, 3, 1, 3);
  }
  const double t = a[2] * 2.0 * pst2;
  const double fwd = damped(a[0], t * omcsnc);
  const double bck = damped(a[1], t * (2.0 - omcsnc));
  // Both terms vanish only near 90 degrees at the highest energies: even odds.
  if (fwd + bck <= 0.0) return 0.5;
  return bck / (bck + fwd);
}

}  // namespace zqora
