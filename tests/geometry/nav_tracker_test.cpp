// Straight steps through simple geometries: per step the region, the step
// length, the region entered and the surface crossed, against distances
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/zone_builder.h"
#include "records/global.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// Distance from p along unit u to the sphere of radius R about the origin,
// from inside.
double sphere_exit(V3 p, V3 u, double R) {
  const double b = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
  const double c = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - R * R;
  return -b + std::sqrt(b * b - c);
}

// Nested spheres of radii 1, 2 and 10: regions 1 black hole, 2 core,
// 3 shell, 4 outer shell.
struct Spheres : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int s1 = g.body("SPH", {0, 0, 0, 1});
    const int s2 = g.body("SPH", {0, 0, 0, 2});
    const int s3 = g.body("SPH", {0, 0, 0, 10});
    g.region("BLKHOLE", {{-s3}}, 1);
    g.region("CORE", {{s1}});
    g.region("SHELL", {{s2, -s1}});
    g.region("OUTER", {{s3, -s2}});
    g.place();
    georst();
  }
};

struct Step {
  int reg;
  double ustep;
  int idisc, newreg, nsurf;
};

Step step(V3& x, const V3& u, int reg, double request, int& nsurf) {
  double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
  int nnreg = reg, idisc = -7, newreg = -7, nfrom = 3;
  double ustep = request;
  geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  for (int i = 0; i < 3; ++i) x[i] += ustep * u[i];
  return {reg, ustep, idisc, newreg, nsurf};
}

}  // namespace

TEST_F(Spheres, RayFromOffCentreCrossesEveryShellAtTheAnalyticDistance) {
  const V3 u = unit({0.3, -0.5, 0.8});
  V3 x = {0.2, 0.1, -0.3};
  int nsurf = 0, reg = 2;
  // Expected crossings: core -> shell (body 1), shell -> outer (body 2),
  // outer -> black hole (body 3).
  const struct { double R; int next, body, idisc; } want[] = {{1, 3, 1, 0}, {2, 4, 2, 0}, {10, 1, 3, -1}};
  double travelled = 0.0;
  const V3 x0 = x;
  for (const auto& w : want) {
    const double expect = sphere_exit(x0, u, w.R) - travelled;
    const Step s = step(x, u, reg, 50.0, nsurf);
    EXPECT_NEAR(s.ustep, expect, 1e-12 * expect) << "R " << w.R;
    EXPECT_EQ(s.newreg, w.next);
    EXPECT_EQ(s.nsurf, w.body);
    EXPECT_EQ(s.idisc, w.idisc);
    travelled += s.ustep;
    reg = s.newreg;
  }
  // The particle now in the black hole is discarded at once.
  const Step s = step(x, u, reg, 1.0, nsurf);
  EXPECT_EQ(s.idisc, 1);
  EXPECT_EQ(s.newreg, 1);
}

TEST_F(Spheres, ShortStepsAlongOneLineKeepTheBaseAndEndExactlyAtTheBoundary) {
  const V3 u = unit({1, 1, 1});
  V3 x = {0, 0, 0};
  int nsurf = 0, reg = 2;
  int nsteps = 0;
  double total = 0.0;
  // Steps of 0.3 cm: four inside the core, the fourth cut at r = 1.
  for (;;) {
    const Step s = step(x, u, reg, 0.3, nsurf);
    ++nsteps;
    total += s.ustep;
    if (s.newreg != reg) {
      EXPECT_EQ(s.newreg, 3);
      break;
    }
    EXPECT_EQ(s.ustep, 0.3);       // no boundary: the request unchanged
    EXPECT_EQ(PAREM.xb[1], 0.0);   // the line keeps its base point
    ASSERT_LT(nsteps, 10);
  }
  EXPECT_EQ(nsteps, 4);
  EXPECT_NEAR(total, 1.0, 1e-12);
}

TEST_F(Spheres, BlackHoleStartIsDiscardedWithoutTracking) {
  V3 x = {20, 0, 0};
  int nsurf = 0;
  const auto kloop = PAREM.kloop;
  const Step s = step(x, {1, 0, 0}, 1, 5.0, nsurf);
  EXPECT_EQ(s.idisc, 1);
  EXPECT_EQ(s.newreg, 1);
  EXPECT_EQ(PAREM.kloop, kloop);
}

