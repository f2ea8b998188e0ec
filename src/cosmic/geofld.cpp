// Geomagnetic field: a centred dipole, the reference field of 1999 to
// degree 6, or a dipole on the vertical axis of a flat geometry.
#include <algorithm>
#include <cmath>

#include "cosmic/cosmic.h"
#include "records/csmcry.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kEarthRadius = 6.37814e8;  // unit of the synthesis, whatever the planet of the run
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kFieldYear = 1999;

using Coef = Array2<int, 1, 6, 0, 6>;

// The year's coefficients, computed at the first evaluation.
struct YearCoefficients {
  int iyr1 = 0;
  Coef g{}, h{};
};
YearCoefficients year_coef;

void unit_direction(double bx, double by, double bz, double& btx, double& bty, double& btz, double& b) {
  b = std::sqrt(bx * bx + by * by + bz * bz);
  btx = bx / b;
  bty = by / b;
  btz = bz / b;
}

// Synthesis degree by the distance in planet radii: the higher terms fall
// off as powers of 1/r.
int synthesis_degree(double r) {
  if (r < 2.5) return 6;
  if (r < 3.0) return 5;
  if (r < 5.4) return 4;
  if (r < 10.0) return 3;
  return 2;
}

// Schmidt quasi-normalised associated Legendre functions P(n, m)(cos t)
// for n <= 6 (no Condon-Shortley phase), and their derivatives in t.
struct Legendre {
  double p[8][8] = {};
  double dp[8][8] = {};
  Legendre(int mdg, double c, double s) {
    // Unnormalised functions by the standard recurrences, then Schmidt's
    // factor sqrt(2 (n-m)!/(n+m)!) for m > 0.
    double u[8][8] = {};
    u[0][0] = 1.0;
    for (int m = 0; m <= mdg; ++m) {
      if (m > 0) u[m][m] = (2 * m - 1) * s * u[m - 1][m - 1];
      if (m + 1 <= mdg) u[m + 1][m] = (2 * m + 1) * c * u[m][m];
      for (int n = m + 2; n <= mdg; ++n) u[n][m] = ((2 * n - 1) * c * u[n - 1][m] - (n + m - 1) * u[n - 2][m]) / (n - m);
    }
    for (int n = 0; n <= mdg; ++n) {
      double ratio = 1.0;  // (n-m)!/(n+m)!
      for (int m = 0; m <= n; ++m) {
        if (m > 0) ratio /= static_cast<double>((n + m) * (n - m + 1));
        p[n][m] = m == 0 ? u[n][m] : u[n][m] * std::sqrt(2.0 * ratio);
      }
    }
    for (int n = 1; n <= mdg; ++n)
      for (int m = 0; m <= n; ++m) dp[n][m] = derivative(n, m, c, s);
  }
  double derivative(int n, int m, double c, double s) const {
    if (m == 0) return n * (c * p[n][0] - p[n - 1][0]) / s;
    if (m == 1) {
      if (n == 1) return c;
      return 0.5 * (std::sqrt(2.0 * n * (n + 1)) * p[n][0] - std::sqrt((n + 2.0) * (n - 1.0)) * p[n][2]);
    }
    if (m == n) return std::sqrt(2.0 * n) / 2.0 * p[n][n - 1];
    return 0.5 * (std::sqrt((n - m + 1.0) * (n + m)) * p[n][m - 1] - std::sqrt((n + m + 1.0) * (n - m)) * p[n][m + 1]);
  }
};

}  // namespace

void geofld(double x, double y, double z, double& btx, double& bty, double& btz, double& b, int, int& idisc) {
  idisc = 0;
  switch (ATNUCM.imgflg) {
    case 0:
      dplfld(x, y, z, btx, bty, btz, b);
      return;
    case 1:
      earfld(x, y, z, btx, bty, btz, b);
      return;
    case 3:
      dplfld(0.0, 0.0, z - kEarthRadius, btx, bty, btz, b);
      return;
    default:
      write_free(11, {" *** Undefined magn. field option !!!!", ATNUCM.imgflg});
      zqstop_error();
  }
}

void dplfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b) {
  const Atnucm& a = ATNUCM;
  const double r2 = x * x + y * y + z * z, r = std::sqrt(r2);
  if (r <= 1.0) {
    // The centre: no direction of its own.
    btx = bty = 0.0;
    btz = 1.0;
    b = a.eardip;
    return;
  }
  const double m = a.eardip;
  const double s = 3.0 * m * (a.udipol * x + a.vdipol * y + a.wdipol * z) / r2;
  const double r3 = r2 * r;
  unit_direction((s * x - m * a.udipol) / r3, (s * y - m * a.vdipol) / r3, (s * z - m * a.wdipol) / r3, btx, bty, btz,
                 b);
}

