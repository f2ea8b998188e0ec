// Random variates, directions, positions and Legendre sampling.
//
// Every routine draws its uniforms from the run's one generator in the order
// written here. A uniform may be exactly 0: wherever a method would take the
// logarithm of, or divide by, something that a 0 (or a pair of them) makes
// zero, that draw is rejected and made again. Those events have
// probabilities of 2^-53 or less per call, so the ordinary sequence of draws
// is unchanged.
#include "runtime/variates.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSqrt2 = std::numbers::sqrt2;

// Poisson variate by direct inversion of the cumulative sum.
int poisson_inversion(double a) {
  // For a < 0 the inversion returns 0 whatever the uniform; e^0 gives the
  // same answer without the overflow of e^-a.
  const double p0 = std::exp(-std::max(a, 0.0));
  const double r = zqrndm();
  if (r < p0) return 0;
  double term = p0;
  double sum = p0;
  for (int k = 1; k <= 20000; ++k) {
    term *= a / k;
    sum += term;
    if (r < sum) return k;
  }
  return 20001;
}

}  // namespace

// --- Normal deviates (Box-Muller) ----------------------------------------------

void zqnrr2(double& rgauss, double& rgaus2) {
  double r[2];
  do zqrnlp(r, 2);
  while (r[0] == 0.0);  // ln 0: draw the pair again
  const double b = std::sqrt(-2.0 * std::log(r[0]));
  const double phi = kTwoPi * r[1];
  rgauss = b * std::sin(phi);
  rgaus2 = b * std::cos(phi);
}

void zqnrut(double& seed1, double& seed2) {
  seed1 = 0.0;
  seed2 = 0.0;
}

void zqnrin(double /*seed1*/, double /*seed2*/) {}

// --- Gamma variates ----------------------------------------------------------------

double zqrngd(int n) {
  if (n < 1 || n > 10) zqabrt("ZQRNGN", "INVALID N");
  return std::sqrt(variates_detail::minus_log_product(n));
}

double zqrnxn(int n) {
  if (n < 0 || n > 9) zqabrt("ZQRNXN", "INVALID N");
  return variates_detail::minus_log_product(n + 1);
}

double zqrnxe(int n) { return variates_detail::half_integer_gamma(n, "ZQRNXE"); }

// --- Student t ------------------------------------------------------------------------

double smstud(int n) {
  if (n <= 0) zqabrt("SMSTUD", "INVALID N");
  // w: gamma variate of order n/2, i.e. half a chi-square with n degrees of
  // freedom. A w of exactly 0 (all its uniforms 0) would divide by zero
  // below: it is drawn again.
  double w;
  do w = (n % 2 != 0) ? zqrnxe((n - 1) / 2) : zqrnxn(n / 2 - 1);
  while (!(w > 0.0));
  const double rho = std::sqrt(w / n);
  double z;
  zqnrrn(z);
  const double sigma = z / kSqrt2;
  return sigma / rho;
}

// --- Poisson ----------------------------------------------------------------------------

int ipoids(double avenum) {
  const double a = avenum;
  if (a > 8.0) {
    // Normal approximation with the first corrections for skewness,
    // truncated where the normal tail would go far below zero.
    const double sigma = std::sqrt(a);
    double z;
    do zqnrrn(z);
    while (z < -2.1 * sigma);
    const double x = a + sigma * z + (z * z - 1.0) / 6.0 - z / (12.0 * sigma);
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    // The nearest integer, halves away from zero, and 0 for what rounds to
    // 0 or below (x - k is exact, k being x truncated).
    if (!(x >= 0.5)) return 0;
    const int k = static_cast<int>(x);
    return x - k >= 0.5 ? k + 1 : k;
  }
  if (a < 1e-30) return 0;
  return poisson_inversion(a);
}

int kpoids(double avenum) { return poisson_inversion(avenum); }

namespace {
// exp(a) of the last mean: many callers ask again and again for one mean.
double last_mean = std::numeric_limits<double>::quiet_NaN(), last_exp_mean = 0.0;
}  // namespace

int poisson_exp_inversion(double a, double u) {
  if (!(a == last_mean)) {
    last_mean = a;
    last_exp_mean = std::exp(a);
  }
  const double r = u * last_exp_mean;
  if (r < 1.0) return 0;
  double term = 1.0, sum = 1.0;
  int n = 0;
  while (sum < r && n < 100000) {
    ++n;
    term *= a / n;
    sum += term;
  }
  return n;
}

