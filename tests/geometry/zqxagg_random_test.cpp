// Random lines through every body type, checked against an inside test
// written here independently of the intersection code: just inside and just
// outside each reported crossing, and at points sampled along the line ahead
// of its origin, the point must lie where the answer says. The safety
// distance must never exceed the distance to the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "body_builder.h"

namespace {

using zqtest::V3;

V3 add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 mul(double s, V3 a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// A fixed rotated frame e1, e2, e3 (orthonormal).
struct Frame {
  V3 e1, e2, e3;
};
Frame frame(double a, double b, double c) {
  // rotation by the Euler angles (a about z, b about x, c about z)
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  V3 r1 = {ca * cc - sa * cb * sc, -ca * sc - sa * cb * cc, sa * sb};
  V3 r2 = {sa * cc + ca * cb * sc, -sa * sc + ca * cb * cc, -ca * sb};
  V3 r3 = {sb * sc, sb * cc, cb};
  // columns of the matrix
  return {{r1[0], r2[0], r3[0]}, {r1[1], r2[1], r3[1]}, {r1[2], r2[2], r3[2]}};
}

// Distance in the (axial, radial) half-plane from p to the segment a-b.
double seg_dist(double pz, double pr, double az, double ar, double bz, double br) {
  const double dz = bz - az, dr = br - ar, l2 = dz * dz + dr * dr;
  double s = l2 > 0 ? ((pz - az) * dz + (pr - ar) * dr) / l2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return std::hypot(pz - az - s * dz, pr - ar - s * dr);
}

struct BodyUnderTest {
  std::string name;
  std::string code;
  std::vector<double> par;
  V3 centre;
  std::function<bool(V3)> inside;
  std::function<double(V3)> surface_distance;  // exact distance to the surface, when simple
};

std::vector<BodyUnderTest> bodies() {
  std::vector<BodyUnderTest> list;
  const Frame f = frame(0.7, 1.1, -0.4);

  {  // sphere
    const V3 c = {0.3, -0.2, 0.5};
    const double r = 1.7;
    list.push_back({"SPH", "SPH", {c[0], c[1], c[2], r}, c, [=](V3 p) { return norm(sub(p, c)) <= r; },
                    [=](V3 p) { return std::fabs(norm(sub(p, c)) - r); }});
  }
  // cylinders and cones, as (axial, radial) profiles
  auto revolution = [&](const std::string& name, const std::string& code, double rb, double rt) {
    const V3 v = {0.2, 0.1, -0.3};
    const V3 h = mul(2.3, f.e3);
    const double hh = dot(h, h), hm = std::sqrt(hh);
    std::vector<double> par = {v[0], v[1], v[2], h[0], h[1], h[2], rb};
    if (code == "TRC") par.push_back(rt);
    auto axial = [=](V3 p) { return dot(sub(p, v), h) / hm; };
    auto radial = [=](V3 p) {
      const V3 d = sub(p, v);
      const double s = dot(d, h) / hm;
      return std::sqrt(std::max(0.0, dot(d, d) - s * s));
    };
    list.push_back({name, code, par, add(v, mul(0.5, h)),
                    [=](V3 p) {
                      const double s = axial(p), r = radial(p);
                      return s >= 0 && s <= hm && r <= rb + (rt - rb) * s / hm;
                    },
                    [=](V3 p) {
                      const double s = axial(p), r = radial(p);
                      return std::min({seg_dist(s, r, 0, 0, 0, rb), seg_dist(s, r, 0, rb, hm, rt),
                                       seg_dist(s, r, hm, 0, hm, rt)});
                    }});
  };
  revolution("RCC", "RCC", 0.8, 0.8);
  revolution("TRC narrowing", "TRC", 1.2, 0.4);
  revolution("TRC widening", "TRC", 0.3, 1.1);
  revolution("TRC with its apex on the top", "TRC", 1.0, 0.0);
  {  // elliptical cylinder
    const V3 v = {-0.1, 0.4, 0.2};
    const V3 h = mul(2.0, f.e3), a = mul(1.3, f.e1), b = mul(0.6, f.e2);
    list.push_back({"REC", "REC", {v[0], v[1], v[2], h[0], h[1], h[2], a[0], a[1], a[2], b[0], b[1], b[2]},
                    add(v, mul(0.5, h)),
                    [=](V3 p) {
                      const V3 d = sub(p, v);
                      const double s = dot(d, h) / dot(h, h), x = dot(d, a) / dot(a, a), y = dot(d, b) / dot(b, b);
                      return s >= 0 && s <= 1 && x * x + y * y <= 1;
                    },
                    nullptr});
  }
  {  // ellipsoid
    const V3 f1 = {-0.4, 0.3, 0.1}, f2 = add(f1, mul(2.0, f.e1));
    const double el = 3.0;
    list.push_back({"ELL", "ELL", {f1[0], f1[1], f1[2], f2[0], f2[1], f2[2], el}, mul(0.5, add(f1, f2)),
                    [=](V3 p) { return norm(sub(p, f1)) + norm(sub(p, f2)) <= el; }, nullptr});
  }
  {  // box and wedge on the rotated frame
    const V3 v = {-0.5, -0.3, -0.8};
    const V3 h1 = mul(1.5, f.e1), h2 = mul(2.2, f.e2), h3 = mul(1.1, f.e3);
    std::vector<double> par = {v[0], v[1], v[2], h1[0], h1[1], h1[2], h2[0], h2[1], h2[2], h3[0], h3[1], h3[2]};
    auto coords = [=](V3 p) {
      const V3 d = sub(p, v);
      return V3{dot(d, h1) / dot(h1, h1), dot(d, h2) / dot(h2, h2), dot(d, h3) / dot(h3, h3)};
    };
    const V3 mid = add(v, mul(0.5, add(add(h1, h2), h3)));
    list.push_back({"BOX", "BOX", par, mid,
                    [=](V3 p) {
                      const V3 c = coords(p);
                      return c[0] >= 0 && c[0] <= 1 && c[1] >= 0 && c[1] <= 1 && c[2] >= 0 && c[2] <= 1;
                    },
                    nullptr});
    list.push_back({"WED", "WED", par, mid,
                    [=](V3 p) {
                      const V3 c = coords(p);
                      return c[0] >= 0 && c[1] >= 0 && c[0] + c[1] <= 1 && c[2] >= 0 && c[2] <= 1;
                    },
                    nullptr});
  }
  {  // a truncated oblique pyramid as an ARB, turned on the frame
    const V3 loc[8] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0},
                       {-0.5, -0.7, 3}, {1.5, -0.7, 3}, {1.5, 1.3, 3}, {-0.5, 1.3, 3}};
    V3 vx[8];
    std::vector<double> par;
    V3 c = {0, 0, 0};
    for (int i = 0; i < 8; ++i) {
      vx[i] = add(add(mul(loc[i][0] * 0.5, f.e1), mul(loc[i][1] * 0.5, f.e2)), mul(loc[i][2] * 0.5, f.e3));
      for (int k = 0; k < 3; ++k) par.push_back(vx[i][k]);
      c = add(c, mul(0.125, vx[i]));
    }
    for (double w : {1234, 5678, 1265, 4378, 1584, 2376}) par.push_back(w);
    // inner planes from the vertices, oriented by the centroid
    const int faces[6][3] = {{0, 1, 2}, {4, 5, 6}, {0, 1, 5}, {3, 2, 6}, {0, 4, 7}, {1, 2, 6}};
    std::vector<std::pair<V3, double>> planes;
    for (const auto& fc : faces) {
      V3 n = cross(sub(vx[fc[1]], vx[fc[0]]), sub(vx[fc[2]], vx[fc[0]]));
      double d = -dot(n, vx[fc[0]]);
      if (dot(n, c) + d < 0) { n = mul(-1, n); d = -d; }
      const double e = norm(n);
      planes.push_back({mul(1 / e, n), d / e});
    }
    list.push_back({"ARB", "ARB", par, c,
                    [=](V3 p) {
                      for (const auto& [n, d] : planes)
                        if (dot(n, p) + d < 0) return false;
                      return true;
                    },
                    [=](V3 p) {  // inside only: the nearest face plane
                      double m = 1e30;
                      for (const auto& [n, d] : planes) m = std::min(m, dot(n, p) + d);
                      return m >= 0 ? m : -1.0;
                    }});
  }
  {  // RPP
    const double b[6] = {-1, 2, -0.5, 1.5, -2, 0.7};
    list.push_back({"RPP", "RPP", {b[0], b[1], b[2], b[3], b[4], b[5]}, {0.5, 0.5, -0.65},
                    [=](V3 p) {
                      return p[0] >= b[0] && p[0] <= b[1] && p[1] >= b[2] && p[1] <= b[3] && p[2] >= b[4] &&
                             p[2] <= b[5];
                    },
                    [=](V3 p) {
                      double o2 = 0, in = 1e30;
                      bool inside = true;
                      for (int k = 0; k < 3; ++k) {
                        const double lo = b[2 * k], hi = b[2 * k + 1];
                        if (p[k] < lo) { o2 += (lo - p[k]) * (lo - p[k]); inside = false; }
                        else if (p[k] > hi) { o2 += (p[k] - hi) * (p[k] - hi); inside = false; }
                        else in = std::min(in, std::min(p[k] - lo, hi - p[k]));
                      }
                      return inside ? in : std::sqrt(o2);
                    }});
  }
  // infinite cylinders: transverse coordinates (i1, i2) in the cyclic order
  auto cylinder = [&](const std::string& code, int i1, int i2, double c1, double c2, double a, double b) {
    std::vector<double> par = {c1, c2, a};
    if (code[1] == 'E') par.push_back(b);
    V3 centre = {0, 0, 0};
    centre[i1] = c1;
    centre[i2] = c2;
    list.push_back({code, code, par, centre,
                    [=](V3 p) {
                      const double x = (p[i1] - c1) / a, y = (p[i2] - c2) / b;
                      return x * x + y * y <= 1;
                    },
                    [=](V3 p) -> double {
                      if (a != b) return -1.0;
                      return std::fabs(std::hypot(p[i1] - c1, p[i2] - c2) - a);
                    }});
  };
  cylinder("ZCC", 0, 1, 0.3, -0.2, 1.4, 1.4);
  cylinder("ZEC", 0, 1, -0.1, 0.4, 1.7, 0.6);
  cylinder("XCC", 1, 2, 0.2, 0.1, 0.9, 0.9);
  cylinder("XEC", 1, 2, 0.0, -0.3, 0.5, 1.5);
  cylinder("YCC", 2, 0, -0.4, 0.2, 1.2, 1.2);
  cylinder("YEC", 2, 0, 0.3, 0.1, 1.6, 0.7);
  // half-spaces
  auto axis_plane = [&](const std::string& code, int k, double pos) {
    V3 c = {0, 0, 0};
    c[k] = pos;
    list.push_back({code, code, {pos}, c, [=](V3 p) { return p[k] <= pos; },
                    [=](V3 p) { return std::fabs(p[k] - pos); }});
  };
  axis_plane("XYP", 2, 0.4);
  axis_plane("XZP", 1, -0.3);
  axis_plane("YZP", 0, 0.6);
  {
    const V3 n = {0.3, -1.2, 0.8}, p0 = {0.2, 0.1, -0.4};
    list.push_back({"PLA", "PLA", {n[0], n[1], n[2], p0[0], p0[1], p0[2]}, p0,
                    [=](V3 p) { return dot(n, sub(p, p0)) <= 0; },
                    [=](V3 p) { return std::fabs(dot(n, sub(p, p0))) / norm(n); }});
  }
  // quadrics, written in the frame coordinates q = (e1.p, e2.p, e3.p) - shift
  auto quadric = [&](const std::string& name, double ka, double kb, double kc, double k0) {
    // ka q1^2 + kb q2^2 + kc q3^2 + k0 <= 0 with q = R^T (p - s)
    const V3 s = {0.2, -0.1, 0.3};
    const V3 e[3] = {f.e1, f.e2, f.e3};
    const double k[3] = {ka, kb, kc};
    // Q(p) = sum_i k_i (e_i.(p - s))^2 + k0 expanded into the ten coefficients
    double M[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) M[r][c] += k[i] * e[i][r] * e[i][c];
    double lin[3] = {}, cst = k0;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        lin[r] -= 2 * M[r][c] * s[c];
        cst += M[r][c] * s[r] * s[c];
      }
    }
    std::vector<double> par = {M[0][0], M[1][1], M[2][2], 2 * M[0][1], 2 * M[0][2], 2 * M[1][2],
                               lin[0], lin[1], lin[2], cst};
    list.push_back({name, "QUA", par, s,
                    [=](V3 p) {
                      double q = k0;
                      for (int i = 0; i < 3; ++i) {
                        const double c = dot(e[i], sub(p, s));
                        q += k[i] * c * c;
                      }
                      return q <= 0;
                    },
                    nullptr});
  };
  quadric("QUA ellipsoid", 1.0, 2.5, 0.6, -1.5);
  quadric("QUA hyperboloid of one sheet", 1.0, 1.5, -0.8, -0.7);
  quadric("QUA hyperboloid of two sheets", -1.0, -1.5, 0.8, -0.7);
  quadric("QUA cone", 1.0, 2.0, -0.5, 0.0);
  quadric("QUA two parallel planes", 0.0, 0.0, 1.0, -0.5);
  return list;
}

