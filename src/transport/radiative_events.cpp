// Shared steps of the pair-production and bremsstrahlung events.
#include "transport/radiative_events.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "records/genstk.h"
#include "records/hvtemp.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {
// Shared by all callers and not reset here, so after the first warning another routine's name is
// no longer written.
bool warned_trials = false;
}  // namespace

// GENSTK.np and the secondary slots keep their old contents; only the sums and the residual are
// zeroed.
void radiative_clear() {
  Genstk& g = GENSTK;
  g.np0 = 0;
  g.tv = g.tvrecl = g.tvheav = 0.0;
  Resnuc& r = RESNUC;
  r.ibres = r.ichbln = 0;
  r.pxres = r.pyres = r.pzres = 0.0;
}

void radiative_write_slot(int n, int kp, double t, double p, double u, double v, double w, double xp, double yp,
                          double zp, double wee) {
  Genstk& g = GENSTK;
  g.kpart[n] = kp;
  g.tki[n] = t;
  g.plr[n] = p;
  g.cxr[n] = u;
  g.cyr[n] = v;
  g.czr[n] = w;
  g.cxrpol[n] = xp;
  g.cyrpol[n] = yp;
  g.czrpol[n] = zp;
  g.wei[n] = wee;
  g.agesec[n] = 0.0;
}

void radiative_projectile_alone(int ij, double ekin, double pla, double txx, double tyy, double tzz,
                                double txxpol, double tyypol, double tzzpol, double wee) {
  GENSTK.np = 1;
  radiative_write_slot(1, ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

void radiative_projectile_after(int ij, double ekin, double de, double txx, double tyy, double tzz, double wee) {
  // The momentum follows from p^2 = t (t + 2 m), so de must not exceed ekin: a small negative t
  // would put a negative number under the root.
  const double t = ekin - de, am = PAPROP.am[ij];
  // The call below sets np to 1, so the caller's count is kept and put back.
  const int np = GENSTK.np;
  radiative_projectile_alone(ij, t, std::sqrt(t * (t + 2.0 * am)), txx, tyy, tzz, -2.0, 0.0, 0.0, wee);
  GENSTK.np = np;
}

void radiative_polarisation(double txxpol, double tyypol, double tzzpol, double lost) {
  // An unpolarised projectile returns before the random number is drawn. Slot 1 must already be
  // written, since writing it afterwards would overwrite these components.
  if (std::fabs(txxpol) > 1.0 || zqrndm() < lost) return;
  Genstk& g = GENSTK;
  g.cxrpol[1] = txxpol;
  g.cyrpol[1] = tyypol;
  g.czrpol[1] = tzzpol;
}

void radiative_azimuth(double& cphi, double& sphi) {
  for (;;) {
    const double x1 = 2.0 * zqrndm() - 1.0, x2 = 2.0 * zqrndm() - 1.0;
    const double s = x1 * x1 + x2 * x2;
    // The exact centre has no direction: redrawn like a point outside.
    if (s > 1.0 || s <= 0.0) continue;
    // Doubling the angle of the point avoids a square root and trigonometric calls: x1 = 0.6, x2 =
    // 0.3 give s = 0.45, cos 0.6 and sin 0.8.
    cphi = (x1 * x1 - x2 * x2) / s;
    sphi = 2.0 * x1 * x2 / s;
    return;
  }
}

void radiative_turn(double a, double b, double c, double u, double v, double w, double& x, double& y, double& z) {
  const double s2 = u * u + v * v;
  // Near the z axis the azimuth u / s, v / s is ill-defined, so x and y are taken over as they are
  // and the sign of w alone turns z.
  if (s2 >= 2.5e-31) {
    const double s = std::sqrt(s2), cd = u / s, sd = v / s;
    x = u * c + w * a * cd - b * sd;
    y = v * c + w * a * sd + b * cd;
    z = w * c - s * a;
  } else {
    x = a;
    y = b;
    z = c * w;
  }
}

void radiative_rotate(int slot, double a, double b, double c, double u, double v, double w, double report,
                      std::string_view label) {
  const double s2 = u * u + v * v;
  double x, y, z;
  radiative_turn(a, b, c, u, v, w, x, y, z);
  // Squared norm minus 1, the small quantity of the expansion below.
  const double t = x * x + y * y + z * z - 1.0;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > report) {
      write_free(15, {label, std::sqrt(1.0 + t), u, v, w});
      write_free(15, {"    Sinps2", s2});
    }
    // Series of 1 / sqrt(1 + t), good for small t only: t = 0.02 gives 0.99015.
    const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
    x *= f;
    y *= f;
    z *= f;
  }
  Genstk& g = GENSTK;
  g.cxr[slot] = x;
  g.cyr[slot] = y;
  g.czr[slot] = z;
}

void radiative_record_ratio(double ratio, double v, double rho) {
  Hvtemp& h = HVTEMP;
  // A ratio above 1 is no valid acceptance probability, so it is counted; the largest ratio is
  // kept, and the smallest with its v and rho.
  if (ratio > 1.0) ++h.iwrngr;
  h.fwrngm = std::max(h.fwrngm, ratio);
  if (ratio < h.frejmx) {
    h.frejmx = ratio;
    h.vvrjmx = v;
    h.rrrjmx = rho;
  }
}

void radiative_trials_exhausted(std::string_view routine) {
  if (warned_trials) return;
  warned_trials = true;
  unit_write(15, std::string(" *** ") + std::string(routine) +
                     ": no event accepted in 1000000 trials: the projectile goes on unchanged ***");
}

}  // namespace zqora
