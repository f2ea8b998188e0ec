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

namespace {

// Lattice cells for the scan. Cell 1 is the box [0,2]^3 and cell 2 the box
// [3,5] x [0,2] x [0,2], both translated onto the prototype box
// [10,12] x [0,2] x [0,2]; an ordinary region OVERLAP ([-1,0.5] in x)
// overlaps cell 1, and cell 5 ([1.5,2.5] x [1,2] x [0,2]) overlaps cell 1 too. In the
// prototype, SIDE (a sphere at x = 10.5) overlaps BULK, and HOLE (a sphere
// at x = 11.2) is in no region. Cells 3 and 4, two boxes over the
// prototype's end x > 11.8, are met again inside it.
struct DebugCells : ::testing::Test {
  Geometry g;
  Capture cap;
  void SetUp() override {
    const int world = g.body("SPH", {0, 0, 0, 100});
    const int c1 = g.body("RPP", {0, 2, 0, 2, 0, 2});
    const int c2 = g.body("RPP", {3, 5, 0, 2, 0, 2});
    const int c3 = g.body("RPP", {11.8, 13, 0, 2, 0, 1});
    const int c4 = g.body("RPP", {11.8, 13, 0, 1, 0, 2});
    const int c5 = g.body("RPP", {1.5, 2.5, 1, 2, 0, 2});
    const int over = g.body("RPP", {-1, 0.5, 0, 2, 0, 2});
    const int proto = g.body("RPP", {10, 12, 0, 2, 0, 2});
    const int side = g.body("SPH", {10.5, 1, 1, 0.3});
    const int hole = g.body("SPH", {11.2, 1, 1, 0.2});
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -c1, -c2, -c3, -c4, -c5, -over, -proto}});
    g.region("OVERLAP", {{over}});
    g.region("BULK", {{proto, -hole}});
    g.region("SIDE", {{proto, side}});
    const double lo[] = {0, 3, 11.8, 11.8, 1.5};
    const int boxes[] = {c1, c2, c3, c4, c5};
    for (int k = 1; k <= 5; ++k) {
      const int r = g.region("CELL" + std::to_string(k), {{boxes[k - 1]}}, 2);
      g.cell(r, k, k);
      define_transformation(k, 0.0, {lo[k - 1], 0, 0}, {10, 0, 0});
    }
    g.place();
  }
  void TearDown() override { clear_transformations(); }
  static int point(double x, double y, double z) {
    int allowance = 500;
    const ZoneTables t = zone_tables();
    const char* rgnm = BLNKCM.chblnk((GOMLOC.krnm + 1) / 2);
    zqxldb(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.irlt, rgnm, rgnm + 8 * GOMLOC.irtru, allowance);
    return 500 - allowance;
  }
};

TEST_F(DebugCells, APointInOneCellAndOnePrototypeRegionIsFine) {
  EXPECT_EQ(point(0.9, 1.0, 1.0), 0);  // cell 1, BULK
  EXPECT_EQ(point(4.8, 1.0, 1.0), 0);  // cell 2, BULK at 11.8
  EXPECT_EQ(cap.out(), "");
}

// Each point's report: the errors counted and the lines after the point's line.
struct CellReport {
  const char* why;
  V3 p;
  int errors;
  std::vector<std::string> lines;
};

TEST_F(DebugCells, OverlapsGapsAndCellsMetTwiceAreReportedWithTheCurrentCell) {
  const std::vector<CellReport> cases = {
      {"overlap inside the prototype", {0.5 + 0.01, 1.0, 1.05}, 1,
       {"  **** is contained in more than 1 region ****", "  **** (regions:  4 BULK      5 SIDE     ) ****",
        "  **** ( Current cell:  1 Cell0001  ) ****"}},
      {"gap inside the prototype", {1.2, 1.0, 1.05}, 1,
       {"  **** is not contained in any region ****", "  **** ( Current cell:  1 Cell0001  ) ****"}},
      {"a cell over an ordinary region", {0.25, 1.5, 1.5}, 1,
       {"  **** is contained in cell 0 and other cells ****", "  **** (cells:  1 Cell0001 ) ****",
        "  **** (regions:  3 OVERLAP  ) ****"}},
      {"two cells", {1.9, 1.5, 1.5}, 1,
       {"  **** is contained in more than 1 cell ****", "  **** (cells:  1 Cell0001  5 Cell0005 ) ****"}},
      {"two cells met again in the prototype", {1.95, 0.5, 0.5}, 1,
       {"  **** is again contained in cell(s) ****", "  **** (cells:  3 Cell0003  4 Cell0004 ) ****",
        "  **** ( Current cell:  1 ) ****"}},
  };
  for (const CellReport& c : cases) {
    Capture cap2;
    EXPECT_EQ(point(c.p[0], c.p[1], c.p[2]), c.errors) << c.why;
    for (const std::string& text : {cap2.out(), cap2.err()}) {
      const auto lines = lines_of(text);
      ASSERT_GE(lines.size(), 3 + c.lines.size()) << c.why << "\n" << text;
      EXPECT_EQ(lines[1], "  **** Zqxldb: Geometry error found ****");
      for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[3 + i], c.lines[i]) << c.why << "\n" << text;
    }
  }
}

}  // namespace