void earfld(double xf, double yf, double zf, double& btx, double& bty, double& btz, double& b) {
  YearCoefficients& yc = year_coef;
  if (yc.iyr1 != kFieldYear) {
    igrfdt(kFieldYear, yc.g, yc.h);
    yc.iyr1 = kFieldYear;
  }
  const double x = xf / kEarthRadius, y = yf / kEarthRadius, z = zf / kEarthRadius;
  const double r = std::sqrt(x * x + y * y + z * z);
  double theta = std::acos(z / r) * kRadToDeg;
  const double rho = std::sqrt(x * x + y * y);
  double phi = 0.0;
  if (rho >= 1e-10) {
    phi = std::acos(x / rho);
    if (y <= 0.0) phi = 6.283185307179586 - phi;
  }
  phi *= kRadToDeg;
  double bx, by, bz, br, bt, bp;
  figrf(synthesis_degree(r), yc.g, yc.h, r, theta, phi, bx, by, bz, br, bt, bp);
  unit_direction(bx / 1e9, by / 1e9, bz / 1e9, btx, bty, btz, b);
}

void igrfdt(int iyr, Coef& igi, Coef& ihi) {
  const IgrfTables& t = igrf_tables();
  if (iyr < t.iyear[0]) zqabrt("IGRFDT", "NO FIELD MODEL BEFORE 1945");
  igi = Coef{};
  ihi = Coef{};
  if (iyr > 1990) {
    for (int n = 1; n <= 6; ++n)
      for (int m = 0; m <= n; ++m) {
        igi(n, m) = t.g[9][n][m] + static_cast<int>((iyr - 1990) * t.dg[n][m]);
        ihi(n, m) = t.h[9][n][m] + static_cast<int>((iyr - 1990) * t.dh[n][m]);
      }
    return;
  }
  const int k = (iyr - 1945) / 5;  // epoch from 0
  const int delta = iyr - t.iyear[k];
  for (int n = 1; n <= 6; ++n)
    for (int m = 0; m <= n; ++m) {
      if (delta == 0) {
        igi(n, m) = t.g[k][n][m];
        ihi(n, m) = t.h[k][n][m];
        continue;
      }
      igi(n, m) = t.g[k][n][m] + delta * (t.g[k + 1][n][m] - t.g[k][n][m]) / 5;
      ihi(n, m) = t.h[k][n][m] + delta * (t.h[k + 1][n][m] - t.h[k][n][m]) / 5;
    }
}

void figrf(int mdg, const Coef& ig, const Coef& ih, double r, double& theta, double phi, double& bx, double& by,
           double& bz, double& br, double& btheta, double& bphi) {
  const double ar = 1.0 / r;
  theta = std::clamp(theta, 1e-8, 179.99999999);
  const double t = theta * kDegToRad, f = phi * kDegToRad;
  const double st = std::sin(t), ct = std::cos(t);
  // sin(m phi), cos(m phi) by angle addition.
  double sm[7], cm[7];
  sm[0] = 0.0;
  cm[0] = 1.0;
  sm[1] = std::sin(f);
  cm[1] = std::cos(f);
  for (int m = 2; m <= mdg; ++m) {
    sm[m] = sm[m - 1] * cm[1] + cm[m - 1] * sm[1];
    cm[m] = cm[m - 1] * cm[1] - sm[m - 1] * sm[1];
  }
  const Legendre leg(mdg, ct, st);
  br = btheta = 0.0;
  double sum_phi = 0.0, fn = ar * ar;
  for (int n = 1; n <= mdg; ++n) {
    fn *= ar;  // (a/r)^(n+2)
    for (int m = 0; m <= n; ++m) {
      const double g = ig(n, m), h = ih(n, m);
      const double gm = g * cm[m] + h * sm[m];
      br += (n + 1) * fn * leg.p[n][m] * gm;
      sum_phi += m * fn * leg.p[n][m] * (h * cm[m] - g * sm[m]);
      btheta -= fn * gm * leg.dp[n][m];
    }
  }
  bphi = -sum_phi / st;
  const double bs = br * st + btheta * ct;
  bx = bs * cm[1] - bphi * sm[1];
  by = bphi * cm[1] + bs * sm[1];
  bz = br * ct - btheta * st;
}

}  // namespace zqora
