// Cartesian and R-Phi-Z walkers of one straight track segment.
#include "scoring/trkwalk.h"

#include <algorithm>
#include <cmath>

namespace zqora {
namespace {

constexpr double kEps = 5e-16;
constexpr double kBefore = 0.999999999999985;  // keeps a piece ending on a face in the cell before it
constexpr double kFar = 1e30;

// Clip the piece [e, x] along axis a to the slab [lo, hi); the other axes
// shrink in proportion. Returns the fraction kept (<= 0: missed) and the
// axis direction.
double clip_axis(int a, double lo, double hi, double e[3], double x[3], int& dir) {
  const double v = x[a] - e[a];
  const double eps = (std::fabs(lo) + std::fabs(hi) + 1.0) * kEps;
  double en, ex, f;
  if (v > eps) {
    en = std::max(e[a], lo);
    ex = std::min(x[a], hi);
    const double d = ex - en;
    if (std::fabs(d) <= eps) return -1.0;
    dir = 1;
    f = d / v;
  } else if (v < -eps) {
    en = std::min(e[a], hi);
    ex = std::max(x[a], lo);
    const double d = ex - en;
    if (std::fabs(d) <= eps) return -1.0;
    dir = -1;
    f = d / v;
  } else {
    if (!(lo <= e[a] && e[a] < hi)) return -1.0;
    en = ex = e[a];
    dir = 0;
    f = 1.0;
  }
  if (f <= 0.0) return f;
  if (1.0 - f >= kEps) {
    const double fa = (en - e[a]) / v, fb = (x[a] - ex) / v;
    for (int o = 0; o < 3; ++o) {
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
void cell_range(double e, double x, double lo, double w, int n, int dir, int& start, int& end) {
  auto idx = [](double q) { return static_cast<int>(std::clamp(q, -1e9, 1e9)); };
  if (dir > 0) {
    start = idx((e - lo) / w);
    end = std::max(start, idx((x - lo) / w * kBefore));
    end = std::min(end, n - 1);
    start = std::min(std::max(start, 0), end);
  } else {
    end = idx((x - lo) / w);
    start = std::max(end, idx((e - lo) / w * kBefore));
    start = std::min(start, n - 1);
    end = std::max(end, 0);
    start = std::max(start, end);
  }
}

}  // namespace

double walk_cartesian(const MeshAxes& m, const double p0[3], const double p1[3], double amount, MeshSink& sink) {
  double e[3] = {p0[0], p0[1], p0[2]}, x[3] = {p1[0], p1[1], p1[2]};
  int dir[3] = {0, 0, 0};
  double f = 1.0;
  for (int a : {2, 1, 0}) {
    const double fa = clip_axis(a, m.low[a], m.high[a], e, x, dir[a]);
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
    for (int a = 0; a < 3; ++a)
      d[a] = ib[a] == ie[a] || ext[a] == 0.0
                 ? kFar
                 : (m.low[a] + (ib[a] + face[a]) * m.width[a] - e[a]) * rem / ext[a];
    // Ties go to z, then y, then x.
    const int a = d[2] <= d[1] && d[2] <= d[0] ? 2 : (d[1] <= d[0] ? 1 : 0);
    if (d[a] >= kFar) break;  // nothing left to cross: the rest stays in this cell
    const double frac = rem > 0.0 ? d[a] / rem : 0.0;
    ib[a] += dir[a];
    e[a] = m.low[a] + (ib[a] - face[a] + 1) * m.width[a];
    ext[a] = x[a] - e[a];
    for (int o = 0; o < 3; ++o) {
      if (o == a) continue;
      e[o] += frac * ext[o];
      ext[o] = x[o] - e[o];
    }
    sink.add(cell, d[a] * rueff / vtrack);
    utrack += d[a];
    cell += dir[a] * stride[a];
  }
  sink.add(cell, vtrack > 0.0 ? rueff * (1.0 - utrack / vtrack) : rueff);
  return f;
}

}  // namespace zqora
