// Recovery from points on the wrong side of a boundary: the relocation that
// saves the particle, the discard of a particle in no region, the run-wide
// failure limit, and the field-step entries' own retries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "geometry/zone_builder.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// Core r < 1 (region 2), shell 2 < r < 10 (region 3), a gap 1 < r < 2 that
// no region covers, black hole beyond r = 10.
struct Gap : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int s1 = g.body("SPH", {0, 0, 0, 1});
    const int s2 = g.body("SPH", {0, 0, 0, 2});
    const int s3 = g.body("SPH", {0, 0, 0, 10});
    g.region("BLKHOLE", {{-s3}}, 1);
    g.region("CORE", {{s1}});
    g.region("SHELL", {{s3, -s2}});
    g.place();
    georst();
    // One clean step resets the failure counts and the step memory.
    Res r = step({0, 0, 0}, {1, 0, 0}, 2, 0.1);
    EXPECT_EQ(r.newreg, 2);
  }
  struct Res {
    double ustep;
    int idisc, newreg, nsurf;
  };
  static Res step(V3 x, V3 u, int reg, double request) {
    double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2], ustep = request;
    int nnreg = reg, idisc = -7, newreg = -7, nsurf = 0, nfrom = 3;
    geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    return {ustep, idisc, newreg, nsurf};
  }
};

}  // namespace

TEST_F(Gap, PointJustOutsideItsRegionIsSavedIntoTheRegionThatHoldsIt) {
  // Claimed in the core, but the point lies 1e-9 cm beyond r = 2, in the shell.
  const Res r = step({2 + 1e-9, 0, 0}, {1, 0, 0}, 2, 1.0);
  EXPECT_EQ(r.idisc, 0);
  EXPECT_EQ(r.newreg, 3);
  EXPECT_EQ(r.ustep, 0.0);
  EXPECT_EQ(r.nsurf, 0);
  const std::string err = cap.err();
  EXPECT_NE(err.find(" Geofar: Particle in region     2"), std::string::npos);
  EXPECT_NE(err.find("We succeeded in saving the particle:  current region is n.     3 (cell #    0)"),
            std::string::npos)
      << err;
}

TEST_F(Gap, ParticleInNoRegionIsDiscardedWithTheMessage) {
  const Res r = step({1.5, 0, 0}, {1, 0, 0}, 2, 1.0);
  EXPECT_EQ(r.idisc, 1);
  EXPECT_NE(cap.out().find(" Particle discarded because inside no known region."), std::string::npos);
  const std::string err = cap.err();
  EXPECT_NE(err.find(" Particle discarded because inside no known region."), std::string::npos);
  EXPECT_NE(err.find(" Try again to establish the current region  moving the particle of a  1.000000000E-08 long step"),
            std::string::npos)
      << err;
}

TEST_F(Gap, GeoregRetriesOnceThenDiscards) {
  geocrs(1, 0, 0);
  double x = 1.5, y = 0, z = 0;
  int nreg = -1, idisc = -1;
  georeg(x, y, z, nreg, idisc);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(x, 1.5);
  const std::string err = cap.err();
  EXPECT_NE(err.find("cannot be determined, error count:  1"), std::string::npos);
  EXPECT_NE(cap.out().find(" **** Particle in position X ="), std::string::npos);
  EXPECT_NE(cap.out().find("0 !!! Exit being called from Zqxlkz !!!"), std::string::npos);
}

// Run in a process of its own (the failure count lives for the whole run):
// hard failures until the limit, with fewer than 10^4 tracker lines.
TEST_F(Gap, RepeatedFailuresStopTheRunAfterTheAllowedCount) {
  if (!std::getenv("ZQTEST_NAV_LIMIT")) {
    TempDir dir;
    const ChildResult c = run_child(dir.path(), []() -> int {
      setenv("ZQTEST_NAV_LIMIT", "1", 1);
      execl("/proc/self/exe", "geometry_tests", "--gtest_filter=Gap.RepeatedFailuresStopTheRunAfterTheAllowedCount",
            static_cast<char*>(nullptr));
      return 127;
    });
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("stopped after 121 failures"), std::string::npos) << c.out;
    return;
  }
  GEODEB.ljomes = false;
  int calls = 0;
  try {
    for (calls = 1; calls <= 1000; ++calls) step({1.5, 0, 0}, {1, 0, 0}, 2, 1.0);
    FAIL() << "no stop";
  } catch (const RunAborted&) {
  }
  std::printf("stopped after %d failures\n", calls);
  EXPECT_LT(PAREM.kloop, 10000);
  EXPECT_NE(cap.out().find("TOO MANY ERRORS IN GEOMETRY: STOP"), std::string::npos);
}

TEST_F(Gap, GeomtrRetriesAlongTheFieldStepDirectionAndHalvesTheDistance) {
  // Claimed in the core, 1e-11 cm outside it, heading out: the chord fails;
  // the field-step direction points back in.
  MULBOU.umag = -1;
  MULBOU.vmag = 0;
  MULBOU.wmag = 0;
  double x = 1 + 1e-11, y = 0, z = 0, u = 1, v = 0, w = 0, ustep = 1.0;
  int nnreg = 2, idisc = -7, newreg = -7, nsurf = 5, nfrom = 3, iflag = 0;
  geomtr(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom, iflag);
  EXPECT_EQ(iflag, 1);
  EXPECT_EQ(newreg, 2);
  EXPECT_EQ(nsurf, 0);
  // diseps = min(max(8e-12 * 1, 0.01 * dsmamx), 0.2 * ustep) = 1e-6.
  EXPECT_DOUBLE_EQ(ustep, 0.5e-6);
  // Retries forbidden: straight to relocation.
  ustep = 1.0;
  iflag = 1;
  geomtr(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom, iflag);
  EXPECT_EQ(iflag, -1);
}

