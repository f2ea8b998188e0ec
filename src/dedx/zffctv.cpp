// Effective charge of an ion moving through matter, the width of its
// charge-state distribution, and the charge-state threshold quantity of the
// fluctuation model.
#include <cmath>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/zqxmat.h"

namespace zqora {

namespace {

// Computes the charge an ion carries at eta (beta gamma) in a target, and the spread and threshold
// that go with such a charge. Fast ions count as bare, charges 1 to 3 have their own forms, and
// heavier ions blend a low-speed form gz into a high-speed form gh. The flag lzl1bk in DPDXCM
// selects the coefficients and the slowest branch, so the shared records must be filled before the
// calls.
constexpr double kC = 2.99792458e10;           // cm/s
constexpr double kVBohr = 218769141.64991003;  // cm/s
constexpr double kExpCap = 69.07755278982137;  // exp(-x) below 1e-30 beyond it
constexpr double kEtaHigh = 0.09158090052145346;
constexpr double kEtaLow = 0.05494854031287208;

// Fraction of the charge a helium ion keeps at eta.
double helium_fraction(double eta) {
  const double e = (682.4567092497517 * eta) * (682.4567092497517 * eta);  // keV/u
  // At rest the ion is neutral: no logarithm of zero.
  if (e <= 0.0) return 0.0;
  const double l = std::log(e);
  double h = 0.7446 + 0.1429 * l + 0.01562 * l * l - 0.00267 * l * l * l + 1.325e-6 * std::pow(l, 8);
  h = std::max(h, 0.0);
  return 1.0 - std::exp(-h);
}

}  // namespace

double zffctv(int izproj, double eta, double ztarg) {
  const int z1 = std::abs(izproj);
  if (eta > 4.0) return izproj;
  if (z1 == 1) return 1.0;
  if (z1 == 2) return izproj * helium_fraction(eta);
  if (z1 == 3) {
    const double e = (682.4567092497517 * eta) * (682.4567092497517 * eta);
    const double h = std::max(0.7138 + 0.002797 * e + 1.348e-6 * e * e, 0.0);
    return izproj * (1.0 - std::exp(-h));
  }
  // Has to precede the general form, which divides by powers of zz1.
  if (z1 == 0) return 0.0;
  const bool barkas = DPDXCM.lzl1bk;
  const double zz1 = z1;
  const double z2 = ztarg;
  // At small eta the square root minus 1 would lose digits, so a series replaces it; at eta = 0.1
  // both give about 4.646 MeV/u.
  const double em = eta > 0.1 ? (std::sqrt(eta * eta + 1.0) - 1.0) * 931.49432
                              : 465.74716 * eta * eta * (1.0 - eta * eta / 4.0);
  const double v = eta * kC;
  double gh = 0.0, gz = 0.0;
  if (eta >= kEtaLow) {
    double a, alp, b, c, d, x4, x5;
    if (!barkas) {
      d = 1.164 + 0.2319 * std::exp(-0.004302 * z2);
      b = 1.658;
      c = 0.0517;
      a = 8.144 + 0.09876 * std::log(z2);
      alp = 0.314 + 0.01072 * std::log(z2);
      x4 = 0.5218 + 0.02521 * std::log(z2);
      // With x5 = 0 the exponent of zz1 no longer depends on energy.
      x5 = 0.0;
    } else {
      const double zt = (z2 - 50.0) / 50.0;
      b = 1.5221 + 0.0095277 * zt - 0.01923 * zt * zt - 0.039464 * zt * zt * zt + 0.01022 * zt * zt * zt * zt;
      c = 0.054521 + 7.5166e-5 * zt + 0.00081239 * zt * zt - 2.3343e-5 * zt * zt * zt - 0.0020107 * zt * zt * zt * zt;
      d = 1.3261 - 0.00014167 * z2 * z2 / std::pow(1.0 + std::pow(0.089888 * z2, 21.124), 0.064376);
      a = 8.0808 - 0.20251 * std::exp(0.0099526 * z2) +
          0.27067 * std::pow(z2, 0.25429) * std::exp(0.0011514 * z2 / (1.0 + 0.0009 * z2));
      alp = 0.38221 - 0.028205 * std::exp(-0.15707 * z2) - 0.028454 * std::exp(-0.022687 * z2);
      x4 = 0.65992 - 0.053652 * std::exp(-0.17137 * z2) - 0.068348 * std::exp(-0.02555 * z2);
      x5 = 0.11831 - 0.070592 * std::exp(-0.041789 * z2);
    }
    const double x1 = d + b * std::exp(-c * zz1);
    const double hh = a * std::pow(em, alp) *
                      std::pow(zz1, -x4 / (1.0 + (em / 1000.0) * (zz1 / 100.0) * (zz1 / 100.0) * x5));
    gh = hh < kExpCap ? 1.0 - x1 * std::exp(-hh) : 1.0;
  }
  const double z23 = std::pow(zz1, 2.0 / 3.0);
  if (eta <= kEtaHigh) {
    const double bb = 0.886 * v / kVBohr / z23;
    // The sine term rises from 0 to 0.0378 as bb goes from 0 to 1, so the two expressions meet at
    // bb = 1.
    const double aa = (bb < 1.0 && !barkas) ? bb + 0.0378 * std::sin(M_PI * bb / 2.0) : bb + 0.0378;
    gz = aa < kExpCap ? 1.0 - std::exp(-aa) * (1.034 - 0.17777 * std::exp(-0.08114 * zz1)) : 1.0;
  }
  double g;
  if (eta > kEtaHigh) {
    g = gh;
  } else if (eta > kEtaLow) {
    // The divisor is kEtaHigh - kEtaLow and must change with them. The weight is 1 at the lower
    // edge (pure gz) and 0 at the upper (pure gh), so g has no step at either.
    const double w = (kEtaHigh - eta) / 0.036632360208581384;
    g = w * gz + (1.0 - w) * gh;
  } else if (!barkas) {
    const double vp = v / (1.0 + v / kVBohr);
    const double gn = 1.0 - std::exp(-vp / (kVBohr * z23));
    // Near rest gz turns negative for heavy ions, about -0.034 for zz1 = 92; gn starts from 0 and
    // takes over there.
    g = std::max(gz, gn);
  } else {
    const double gm = std::max(gz, 0.5 / zz1);
    const double vp = v / (1.0 + std::atan(3.0 * v / kVBohr) / 3.0);
    const double an = 1.0 - std::exp(-vp / (kVBohr * z23));
    const double zhe = 2.0 * std::pow(zz1 / 2.0, (1.0 / 3.0) / (1.0 + v / kVBohr));
    const double ghe = helium_fraction(eta);
    const double w = eta / kEtaLow;
    // A share zhe of the charge follows the helium fraction and the rest follows an. As w reaches
    // 1 at kEtaLow this tends to gm, which joins the blend above.
    const double gn = w * gm + (1.0 - w) * (zhe * ghe + (zz1 - zhe) * an) / zz1;
    g = std::max(gm, gn);
  }
  return izproj * g;
}

double zffsgm(int izabs, double zffabs, double& zeffav, double& zsgmax) {
  const double y = zffabs / izabs;
  // A negative radicand (a charge beyond the nuclear one) means no spread.
  const double rad = zffabs * (0.07535 + 0.19 * y - 0.26535 * y * y);
  double sig = rad > 0.0 ? 1.1432 * std::sqrt(rad) : 0.0;
  sig = std::min(sig, 0.95 * zffabs);
  // The effective charge is treated as a root mean square, so the variance is taken off to get the
  // mean.
  zeffav = std::sqrt(std::max(zffabs * zffabs - sig * sig, 0.0));
  // Limits draws to between 0 and the nuclear charge: izabs = 10 and zffabs = 8 give sig 0.776,
  // mean 7.962 and a cut of 2.63 widths, which ends at 10.
  zsgmax = sig > 0.0 ? std::min(zeffav, izabs - zeffav) / sig : 0.0;
  return sig;
}

double t0zffc(int /*izproj*/, double zff2sq, double crdedx, double betasq, int mmat) {
  // The last factor fades the result out at low speed; it is one half at betasq = 0.0001.
  return 0.015738771048000002 * DPDXCM.d0dpdx[mmat] * ZQXMAT.rho[mmat] * zff2sq * zff2sq * zff2sq /
         (crdedx * crdedx) * betasq / (betasq + 0.0001);
}

}  // namespace zqora