TEST_F(Spheres, GeoregFindsTheRegionAndSidesWithTheDirectionOnASurface) {
  const struct { V3 x, u; int reg; } cases[] = {
      {{0.5, 0, 0}, {1, 0, 0}, 2},
      {{1.5, 0, 0}, {1, 0, 0}, 3},
      {{5, 5, 0}, {0, 0, 1}, 4},
      {{11, 0, 0}, {1, 0, 0}, 1},
      {{1, 0, 0}, {1, 0, 0}, 3},   // on r = 1 heading out: the shell
      {{1, 0, 0}, {-1, 0, 0}, 2},  // on r = 1 heading in: the core
  };
  for (const auto& c : cases) {
    geocrs(c.u[0], c.u[1], c.u[2]);
    double x = c.x[0], y = c.x[1], z = c.x[2];
    int nreg = -9, idisc = -9;
    georeg(x, y, z, nreg, idisc);
    EXPECT_EQ(nreg, c.reg) << c.x[0] << " " << c.u[0];
    EXPECT_EQ(idisc, 0);
  }
}

TEST_F(Spheres, DirectionsSlightlyOffUnitAreRenormalisedAndWarnedAboveOnePartIn1e12) {
  V3 x = {0, 0, 0};
  int nsurf = 0;
  double px = 0, py = 0, pz = 0, u = 1 + 5e-16, v = 0, w = 0, ustep = 10;
  int nnreg = 2, idisc, newreg, nfrom = 3;
  geofar(px, py, pz, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  EXPECT_EQ(cap.err().find("GEOFAR, TXYZ"), std::string::npos);
  u = 1 + 1e-9;
  nsurf = 0;
  ustep = 10;
  geofar(px, py, pz, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  EXPECT_NEAR(u, 1.0, 1e-15);
  EXPECT_NE(cap.err().find(" GEOFAR, TXYZ:"), std::string::npos);
  EXPECT_NEAR(ustep, 1.0, 1e-12);
  (void)x;
}

// Slabs between planes z = 0, 1, 2, 3 along z: region 2 is made of two zones
// (0 <= z < 1 and 1 <= z < 2) that share the face z = 1.
struct Slabs : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int p0 = g.body("XYP", {0, 0, 0, 0, 0, 0});
    const int p1 = g.body("XYP", {1, 0, 0, 0, 0, 0});
    const int p2 = g.body("XYP", {2, 0, 0, 0, 0, 0});
    const int p3 = g.body("XYP", {3, 0, 0, 0, 0, 0});
    const int big = g.body("RPP", {-50, 50, -50, 50, -50, 50});
    g.region("BLKHOLE", {{-big}}, 1);
    g.region("BELOW", {{big, p0}});
    g.region("TWOZONES", {{big, p1, -p0}, {big, p2, -p1}});
    g.region("UPPER", {{big, p3, -p2}});
    g.region("TOP", {{big, -p3}}, 2);
    g.place();
    georst();
  }
};

TEST_F(Slabs, InternalZoneFaceIsPassedAndOuterFacesAtAnalyticDistances) {
  const V3 u = unit({0.6, 0.0, 0.8});
  V3 x = {0, 0, -0.5};
  int nsurf = 0, reg = 2;
  // Along z the line meets z = 0, (z = 1 internal), z = 2, z = 3, then the
  // box face z = 50.
  const struct { double z; int next, body; } want[] = {{0, 3, 1}, {2, 4, 3}, {3, 5, 4}, {50, 1, 5}};
  for (const auto& w : want) {
    const double expect = (w.z - x[2]) / u[2];
    const Step s = step(x, u, reg, 1000.0, nsurf);
    EXPECT_NEAR(s.ustep, expect, 1e-12 * expect) << "z " << w.z;
    EXPECT_EQ(s.newreg, w.next);
    EXPECT_EQ(s.nsurf, w.body);
    reg = s.newreg;
  }
  EXPECT_EQ(reg, 1);
}

TEST_F(Slabs, SecondCrossingOfASurfaceUsesTheLearnedNeighbour) {
  const auto ldata0 = GOMLOC.ldata;
  for (int pass = 0; pass < 2; ++pass) {
    V3 x = {0.1 * pass, 0, -0.5};
    int nsurf = 0;
    georst();
    const Step s = step(x, {0, 0, 1}, 2, 10.0, nsurf);
    EXPECT_EQ(s.newreg, 3);
    EXPECT_NEAR(s.ustep, 0.5, 1e-13);
  }
  // The zone beyond z = 0 was written into the entry's own list head: no
  // node appended.
  EXPECT_EQ(GOMLOC.ldata, ldata0);
  auto t = zone_tables();
  const int zone_below = 1 + 1;  // black hole zone 1, BELOW zone 2
  bool recorded = false;
  for (int j = 0; j < t.numbod[zone_below]; ++j)
    if (t.ma[t.locreg[zone_below] + 1 + 4 * j + 2] == 3) recorded = true;
  EXPECT_TRUE(recorded);
}

