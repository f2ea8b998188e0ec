// Cartesian and R-Phi-Z walkers of one straight track segment.
#include "scoring/trkwalk.h"

#include <algorithm>
#include <cmath>

namespace zqora {
namespace {

// Shares the amount of one straight segment among the cells of a Cartesian or an R-Phi-Z mesh.
// Both walkers first cut the segment to the mesh, then step from face to face, handing the sink
// the share of the cell being left and, after the last step, whatever remains. The Cartesian walk
// tries a shortcut for segments inside one cell before it clips. The R-Phi-Z walk first splits the
// segment where it passes closest to the axis, so that the radius changes in one direction only
// along each part, and walks the parts separately. Nothing is kept between calls.
constexpr double kEps = 5e-16;
constexpr double kBefore = 0.999999999999985;  // keeps a piece ending on a face in the cell before it
constexpr double kFar = 1e30;

// Clip the piece [e, x] along axis a to the slab [lo, hi); the other axes
// shrink in proportion. Returns the fraction kept (<= 0: missed) and the
// axis direction.
template <int N>
double clip_axis(int a, double lo, double hi, double e[N], double x[N], int& dir) {
  const double v = x[a] - e[a];
  // The tolerance grows with the size of the limits, because the rounding error of a coordinate
  // difference does too.
  const double eps = (std::fabs(lo) + std::fabs(hi) + 1.0) * kEps;
  double en, ex, f;
  if (v > eps) {
    en = std::max(e[a], lo);
    ex = std::min(x[a], hi);
    const double d = ex - en;
    if (std::fabs(d) <= eps) return -1.0;
    dir = 1;
    // A piece wholly outside the slab gives a d of the opposite sign to v, so f turns negative and
    // the caller sees a miss.
    f = d / v;
  } else if (v < -eps) {
    en = std::min(e[a], hi);
    ex = std::max(x[a], lo);
    const double d = ex - en;
    if (std::fabs(d) <= eps) return -1.0;
    dir = -1;
    f = d / v;
  } else {
    // A piece with no extent along this axis is either kept whole or missed. The interval is half
    // open, so a point exactly on hi is outside.
    if (!(lo <= e[a] && e[a] < hi)) return -1.0;
    en = ex = e[a];
    dir = 0;
    f = 1.0;
  }
  if (f <= 0.0) return f;
  // With f = 1 this block is skipped, which also keeps the case of v near zero away from the
  // divisions by v. For the slab 0 to 10 and a piece from -5 to 15, f is 0.5 and fa and fb are
  // both 0.25, so another axis running from 0 to 8 shrinks to 2 to 6.
  if (1.0 - f >= kEps) {
    const double fa = (en - e[a]) / v, fb = (x[a] - ex) / v;
    for (int o = 0; o < N; ++o) {
      if (o == a) continue;
      const double span = x[o] - e[o];
      e[o] += span * fa;
      x[o] -= span * fb;
    }
  }
  e[a] = en;
  x[a] = ex;
  return f;
}

// Start and end cell of a piece from its entry e to its exit x on one axis.
[[gnu::always_inline]] inline void cell_range(double e, double x, double lo, double w, int n, int dir, int& start,
                                               int& end) {
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  auto idx = [](double q) { return static_cast<int>(std::clamp(q, -1e9, 1e9)); };
  if (dir > 0) {
    start = idx((e - lo) / w);
    // With lo = 0 and w = 1, a piece from 0.5 to 3.0 ends in cell 2, not 3: the factor pulls 3.0
    // just below the face. Without it the walk would enter a cell it only touches.
    end = std::max(start, idx((x - lo) / w * kBefore));
    end = std::min(end, n - 1);
    start = std::min(std::max(start, 0), end);
  } else {
    end = idx((x - lo) / w);
    // Going down, the entry is the upper end and gets the factor instead. With direction 0, end is
    // found without the factor and start is raised to it, so both agree and a point on a face
    // belongs to the cell above.
    start = std::max(end, idx((e - lo) / w * kBefore));
    start = std::min(start, n - 1);
    end = std::max(end, 0);
    start = std::max(start, end);
  }
}

// The cell of a segment that lies inside the mesh on every axis and starts
// and ends in the same cell, or -1. Such a segment is not clipped (each
// axis keeps the fraction 1) and the walk crosses no face, so the whole
// amount goes to that cell.
long single_cell(const MeshAxes& m, const double p0[3], const double p1[3]) {
  long cell = m.kbusbn;
  long stride = 1;
  for (int a = 0; a < 3; ++a) {
    const double lo = m.low[a], hi = m.high[a];
    const double v = p1[a] - p0[a];
    const double eps = (std::fabs(lo) + std::fabs(hi) + 1.0) * kEps;
    int dir = 0;
    double x = p0[a];
    if (v > eps) {
      if (!(p0[a] >= lo && p1[a] <= hi)) return -1;
      dir = 1, x = p1[a];
    } else if (v < -eps) {
      if (!(p0[a] <= hi && p1[a] >= lo)) return -1;
      dir = -1, x = p1[a];
    } else if (!(lo <= p0[a] && p0[a] < hi)) {
      return -1;
    }
    int start, end;
    // The same index rule as in the full walk is used, so the shortcut picks the cell the walk
    // would have picked.
    cell_range(p0[a], x, lo, m.width[a], m.n[a], dir, start, end);
    if (start != end) return -1;
    cell += stride * start;
    stride *= m.n[a];
  }
  return cell;
}

}  // namespace

double walk_cartesian(const MeshAxes& m, const double p0[3], const double p1[3], double amount, MeshSink& sink) {
  if (const long cell = single_cell(m, p0, p1); cell >= 0) {
    sink.add(cell, amount);
    return 1.0;
  }
  double e[3] = {p0[0], p0[1], p0[2]}, x[3] = {p1[0], p1[1], p1[2]};
  int dir[3] = {0, 0, 0};
  double f = 1.0;
  // Each clip shortens the piece for the axes still to come, so its fraction refers to what the
  // earlier clips left. That is why the fractions multiply: keeping half in z and then half of
  // that in y leaves 0.25.
  for (int a : {2, 1, 0}) {
    const double fa = clip_axis<3>(a, m.low[a], m.high[a], e, x, dir[a]);
    if (fa <= 0.0) return 0.0;
    f *= fa;
  }
  const double seglen = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                  (p1[2] - p0[2]) * (p1[2] - p0[2]));
  const double rueff = amount * f;
  const double vtrack = f * seglen;
  double utrack = 0.0;
  int ib[3], ie[3], face[3];
  for (int a = 0; a < 3; ++a) {
    // A piece moving up leaves a cell through its upper face, index ib + 1; one moving down leaves
    // through the lower face, index ib.
    face[a] = dir[a] > 0 ? 1 : 0;
    cell_range(e[a], x[a], m.low[a], m.width[a], m.n[a], dir[a], ib[a], ie[a]);
  }
  const long stride[3] = {1, m.n[0], static_cast<long>(m.n[0]) * m.n[1]};
  long cell = m.kbusbn + ib[0] + stride[1] * ib[1] + stride[2] * ib[2];
  const long last = m.kbusbn + ie[0] + stride[1] * ie[1] + stride[2] * ie[2];
  double ext[3] = {x[0] - e[0], x[1] - e[1], x[2] - e[2]};
  while (cell != last && vtrack > 0.0) {
    const double rem = vtrack - utrack;
    double d[3];
    // The distances are measured along the path, not along the axis. An axis that has reached its
    // end cell gets kFar, so it cannot step beyond it.
    for (int a = 0; a < 3; ++a)
      d[a] = ib[a] == ie[a] || ext[a] == 0.0
                 ? kFar
                 : (m.low[a] + (ib[a] + face[a]) * m.width[a] - e[a]) * rem / ext[a];
    // Ties go to z, then y, then x.
    const int a = d[2] <= d[1] && d[2] <= d[0] ? 2 : (d[1] <= d[0] ? 1 : 0);
    if (d[a] >= kFar) break;  // nothing left to cross: the rest stays in this cell
    const double frac = rem > 0.0 ? d[a] / rem : 0.0;
    ib[a] += dir[a];
    // The position on the crossed axis is recomputed from the face index, so rounding does not
    // build up from cell to cell. At this point ib is already the new cell.
    e[a] = m.low[a] + (ib[a] - face[a] + 1) * m.width[a];
    ext[a] = x[a] - e[a];
    for (int o = 0; o < 3; ++o) {
      if (o == a) continue;
      e[o] += frac * ext[o];
      ext[o] = x[o] - e[o];
    }
    // The share goes to the cell being left, so this must come before cell is advanced.
    sink.add(cell, d[a] * rueff / vtrack);
    utrack += d[a];
    cell += dir[a] * stride[a];
  }
  // The last cell takes the remainder, which makes the shares add up to rueff. With unit cells
  // from 0, an amount of 10 and a path along x from 0.5 to 3.0, the cells get 2, 4 and 4.
  sink.add(cell, vtrack > 0.0 ? rueff * (1.0 - utrack / vtrack) : rueff);
  return f;
}

}  // namespace zqora

