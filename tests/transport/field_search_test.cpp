// The field step with boundary search (magnew) in small geometries: the
// early returns (zero step, black hole, outward normal), a crossing located
// within the precision, the precision of a negative STEPSIZE minimum, a
// helix that grazes a region it does not enter, and zero-length chords at
// the surface of a sphere of planetary size.
#include <gtest/gtest.h>

#include <cmath>

#include "field_fixture.h"
#include "geometry/zone_builder.h"

namespace {

using namespace fieldtest;

constexpr double kPlane = 50.0;  // the inner region ends at z = 50

// The three regions of a fixture laid out, and the field records at their
// load values.
void lay_out(zqtest::Geometry& g) {
  g.place(1e-4, 100, true);
  ZQXMAT.nregs = 3;
  georst();
  reset_field_records();
}

// Region 1 black hole, region 2 the box z < 50, region 3 the box beyond
// it; a 1 T field along x in regions 2 and 3.
struct FieldSearch : FieldTest {
  zqtest::Geometry g;
  void SetUp() override {
    FieldTest::SetUp();
    const int outer = g.body("RPP", {-1000, 1000, -1000, 1000, -1000, 1000});
    const int inner = g.body("RPP", {-500, 500, -500, 500, -500, kPlane});
    g.region("BLKHOLE", {{-outer}}, 1);
    g.region("INNER", {{inner}});
    g.region("BEYOND", {{outer, -inner}});
    lay_out(g);
    magnetic(1.0, {1.0, 0.0, 0.0}, 2);
    magnetic(1.0, {1.0, 0.0, 0.0}, 3);
  }
};

struct Result {
  V x, u;
  double step;
  int idisc, newreg;
};

Result search(double step, int nreg = 2, double charge = 1.0, V x = {0, 0, 0}, V u = {0, 0, 1}) {
  Result r{x, u, step, 0, -7};
  TRACKR.ntrack = 0;
  magnew(r.x.x, r.x.y, r.x.z, r.u.x, r.u.y, r.u.z, r.step, nreg, r.idisc, r.newreg, 1.0, 0.0, charge, 10);
  return r;
}

// Early returns: a step of zero or less, a start in the black hole, and a
// particle on a boundary with a known normal heading out through it.
TEST_F(FieldSearch, EarlyReturns) {
  Result r = search(0.0);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_EQ(r.step, 0.0);

  r = search(10.0, 1);
  EXPECT_EQ(r.idisc, 1);
  EXPECT_EQ(r.step, 10.0);
  EXPECT_EQ(dist(r.x, {0, 0, 0}), 0.0);

  struct Normal {
    V u;
    bool out;
  } normals[] = {{{0, 0, 1}, true}, {{0, 0, -1}, false}};
  for (const Normal& n : normals) {
    SCOPED_TRACE(n.out);
    MULBOU.llda = MULBOU.lnorml = true;
    MULBOU.unorml = n.u.x;
    MULBOU.vnorml = n.u.y;
    MULBOU.wnorml = n.u.z;
    r = search(10.0);
    EXPECT_EQ(MULBOU.lartef, n.out);
    EXPECT_DOUBLE_EQ(r.step, n.out ? 0.2 : 10.0);
    EXPECT_EQ(r.x.z == 0.0, n.out);
    MULBOU.llda = false;
    MULBOU.lartef = false;
  }

  // After an artefact a repeated step is cut to a fifth and goes ahead.
  MULBOU.lartef = MULBOU.lagain = true;
  r = search(10.0);
  EXPECT_FALSE(MULBOU.lartef);
  EXPECT_DOUBLE_EQ(r.step, 2.0);
  EXPECT_NEAR(std::hypot(r.x.y, r.x.z), 2.0, 1e-4);
  EXPECT_EQ(r.newreg, 2);
}

// The crossing of z = 50 by a proton (bent towards +y) and by a negative
// particle (towards -y): the step reported is at most 0.999999999999999 of
// the request, the region entered is reported, and the end point lies on
// the helix beyond the boundary by less than the precision (0.05 cm of
// path by default, 0.1 cm with a STEPSIZE minimum of -0.1).
TEST_F(FieldSearch, CrossingLocatedWithinThePrecision) {
  struct Case {
    double charge, stepmn, precision;
  } cases[] = {{1.0, 0.0, 0.05}, {-1.0, 0.0, 0.05}, {1.0, -0.1, 0.1}, {-1.0, -0.1, 0.1}};
  const double R = radius(1.0, 1.0);
  const double s_cross = R * std::asin(kPlane / R);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.charge) + " " + std::to_string(c.stepmn));
    if (c.stepmn != 0.0) step_minimum(2, c.stepmn);
    const Result r = search(100.0, 2, c.charge);
    EXPECT_EQ(r.newreg, 3);
    EXPECT_EQ(r.idisc, 0);
    EXPECT_LE(r.step, 0.999999999999999 * 100.0);
    EXPECT_GT(r.x.z, kPlane);
    const double s_end = R * std::asin(r.x.z / R);
    EXPECT_GT(s_end - s_cross, 0.0);
    EXPECT_LT(s_end - s_cross, c.precision);
    EXPECT_NEAR(r.step, s_end, 1e-9);
    const V on = on_circle(R, s_end);
    EXPECT_NEAR(r.x.y, c.charge * on.y, 1e-8);
    EXPECT_NEAR(r.x.x, 0.0, 1e-12);
    EXPECT_FALSE(MULBOU.lmagea);
  }
}

