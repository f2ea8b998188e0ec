// The plane scans of a geometry plot on small geometries read from text:
// which boundaries each scan follows, where traced lines start and end,
// the reduction of straight lines, the material-boundary mode, and the
// limits of the scan tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/plot_fixture.h"

using namespace zqora;
using namespace plottest;

namespace {

constexpr double kDeg = M_PI / 180.0;

// Two regions split by the plane through `point` with normal `normal`.
std::string split_geometry(const double* normal, const double* point) {
  char pla[160];
  std::snprintf(pla, sizeof pla, "PLA cut %.15g %.15g %.15g %.15g %.15g %.15g\n", normal[0], normal[1], normal[2],
                point[0], point[1], point[2]);
  return box_geometry(pla, "ONE 5 +box +cut\nTWO 5 +box -cut\n");
}

// Scan line i of n across the window side of 20 cm starting at -10.
double line_at(int i, int n) { return -10.0 + (i - 1) * 20.0 * 0.99999 / (n - 1); }

struct AngleCase {
  double degrees;
  std::size_t first, second;  // lines traced by the first and the second scan
};

class BoundaryAngle : public PlotTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(BoundaryAngle, IsFollowedByTheScanWhoseLinesItCrossesSteeply) {
  const AngleCase& k = GetParam();
  const double a = k.degrees * kDeg;
  // The boundary y = x tan(a) + 0.37, clear of the window's corners.
  const double normal[3] = {-std::sin(a), std::cos(a), 0}, point[3] = {0, 0.37, 0};
  geometry(split_geometry(normal, point), {1, 3, 4});
  ASSERT_EQ(plot({0, 0, 0, 50, 0, 0}, Window{}.lines(), ""), 0) << cap.out();
  const PlotFile f = unformatted();
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.scan[0].worms.size(), k.first);
  EXPECT_EQ(f.scan[1].worms.size(), k.second);
  for (const Scan& s : f.scan)
    for (const Worm& w : s.worms) {
      EXPECT_EQ(static_cast<int>(w.x.size()), w.n);
      EXPECT_GE(w.n, 40);
      // Plot coordinates start at the window's corner (-10, -10).
      for (int p = 0; p < w.n; ++p) EXPECT_NEAR(w.y[p] - 10, (w.x[p] - 10) * std::tan(a) + 0.37, 2e-4) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Plot, BoundaryAngle,
                         ::testing::Values(AngleCase{30, 0, 1}, AngleCase{60, 1, 0}, AngleCase{45, 1, 1}));

TEST_F(PlotTest, StraightLinesAreReducedToFirstNextToLastAndLastPoint) {
  const double a = 60 * kDeg, normal[3] = {-std::sin(a), std::cos(a), 0}, point[3] = {0, 0.37, 0};
  geometry(split_geometry(normal, point), {1, 3, 4});
  ASSERT_EQ(plot({0, 0, 0, 50, 0, 0}, Window{}.lines()), 0);
  const PlotFile full = formatted();
  ASSERT_EQ(plot({0, 0, 0, -50, 0, 0}, Window{}.lines()), 0);
  const PlotFile cut = formatted();
  ASSERT_TRUE(cut.ok);
  EXPECT_FALSE(full.compressed);
  EXPECT_TRUE(cut.compressed);
  ASSERT_EQ(full.scan[0].worms.size(), 1u);
  ASSERT_EQ(cut.scan[0].worms.size(), 1u);
  const Worm& w = full.scan[0].worms[0];
  const Worm& r = cut.scan[0].worms[0];
  ASSERT_GE(w.n, 4);
  EXPECT_EQ(cut.scan[0].total, full.scan[0].total);  // the total counts the points before reduction
  EXPECT_EQ(r.head, w.head);
  ASSERT_EQ(r.n, 3);
  const int at[3] = {0, w.n - 2, w.n - 1};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(r.x[p], w.x[at[p]]) << p;
    EXPECT_EQ(r.y[p], w.y[at[p]]) << p;
  }
}

TEST_F(PlotTest, ABoundaryAlongTheLinesOfOneScanIsFollowedByTheOther) {
  const double normal[3] = {0, 1, 0}, point[3] = {0, 0.37, 0};
  geometry(split_geometry(normal, point), {1, 3, 4});
  ASSERT_EQ(plot({0, 0, 0, 50, 0, 0}, Window{}.lines(), ""), 0);
  const PlotFile f = unformatted();
  EXPECT_TRUE(f.scan[0].worms.empty());
  ASSERT_EQ(f.scan[1].worms.size(), 1u);
  const Worm& w = f.scan[1].worms[0];
  EXPECT_EQ(w.head, 1);
  EXPECT_EQ(w.n, 50);
  for (int p = 0; p < w.n; ++p) {
    EXPECT_NEAR(w.y[p], 10.37, 1e-4);
    EXPECT_NEAR(w.x[p], line_at(p + 1, 50) + 10, 1e-4);
  }
}

