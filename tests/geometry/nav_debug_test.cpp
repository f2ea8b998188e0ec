// The GEOEND DEBUG scan: points in two overlapping regions, points in none,
// the error allowance, and a region of two overlapping zones that is fine.
#include <gtest/gtest.h>

#include "geometry/zone_builder.h"
#include "runtime/abort.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// Two spheres overlapping around x = 0 (regions 2 and 3), a region of two
// zones that overlap each other (region 4), and a gap: the outer shell
// (region 5) starts at r = 9 while the others end before r = 8.
struct Debug : ::testing::Test {
  Geometry g;
  Capture cap;
  void SetUp() override {
    const int a = g.body("SPH", {-1, 0, 0, 1.5});
    const int b = g.body("SPH", {1, 0, 0, 1.5});
    const int c = g.body("SPH", {0, 0, 0, 8});
    const int d = g.body("SPH", {0, 0, 0, 9});
    const int e = g.body("SPH", {0, 0, 0, 20});
    const int f = g.body("SPH", {0, 4, 0, 1});
    const int h = g.body("SPH", {0, 4.5, 0, 1});
    g.region("BLKHOLE", {{-e}}, 1);
    g.region("LEFTBALL", {{a}});
    g.region("RIGHTBAL", {{b}});
    g.region("TWINS", {{f}, {h}});
    g.region("INSIDE", {{c, -a, -b, -f, -h}});
    g.region("OUTSIDE", {{e, -d}});
    g.place();
  }
  static int point(double x, double y, double z, int allowance = 500) {
    const ZoneTables t = zone_tables();
    const char* rgnm = BLNKCM.chblnk((GOMLOC.krnm + 1) / 2);
    zqxldb(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.irlt, rgnm, rgnm + 8 * GOMLOC.irtru, allowance);
    return allowance;
  }
};

}  // namespace

TEST_F(Debug, OverlapAndGapAreReportedWithTheRegionsNamed) {
  EXPECT_EQ(point(0, 0, 0.1), 499);
  EXPECT_EQ(point(8.5, 0, 0), 499);
  EXPECT_EQ(point(0, 4.2, 0), 500);  // the two zones of TWINS: one region, no error
  EXPECT_EQ(point(3, -3, 0), 500);
  for (const std::string& text : {cap.out(), cap.err()}) {
    const auto lines = lines_of(text);
    ASSERT_GE(lines.size(), 9u) << text;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  **** Zqxldb: Geometry error found ****");
    EXPECT_EQ(lines[2], "  **** The point:  0.  0.  0.1 ****");
    EXPECT_EQ(lines[3], "  **** is contained in more than 1 region ****");
    EXPECT_EQ(lines[4], "  **** (regions:  2 LEFTBALL  3 RIGHTBAL ) ****");
    EXPECT_EQ(lines[6], "  **** Zqxldb: Geometry error found ****");
    EXPECT_EQ(lines[7], "  **** The point:  8.5  0.  0. ****");
    EXPECT_EQ(lines[8], "  **** is not contained in any region ****");
    EXPECT_EQ(lines.size(), 9u);
  }
}

TEST_F(Debug, TheSamePointTwiceIsTestedOnce) {
  point(8.5, 0, 0);
  point(8.5, 0, 0);
  EXPECT_EQ(lines_of(cap.out()).size(), 4u);
}

TEST_F(Debug, GridScanStopsWhenTheAllowanceIsUsedUp) {
  // 3 x 1 x 1 points along x at -8.5, 0, 8.5 (shifted by dsmstd): the gap,
  // the overlap, the gap.
  try {
    geodbg(-8.5, 0, 0, 8.5, 0, 0, 2, 1, 1, 3);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);  // an error stop
    EXPECT_NE(std::string(s.what()).find("STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING"), std::string::npos) << s.what();
  }
  const std::string out = cap.out();
  EXPECT_NE(out.find(" **** Geometry debugging requested and activated ****"), std::string::npos);
  EXPECT_NE(out.find("    from X=-8.500000000E+00 to X= 8.500000000E+00 in step dX= 8.500000000E+00"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("    from Y= 0.000000000E+00 to Y= 0.000000000E+00 in step dY= 0.000000000E+00"),
            std::string::npos);
  // y and z are single planes: three points, three errors, the third stops.
  std::size_t n = 0, pos = 0;
  while ((pos = out.find("Geometry error found", pos)) != std::string::npos) ++n, ++pos;
  EXPECT_EQ(n, 3u);
  EXPECT_NE(out.find(" *** Error limit reached: geometry debugging aborted ***"), std::string::npos);
  EXPECT_NE(cap.err().find(" *** Error limit reached: geometry debugging aborted ***"), std::string::npos);
}
