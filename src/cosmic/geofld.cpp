// Geomagnetic field: a centred dipole, the reference field of 1999 to
// degree 6, or a dipole on the vertical axis of a flat geometry.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cosmic/cosmic.h"
#include "records/csmcry.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kEarthRadius = 6.37814e8;  // unit of the degree shells, whatever the planet of the run
// The radius to which the coefficients of the reference field belong: the
// synthesis measures a point in it (a point measured in the planet's
// 6378.14 km would get a field 0.33 % too strong in its dipole part).
constexpr double kReferenceRadius = 6.3712e8;  // cm
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kFieldYear = 1999;

using Coef = Array2<int, 1, 6, 0, 6>;

void unit_direction(double bx, double by, double bz, double& btx, double& bty, double& btz, double& b) {
  const double m = std::sqrt(bx * bx + by * by + bz * bz);
  b = m;
  btx = bx / m;
  bty = by / m;
  btz = bz / m;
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

// The factors of the Legendre functions and of their derivatives that
// depend on n and m alone, formed once as the synthesis formed them at
// every point: Schmidt's sqrt(2 (n-m)!/(n+m)!) for m > 0, and the square
// roots of the derivative relations.
struct LegendreFactors {
  double norm[7][7];             // m > 0
  double one_a[7], one_b[7];     // m = 1: sqrt(2n(n+1)), sqrt((n+2)(n-1))
  double last[7];                // m = n: sqrt(2n)/2
  double mid_a[7][7], mid_b[7][7];  // 1 < m < n: sqrt((n-m+1)(n+m)), sqrt((n+m+1)(n-m))
  LegendreFactors() {
    for (int n = 0; n <= 6; ++n) {
      double ratio = 1.0;  // (n-m)!/(n+m)!
      for (int m = 1; m <= n; ++m) {
        ratio /= static_cast<double>((n + m) * (n - m + 1));
        norm[n][m] = std::sqrt(2.0 * ratio);
      }
      one_a[n] = one_b[n] = last[n] = 0.0;
      if (n == 0) continue;
      one_a[n] = std::sqrt(2.0 * n * (n + 1));
      one_b[n] = std::sqrt((n + 2.0) * (n - 1.0));
      last[n] = std::sqrt(2.0 * n) / 2.0;
      for (int m = 2; m < n; ++m) {
        mid_a[n][m] = std::sqrt((n - m + 1.0) * (n + m));
        mid_b[n][m] = std::sqrt((n + m + 1.0) * (n - m));
      }
    }
  }
};
const LegendreFactors kFactors;

// Schmidt quasi-normalised associated Legendre functions P(n, m)(cos t)
// for n <= D <= 6 (no Condon-Shortley phase), and their derivatives in t.
// Only the entries m <= n <= D are formed. The degree is a template
// argument so that the loops unroll and the integer factors become
// constants; each value is formed by the same operations in the same
// order at every degree.
template <int D>
struct Legendre {
  double p[8][8];
  double dp[8][8];
  Legendre(double c, double s) {
    // Unnormalised functions by the standard recurrences, then Schmidt's
    // factor for m > 0.
    double u[8][8];
    u[0][0] = 1.0;
#pragma GCC unroll 8
    for (int m = 0; m <= D; ++m) {
      if (m > 0) u[m][m] = (2 * m - 1) * s * u[m - 1][m - 1];
      if (m + 1 <= D) u[m + 1][m] = (2 * m + 1) * c * u[m][m];
#pragma GCC unroll 8
      for (int n = m + 2; n <= D; ++n) u[n][m] = ((2 * n - 1) * c * u[n - 1][m] - (n + m - 1) * u[n - 2][m]) / (n - m);
    }
#pragma GCC unroll 8
    for (int n = 0; n <= D; ++n) {
      p[n][0] = u[n][0];
#pragma GCC unroll 8
      for (int m = 1; m <= n; ++m) p[n][m] = u[n][m] * kFactors.norm[n][m];
    }
#pragma GCC unroll 8
    for (int n = 1; n <= D; ++n)
#pragma GCC unroll 8
      for (int m = 0; m <= n; ++m) dp[n][m] = derivative(n, m, c, s);
  }
  double derivative(int n, int m, double c, double s) const {
    const LegendreFactors& k = kFactors;
    if (m == 0) return n * (c * p[n][0] - p[n - 1][0]) / s;
    if (m == 1) {
      if (n == 1) return c;
      return 0.5 * (k.one_a[n] * p[n][0] - k.one_b[n] * p[n][2]);
    }
    if (m == n) return k.last[n] * p[n][n - 1];
    return 0.5 * (k.mid_a[n][m] * p[n][m - 1] - k.mid_b[n][m] * p[n][m + 1]);
  }
};

// Gauss coefficients as reals, g[n][m] and h[n][m] for n from 1.
struct RealCoefficients {
  double g[7][7], h[7][7];
};

RealCoefficients real_coefficients(const Coef& ig, const Coef& ih, int mdg) {
  RealCoefficients c;
  for (int n = 1; n <= mdg; ++n)
    for (int m = 0; m <= n; ++m) {
      c.g[n][m] = ig(n, m);
      c.h[n][m] = ih(n, m);
    }
  return c;
}

// The sine and cosine of a longitude phi (degrees).
struct Longitude {
  double s, c;
};

Longitude longitude_terms(double phi) {
  const double f = phi * kDegToRad;
  return {std::sin(f), std::cos(f)};
}

// The synthesis of figrf with the coefficients as reals, to degree D, at
// the longitude whose terms are given.
template <int D>
void synthesis_to(const RealCoefficients& k, double r, double& theta, const Longitude& lon, double& bx, double& by,
                  double& bz, double& br, double& btheta, double& bphi) {
  const double ar = 1.0 / r;
  theta = std::clamp(theta, 1e-8, 179.99999999);
  const double t = theta * kDegToRad;
  const double st = std::sin(t), ct = std::cos(t);
  // sin(m phi), cos(m phi) by angle addition.
  double sm[7], cm[7];
  sm[0] = 0.0;
  cm[0] = 1.0;
  sm[1] = lon.s;
  cm[1] = lon.c;
#pragma GCC unroll 8
  for (int m = 2; m <= D; ++m) {
    sm[m] = sm[m - 1] * cm[1] + cm[m - 1] * sm[1];
    cm[m] = cm[m - 1] * cm[1] - sm[m - 1] * sm[1];
  }
  const Legendre<D> leg(ct, st);
  br = btheta = 0.0;
  double sum_phi = 0.0, fn = ar * ar;
#pragma GCC unroll 8
  for (int n = 1; n <= D; ++n) {
    fn *= ar;  // (a/r)^(n+2)
#pragma GCC unroll 8
    for (int m = 0; m <= n; ++m) {
      const double g = k.g[n][m], h = k.h[n][m];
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

// The synthesis to degree mdg (none below 1; the coefficients go to 6).
void synthesis(int mdg, const RealCoefficients& k, double r, double& theta, const Longitude& lon, double& bx,
               double& by, double& bz, double& br, double& btheta, double& bphi) {
  switch (std::clamp(mdg, 0, 6)) {
    case 0: return synthesis_to<0>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    case 1: return synthesis_to<1>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    case 2: return synthesis_to<2>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    case 3: return synthesis_to<3>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    case 4: return synthesis_to<4>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    case 5: return synthesis_to<5>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
    default: return synthesis_to<6>(k, r, theta, lon, bx, by, bz, br, btheta, bphi);
  }
}

// The year's coefficients, computed at the first evaluation, and the same
// as reals.
struct YearCoefficients {
  int iyr1 = 0;
  Coef g{}, h{};
  RealCoefficients reals{};
};
YearCoefficients year_coef;

const RealCoefficients& year_reals() {
  YearCoefficients& yc = year_coef;
  if (yc.iyr1 != kFieldYear) {
    igrfdt(kFieldYear, yc.g, yc.h);
    yc.iyr1 = kFieldYear;
    yc.reals = real_coefficients(yc.g, yc.h, 6);
  }
  return yc.reals;
}

// The longitude terms of a point (cm), which depend on its x and y alone.
Longitude longitude_of(double xf, double yf) {
  const double x = xf / kReferenceRadius, y = yf / kReferenceRadius;
  const double rho = std::sqrt(x * x + y * y);
  double phi = 0.0;
  if (rho >= 1e-10) {
    phi = std::acos(x / rho);
    if (y <= 0.0) phi = 6.283185307179586 - phi;
  }
  return longitude_terms(phi * kRadToDeg);
}

// The reference field (nT, Cartesian) synthesised to degree mdg at a point
// (cm) whose longitude terms are lon.
void synthesised_field(double xf, double yf, double zf, int mdg, const Longitude& lon, double& bx, double& by,
                       double& bz) {
  const RealCoefficients& k = year_reals();
  const double x = xf / kReferenceRadius, y = yf / kReferenceRadius, z = zf / kReferenceRadius;
  const double r = std::sqrt(x * x + y * y + z * z);
  double theta = std::acos(z / r) * kRadToDeg;
  double br, bt, bp;
  synthesis(mdg, k, r, theta, lon, bx, by, bz, br, bt, bp);
}

void synthesised_field(double xf, double yf, double zf, int mdg, double& bx, double& by, double& bz) {
  synthesised_field(xf, yf, zf, mdg, longitude_of(xf, yf), bx, by, bz);
}

// Between syntheses the reference field is continued linearly. Space is cut
// into cubes of side kCell; in the cube of a point the field is its value
// at the cube's centre plus its gradient there (forward differences over
// kStep) times the offset from the centre, both of the point's synthesis
// degree. The terms of degree n fall as r^-(n+2), so the curvature this
// neglects stays below 5e-9 of the field anywhere outside the planet (it
// grows as the square of the cube's side): ten times below the field's
// own change over one 10 cm sub-step at the surface (5e-8), which the
// field stepping neglects by holding the field at the sub-step's start
// over the whole sub-step. A track crosses a cube in a couple of thousand
// such sub-steps, so the four syntheses of a cube cost little.
// The value depends on the point alone, not on the points evaluated before.
// Near the frame's axis, where the longitude is undefined, and inside the
// planet every point is synthesised.
constexpr double kCell = 20000.0;  // cm
constexpr double kStep = 1000.0;  // cm
constexpr double kCellBias = 1099511627776.0;  // 2^40: cube indices of either sign by truncation
constexpr double kReach = 1e12;   // cm: beyond, every point is synthesised
constexpr double kAxisGuard = 8 * kCell;  // cm from the axis
constexpr double kInnerGuard = 0.9 * kEarthRadius;

// A point farther than this inside the faces of a cube gets that cube's
// index however the division and the biased truncation round (they move a
// face by less than 3 cm); its offset from the centre is exact to far
// below a centimetre.
constexpr double kFaceMargin = 20.0;  // cm
constexpr double kSettledHalf = 0.5 * kCell - kFaceMargin;  // cm from the centre along each axis

// The cube last used: its indices and degree, centre, field and gradient,
// and whether the whole cube lies within one degree shell, so that the
// points of its settled box (kSettledHalf about the centre) certainly fall
// in it with that degree.
struct FieldCube {
  bool valid = false;
  bool synthesise = false;  // near the axis or inside: no continuation
  bool settled = false;     // the settled box has this cube and degree
  std::int64_t index[3] = {};
  int mdg = 0;
  double centre[3] = {};
  double b[3] = {};
  double grad[3][3] = {};  // grad[a][d]: change of component a along axis d, nT per cm
};
FieldCube field_cube;

// The settled box certainly has the cube's index and degree when the
// cube's nearest and farthest points (the centre's distance less and plus
// a whole side, more than the half diagonal) are of its degree and the
// cube lies within the reach of the continuation.
void settle_cube(FieldCube& c) {
  const double rc = std::hypot(std::hypot(c.centre[0], c.centre[1]), c.centre[2]);
  c.settled = synthesis_degree((rc - kCell) / kEarthRadius) == c.mdg &&
              synthesis_degree((rc + kCell) / kEarthRadius) == c.mdg;
  for (int d = 0; d < 3; ++d) c.settled = c.settled && std::fabs(c.centre[d]) + kCell < kReach;
}

void fill_cube(FieldCube& c) {
  for (int d = 0; d < 3; ++d) c.centre[d] = (static_cast<double>(c.index[d]) - kCellBias + 0.5) * kCell;
  const double rho = std::hypot(c.centre[0], c.centre[1]);
  c.synthesise = rho < kAxisGuard || std::hypot(rho, c.centre[2]) < kInnerGuard;
  c.settled = false;
  if (c.synthesise) return;
  settle_cube(c);
  // The point above the centre has the centre's x and y, so its longitude.
  const Longitude lon = longitude_of(c.centre[0], c.centre[1]);
  synthesised_field(c.centre[0], c.centre[1], c.centre[2], c.mdg, lon, c.b[0], c.b[1], c.b[2]);
  for (int d = 0; d < 3; ++d) {
    double p[3] = {c.centre[0], c.centre[1], c.centre[2]}, q[3];
    p[d] += kStep;
    synthesised_field(p[0], p[1], p[2], c.mdg, d == 2 ? lon : longitude_of(p[0], p[1]), q[0], q[1], q[2]);
    for (int a = 0; a < 3; ++a) c.grad[a][d] = (q[a] - c.b[a]) / kStep;
  }
}

// The field of the cube continued to the offset (dx, dy, dz) from its
// centre.
inline void continue_in(const FieldCube& c, double dx, double dy, double dz, double& bx, double& by, double& bz) {
  bx = c.b[0] + c.grad[0][0] * dx + c.grad[0][1] * dy + c.grad[0][2] * dz;
  by = c.b[1] + c.grad[1][0] * dx + c.grad[1][1] * dy + c.grad[1][2] * dz;
  bz = c.b[2] + c.grad[2][0] * dx + c.grad[2][1] * dy + c.grad[2][2] * dz;
}

// The field continued from the centre of the point's cube; false where
// the point is to be synthesised.
bool continued_field(double xf, double yf, double zf, int mdg, double& bx, double& by, double& bz) {
  const double v[3] = {xf, yf, zf};
  std::int64_t index[3];
  for (int d = 0; d < 3; ++d) {
    if (!(std::fabs(v[d]) < kReach)) return false;
    index[d] = static_cast<std::int64_t>(v[d] / kCell + kCellBias);
  }
  FieldCube& c = field_cube;
  if (!c.valid || c.mdg != mdg || c.index[0] != index[0] || c.index[1] != index[1] || c.index[2] != index[2]) {
    c.valid = true;
    c.mdg = mdg;
    for (int d = 0; d < 3; ++d) c.index[d] = index[d];
    fill_cube(c);
  }
  if (c.synthesise) return false;
  continue_in(c, xf - c.centre[0], yf - c.centre[1], zf - c.centre[2], bx, by, bz);
  return true;
}

// The field at a point outside the settled box of the cube last used: its
// degree, its cube (filled anew when it is another) and the continuation or
// the synthesis. Kept out of line (and reached by a tail call): the common
// case then needs none of its registers and no frame.
[[gnu::noinline]] void field_off_cube(double xf, double yf, double zf, double& btx, double& bty, double& btz,
                                      double& b) {
  const double x = xf / kEarthRadius, y = yf / kEarthRadius, z = zf / kEarthRadius;
  const int mdg = synthesis_degree(std::sqrt(x * x + y * y + z * z));
  double bx, by, bz;
  if (!continued_field(xf, yf, zf, mdg, bx, by, bz)) synthesised_field(xf, yf, zf, mdg, bx, by, bz);
  unit_direction(bx / 1e9, by / 1e9, bz / 1e9, btx, bty, btz, b);
}

// The reference field at a point: within the settled box of the cube last
// used (its degree and cube are that cube's) continued from there at once.
[[gnu::always_inline]] inline void earth_field(double xf, double yf, double zf, double& btx, double& bty,
                                               double& btz, double& b) {
  const FieldCube& c = field_cube;
  const double dx = xf - c.centre[0], dy = yf - c.centre[1], dz = zf - c.centre[2];
  if (!(c.settled && std::fabs(dx) < kSettledHalf && std::fabs(dy) < kSettledHalf && std::fabs(dz) < kSettledHalf)) {
    field_off_cube(xf, yf, zf, btx, bty, btz, b);
    return;
  }
  double bx, by, bz;
  continue_in(c, dx, dy, dz, bx, by, bz);
  unit_direction(bx / 1e9, by / 1e9, bz / 1e9, btx, bty, btz, b);
}

}  // namespace

void geofld(double x, double y, double z, double& btx, double& bty, double& btz, double& b, int, int& idisc) {
  idisc = 0;
  switch (ATNUCM.imgflg) {
    case 0:
      dplfld(x, y, z, btx, bty, btz, b);
      return;
    case 1:
      earth_field(x, y, z, btx, bty, btz, b);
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
  earth_field(xf, yf, zf, btx, bty, btz, b);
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
  synthesis(mdg, real_coefficients(ig, ih, mdg), r, theta, longitude_terms(phi), bx, by, bz, br, btheta, bphi);
}

}  // namespace zqora
