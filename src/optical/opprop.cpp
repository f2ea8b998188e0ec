// Optical properties of a material for one photon: refraction index,
// absorption and diffusion coefficients as cubic expansions about the
// material's central wavelength or frequency, group velocity, detection
// sensitivity, and the largest index over the Cherenkov range.
#include <algorithm>
#include <cmath>

#include "optical/optical.h"
#include "records/opphcm.h"
#include "run/user.h"

namespace zqora {

namespace {

// Evaluates the optical tables in OPPHCM for a given photon. cmoppr is the entry for transport: it
// checks the wavelength window, then asks foptpr for index, absorption and diffusion and foptvg
// for the group velocity. Each property comes from a cubic expansion, a fixed fallback or a user
// routine, chosen by the material's flags and its constant coefficient. rfndmx differs from the
// rest because it also changes the tables, widening the window and possibly switching Cherenkov
// production off.
constexpr double kUser = -99.0;  // a coefficient below this hands the property to a user routine

// The expansion variable of material m and its window: x of the photon,
// xmin and xmax.
struct Window {
  double x, xmin, xmax;
  bool inside() const { return xmin <= x && x <= xmax; }
};

// The variable is the relative distance from the centre, in the unit the material was defined in.
// With a centre of 5.89e-5 and a photon at 4.0e-5, x is about -0.321.
Window material_window(double wvlngt, double omgpho, int m) {
  const Opphcm& o = OPPHCM;
  if (o.lwvopp[m]) {
    const double c = o.wvcnop[m];
    return {(wvlngt - c) / c, (o.wvmnop[m] - c) / c, (o.wvmxop[m] - c) / c};
  }
  const double c = o.omcnop[m];
  return {(omgpho - c) / c, (o.ommnop[m] - c) / c, (o.ommxop[m] - c) / c};
}

// The coefficients are derivatives at the centre, hence the factors 1/2 and 1/6; foptvg and
// expansion_maximum differentiate this same form.
double cubic(double a0, double a1, double a2, double a3, double x) {
  return a0 + a1 * x + a2 * x * x / 2.0 + a3 * x * x * x / 6.0;
}

double expansion(int p, int m, double x) {
  const auto& q = OPPHCM.opphpr;
  // Property p takes every third entry, so the index (p = 1) uses 1, 4, 7 and 10, matching the
  // groups filled by the continuation cards.
  return cubic(q(p, m), q(p + 3, m), q(p + 6, m), q(p + 9, m), x);
}

double metal_property(int p, double wvlngt, double omgpho, int m) {
  if (p > 3) return 0.0;
  // Not a real index but a marker: opbndx recognises a metal by a magnitude above 1e15.
  if (p == 1) return -2e15;
  if (p == 2) return 0.5 / wvlngt;
  // For a metal the third property is no diffusion coefficient; transmission() returns it directly
  // as the probability of passing the surface.
  if (OPPHCM.opphpr(3, m) < kUser) return rflctv(wvlngt, omgpho, m);
  const Window w = material_window(wvlngt, omgpho, m);
  return w.inside() ? expansion(3, m, w.x) : 0.0;
}

double user_property(int p, double wvlngt, double omgpho, int m) {
  if (p == 1) return rfrndx(wvlngt, omgpho, m);
  if (p == 2) return abscff(wvlngt, omgpho, m);
  return dffcff(wvlngt, omgpho, m);
}

// The largest index of the expansion over the (widened) window.
double expansion_maximum(int m) {
  const Opphcm& o = OPPHCM;
  const double a = o.opphpr(1, m), b = o.opphpr(4, m), c = o.opphpr(7, m), d = o.opphpr(10, m);
  // Only the window limits are used here, so the zero photon values do not matter.
  const Window w = material_window(0.0, 0.0, m);
  auto n = [&](double x) { return cubic(a, b, c, d, x); };
  if (std::fabs(b) + std::fabs(c) + std::fabs(d) < 1e-30) {
    // Cherenkov light needs a speed above c/n, which no particle reaches with a constant index of
    // 1 or less.
    if (a <= 1.000000000000001) OPPHCM.lcrnkv[m] = false;
    return a;
  }
  double r = std::max(n(w.xmin), n(w.xmax));
  if (std::fabs(d) < 5e-16) {
    // Only a downward parabola can peak inside the window. With a = 1.5, b = 0.1, c = -1 the peak
    // lies at x = 0.1 and gives 1.505; otherwise the larger end value holds.
    if (std::fabs(c) >= 5e-16 && c <= 0.0) {
      const double xs = -b / c;
      if (w.xmin < xs && xs < w.xmax) return n(xs);
    }
    return r;
  }
  // The stationary points solve b + c x + d x²/2 = 0. Without real roots the cubic is monotonic
  // and an end of the window holds the maximum.
  const double delta = c * c - 2.0 * d * b;
  if (delta < 0.0) return r;
  const double s = std::sqrt(delta);
  const double r1 = -(c + s) / d, r2 = (s - c) / d;
  const double lo = std::min(r1, r2), hi = std::max(r1, r2);
  // The nested tests evaluate a root only if it lies inside the window; one root may be a minimum,
  // which max() then ignores.
  if (lo <= w.xmax && hi >= w.xmin) {
    if (w.xmin < lo) r = std::max(r, n(lo));
    if (w.xmax > hi) r = std::max(r, n(hi));
  }
  return r;
}

}  // namespace

double foptpr(int p, double wvlngt, double omgpho, int m) {
  const Opphcm& o = OPPHCM;
  if (m <= 2) {
    if (p == 1) return 1.0;
    if (p == 2) return m == 1 ? 0.5 / wvlngt : 0.0;
    return 0.0;
  }
  if (!o.lopprp[m]) {
    if (p == 1) return 1.0;
    if (p == 2) return 0.5 / wvlngt;
    return 0.0;
  }
  if (o.lopmtl[m]) return metal_property(p, wvlngt, omgpho, m);
  if (p > 3) return 0.0;
  // This test precedes the window test, so the user routine is also asked outside the window when
  // foptpr is called directly.
  if (o.opphpr(p, m) < kUser) return user_property(p, wvlngt, omgpho, m);
  const Window w = material_window(wvlngt, omgpho, m);
  if (!w.inside()) {
    if (p == 1) return 1.0;
    return p == 2 ? 0.5 / wvlngt : 0.0;
  }
  const double q = expansion(p, m, w.x);
  if (p != 3) return q;
  // Diffusion grows with the fourth power of the frequency, as in Rayleigh scattering: at twice
  // the central frequency the expansion value is multiplied by 16. User values skip this factor.
  const double r = omgpho / o.omcnop[m];
  return q * r * r * r * r;
}

void cmoppr(double omgpho, double wvlngt, int m, double& sigmab, double& sigmdf, double& rfindx, double& vgroup) {
  const Opphcm& o = OPPHCM;
  sigmdf = 0.0;
  rfindx = 1.0;
  vgroup = OP_CLIGHT;
  if (m == 2) {
    sigmab = 0.0;
    return;
  }
  if (m != 1 && o.lopprp[m] && o.wvmnop[m] <= wvlngt && wvlngt <= o.wvmxop[m]) {
    rfindx = foptpr(1, wvlngt, omgpho, m);
    sigmab = foptpr(2, wvlngt, omgpho, m);
    sigmdf = foptpr(3, wvlngt, omgpho, m);
    vgroup = foptvg(wvlngt, omgpho, m);
    return;
  }
  // With index 1 this absorption exceeds the 1/3 per wavelength that transmission() tests, so the
  // photon enters the medium without reflection.
  sigmab = 0.5 / wvlngt;
}

double foptsn(double wvlngt, double omgpho) {
  const Opphcm& o = OPPHCM;
  if (wvlngt > o.wvmxsn || wvlngt < o.wvmnsn) return 0.0;
  if (o.opsnpr[1] < kUser) return queffc(wvlngt, omgpho);
  double x, xmin, xmax;
  if (o.lwvops) {
    const double c = o.wvcnsn;
    x = (wvlngt - c) / c, xmin = (o.wvmnsn - c) / c, xmax = (o.wvmxsn - c) / c;
  } else {
    const double c = o.omcnsn;
    x = (omgpho - c) / c, xmin = (o.ommnsn - c) / c, xmax = (o.ommxsn - c) / c;
  }
  if (x < xmin || x > xmax) return 0.0;
  return cubic(o.opsnpr[1], o.opsnpr[2], o.opsnpr[3], o.opsnpr[4], x);
}

double foptvg(double wvlngt, double omgpho, int m) {
  const Opphcm& o = OPPHCM;
  if (m <= 2 || o.lopmtl[m] || !o.lopprp[m]) return OP_CLIGHT;
  if (o.opphpr(1, m) < kUser) {
    const double na = rfrndx(wvlngt, omgpho, m);
    // A step of 0.1 % in frequency gives omega dn/domega as the difference over 0.001. Indices 1.5
    // and 1.50002 give f = 0.02 and a velocity of c/1.52.
    const double om2 = 1.001 * omgpho;
    const double nb = rfrndx(OP_TWOPIC / om2, om2, m);
    const double f = (nb - na) / 0.001;
    return OP_CLIGHT / na / (f / na + 1.0);
  }
  const Window w = material_window(wvlngt, omgpho, m);
  if (!w.inside()) return OP_CLIGHT;
  // The group index n + omega dn/domega = n - lambda dn/dlambda; the
  // variable is v/vc - 1, so v dn/dv = (1 + x) dn/dx.
  const double n = expansion(1, m, w.x);
  const double d = o.opphpr(4, m) + o.opphpr(7, m) * w.x + o.opphpr(10, m) * w.x * w.x / 2.0;
  const double f = o.lwvopp[m] ? -(1.0 + w.x) * d : (1.0 + w.x) * d;
  return OP_CLIGHT / n / (f / n + 1.0);
}

double rfndmx(int m) {
  Opphcm& o = OPPHCM;
  double om1 = o.ommnop[m], om2 = o.ommxop[m];
  // With Cherenkov production on, the search covers its energy range instead of the optical
  // window, so the production limits must be set before this call.
  if (o.lcrnkv[m]) {
    om1 = o.emncer[m] * OP_EOMEGA;
    om2 = o.emxcer[m] * OP_EOMEGA;
  }
  if (o.opphpr(1, m) < kUser) {
    double nmax = 0.0;
    for (int i = 0; i <= 1000; ++i) {
      const double om = om1 + i * (om2 - om1) / 1000.0;
      if (om <= 0.0) continue;  // no wavelength belongs to a zero frequency
      nmax = std::max(nmax, rfrndx(OP_TWOPIC / om, om, m));
    }
    if (nmax < 1.0) o.lcrnkv[m] = false;
    // Sampling may miss the true peak, so the excess over 1 is raised by 2 %: 1.5 becomes 1.51.
    return (nmax - 1.0) * 1.02 + 1.0;
  }
  // The stored window is widened for good, never narrowed, and later calls see the new limits.
  if (o.lwvopp[m]) {
    if (om2 > 0.0) o.wvmnop[m] = std::min(o.wvmnop[m], OP_TWOPIC / om2);
    if (om1 > 0.0) o.wvmxop[m] = std::max(o.wvmxop[m], OP_TWOPIC / om1);
  } else {
    o.ommnop[m] = std::min(o.ommnop[m], om1);
    o.ommxop[m] = std::max(o.ommxop[m], om2);
  }
  return expansion_maximum(m);
}

}  // namespace zqora