TEST(RayBody, RandomLinesAgreeWithAnInsideTest) {
  zqtest::FpTraps traps;
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> box(-2.5, 2.5);
  std::normal_distribution<double> gauss;
  constexpr double kStep = 1e-7;  // offset of the points beside a crossing
  constexpr int kLines = 4000;
  for (const BodyUnderTest& tb : bodies()) {
    SCOPED_TRACE(tb.name);
    zqtest::Bodies placed;
    const int b = placed.add(tb.code, tb.par);
    placed.place();
    int crossings = 0, failures = 0;
    for (int n = 0; n < kLines && failures < 5; ++n) {
      const V3 x = {tb.centre[0] + box(rng), tb.centre[1] + box(rng), tb.centre[2] + box(rng)};
      const V3 u = zqtest::unit({gauss(rng), gauss(rng), gauss(rng)});
      const zqtest::Answer a = zqtest::intersect(b, x, u);
      const bool complement = a.nbo == -b;
      // Where the answer puts the point at distance t.
      auto claimed = [&](double t) { return (t >= a.rin && t <= a.rout) != complement; };
      auto at = [&](double t) { return add(x, mul(t, u)); };
      for (double end : {a.rin, a.rout}) {
        // Crossings far out belong to lines grazing the body, where the
        // points beside them cannot be told apart.
        if (std::fabs(end) > 20 || a.rout - a.rin < 4 * kStep) continue;
        // The wedge bounds an entry behind the origin only by the faces the
        // origin lies outside of.
        if (tb.code == "WED" && end < 0) continue;
        ++crossings;
        const bool before = tb.inside(at(end - kStep)), after = tb.inside(at(end + kStep));
        const bool want_before = claimed(end - kStep), want_after = claimed(end + kStep);
        if (before != want_before || after != want_after) {
          ++failures;
          ADD_FAILURE() << "crossing at " << end << " of [" << a.rin << ", " << a.rout << "]"
                        << (complement ? " (complement)" : "") << " from " << x[0] << " " << x[1] << " "
                        << x[2] << " along " << u[0] << " " << u[1] << " " << u[2];
        }
      }
      // Points along the line ahead of the origin.
      for (int i = 1; i <= 40; ++i) {
        const double t = 0.3 * i;
        if (std::fabs(t - a.rin) < 1e-6 || std::fabs(t - a.rout) < 1e-6) continue;
        if (tb.inside(at(t)) != claimed(t)) {
          ++failures;
          ADD_FAILURE() << "point at " << t << " against [" << a.rin << ", " << a.rout << "]"
                        << (complement ? " (complement)" : "") << " from " << x[0] << " " << x[1] << " "
                        << x[2] << " along " << u[0] << " " << u[1] << " " << u[2];
          break;
        }
      }
      // The safety distance: never beyond the surface.
      if (!a.ldnear) {
        EXPECT_EQ(a.bnnear, 0.0);
        continue;
      }
      if (tb.surface_distance) {
        const double d = tb.surface_distance(x);
        if (d >= 0) {
          // formulas exact in arithmetic may pass the distance by rounding
          EXPECT_LE(a.bnnear, d + 1e-14) << "from " << x[0] << " " << x[1] << " " << x[2];
        }
      }
      if (a.bnnear > 1e-9) {
        // a ball of radius bnnear about the origin lies on one side of the surface
        const bool in0 = tb.inside(x);
        for (int k = 0; k < 8; ++k) {
          const V3 v = zqtest::unit({gauss(rng), gauss(rng), gauss(rng)});
          const V3 p = add(x, mul(a.bnnear * (1 - 1e-9), v));
          if (tb.inside(p) != in0) {
            ++failures;
            ADD_FAILURE() << "safety " << a.bnnear << " reaches across the surface from " << x[0] << " "
                          << x[1] << " " << x[2];
            break;
          }
        }
      }
    }
    EXPECT_GT(crossings, kLines / 10) << "too few lines meet the body to test it";
  }
}

}  // namespace