// A step that ends before the boundary ends where the helix says, in its
// region, with the safety distance referred to the start of the step.
TEST_F(FieldSearch, StepInsideTheRegion) {
  const double R = radius(1.0, 1.0);
  const Result r = search(30.0);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_DOUBLE_EQ(r.step, 30.0);
  EXPECT_LT(dist(r.x, on_circle(R, 30.0)), 1e-9);
  EXPECT_GT(CMMDNR.ddnear, 0.0);
  EXPECT_LT(CMMDNR.ddnear - 30.0, kPlane);
}

// A sense point on the way: the direction and the track point there are
// kept, with the safety distance known at that point.
TEST_F(FieldSearch, SensePointOnTheWay) {
  const double R = radius(1.0, 1.0);
  MULBOU.lsense = true;
  MULBOU.tsense = 10.0;
  const Result r = search(30.0);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_DOUBLE_EQ(r.step, 30.0);
  const Mulbou& mb = MULBOU;
  ASSERT_GE(mb.nssens, 1);
  EXPECT_NEAR(mb.vsense, std::sin(10.0 / R), 1e-12);
  EXPECT_NEAR(mb.wsense, std::cos(10.0 / R), 1e-12);
  const Trackr& t = TRACKR;
  EXPECT_LT(dist({t.xtrack[mb.nssens], t.ytrack[mb.nssens], t.ztrack[mb.nssens]}, on_circle(R, 10.0)), 1e-9);
  EXPECT_GE(mb.ddsens, 10.0 * (1.0 - 1e-12));
  // The sense point beyond a crossing is not reached.
  MULBOU.tsense = 80.0;
  const Result c = search(100.0);
  EXPECT_EQ(c.newreg, 3);
  EXPECT_LT(MULBOU.nssens, 0);
}

// Entering the black hole directly: the region entered is reported with
// idisc -1.
TEST_F(FieldSearch, CrossingIntoTheBlackHole) {
  const Result r = search(2000.0, 3, 1.0, {0, 0, 990}, {0, 0, 1});
  EXPECT_EQ(r.newreg, 1);
  EXPECT_EQ(r.idisc, -1);
  EXPECT_GT(r.x.z, 1000.0 - 1e-9);
}