TEST_F(PlotTest, LinesEndAtALineWithoutCrossingsOrAtTheLastLine) {
  // A square of 10 cm in the middle of the window, and a wall at x = 7.
  geometry(box_geometry("RPP sq -5 5 -5 5 -50 50\nPLA wall 1 0 0 7 0 0\n",
                        "INNER 5 +box +sq\nOUTER 5 +box -sq +wall\nBEYOND 5 +box -wall\n"),
           {1, 3, 4, 4});
  ASSERT_EQ(plot({0, 0, 0, 50, 0, 0}, Window{}.lines(), ""), 0);
  const PlotFile f = unformatted();
  // Lines of the first scan between y = -5 and 5 cross the square's sides.
  int first = 1, last = 50;
  while (line_at(first, 50) < -5) ++first;
  while (line_at(last, 50) > 5) --last;
  ASSERT_EQ(f.scan[0].worms.size(), 3u);
  int sides = 0, walls = 0;
  for (const Worm& w : f.scan[0].worms) {
    if (std::fabs(w.x[0] - 17) < 1e-4) {
      ++walls;  // the wall crosses every line: its line ends on the last one
      EXPECT_EQ(w.head, 1);
      EXPECT_EQ(w.n, 50);
      continue;
    }
    ++sides;
    EXPECT_EQ(w.head, first);
    EXPECT_EQ(w.head + w.n - 1, last);  // ended by the first line past the square
    for (int p = 0; p < w.n; ++p) EXPECT_NEAR(std::fabs(w.x[p] - 10), 5, 1e-4);
  }
  EXPECT_EQ(sides, 2);
  EXPECT_EQ(walls, 1);
  // The second scan follows the top and the bottom; the wall is parallel.
  ASSERT_EQ(f.scan[1].worms.size(), 2u);
  for (const Worm& w : f.scan[1].worms) {
    EXPECT_EQ(w.head, first);
    EXPECT_EQ(w.head + w.n - 1, last);
    EXPECT_NEAR(std::fabs(w.y[0] - 10), 5, 1e-4);
  }
}

TEST_F(PlotTest, MaterialModePassesOverBoundariesWithinOneMaterial) {
  // Walls at x = -3 and x = 3; the two regions left of x = 3 share a material.
  const std::string g = box_geometry("PLA l 1 0 0 -3 0 0\nPLA r 1 0 0 3 0 0\n",
                                     "LEFT 5 +box +l\nMIDDLE 5 +box -l +r\nRIGHT 5 +box -r\n");
  geometry(g, {1, 3, 3, 4});
  ASSERT_EQ(plot({0, 1, 0, 50, 0, 0}, Window{}.lines()), 0);
  PlotFile f = formatted();
  ASSERT_EQ(f.scan[0].worms.size(), 1u);
  EXPECT_NEAR(f.scan[0].worms[0].x[0], 13, 1e-4);
  EXPECT_TRUE(f.scan[1].worms.empty());
  // The tracker followed the regions it was in: no recovery was needed.
  EXPECT_EQ(cap.err().find("Geofar"), std::string::npos) << cap.err();
  ASSERT_EQ(plot({0, 0, 0, 50, 0, 0}, Window{}.lines()), 0);
  f = formatted();
  ASSERT_EQ(f.scan[0].worms.size(), 2u);
  EXPECT_NEAR(f.scan[0].worms[0].x[0], 7, 1e-4);
  EXPECT_NEAR(f.scan[0].worms[1].x[0], 13, 1e-4);
}

TEST_F(PlotTest, TheListingFollowsTheScans) {
  const double normal[3] = {1, 0, 0}, point[3] = {0.37, 0, 0};
  geometry(split_geometry(normal, point), {1, 3, 4});
  Window win;
  win.title = "listed";
  ASSERT_EQ(plot({0, 0, 0, 20, 1, 0}, win.lines()), 0);
  const std::vector<std::string> l = zqtest::lines_of(file("plotgeom.out"));
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[0], "1PLOTGEOM**listed" + std::string(74, ' '));
  EXPECT_EQ(l[1], "0Scale Parameters Used");
  EXPECT_EQ(l[7], "  EXPANX=   0.10000E+01 EXPANY=   0.10000E+01");
  const std::string all = file("plotgeom.out");
  EXPECT_NE(all.find("\n NREG at start after GEOREG call is     2\n"), std::string::npos);
  EXPECT_NE(all.find("\n Worm started in hole number    1 on scan no     1 using crossing number     1\n"),
            std::string::npos);
  EXPECT_NE(all.find("\n Worm no     1 starts at     1 ends at    20 and has length    20\n"), std::string::npos);
  EXPECT_NE(all.find("\n Subroutine CROSS was entered   20 times\n"), std::string::npos);
  EXPECT_NE(all.find("\n Subroutine CROSS was entered   40 times\n"), std::string::npos);
  EXPECT_NE(all.find("\n     1 worms stored on this PLSCAN\n Total length of cold storage =       20\n"),
            std::string::npos);
  EXPECT_NE(all.find("\n Cold storage contains     0 worms of total length     0\n"), std::string::npos);
}

