// The right circular cylinder has a path of its own (and a shorter one
// when its axis lies along a coordinate axis); a truncated cone with equal
// radii is computed as the same cylinder by the general cone code. On the
// same lines the two must give the same answer to the bit: both ends of
// the stretch, the faces, the safety distance and the cached words. The
// lines are random, plus the ones that take the rare branches: origins on
// the end planes and on the lateral surface, lines parallel and
// perpendicular to the axis, along it, tangent to the surface and through
// the rims; one cylinder is so short that the square of its height lies
// below the normal doubles, where the cylinder's path takes no short cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "body_builder.h"

namespace {

using zqtest::V3;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Cylinder {
  const char* name;
  V3 v, h;
  double r;
};

// The answer of body 1 (the RCC) and body 2 (the TRC of equal radii) on
// one line, with the cached words, must agree bit for bit.
void expect_same(const V3& x, const V3& u, double dist, bool ldnear, const std::string& what) {
  using zqtest::Bodies;
  const zqtest::Answer a = zqtest::intersect(1, x, u, dist, ldnear);
  const int itype_a = zqora::PAREM.itype;
  const zqtest::Answer b = zqtest::intersect(2, x, u, dist, ldnear);
  const int itype_b = zqora::PAREM.itype;
  const bool same = same_bits(a.rin, b.rin) && same_bits(a.rout, b.rout) && same_bits(a.bnnear, b.bnnear) &&
                    a.lri == b.lri && a.lro == b.lro && a.nbo == 1 && b.nbo == 2 && a.ldnear == b.ldnear &&
                    itype_a == itype_b;
  bool cached = true;
  for (int w = 4; w <= 5; ++w) cached = cached && Bodies::word(1, w) == Bodies::word(2, w);
  auto fpd = zqora::geometry_fpd();
  auto ma = zqora::geometry_ma();
  for (int i = -1; i <= 1; ++i) {
    const double ca = fpd[ma[Bodies::locat(1) + 6] + i], cb = fpd[ma[Bodies::locat(2) + 6] + i];
    cached = cached && same_bits(ca, cb);
  }
  EXPECT_TRUE(same && cached) << what << ": rin " << a.rin << " / " << b.rin << ", rout " << a.rout << " / "
                              << b.rout << ", faces " << a.lri << a.lro << " / " << b.lri << b.lro << ", safety "
                              << a.bnnear << " / " << b.bnnear;
}

TEST(RayBodyLean, CylinderPathEqualsTheConeCodeToTheBit) {
  zqtest::FpTraps traps;
  const Cylinder cylinders[] = {
      {"along z", {0.5, 0.5, 0.0}, {0.0, 0.0, 1.0}, 0.6},
      {"along -z", {0.2, -0.3, 2.0}, {0.0, 0.0, -2.5}, 0.45},
      {"along x", {-1.0, 0.3, 0.2}, {3.0, 0.0, 0.0}, 0.8},
      {"along -y", {0.1, 1.0, -0.4}, {0.0, -1.7, 0.0}, 1.3},
      {"oblique", {0.2, 0.1, -0.3}, zqtest::unit({0.3, -0.5, 0.8}), 0.7},
      // Its square below the range where the products round relatively.
      {"of a height of 3e-162", {0.1, 0.2, 0.0}, {0.0, 0.0, 3e-162}, 0.5},
  };
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> pos(-2.0, 3.0), unif(0.0, 1.0);
  std::normal_distribution<double> g;
  for (const Cylinder& c : cylinders) {
    zqtest::Bodies bodies;
    bodies.add("RCC", {c.v[0], c.v[1], c.v[2], c.h[0], c.h[1], c.h[2], c.r});
    bodies.add("TRC", {c.v[0], c.v[1], c.v[2], c.h[0], c.h[1], c.h[2], c.r, c.r});
    bodies.place();
    const double hn = std::sqrt(c.h[0] * c.h[0] + c.h[1] * c.h[1] + c.h[2] * c.h[2]);
    const V3 e3 = {c.h[0] / hn, c.h[1] / hn, c.h[2] / hn};
    // A unit vector across the axis.
    const V3 t = std::fabs(e3[0]) < 0.9 ? zqtest::unit({0.0, -e3[2], e3[1]}) : zqtest::unit({-e3[1], e3[0], 0.0});
    auto at = [&](double axial, double radial) {
      return V3{c.v[0] + axial * e3[0] + radial * t[0], c.v[1] + axial * e3[1] + radial * t[1],
                c.v[2] + axial * e3[2] + radial * t[2]};
    };
    std::vector<std::pair<V3, V3>> lines;
    for (int i = 0; i < 4000; ++i) {
      lines.push_back({{pos(rng), pos(rng), pos(rng)}, zqtest::unit({g(rng), g(rng), g(rng)})});
    }
    const V3 across = t, minus_axis = {-e3[0], -e3[1], -e3[2]};
    const V3 oblique = zqtest::unit({e3[0] + t[0], e3[1] + t[1], e3[2] + t[2]});
    for (const V3& u : {e3, minus_axis, across, oblique}) {
      for (double axial : {-0.5, 0.0, 0.3 * hn, hn, 1.5 * hn})
        for (double radial : {0.0, 0.5 * c.r, c.r, 1.5 * c.r}) lines.push_back({at(axial, radial), u});
    }
    // Lines tangent to the lateral surface and through the rims.
    for (double axial : {-0.3, 0.5 * hn, hn + 0.4}) {
      const V3 side = {e3[1] * t[2] - e3[2] * t[1], e3[2] * t[0] - e3[0] * t[2], e3[0] * t[1] - e3[1] * t[0]};
      lines.push_back({at(axial, c.r), side});
      lines.push_back({at(axial, -c.r), zqtest::unit({side[0] + e3[0], side[1] + e3[1], side[2] + e3[2]})});
    }
    for (const auto& [x, u] : lines) {
      for (bool ldnear : {false, true}) {
        expect_same(x, u, 0.0, ldnear, std::string(c.name));
        expect_same(x, u, 0.25 + unif(rng), ldnear, std::string(c.name) + ", from inside the line");
      }
    }
  }
}

}  // namespace