// A proton of 0.1 GeV/c circles in 1 T (R = 33.36 cm) round a cylinder of
// another region whose radius is 0.01 cm less: the chords of its sub-steps
// cut into the cylinder, the helix does not. It stays in its region and on
// its circle.
struct GrazingHelix : FieldTest {
  zqtest::Geometry g;
  double R = radius(0.1, 1.0);
  void SetUp() override {
    FieldTest::SetUp();
    const int outer = g.body("RPP", {-1000, 1000, -1000, 1000, -1000, 1000});
    const int core = g.body("RCC", {0.0, -R, -10.0, 0.0, 0.0, 20.0, R - 0.01});
    g.region("BLKHOLE", {{-outer}}, 1);
    g.region("AROUND", {{outer, -core}});
    g.region("CORE", {{core}});
    lay_out(g);
    magnetic(1.0, {0.0, 0.0, 1.0}, 2);
    magnetic(1.0, {0.0, 0.0, 1.0}, 3);
  }
};

TEST_F(GrazingHelix, StaysInItsRegion) {
  Result r{{0, 0, 0}, {1, 0, 0}, 30.0, 0, -7};
  TRACKR.ntrack = 0;
  magnew(r.x.x, r.x.y, r.x.z, r.u.x, r.u.y, r.u.z, r.step, 2, r.idisc, r.newreg, 0.1, 0.0, 1.0, 10);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_DOUBLE_EQ(r.step, 30.0);
  // x x z = -y: the centre of the circle is at (0, -R).
  EXPECT_NEAR(r.x.x, R * std::sin(30.0 / R), 1e-8);
  EXPECT_NEAR(r.x.y, -R * (1.0 - std::cos(30.0 / R)), 1e-8);
  for (int i = 1; i <= TRACKR.ntrack; ++i) {
    EXPECT_NEAR(std::hypot(TRACKR.xtrack[i], TRACKR.ytrack[i] + R), R, 1e-8) << i;
  }
}

// A proton some 5e-7 cm above a sphere of planetary size (6.378e8 cm), in
// a field of 31 microtesla, heading in at 61 degrees from the vertical, a
// track already begun. At that size the geometry gives a crossing at zero
// distance for any chord it tracks, and a safety distance of some 6e-7 cm
// that lets only the chords within it through; such chords move a point
// this far from the origin by a few units of its last digit at most. The
// step must end (it went on for ever): once the sub-step has been halved
// below the finest precision, the crossing is located there and the sphere
// entered.
struct PlanetSurface : FieldTest {
  zqtest::Geometry g;
  void SetUp() override {
    FieldTest::SetUp();
    const int outer = g.body("SPH", {0.0, 0.0, 0.0, 1.0e10});
    const int sky = g.body("SPH", {0.0, 0.0, 0.0, 6.5e8});
    const int earth = g.body("SPH", {0.0, 0.0, 0.0, 6.37814e8});
    g.region("BLKHOLE", {{outer, -sky}}, 1);
    g.region("SPACE", {{sky, -earth}});
    g.region("GROUND", {{earth}});
    lay_out(g);
    magnetic(3.1188235137270562e-05, {0.12421570582186892, 0.28978790313555786, 0.94899601138438494}, 2);
  }
};

TEST_F(PlanetSurface, ZeroChordsAtTheSurfaceEndTheStep) {
  const V start{-37595702.781948984, -636662019.83286119, -7398258.6243953584};
  const double request = 886.378;
  Result r{start, {-0.23817914964534317, 0.48825698430455522, 0.83956882383283049}, request, 0, -7};
  TRACKR.ntrack = 1;
  magnew(r.x.x, r.x.y, r.x.z, r.u.x, r.u.y, r.u.z, r.step, 2, r.idisc, r.newreg, 26.251515241873609, 0.0, 1.0, 3);
  EXPECT_EQ(r.newreg, 3);
  EXPECT_EQ(r.idisc, 0);
  EXPECT_LT(dist(r.x, start), CMEMFL.del000);
  EXPECT_LE(r.step, CMEMFL.del000);
  // One report for each halving of the sub-step down to the precision.
  EXPECT_LE(count(cap.out(), "Magnew,Ustep=0"), std::ceil(std::log2(request / CMEMFL.del000)) + 1);
}

}  // namespace