TEST_F(Gap, GeomagFindsTheEndRegionAndRestoresTheLineMemory) {
  const Res r = step({0.1, 0, 0}, {0, 1, 0}, 2, 0.2);
  ASSERT_EQ(r.newreg, 2);
  const Parem before = PAREM;
  double x = 3, y = 1, z = 0, tx = 0, ty = 0, tz = 1;
  int nreg = -1, nrold = 2, idisc = -1;
  geomag(x, y, z, tx, ty, tz, nreg, nrold, idisc);
  EXPECT_EQ(nreg, 3);
  EXPECT_EQ(idisc, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(PAREM.xb[i], before.xb[i]);
    EXPECT_EQ(PAREM.wb[i], before.wb[i]);
  }
  EXPECT_EQ(PAREM.dist, before.dist);
  EXPECT_EQ(PAREM.ir, before.ir);
  EXPECT_NE(PAREM.kloop, before.kloop);  // the cached intersections are stale
}

TEST_F(Gap, LocationReusesThePreviousAnswerOnlyWhenNothingChanged) {
  geocrs(0, 0, 1);
  double x = 0.5, y = 0, z = 0;
  int nreg = -1, idisc = -1;
  georeg(x, y, z, nreg, idisc);
  ASSERT_EQ(nreg, 2);
  // Asked again unchanged: answered at once, no new line.
  const auto kloop = PAREM.kloop;
  georeg(x, y, z, nreg, idisc);
  EXPECT_EQ(nreg, 2);
  EXPECT_EQ(PAREM.kloop, kloop);
  // Shrink the core below r = 0.5 at run time: the same point, asked again,
  // now lies in the gap.
  const double small[4] = {0, 0, 0, 0.25};
  rstbdy(1, 2, small, 4);
  georeg(x, y, z, nreg, idisc);
  EXPECT_EQ(idisc, 1);  // now in the gap: relocated, not the stale answer
}

TEST_F(Gap, OldDirectionRetryMovesATenthOfTheWayAndFlagsTheNextStep) {
  // Claimed in the core, 1e-11 cm outside it, heading out: the step fails;
  // along the transport step's old direction (inwards) the core holds the
  // point, with no boundary within diseps = 1e-8 cm.
  MULBOU.llda = true;
  MULBOU.uold = -1;
  MULBOU.vold = 0;
  MULBOU.wold = 0;
  const Res r = step({1 + 1e-11, 0, 0}, {1, 0, 0}, 2, 1.0);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_EQ(r.idisc, 0);
  EXPECT_EQ(r.nsurf, 0);
  EXPECT_DOUBLE_EQ(r.ustep, 1e-9);
  EXPECT_TRUE(MULBOU.lartef);
  EXPECT_EQ(cap.err().find("causing trouble"), std::string::npos);
  // The next new line clears the flag and, the step being repeated, asks
  // a fifth of the request.
  MULBOU.lagain = true;
  const Res n = step({0.5, 0, 0}, {1, 0, 0}, 2, 0.25);
  EXPECT_FALSE(MULBOU.lartef);
  EXPECT_DOUBLE_EQ(n.ustep, 0.05);
}

TEST_F(Gap, ANewLineReportsOnlyAnArtefactThatNoRepeatOrRestartFollows) {
  // A transport restarts the line (nsurf 0) after every scattered step: with
  // no artefact pending nothing is written.
  MULBOU.lartef = MULBOU.lagain = MULBOU.lstnew = false;
  step({0.5, 0, 0}, {1, 0, 0}, 2, 0.25);
  EXPECT_EQ(cap.err().find("Lartef"), std::string::npos);
  // An artefact followed by neither a repeat nor a restart is reported once
  // and cleared; the step is not shortened.
  MULBOU.lartef = true;
  const Res n = step({0.5, 0, 0}, {1, 0, 0}, 2, 0.25);
  EXPECT_FALSE(MULBOU.lartef);
  EXPECT_DOUBLE_EQ(n.ustep, 0.25);
  EXPECT_NE(cap.err().find(" *** Lartef: Lagain, Lstnew"), std::string::npos);
}

TEST_F(Gap, NoRegionBeyondABoundaryIsReportedWithTheTables) {
  // From the core out into the gap: the crossing at r = 1 has nothing
  // beyond it. The tracker reports it; the navigation keeps the particle in
  // the core a short step ahead.
  const Res r = step({0.5, 0, 0}, {1, 0, 0}, 2, 2.0);
  EXPECT_EQ(r.idisc, 0);
  EXPECT_EQ(r.newreg, 2);
  EXPECT_EQ(r.nsurf, 0);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" IR=   2 XB="), std::string::npos) << out;
  EXPECT_NE(out.find(" IRLTGG=   0 SB="), std::string::npos);
  EXPECT_NE(out.find("MA  ARRAY"), std::string::npos);
  EXPECT_NE(out.find(" Exit being called from ZQXAG1, next region not found."), std::string::npos);
  EXPECT_NE(cap.err().find("error code: -33"), std::string::npos);
}