// --- Truncated normal ---------------------------------------------------------------------

void norred(double& rgauss, double& redsig) {
  redsig = std::fabs(redsig);
  if (redsig > 1.0) {
    // Wide window: reject normal deviates outside it.
    double z;
    do zqnrrn(z);
    while (std::fabs(z) > redsig);
    rgauss = z;
    return;
  }
  // Narrow window: uniform proposals accepted with the normal density.
  double x;
  double p;
  double rp;
  do {
    x = (2.0 * zqrndm() - 1.0) * redsig;
    p = std::exp(-0.5 * x * x);
    rp = zqrndm();
  } while (!(rp < p));
  rgauss = x;
}

// --- Screened Rutherford -------------------------------------------------------------------

double s2scrh(double chscsq) {
  const double a = chscsq;
  const double r = zqrndm();
  return r * a / (a + 4.0 * (1.0 - r));
}

// --- Cornish-Fisher expansion -----------------------------------------------------------------

double xsitox(double xsixsi, const Array<double, 1, 6>& elleix, int ilvl) {
  const double x = xsixsi;
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x3 * x;
  const double x5 = x4 * x;
  const double g1 = elleix[3];
  const double g2 = elleix[4];
  const double g3 = elleix[5];
  const double g4 = elleix[6];
  double q = x + g1 * (x2 - 1.0) / 6.0;
  if (ilvl >= 2) q += g2 * (x3 - 3.0 * x) / 24.0 - g1 * g1 * (2.0 * x3 - 5.0 * x) / 36.0;
  if (ilvl >= 3)
    q += g3 * (x4 - 6.0 * x2 + 3.0) / 120.0 - g1 * g2 * (x4 - 5.0 * x2 + 2.0) / 24.0 +
         g1 * g1 * g1 * (12.0 * x4 - 53.0 * x2 + 17.0) / 324.0;
  if (ilvl >= 4)
    q += g4 * (x5 - 10.0 * x3 + 15.0 * x) / 720.0 - g1 * g3 * (2.0 * x5 - 17.0 * x3 + 21.0 * x) / 180.0 -
         g2 * g2 * (3.0 * x5 - 24.0 * x3 + 29.0 * x) / 384.0 +
         g1 * g1 * g2 * (14.0 * x5 - 103.0 * x3 + 107.0 * x) / 288.0 -
         g1 * g1 * g1 * g1 * (252.0 * x5 - 1688.0 * x3 + 1511.0 * x) / 7776.0;
  return q;
}

// --- Azimuth and directions ---------------------------------------------------------------------

namespace {
// A point uniform in the unit disc; twice its polar angle is uniform on
// [0, 2 pi). q = 0 (both uniforms exactly 1/2) is rejected like q > 1.
// Inline in raco, which the cascade calls for every struck nucleon.
[[gnu::always_inline]] inline void azimuth_pair(double& sfe, double& cfe) {
  double r[2];
  double a;
  double b;
  double q;
  do {
    zqrnlp(r, 2);
    a = 2.0 * r[0] - 1.0;
    b = 2.0 * r[1] - 1.0;
    q = a * a + b * b;
  } while (q > 1.0 || q == 0.0);
  sfe = 2.0 * a * b / q;
  cfe = (a * a - b * b) / q;
}
}  // namespace

void sfecfe(double& sfe, double& cfe) { azimuth_pair(sfe, cfe); }

void cosi(double& sfe, double& cfe) { sfecfe(sfe, cfe); }

void raco(double& txx, double& tyy, double& tzz) {
  double sfe;
  double cfe;
  azimuth_pair(sfe, cfe);
  const double cost = 2.0 * zqrndm() - 1.0;
  const double sint = std::sqrt((1.0 - cost) * (1.0 + cost));
  txx = sint * cfe;
  tyy = sint * sfe;
  tzz = cost;
}

void udplth(double& costhe, double& sinthe) {
  costhe = 2.0 * zqrndm() - 1.0;
  sinthe = std::sqrt((1.0 - costhe) * (1.0 + costhe));
}