TEST_F(Spheres, FailureRightAfterACrossingTriesTheRegionJustLeft) {
  V3 x = {0, 0, 0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, 2, 5.0, nsurf);
  ASSERT_EQ(s.newreg, 3);
  // Rounding has put the particle, now believed in the shell, 1e-8 cm back
  // inside the core; it heads inwards. The region just left holds it: a
  // zero step into the core, without a hard failure.
  V3 back = {1 - 1e-8, 0, 0};
  nsurf = 0;
  const Step r = step(back, {-1, 0, 0}, 3, 1.0, nsurf);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_EQ(r.ustep, 0.0);
  EXPECT_EQ(r.idisc, 0);
  EXPECT_EQ(r.nsurf, 0);
  EXPECT_EQ(cap.err().find("causing trouble"), std::string::npos);
}

TEST_F(Spheres, StepPrintoutAboveItsThreshold) {
  GEODEB.igprfl = 15;  // the first call counts 11 lines, the second 22
  V3 x = {0, 0, 0};
  int nsurf = 0;
  step(x, {1, 0, 0}, 2, 0.5, nsurf);
  EXPECT_EQ(cap.out().find("Geofar - printout line"), std::string::npos);
  step(x, {1, 0, 0}, 2, 5.0, nsurf);
  const std::string out = cap.out();
  EXPECT_NE(out.find("  Geofar - printout line: 22"), std::string::npos) << out;
  EXPECT_NE(out.find(" Call number    3 (Id. "), std::string::npos) << out;
  EXPECT_NE(out.find("        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF"), std::string::npos);
  EXPECT_NE(out.find(" Final pos.:"), std::string::npos);
}

// A plane x = 0 with one region on its left and two on its right (split at
// y = 0): the surface's neighbour list needs two entries.
TEST(NeighbourSpace, FullSpaceIsReportedOnceAndTheScanStillFindsTheRegion) {
  Capture cap;
  FpTraps traps;
  Geometry g;
  const int big = g.body("RPP", {-10, 10, -10, 10, -10, 10});
  const int px = g.body("YZP", {0});
  const int py = g.body("XZP", {0});
  g.region("BLKHOLE", {{-big}}, 1);
  g.region("LEFT", {{big, px}});
  g.region("RIGHTLOW", {{big, -px, py}});
  g.region("RIGHTUP", {{big, -px, -py}});
  g.place();
  GOMLOC.ltma = GOMLOC.ldata + 2;  // no room for a single node
  georst();
  const struct { double y; int next; } rays[] = {{-1, 3}, {1, 4}, {2, 4}, {-2, 3}};
  for (const auto& r : rays) {
    V3 x = {-1, r.y, 0};
    int nsurf = 0;
    const Step s = step(x, {1, 0, 0}, 2, 5.0, nsurf);
    EXPECT_EQ(s.newreg, r.next) << r.y;
    EXPECT_NEAR(s.ustep, 1.0, 1e-13);
  }
  const std::string err = cap.err();
  const auto first = err.find("GEOMETRY SEARCH ARRAY FULL");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(err.find("GEOMETRY SEARCH ARRAY FULL", first + 1), std::string::npos);
}

TEST_F(Spheres, SafetyModesAndTheSafetyDistanceAfterAStep) {
  zone_tables().mrdn[3] = 1;
  const struct { int kfldnr, reg, mode; } cases[] = {
      {0, 3, 1}, {0, 2, 0}, {1, 2, 1}, {-1, 3, 0}, {-2, 3, 0},
  };
  for (const auto& c : cases) {
    GLOBAL.kfldnr = c.kfldnr;
    EXPECT_EQ(idnear(c.reg, 0), c.mode) << c.kfldnr << " " << c.reg;
  }
  // A step inside the core from its centre: the safety distance is the
  // distance to the sphere less three tolerances; with kfldnr = -2 it is 0.
  for (int kf : {0, -2}) {
    GLOBAL.kfldnr = kf;
    V3 x = {0, 0, 0};
    int nsurf = 0;
    step(x, {1, 0, 0}, 2, 0.1, nsurf);
    if (kf == 0) {
      EXPECT_GT(CMMDNR.ddnear, 0.99);
      EXPECT_LE(CMMDNR.ddnear, 1.0);
    } else {
      EXPECT_EQ(CMMDNR.ddnear, 0.0);
    }
  }
  GLOBAL.kfldnr = 0;
}

TEST_F(Slabs, CellListOfATransportStepStaysWithinItsCapacity) {
  // Every call passes the internal face z = 1 once: one chain link, one
  // entry of the step's cell list, which is never reset here.
  for (int i = 0; i < 2100; ++i) {
    V3 x = {0, 0, 0.5};
    int nsurf = 0;
    const Step s = step(x, {0, 0, 1}, 3, 0.6, nsurf);
    ASSERT_EQ(s.newreg, 3);
    ASSERT_EQ(COMLAT.nrltgg, 1);
  }
  EXPECT_EQ(MULBOU.nulttc, MXMULT);
  EXPECT_EQ(MULBOU.multtc[MXMULT], 0);
}
