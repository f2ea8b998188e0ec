// Turning a direction by the deflection stored in MCSHLP: around the start
// direction of the step (mcsfan), around a given direction (mcsfam), or, in
// a magnetic field, keeping the deflection's angles to the given direction
// and to the field (mcsfam with llda).
#include <cmath>

#include "emf/emfmcs.h"
#include "records/lomgel.h"
#include "records/mcshlp.h"
#include "runtime/random.h"

namespace zqora {
namespace {

// Deflection (a, b, c) of MCSHLP in the frame of the start direction.
void rotate_from_start(double& uu, double& vv, double& ww) {
  const Mcshlp& m = MCSHLP;
  if (m.lsmpan) {
    uu = m.uprime;
    vv = m.vprime;
    ww = m.costhe * m.wold;
  } else {
    uu = m.uprime * m.cosph0 * m.wold - m.vprime * m.sinph0 + m.uold * m.costhe;
    vv = m.uprime * m.sinph0 * m.wold + m.vprime * m.cosph0 + m.vold * m.costhe;
    ww = m.wold * m.costhe - m.sinth0 * m.uprime;
  }
}

}  // namespace

void mcsfan(bool /*llda*/, double& uu, double& vv, double& ww) {
  if (EMGTRN.lmcsmg) {
    uu = EMGTRN.umcsmg;
    vv = EMGTRN.vmcsmg;
    ww = EMGTRN.wmcsmg;
    return;
  }
  rotate_from_start(uu, vv, ww);
}

void mcsfam(bool llda, double& uu, double& vv, double& ww) {
  if (EMGTRN.lmcsmg) {
    uu = EMGTRN.umcsmg;
    vv = EMGTRN.vmcsmg;
    ww = EMGTRN.wmcsmg;
    return;
  }
  const Mcshlp& m = MCSHLP;
  const double du = uu, dv = vv, dw = ww;
  if (!llda) {
    const double s2 = du * du + dv * dv;
    if (s2 < 2.5e-31) {
      uu = m.uprime;
      vv = m.vprime;
      ww = dw * m.costhe;
    } else {
      const double s = std::sqrt(s2), cph = du / s, sph = dv / s;
      uu = m.uprime * cph * dw - m.vprime * sph + du * m.costhe;
      vv = m.uprime * sph * dw + m.vprime * cph + dv * m.costhe;
      ww = dw * m.costhe - s * m.uprime;
    }
    return;
  }
  // Field-aware form: keep the angle C to the given direction and the angle
  // G of the plain result to the field.
  const double bx = LOMGEL.btx, by = LOMGEL.bty, bz = LOMGEL.btz;
  const double cosal = du * bx + dv * by + dw * bz;
  const double sin2al = (1.0 - cosal) * (1.0 + cosal);
  double nu, nv, nw;
  rotate_from_start(nu, nv, nw);
  double ru = nu, rv = nv, rw = nw;
  if (sin2al >= 5e-16) {
    const double c = m.uprime * m.uiprim + m.vprime * m.viprim + m.costhe * m.coseta;
    const double g = nu * bx + nv * by + nw * bz;
    const double ii = c * c - 2.0 * c * g * cosal + g * g;
    if (sin2al > ii) {
      const double a = (c - g * cosal) / sin2al;
      const double b = (g - c * cosal) / sin2al;
      const double sinal = std::sqrt(sin2al), sqi = std::sqrt(std::max(0.0, ii));
      double cp = std::sqrt(std::max(0.0, (sinal + sqi) * (sinal - sqi))) / sin2al;
      if (zqrndm() < 0.5) cp = -cp;
      const double xu = dv * bz - dw * by, xv = dw * bx - du * bz, xw = du * by - dv * bx;
      ru = a * du + b * bx + cp * xu;
      rv = a * dv + b * by + cp * xv;
      rw = a * dw + b * bz + cp * xw;
    } else {
      double b = std::sqrt(std::max(0.0, (1.0 - c) * (1.0 + c) / sin2al));
      if (g - c * cosal < 0.0) b = -b;
      const double a = c - b * cosal;
      ru = a * du + b * bx;
      rv = a * dv + b * by;
      rw = a * dw + b * bz;
    }
  }
  const double d = ru * ru + rv * rv + rw * rw - 1.0;
  const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
  uu = ru * f;
  vv = rv * f;
  ww = rw * f;
}

void turn_direction(double costh, double sinth, double cosph, double sinph, double& uu, double& vv,
                    double& ww) {
  const double ux = uu, uy = vv, uz = ww;
  const double s2 = ux * ux + uy * uy;
  if (s2 < 2.5e-31) {
    uu = cosph * sinth;
    vv = sinph * sinth;
    ww = uz * costh;
    return;
  }
  if (uz < 0.0) cosph = -cosph;
  const double s = std::sqrt(s2), a = cosph * sinth, b = sinph * sinth;
  uu = uz * a * ux / s - b * uy / s + ux * costh;
  vv = uy * costh + b * ux / s + uz * a * uy / s;
  ww = uz * costh - s * a;
}

}  // namespace zqora