void sflood(double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz) {
  // The point, uniform on the unit sphere.
  const double cth0 = 2.0 * zqrndm() - 1.0;
  const double sth0 = std::sqrt((1.0 + cth0) * (1.0 - cth0));
  double sph0;
  double cph0;
  sfecfe(sph0, cph0);
  xxx = sth0 * cph0;
  yyy = sth0 * sph0;
  zzz = cth0;
  // The direction in the local frame (radial, polar, azimuthal): the cosine
  // c with the inward normal has the density 2c on [0, 1].
  const double r = zqrndm();
  const double s = std::sqrt(r);
  const double c = std::sqrt(1.0 - r);
  double spsi;
  double cpsi;
  sfecfe(spsi, cpsi);
  const double tr = -c;
  const double tt = -s * cpsi;
  const double tp = -s * spsi;
  // Rotate into the global frame; at a pole the local frame is the global one.
  if (sth0 > 5e-16) {
    uxxx = tr * xxx + (tt * xxx * zzz - tp * yyy) / sth0;
    vyyy = tr * yyy + (tt * yyy * zzz + tp * xxx) / sth0;
    wzzz = tr * zzz - tt * sth0;
  } else {
    uxxx = tt;
    vyyy = tp;
    wzzz = tr * zzz;
  }
}

// --- Uniform points in shells ---------------------------------------------------------------------

namespace {

// Choose a part of a shell in proportion to its volume: w is uniform on
// [0, total); returns the first part whose cumulative volume exceeds w and
// the fraction f of the way through it. Should rounding (or an empty shell)
// leave none, the last part with a volume is taken.
template <int N>
int choose_part(const double (&vol)[N], double w, double& f) {
  double before = 0.0;
  for (int k = 0; k < N; ++k) {
    const double after = before + vol[k];
    if (after > w) {
      f = vol[k] > 0.0 ? (w - before) / vol[k] : 0.0;
      return k;
    }
    before = after;
  }
  for (int k = N - 1; k >= 0; --k)
    if (vol[k] > 0.0) {
      f = 1.0;
      return k;
    }
  f = 0.0;
  return 0;
}

struct BoxShell {
  bool ready = false;
  double wx = 0, wy = 0, wz = 0;  // outer widths X, Y, Z
  double dx = 0, dy = 0, dz = 0;  // wall thicknesses used in the sampling
  double vol[6] = {};             // x-low, x-high, y-low, y-high, z-low, z-high
  double total = 0;
};
BoxShell box_shell;

struct CylinderShell {
  bool ready = false;
  double rin = 0, rout = 0, h = 0;
  double dz = 0;       // end thickness used in the sampling
  double vol[3] = {};  // side wall, low end, high end
  double total = 0;
};
CylinderShell cylinder_shell;

}  // namespace

void rncrvl(double& xxx, double& yyy, double& zzz, double dxvlmn, double dxvlmx, double dyvlmn, double dyvlmx,
            double dzvlmn, double dzvlmx, bool lnwxyz) {
  BoxShell& b = box_shell;
  if (!b.ready || lnwxyz) {
    b.ready = true;
    b.wx = dxvlmx;
    b.wy = dyvlmx;
    b.wz = dzvlmx;
    b.dx = 0.5 * (dxvlmx - dxvlmn);
    b.dy = 0.5 * (dyvlmx - dyvlmn);
    b.dz = 0.5 * (dzvlmx - dzvlmn);
    double tx = b.dx;
    double ty = b.dy;
    double tz = b.dz;
    if (std::fabs(tx) + std::fabs(ty) + std::fabs(tz) < 1e-30) {
      // The surface of the box: thin walls weigh the faces by their areas,
      // and the points are put on the faces themselves.
      tx = ty = tz = 5e-16;
      b.dx = b.dy = b.dz = 0.0;
    }
    // Six slabs: the two x walls span the whole y-z section, the y walls
    // what the x walls leave, the z walls what both leave.
    b.vol[0] = b.vol[1] = b.wy * b.wz * tx;
    b.vol[2] = b.vol[3] = (b.wx - 2.0 * tx) * b.wz * ty;
    b.vol[4] = b.vol[5] = (b.wx - 2.0 * tx) * (b.wy - 2.0 * ty) * tz;
    b.total = 0.0;
    for (double v : b.vol) b.total += v;
  }
  double f;
  const int part = choose_part(b.vol, zqrndm() * b.total, f);
  const double hx = 0.5 * b.wx;
  const double hy = 0.5 * b.wy;
  const double hz = 0.5 * b.wz;
  switch (part) {
    case 0:
    case 1:
      xxx = part == 0 ? -hx + f * b.dx : hx - f * b.dx;
      yyy = -hy + zqrndm() * b.wy;
      zzz = -hz + zqrndm() * b.wz;
      break;
    case 2:
    case 3:
      yyy = part == 2 ? -hy + f * b.dy : hy - f * b.dy;
      xxx = -hx + b.dx + zqrndm() * (b.wx - 2.0 * b.dx);
      zzz = -hz + zqrndm() * b.wz;
      break;
    default:
      zzz = part == 4 ? -hz + f * b.dz : hz - f * b.dz;
      xxx = -hx + b.dx + zqrndm() * (b.wx - 2.0 * b.dx);
      yyy = -hy + b.dy + zqrndm() * (b.wy - 2.0 * b.dy);
      break;
  }
}

void rncyvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax, double dzvlmn, double dzvlmx,
            bool lnewrz) {
  CylinderShell& c = cylinder_shell;
  if (!c.ready || lnewrz) {
    c.ready = true;
    c.rin = rvlmin;
    c.rout = rvlmax;
    c.h = dzvlmx;
    c.dz = 0.5 * (dzvlmx - dzvlmn);
    double tdz = c.dz;
    double tdr = c.rout - c.rin;
    if (std::fabs(tdz) + std::fabs(tdr) < 1e-30) {
      // The surface of the cylinder: thin walls weigh side and ends by their
      // areas, and the points on the ends lie on them.
      tdz = tdr = 5e-16;
      c.dz = 0.0;
    }
    c.vol[0] = kPi * (c.rout + c.rin) * tdr * (c.h - 2.0 * tdz);
    c.vol[1] = c.vol[2] = kPi * c.rout * c.rout * tdz;
    c.total = c.vol[0] + c.vol[1] + c.vol[2];
  }
  double f;
  const int part = choose_part(c.vol, zqrndm() * c.total, f);
  double sfe;
  double cfe;
  if (part == 0) {
    // Side wall: the radius squared is uniform between the two radii squared.
    const double rho2 = c.rin * c.rin + f * (c.rout - c.rin) * (c.rout + c.rin);
    const double rho = std::sqrt(std::max(rho2, 0.0));
    sfecfe(sfe, cfe);
    xxx = rho * cfe;
    yyy = rho * sfe;
    zzz = -0.5 * c.h + c.dz + zqrndm() * (c.h - 2.0 * c.dz);
  } else {
    const double rho = std::sqrt(f) * c.rout;
    sfecfe(sfe, cfe);
    xxx = rho * cfe;
    yyy = rho * sfe;
    const double r2 = zqrndm();
    zzz = part == 1 ? -0.5 * c.h + r2 * c.dz : 0.5 * c.h - r2 * c.dz;
  }
}

void rnspvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax) {
  double tx;
  double ty;
  double tz;
  raco(tx, ty, tz);
  const double r = zqrndm();
  // The radius cubed is uniform between the two radii cubed.
  const double rho =
      std::cbrt(rvlmin * rvlmin * rvlmin + r * (rvlmax - rvlmin) * (rvlmin * rvlmin + rvlmax * rvlmax + rvlmax * rvlmin));
  xxx = rho * tx;
  yyy = rho * ty;
  zzz = rho * tz;
}

void reset_volume_samplers() {
  box_shell = BoxShell{};
  cylinder_shell = CylinderShell{};
}

// --- Legendre expansions ---------------------------------------------------------------------------

