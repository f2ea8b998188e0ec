// The differential forms of the single-diffraction cross sections that
// sdfxsc integrates in closed form, for the (class, side) currently selected
// in DIFSCT: dsigma/dx over the allowed momentum transfer, the same per
// unit of ln(M^2 - m0^2) for numerical integration, and d2sigma/dx dt.
// x = (M^2 - m0^2)/s. Each overwrites amdfxs, amdifx and bsldif.
#include <cmath>

#include "events/diffraction.h"
#include "records/difsct.h"

namespace zqora {

namespace {

constexpr double kLn1e30 = 69.07755278982137;

// The common part of one point.
struct Point {
  bool fits = false;
  int mflgdf = 0;
  double mu = 0, z = 0, zmin = 0, b = 0, tmin = 0, tmax = 0;
  bool resonance_region = false;
};

double damped(double a) { return a < kLn1e30 ? std::exp(-a) : 0.0; }

Point common(double xapprx) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int i = d.ilwmdf, j = d.idifpt;
  Point p;
  p.mflgdf = (d.iflgdf % 10000) / 1000;
  p.mu = xapprx * x.umsqdf;
  d.amdfxs = d.adfhlp(i, j) * d.adfhlp(i, j) + p.mu;
  d.amdifx = std::sqrt(d.amdfxs);
  const double mm = d.amdifx, w = x.umodff, ma = x.amdfha, p0 = x.pcm0df;
  if (w <= ma + mm) return p;
  p.fits = true;
  p.zmin = std::tan(d.atzmnd(i, j));
  const double zbr = d.zbrhlp(i, j), zbm = d.zbmxdf(i, j);
  p.z = p.mu / (d.gadfrs(i, j) * d.amdfrs(i, j)) - zbr;
  p.resonance_region = p.mflgdf >= 2 && p.mu <= d.amdfms(i, j);
  if (p.resonance_region)
    p.b = p.z <= zbm ? d.bmaxdf(i, j) : (p.z + zbr) * (zbm * zbm + 1.0) * d.bmaxdf(i, j) / ((p.z * p.z + 1.0) * (zbm + zbr));
  else
    p.b = d.b0sldf(i, j) - 2.0 * d.aprdff * std::log(xapprx);
  d.bsldif = p.b;
  const double ex1 = (w + (mm * mm - ma * ma) / w) / 2.0, ea1 = w - ex1;
  const double p1 = std::sqrt(std::max((ea1 + ma) * (ea1 - ma), 0.0));
  const double de = (mm - x.amdfhx) * (mm + x.amdfhx) / (2.0 * w);
  const double rho = de / p0, a = x.ecmha0 / p0, bb = (ma / p0) * (ma / p0);
  double r = 1.0 - (2.0 * a - rho) * rho;
  r = r < 1e-30 ? 0.0 : std::sqrt(r);
  const double o = -(rho * rho * rho * x.ecmha0 * bb * (0.25 * bb / a * rho + 1.0)) / (r + 1.0 - a * rho - 0.5 * bb * rho * rho);
  p.tmin = (ma * rho) * (ma * rho) - 2.0 * p0 * o;
  p.tmax = p.tmin + 4.0 * p1 * p0;
  return p;
}

// The density at the point with the momentum-transfer factor f: (Emin -
// Emax)/b for dsigma/dx, exp(-b t) for d2sigma/dx dt; fres the factor of
// the resonance region (1/b, or exp(-b t)).
double density(const Point& p, double xapprx, double f, double fres) {
  const Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int i = d.ilwmdf, j = d.idifpt;
  const double mg = d.gadfrs(i, j) * d.amdfrs(i, j);
  const double power = std::pow(p.mu, 1.0 + d.epsdff);
  if (p.mflgdf < 2) {
    const double br = d.b0podf - 2.0 * d.aprdff * std::log(0.05);
    return f * br * d.sg0hdf(i, j) / power;
  }
  if (p.resonance_region) {
    // Above zbmxdf the slope of the point carries the tail shape: with
    // fres = 1/b this is the tail form of the density.
    if (p.z <= -p.zmin) return 0.0;
    return fres * d.sg0rdf(i, j) / ((p.z * p.z + 1.0) * mg);
  }
  if (xapprx > d.aldmdf(i, j)) return 0.0;
  const double g = d.sg0hdf(i, j) * f / power;
  const double rhos = d.amdfms(i, j) / (2.0 * x.umodff * x.pcm0df);
  const double h = rhos * rhos * x.amdfha * x.amdfha * p.b * (0.5 * x.ecmha0 / x.pcm0df * rhos + 1.0);
  if (p.mflgdf == 2) return g * (1.0 - h * d.exdmdf(i, j)) / (1.0 - h);
  if (p.mflgdf <= 5)
    return g * (1.0 - p.b * d.exdmdf(i, j) * std::pow(2.0 * x.pcm0df / x.umodff * rhos, p.mflgdf));
  return g;
}

}  // namespace

double dsdfdm(double xapprx) {
  const Point p = common(xapprx);
  if (!p.fits) return 0.0;
  const double f = (damped(p.b * p.tmin) - damped(p.b * p.tmax)) / p.b;
  return density(p, xapprx, f, 1.0 / p.b);
}

double dsdftm(double xapprx, double ttrans) {
  const Point p = common(xapprx);
  if (!p.fits || ttrans > p.tmax || ttrans < p.tmin) return 0.0;
  const double et = damped(p.b * ttrans);
  return density(p, xapprx, et, et);
}

double dsdfmi(double alnmsq) {
  const double mu = std::exp(alnmsq);
  return 1e5 * mu * dsdfdm(mu / DFXSTB.umsqdf);
}

}  // namespace zqora
