// Boundary normals at the crossing just found: analytic values per body
// type, the orientation out of the region entered, and the cached normal of
// lbxrfl computed once per crossing.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/zone_builder.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// A box [-1,1]^3 (region 2) in a sphere of radius 5 (region 3) with a
// z-cylinder of radius 0.5 (region 4) and an ellipsoid (region 5) off to the
// side; black hole outside.
struct Normals : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int box = g.body("RPP", {-1, 1, -1, 1, -1, 1});
    const int sph = g.body("SPH", {0, 0, 0, 5});
    const int cyl = g.body("ZCC", {3, 0, 0.5});
    const int ell = g.body("ELL", {-3, -0.5, 0, -3, 0.5, 0, 1.6});
    g.region("BLKHOLE", {{-sph}}, 1);
    g.region("BOX", {{box}});
    g.region("AIR", {{sph, -box, -cyl, -ell}});
    g.region("ROD", {{sph, cyl}});
    g.region("EGG", {{ell}});
    g.place();
    georst();
  }

  // One step from x along u in region reg; the normal of the crossing.
  V3 cross_and_normal(V3 x, V3 u, int reg, int want_next) {
    double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2], ustep = 100;
    int nnreg = reg, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
    geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    EXPECT_EQ(newreg, want_next);
    V3 n;
    geonor(px, py, pz, uu, vv, ww, newreg, reg, nsurf, n[0], n[1], n[2]);
    crossing = {px + ustep * uu, py + ustep * vv, pz + ustep * ww};
    return n;
  }
  V3 crossing{};
};

void expect_vec(const V3& a, const V3& b, double tol = 1e-12) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

}  // namespace

TEST_F(Normals, PerBodyTypeAndPointingOutOfTheRegionEntered) {
  // Leaving the box through y = 1: back into the box.
  expect_vec(cross_and_normal({0.2, 0, 0.3}, unit({0.1, 1, 0}), 2, 3), {0, -1, 0});
  // Entering the box through x = -1: out of the box.
  expect_vec(cross_and_normal({-2, 0.1, 0.2}, {1, 0, 0}, 3, 2), {-1, 0, 0});
  // Reaching the sphere from the box side: back towards the centre.
  V3 n = cross_and_normal({0.5, 0.5, 0.95}, unit({0.2, 0.3, 1}), 2, 3);
  n = cross_and_normal(crossing, unit({0.2, 0.3, 1}), 3, 1);
  const double r = std::sqrt(crossing[0] * crossing[0] + crossing[1] * crossing[1] + crossing[2] * crossing[2]);
  expect_vec(n, {-crossing[0] / r, -crossing[1] / r, -crossing[2] / r});
  // Entering the cylinder: radial from its axis, outwards.
  n = cross_and_normal({3, -2, 0.4}, unit({0.1, 1, 0}), 3, 4);
  const double dx = crossing[0] - 3, dy = crossing[1], rho = std::sqrt(dx * dx + dy * dy);
  expect_vec(n, {dx / rho, dy / rho, 0});
  // Entering the ellipsoid (foci on y, semi-major 0.8) along x: at its
  // equator the normal is along -x.
  expect_vec(cross_and_normal({-4.5, 0, 0}, {1, 0, 0}, 3, 5), {-1, 0, 0});
}

TEST_F(Normals, LbxrflComputesTheNormalOncePerCrossing) {
  double px = 0, py = 0, pz = 0, uu = 1, vv = 0, ww = 0, ustep = 100;
  int nnreg = 2, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
  geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  ASSERT_EQ(newreg, 3);
  EXPECT_FALSE(MULBOU.lnorml);  // cleared at the crossing
  TRACKR.ntrack = 1;
  TRACKR.xtrack[1] = 1;
  EXPECT_FALSE(lbxrfl(3, 3, 1, 0, 0));  // no crossing: nothing computed
  EXPECT_FALSE(MULBOU.lnorml);
  EXPECT_FALSE(lbxrfl(3, 2, 1, 0, 0));  // still heading away from the box
  EXPECT_TRUE(MULBOU.lnorml);
  EXPECT_EQ(MULBOU.unorml, -1.0);
  // Spoil the tracker's record of the crossing: the cached normal is used.
  NORLAT.wn[1] = -1;
  NORLAT.irrnor = 0;
  EXPECT_TRUE(lbxrfl(3, 2, -1, 0, 0));  // turned back towards the box
  EXPECT_EQ(MULBOU.unorml, -1.0);
  double a, b, c;
  EXPECT_TRUE(lgtnor(a, b, c));
  EXPECT_EQ(a, -1.0);
  // The next crossing invalidates it.
  px = 1;
  nsurf = 0;
  ustep = 100;
  nnreg = 3;
  geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  EXPECT_FALSE(MULBOU.lnorml);
}

// One body in a world sphere; a ray from outside enters it: the normal
// points out of the body, against the direction of the ray.
TEST(BodyNormals, EnteringEachBodyTypeGivesTheAnalyticNormal) {
  Capture cap;
  FpTraps traps;
  const double s17 = std::sqrt(1.0625);
  const struct {
    const char* what;
    const char* code;
    std::vector<double> par;
    V3 x, u, n;
  } cases[] = {
      {"RCC side", "RCC", {0, 0, -1, 0, 0, 2, 1}, {-5, 0, 0.3}, {1, 0, 0}, {-1, 0, 0}},
      {"RCC top cap", "RCC", {0, 0, -1, 0, 0, 2, 1}, {0.2, 0.1, 5}, {0, 0, -1}, {0, 0, 1}},
      {"TRC cone side, radius 0.75 at z = 1", "TRC", {0, 0, 0, 0, 0, 2, 1, 0.5}, {-5, 0, 1}, {1, 0, 0},
       {-1 / s17, 0, 0.25 / s17}},
      {"BOX face across its first edge", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1}, {-5, 1, 0.5}, {1, 0, 0},
       {-1, 0, 0}},
      {"BOX face across its second edge", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1}, {1, 7, 0.5}, {0, -1, 0},
       {0, 1, 0}},
      {"BOX face across its third edge", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1}, {1, 1, -4}, {0, 0, 1},
       {0, 0, -1}},
      {"QUA sphere of radius 2", "QUA", {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}, {-5, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
      {"XCC", "XCC", {0, 0, 1}, {0.5, -5, 0}, {0, 1, 0}, {0, -1, 0}},
      {"PLA z < 1 from above", "PLA", {0, 0, 1, 0, 0, 1}, {0.3, 0.2, 4}, {0, 0, -1}, {0, 0, 1}},
      {"RPP face normal to y", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 9, 0}, {0, -1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry g;
    const int world = g.body("SPH", {0, 0, 0, 20});
    const int b = g.body(c.code, c.par);
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -b}});
    g.region("BODY", {{world, b}});
    g.place();
    georst();
    double px = c.x[0], py = c.x[1], pz = c.x[2], uu = c.u[0], vv = c.u[1], ww = c.u[2], ustep = 30;
    int nnreg = 2, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
    geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    ASSERT_EQ(newreg, 3);
    V3 n;
    geonor(px, py, pz, uu, vv, ww, newreg, nnreg, nsurf, n[0], n[1], n[2]);
    expect_vec(n, c.n);
  }
}