// A work area that leaves room for four line slots and eight finished lines.
struct TightPlot : PlotTest {
  void tighten(int lines) {
    std::int32_t kpgbeg = ADDRCM.kblnkl + 4;
    kpgbeg += kpgbeg % 2;
    ADDRCM.ktmbgn = kpgbeg + 6 + 4 * (lines + 20);
  }
};

// Squares of 4 x 1 cm at x = -2 to 2 from y = y0 upwards, 2 cm apart.
void squares(int n, double y0, std::string& bodies, std::string& inner, std::string& outer) {
  for (int k = 0; k < n; ++k) {
    const std::string b = "s" + std::to_string(k);
    bodies += "RPP " + b + " -2 2 " + std::to_string(y0 + 2 * k) + " " + std::to_string(y0 + 2 * k + 1) + " -50 50\n";
    inner += std::string(k ? " |" : "") + " +box +" + b;
    outer += " -" + b;
  }
}

TEST_F(TightPlot, MoreFinishedLinesThanTheTablesHoldStopTheRun) {
  struct Case {
    const char* reason;
    int small;             // small squares from y = -9
    bool wall, tall;       // a wall at x = 7; a square reaching past the window's top
  };
  const Case cases[] = {
      {" when putting tails to all existing worms", 5, false, false},
      {" when checking the last scan point", 5, true, false},
      {" when storing the live worms", 4, false, true},
  };
  for (const Case& c : cases) {
    std::string bodies, inner = "INNER 5", outer = "OUTER 5 +box";
    squares(c.small, -9, bodies, inner, outer);
    if (c.tall) {
      bodies += "RPP top -2 2 2 30 -50 50\n";
      inner += " | +box +top";
      outer += " -top";
    }
    std::string regions = inner + "\n" + outer + (c.wall ? " +wall\nBEYOND 5 +box -wall\n" : "\n");
    if (c.wall) bodies += "PLA wall 1 0 0 7 0 0\n";
    SetUp();
    geometry(box_geometry(bodies, regions), c.wall ? std::vector<int>{1, 3, 4, 4} : std::vector<int>{1, 3, 4});
    tighten(50);
    EXPECT_EQ(plot({0, 0, 0, 50, 1, 0}, Window{}.lines()), 1) << c.reason;
    EXPECT_NE(file("plotgeom.out").find(std::string("\n  Cold storage dimensions exceeded") + c.reason + "\n"),
              std::string::npos)
        << c.reason;
  }
}

TEST_F(TightPlot, CrossingsBeyondTheSlotsAreDroppedAndTheScanGoesOn) {
  // Three squares side by side: six crossings on the lines through them.
  geometry(box_geometry("RPP a -9 -7 -2 2 -50 50\nRPP b -1 1 -2 2 -50 50\nRPP c 7 9 -2 2 -50 50\n",
                        "INNER 5 +box +a | +box +b | +box +c\nOUTER 5 +box -a -b -c\n"),
           {1, 3, 4});
  tighten(50);
  EXPECT_EQ(plot({0, 0, 0, 50, 1, 0}, Window{}.lines()), 0);
  const std::string l = file("plotgeom.out");
  EXPECT_NE(l.find("\n OVERFLOW OF NUMBER OF INTERSECTIONS IN XP=   0.70000E+01, YP= "), std::string::npos);
  // The four crossings kept on each line make four lines in the first scan.
  EXPECT_EQ(formatted().scan[0].worms.size(), 4u);
}

TEST_F(PlotTest, ReductionOfPolylines) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    std::vector<float> kx, ky;  // what is kept
  };
  const Case cases[] = {
      {"three points are kept", {0, 5, 9}, {0, 1, 0}, {0, 5, 9}, {0, 1, 0}},
      {"a straight line keeps its ends and the point before the last",
       {0, 1, 2, 3, 4, 5},
       {0, 1, 2, 3, 4, 5},
       {0, 4, 5},
       {0, 4, 5}},
      {"points close to the first are dropped", {0, 0.5f, 3, 6, 9}, {0, 0.2f, 0, 0, 0}, {0, 6, 9}, {0, 0, 0}},
      {"a corner starts a new reference line", {0, 2, 4, 6, 6, 6}, {0, 0, 0, 0, 2, 4}, {0, 6, 6, 6}, {0, 0, 2, 4}},
      {"a point dropped before a corner is kept with it",
       {0, 2, 2.5f, 3, 5},
       {0, 0, 0.9f, 3, 5},
       {0, 2, 2.5f, 3, 5},
       {0, 0, 0.9f, 3, 5}},
      {"a vertical line", {0, 0, 0, 0, 0}, {0, 2, 4, 6, 8}, {0, 0, 0}, {0, 6, 8}},
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.x, y = c.y;
    int n = static_cast<int>(x.size());
    pgshrn({x.data(), n}, {y.data(), n}, n, 1.0, 1.0);
    ASSERT_EQ(n, static_cast<int>(c.kx.size())) << c.what;
    x.resize(n);
    y.resize(n);
    EXPECT_EQ(x, c.kx) << c.what;
    EXPECT_EQ(y, c.ky) << c.what;
  }
}

}  // namespace