namespace {

constexpr double kNegligible = 5e-16;

// Sample mu from the expansion of effective order L in a[0..L].
double legendre_sample(int L, double* a) {
  if (L == 0) return 2.0 * zqrndm() - 1.0;
  if (L == 1) {
    // Exact inverse of the cumulative distribution of a0 + a1 mu. Its
    // discriminant is (a0 + a1 v)^2 + a1^2 (1 - v^2) >= 0; the clamp only
    // absorbs rounding.
    const double v = 2.0 * zqrndm() - 1.0;
    if (std::fabs(a[1]) < kNegligible) return v;
    const double s = 2.0 * a[0] * v + a[1];
    return s / (a[0] + std::sqrt(std::max(a[0] * a[0] + a[1] * s, 0.0)));
  }

  // Normalise to a0 = 1/2 (the caller sees the rescaled coefficients).
  if (std::fabs(a[0] - 0.5) >= kNegligible) {
    const double scale = 0.5 / a[0];
    for (int k = 0; k <= L; ++k) a[k] *= scale;
  }
  // Majorant g(mu) = c1/sqrt(1 - mu^2) + c2 (1 + mu) + c3 + c4 (1 - mu):
  // the bound |Pk(mu)| < sqrt(2/(pi k)) (1 - mu^2)^(-1/4) covers the orders
  // from 2 up, the linear part is split into non-negative elementary pieces.
  double sum = 0.0;
  for (int k = 2; k <= L; ++k) sum += std::sqrt(static_cast<double>(k)) * std::fabs(a[k]);
  const double c1 = std::sqrt(2.0 / kPi) * sum;
  double c2 = 0.0;
  double c3 = a[0];
  double c4 = 0.0;
  if (std::fabs(a[1]) >= kNegligible) {
    if (a[1] > 0.0) {
      c2 = a[1];
      c3 = a[0] < a[1] ? 0.0 : a[0] - a[1];
    } else {
      c4 = -a[1];
      c3 = a[0] < -a[1] ? 0.0 : a[0] + a[1];
    }
  }
  const double p1 = kPi * c1;
  const double p2 = 2.0 * c2;
  const double p3 = 2.0 * c3;
  const double p4 = 2.0 * c4;
  const double p13 = p3 + p1;
  const double p24 = p2 + p4;
  const double pt = p13 + p24;

  for (;;) {
    double r = zqrndm() * pt;
    for (;;) {
      // Sample mu from the component that r selects; sq = sqrt(1 - mu^2).
      double mu;
      double sq;
      if (r < p1) {
        // Arcsine component: mu = sin(u pi/2) through t = tan(u pi/4).
        const double u = 2.0 * r / p1 - 1.0;
        const double t = std::tan(0.25 * kPi * u);
        const double d = 1.0 + t * t;
        mu = 2.0 * t / d;
        sq = (1.0 + t) * (1.0 - t) / d;
      } else {
        if (r < p13) {
          mu = 2.0 * (r - p1) / p3 - 1.0;  // flat component
        } else {
          const double rr = r - p13;
          if (rr < p2) {
            const double h = c2;  // component proportional to 1 + mu
            const double s = 2.0 * h * (2.0 * rr / p2 - 1.0) + h;
            mu = s / (std::sqrt(std::max(h * h + h * s, 0.0)) + h);
          } else if (p4 > 0.0) {
            const double h = c4;  // component proportional to 1 - mu
            const double s = 2.0 * h * (2.0 * rr / p4 - 1.0) - h;
            mu = s / (std::sqrt(std::max(h * h - h * s, 0.0)) + h);
          } else {
            break;  // r rounded past the end of the majorant: start afresh
          }
        }
        const double om2 = (1.0 - mu) * (1.0 + mu);
        if (!(om2 > 0.0)) break;  // at (or by rounding beyond) the ends: start afresh
        sq = std::sqrt(om2);
      }
      if (sq < 1e-30) break;  // the majorant is singular here: start afresh

      // Accept with the ratio of the expansion to the majorant.
      const double g = c1 / sq + c2 * (1.0 + mu) + c3 + c4 * (1.0 - mu);
      double pkm2 = 1.0;
      double pkm1 = mu;
      double f = a[0] + a[1] * mu;
      for (int k = 2; k <= L; ++k) {
        const double pk = ((2 * k - 1) * mu * pkm1 - (k - 1) * pkm2) / k;
        f += a[k] * pk;
        pkm2 = pkm1;
        pkm1 = pk;
      }
      const double q = f / g;
      const double xi2 = zqrndm();
      if (xi2 < q) return mu;
      // Rejected: the excess of the uniform over q is itself uniform and
      // serves as the next trial's selector.
      r = ((xi2 - q) / (1.0 - q)) * pt;
    }
  }
}

}  // namespace

double cosleg(double* a) {
  const int L = std::fabs(a[2]) >= kNegligible ? 2 : 1;
  return legendre_sample(L, a);
}

double cslgnd(int l, double* a) {
  int L = 0;
  for (int k = l; k >= 1; --k)
    if (std::fabs(a[k] / a[0]) > kNegligible) {
      L = k;
      break;
    }
  return legendre_sample(L, a);
}

}  // namespace zqora
