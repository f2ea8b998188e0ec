// Rotations of a direction by polar and azimuthal angles relative to it,
// Lorentz transformations into and out of a moving system's rest frame, the
// Kallen function and the two-body phase-space factor.
#include <cmath>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Boost of pin by the system p4syst (+1 out of its rest frame, -1 into it).
void lorentz(const char* name, const double* p4syst, const double* pin, double* pout, double sense) {
  const double ps[3] = {p4syst[0], p4syst[1], p4syst[2]};
  const double es = p4syst[3];
  const double pabs = std::sqrt(ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2]);
  // Invariant mass as a product, to limit the cancellation.
  const double m2 = (es - pabs) * (es + pabs);
  if (!(m2 > 0.0) || !(es > 0.0)) zqabrt(name, "SYSTEM NOT TIMELIKE");
  const double am = std::sqrt(m2);
  const double eta[3] = {ps[0] / am, ps[1] / am, ps[2] / am};
  const double gamma = es / am;
  const double p[3] = {pin[0], pin[1], pin[2]};
  const double e = pin[3];
  const double etap = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double eprime = gamma * e + sense * etap;
  const double f = sense * (e + sense * etap / (gamma + 1.0));
  for (int i = 0; i < 3; ++i) pout[i] = p[i] + eta[i] * f;
  pout[3] = eprime;
}

}  // namespace

void ttrans(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe, double& x,
            double& y, double& z) {
  // The new direction in the frame whose z axis is the old direction.
  const double up = sde * cfe;
  const double vp = sde * sfe;
  const double s2 = xo * xo + yo * yo;
  if (s2 < 2.5e-31) {
    // Old direction along the z axis: the azimuth is measured from x.
    const double zn = cde * zo;
    x = up;
    y = vp;
    z = zn;
    return;
  }
  const double sint0 = std::sqrt(s2);
  const double cost0 = zo;
  const double cosp0 = xo / sint0;
  const double sinp0 = yo / sint0;
  const double xn = up * cosp0 * cost0 - vp * sinp0 + cde * cosp0 * sint0;
  const double yn = up * sinp0 * cost0 + vp * cosp0 + cde * sinp0 * sint0;
  const double zn = cde * cost0 - up * sint0;
  x = xn;
  y = yn;
  z = zn;
}

void trans(double xo, double yo, double zo, double de, double sfe, double cfe, double& x, double& y,
           double& z) {
  const double cde = std::cos(de);
  const double sde = std::sqrt((1.0 - cde) * (1.0 + cde));
  ttrans(xo, yo, zo, cde, sde, sfe, cfe, x, y, z);
}

// E' = gamma E - eta.p, p' = p - eta (E - eta.p/(gamma + 1)).
void lrnitr(const double* p4syst, const double* pin, double* pout) { lorentz("LRNITR", p4syst, pin, pout, -1.0); }

// E' = gamma E + eta.p, p' = p + eta (E + eta.p/(gamma + 1)).
void lrndtr(const double* p4syst, const double* pin, double* pout) { lorentz("LRNDTR", p4syst, pin, pout, +1.0); }

double pslamd(double a, double b, double c) {
  const double l = a * a + b * b + c * c - 2.0 * (a * b + a * c + b * c);
  // At threshold rounding may leave a tiny negative value for an exact 0.
  return std::sqrt(l > 0.0 ? l : 0.0);
}

double ps2bdy(double sqrts, double am1prt, double am2prt) {
  if (!(sqrts * (1.0 - 1.0e-15) > am1prt + am2prt)) return 0.0;
  const double r1 = am1prt / sqrts, r2 = am2prt / sqrts;
  return pslamd(1.0, r1 * r1, r2 * r2) / (8.0 * std::numbers::pi);
}

}  // namespace zqora