namespace zqora {
namespace {

constexpr double kPi = 3.141592653589793;

// One part of a segment along which the radius is monotonic.
struct RadialPart {
  double s[3];  // start point
  double u[3];  // direction cosines
  double len;
  int idr;      // +1 growing, -1 shrinking, 0 constant radius
};

// The angle is undefined on the axis itself, so a point there gets a tiny positive one.
double azimuth(double x, double y) { return std::fabs(x) + std::fabs(y) <= 1e-30 ? 1e-30 : std::atan2(y, x); }

int trunc_index(double q) { return static_cast<int>(std::clamp(q, -1e9, 1e9)); }

// Walk one part through the cells; returns the length scored.
double walk_part(const MeshAxes& m, bool lphibn, const RadialPart& p, double seglen, double amount, MeshSink& sink) {
  const double u = p.u[0], v = p.u[1];
  const double h2 = u * u + v * v;
  // On this part r^2 = rs2 + 2 b t + h2 t^2 at path position t, and b^2 - h2 rs2 equals -d2. The
  // root in reach and in the radial step below follows from this.
  const double dd = v * p.s[0] - u * p.s[1];
  const double d2 = dd * dd;
  const double rs2 = p.s[0] * p.s[0] + p.s[1] * p.s[1];
  double b = p.s[0] * u + p.s[1] * v;
  // The sign of b must agree with the direction of the radius. At a split point b is zero but for
  // rounding, and a wrong sign would spoil the denominators below.
  if (b * p.idr < 0.0) b = 0.0;
  const double xlwsq = m.low[0] * m.low[0], xhghsq = m.high[0] * m.high[0];
  // Path position where r^2 reaches q on this part.
  auto reach = [&](double q, int sign) {
    // This form of the quadratic solution adds two terms of equal sign instead of subtracting
    // nearly equal ones. Starting at (0, 3) along x, rs2 and d2 are 9 and b is 0; for q = 25 the
    // root is 4 and the result is 16 / 4 = 4.
    const double root = std::sqrt(std::max(0.0, q * h2 - d2));
    const double den = sign > 0 ? root + b : root - b;
    return den > 0.0 ? (sign > 0 ? q - rs2 : rs2 - q) / den : p.len;
  };
  double s_in = 0.0, s_out = p.len;
  if (p.idr > 0) {
    const double re2 = [&] {
      const double x = p.s[0] + p.len * u, y = p.s[1] + p.len * v;
      return x * x + y * y;
    }();
    // Squared radii are clamped to the radial limits, and s_in or s_out moves only if its end was
    // really cut. A part of constant radius skips both branches because walk_rphiz has already
    // tested its radius.
    const double en = std::max(rs2, xlwsq), ex = std::min(re2, xhghsq);
    if (!(en * 1.000000000000015 < ex)) return 0.0;
    if (en - rs2 > kEps) s_in = reach(en, 1);
    if (re2 - ex > kEps) s_out = reach(ex, 1);
  } else if (p.idr < 0) {
    const double re2 = [&] {
      const double x = p.s[0] + p.len * u, y = p.s[1] + p.len * v;
      return x * x + y * y;
    }();
    const double en = std::min(rs2, xhghsq), ex = std::max(re2, xlwsq);
    if (!(ex < en * kBefore)) return 0.0;
    if (rs2 - en > kEps) s_in = reach(en, -1);
    if (ex - re2 > kEps) s_out = reach(ex, -1);
  }
  if (!(s_out > s_in)) return 0.0;
  // Entry and exit values: x, y, z and the path position.
  double e[4], x[4];
  for (int a = 0; a < 3; ++a) {
    e[a] = p.s[a] + s_in * p.u[a];
    x[a] = p.s[a] + s_out * p.u[a];
  }
  // The path position travels as a fourth coordinate, so the clip in z shortens it in proportion
  // and its difference gives the length left.
  e[3] = s_in, x[3] = s_out;
  int idz = 0;
  if (clip_axis<4>(2, m.low[2], m.high[2], e, x, idz) <= 0.0) return 0.0;
  const double vtrack = x[3] - e[3];
  if (vtrack < kEps) return 0.0;

  // Azimuths of the entry and exit points.
  int idp = 1;
  bool lcrssp = false;
  double pmn = -1e30, pmx = 1e30;
  if (lphibn) {
    pmn = azimuth(e[0], e[1]);
    if (std::fabs(x[0]) + std::fabs(x[1]) <= 1e-30)
      pmx = std::fabs(e[0]) + std::fabs(e[1]) <= 1e-30 ? 1e-30 : pmn;
    else
      pmx = std::atan2(x[1], x[0]);
    idp = pmx >= pmn ? 1 : -1;
    // Within a part the radius only grows or only shrinks, so it turns by less than a quarter turn
    // about the axis. A part crossing the jump from pi to -pi therefore has both ends at negative
    // x. From 3.0 to -3.0 the plain comparison gives -1, and the reversal makes the index rise
    // through the last cell and on to the first.
    if (pmn * pmx < 0.0 && std::max(e[0], x[0]) < 0.0) {
      idp = -idp;
      lcrssp = true;
    }
  }
  // The divisor is the length of the whole segment, not of this part, so that two parts of one
  // segment share a single amount.
  const double rueff = amount * vtrack / seglen;
  // Start and end cells.
  int iz, izl, ir, irl, ip = 0, ipl = 0;
  cell_range(e[2], x[2], m.low[2], m.width[2], m.n[2], idz, iz, izl);
  {
    const double r_in = std::sqrt(e[0] * e[0] + e[1] * e[1]), r_out = std::sqrt(x[0] * x[0] + x[1] * x[1]);
    cell_range(r_in, r_out, m.low[0], m.width[0], m.n[0], p.idr > 0 ? 1 : (p.idr < 0 ? -1 : 0), ir, irl);
  }
  const int ny = m.n[1];
  if (lphibn) {
    ip = trunc_index((pmn - m.low[1]) / m.width[1] * kBefore);
    ipl = trunc_index((pmx - m.low[1]) / m.width[1] * kBefore);
    if (lcrssp) {
      // Across the jump the start index may lie above the end index, so the two are clamped
      // separately and not put in order.
      ip = std::clamp(ip, 0, ny - 1);
      ipl = std::clamp(ipl, 0, ny - 1);
    } else if (idp > 0) {
      ipl = std::min(std::max(ip, ipl), ny - 1);
      ip = std::min(std::max(ip, 0), ipl);
    } else {
      ip = std::min(std::max(ipl, ip), ny - 1);
      ipl = std::max(ipl, 0);
      ip = std::max(ip, ipl);
    }
  }
  const int idrr = p.idr > 0 ? 1 : 0, idzz = idz > 0 ? 1 : 0, idpp = idp > 0 ? 1 : 0;
  const long nx = m.n[0];
  auto elem = [&] { return m.kbusbn + ir + nx * (ip + static_cast<long>(ny) * iz); };
  double utrack = 0.0;
  // The walk ends at the last cell; the bound only guards against rounding loops.
  for (int guard = 4 * (m.n[0] + m.n[1] + m.n[2]) + 8; guard > 0; --guard) {
    if (ir == irl && ip == ipl && iz == izl) break;
    const double rem = vtrack - utrack;
    double dz = kFar, dr = kFar, dph = kFar;
    if (iz != izl && x[2] != e[2]) dz = (m.low[2] + (iz + idzz) * m.width[2] - e[2]) * rem / (x[2] - e[2]);
    if (ir != irl && p.idr != 0) {
      const double rho = m.low[0] + (ir + idrr) * m.width[0];
      // The formula gives the position from the start of the part, because rs2, b and d2 belong to
      // that point. Subtracting e[3] turns it into a distance from the current position.
      const double den = p.idr * std::sqrt(std::max(0.0, rho * rho * h2 - d2)) + b;
      if (den != 0.0) dr = (rho * rho - rs2) / den - e[3];
    }
    if (ip != ipl) {
      const double phi = m.low[1] + (ip + idpp) * m.width[1];
      // The tangent is unusable at a quarter turn, where the face is simply the plane x = 0.
      if (std::fabs(std::fabs(phi) - kPi / 2) < kEps) {
        if (u != 0.0) dph = -e[0] / u;
      } else {
        // Solves y = t x along the path. From (1, 0) moving along y, the face at 45 degrees gives
        // (1 - 0) / (1 - 0) = 1, which is the point (1, 1).
        const double t = std::tan(phi);
        const double den = v - t * u;
        if (den != 0.0) dph = (e[0] * t - e[1]) / den;
      }
    }
    int axis;  // 0 radius, 1 azimuth, 2 z
    double d;
    // Radius wins only when strictly nearest; ties go to azimuth, then to z.
    if (dr < dz && dr < dph) {
      axis = 0, d = dr;
    } else if (dph <= dz && dph <= dr) {
      axis = 1, d = dph;
    } else {
      axis = 2, d = dz;
    }
    if (d >= kFar) break;
    // Rounding can put a face slightly behind the position or beyond the exit, and the clamp keeps
    // the share from being negative or too large.
    d = std::clamp(d, 0.0, rem);
    sink.add(elem(), d * rueff / vtrack);
    const double frac = rem > 0.0 ? d / rem : 0.0;
    for (int a = 0; a < 4; ++a) e[a] += frac * (x[a] - e[a]);
    utrack += d;
    if (axis == 0) {
      ir += p.idr;
    } else if (axis == 2) {
      iz += idz;
    } else {
      ip += idp;
      // The flag is cleared on wrapping, so the index jumps once at most. With 8 azimuth cells,
      // stepping up from 7 gives 8, which becomes 0.
      if (lcrssp && ip > ny - 1) {
        ip = 0;
        lcrssp = false;
      } else if (lcrssp && ip < 0) {
        ip = ny - 1;
        lcrssp = false;
      }
    }
  }
  sink.add(elem(), rueff * (1.0 - utrack / vtrack));
  return vtrack;
}

}  // namespace

double walk_rphiz(const MeshAxes& m, bool lphibn, const double p0[3], const double p1[3], double amount,
                  MeshSink& sink) {
  double dir[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (!(len > 0.0)) return 0.0;
  for (double& c : dir) c /= len;
  const double u = dir[0], v = dir[1];
  const double h2 = u * u + v * v;
  RadialPart parts[2];
  int nparts = 1;
  parts[0] = {{p0[0], p0[1], p0[2]}, {dir[0], dir[1], dir[2]}, len, 0};
  // The segment runs parallel to the axis, so its radius is constant and one test against the
  // radial limits settles it.
  if (h2 < 2.5e-31) {
    const double r2 = p0[0] * p0[0] + p0[1] * p0[1];
    if (!(m.low[0] * m.low[0] <= r2 && r2 < m.high[0] * m.high[0])) return 0.0;
  } else {
    const double dd = v * p0[0] - u * p0[1];
    // The axis with the larger movement is used, so the divisions by a1 - a0 stay well
    // conditioned. c is the coordinate of the point closest to the mesh axis.
    const int k = u * u > v * v ? 0 : 1;
    const double c = k == 0 ? v * dd / h2 : -u * dd / h2;
    const double a0 = p0[k], a1 = p1[k];
    if ((c - a0) * (c - a1) < 0.0) {
      // Split at the closest approach to the axis: both parts move outward.
      const double f = (a1 - c) / (a1 - a0);
      double cp[3];
      // f is the fraction of the segment after the closest point. The point is computed from the
      // nearer end: from (-3, 1) to (1, 1), f is 0.25, the point is (0, 1), and the parts have
      // lengths 1 and 3.
      for (int a = 0; a < 3; ++a) cp[a] = f >= 0.5 ? p0[a] + (1.0 - f) * len * dir[a] : p1[a] - f * len * dir[a];
      parts[0] = {{cp[0], cp[1], cp[2]}, {dir[0], dir[1], dir[2]}, f * len, 1};
      const double rest = len - f * len;
      if (rest >= 5e-17 * len) {
        parts[1] = {{cp[0], cp[1], cp[2]}, {-dir[0], -dir[1], -dir[2]}, rest, 1};
        nparts = 2;
      }
    } else {
      // The closest point lies outside the segment: if behind its start the radius grows,
      // otherwise it shrinks.
      parts[0].idr = (c - a0) / (a1 - a0) <= 0.0 ? 1 : -1;
    }
  }
  double scored = 0.0;
  for (int i = 0; i < nparts; ++i) scored += walk_part(m, lphibn, parts[i], len, amount, sink);
  return scored;
}

}  // namespace zqora
