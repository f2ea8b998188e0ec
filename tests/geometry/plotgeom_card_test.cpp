// The PLOTGEOM card and its description: scan-line counts, stretch factors,
// the field grid (with a field routine of this test program), the axes from
// one direction, comment lines, the description file, the refusals and
// stops, and what the plot leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/plot_fixture.h"
#include "records/global.h"
#include "run/user.h"
#include "runtime/fortfmt.h"

namespace {
// The field this program's magfld returns while `test_field` is set; the
// default uniform field otherwise.
bool test_field = false;
// The components form a unit vector (0.2304 + 0.4096 + 0.36 = 1), because direction and strength
// are returned separately. Scaled by 2.5 they give 1.2, 1.6 and 1.5, the values behind the grid
// test's expectations.
constexpr double kField[3] = {0.48, 0.64, 0.6}, kStrength = 2.5;
}  // namespace

namespace zqora {
// Position and region are ignored, so the result depends on `test_field` alone. A test that sets
// the flag has to clear it again, or later tests in this program see the wrong field.
void magfld(double, double, double, double& btx, double& bty, double& btz, double& b, int, int& idisc) {
  idisc = 0;
  btx = test_field ? kField[0] : CMEMFL.umgfld;
  bty = test_field ? kField[1] : CMEMFL.vmgfld;
  btz = test_field ? kField[2] : CMEMFL.wmgfld;
  b = test_field ? kStrength : CMEMFL.bifuni;
}
}  // namespace zqora

using namespace zqora;
using namespace plottest;

namespace {

// Two regions split by the wall x = 0.37: LEFT (2) and RIGHT (3).
std::string wall_geometry() {
  // With its normal along +x, `+wall` is the side x < 0.37. The offset keeps the wall off the
  // window's centre and off the columns of the field test, so no sampled point lies on a boundary.
  // The material list {1, 3, 4} used below gives LEFT material 3 and RIGHT material 4.
  return box_geometry("PLA wall 1 0 0 0.37 0 0\n", "LEFT 5 +box +wall\nRIGHT 5 +box -wall\n");
}

// A fourth card value of 0 selects 2000 lines. `ient` is then 2 x 2000 = 4000, as both scans have
// that many lines. The empty third argument of `plot` goes with `unformatted()`; calls that leave
// it out are read with `formatted()`.
TEST_F(PlotTest, ScanLineCounts) {
  geometry(wall_geometry(), {1, 3, 4});
  ASSERT_EQ(plot({0, 0, 0, 0, 0, 0}, Window{}.lines(), ""), 0);
  EXPECT_EQ(PGMAXS.lwmhol, 2000);
  EXPECT_EQ(PGMCUR.ient, 4000);
  PlotFile f = unformatted();
  ASSERT_EQ(f.scan[0].worms.size(), 1u);
  EXPECT_EQ(f.scan[0].worms[0].n, 2000);
  EXPECT_FALSE(f.compressed);

  // The magnitude sets the number of lines and the minus sign asks for reduction. An `ient` of
  // 1000, not 5000, shows that the counter starts afresh with each plot.
  ASSERT_EQ(plot({0, 0, 0, -500, 0, 0}, Window{}.lines(), ""), 0);
  EXPECT_EQ(PGMAXS.lwmhol, 500);
  EXPECT_EQ(PGMCUR.ient, 1000);
  f = unformatted();
  EXPECT_TRUE(f.compressed);
  EXPECT_EQ(f.record_lengths[0], 80u);
  // The total still counts the points before reduction, so it stays at 500 while the stored line
  // has 3.
  EXPECT_EQ(f.scan[0].total, 500);
  EXPECT_EQ(f.scan[0].worms[0].n, 3);  // a straight line reduced to three points
}

// Factors are scaled so that the smaller becomes 1: vertical 4 and horizontal 2 end as 2 and 1.
// `ex`, `ey`, `gx` and `gy` hold the values expected after this scaling and after the grid limits.
// Note that the vertical factor comes first in a row but second among the expectations.
TEST_F(PlotTest, StretchFactorsAndFieldGridSize) {
  geometry(wall_geometry(), {1, 3, 4});
  struct Case {
    double expany, expanx, nx, ny;
    double ex, ey;
    int gx, gy;
  };
  const Case cases[] = {
      {4, 2, 0, 0, 1, 2, 0, 0},         // divided by the smaller; no grid
      {1, 0.05, 3, 2, 1, 1, 3, 2},      // one below 0.1: both 1
      {1.5, 6, 5000, 1, 4, 1, 1000, 1}, // columns limited to 1000
      {1, 1, 7, 0.4, 1, 1, 0, 0},       // rows rounded to 0: no grid
  };
  for (const Case& c : cases) {
    Window w;
    w.expany = c.expany;
    w.expanx = c.expanx;
    w.nx = c.nx;
    w.ny = c.ny;
    // The fifth card value of 1 asks for the listing `plotgeom.out`, which is read back further
    // down; with 0 that file is not written.
    ASSERT_EQ(plot({0, 0, 0, 20, 1, 0}, w.lines(), ""), 0);
    EXPECT_DOUBLE_EQ(PGMAXS.expanx, c.ex);
    EXPECT_DOUBLE_EQ(PGMAXS.expany, c.ey);
    EXPECT_EQ(PLFDAT.imxpfx, c.gx);
    EXPECT_EQ(PLFDAT.imxpfy, c.gy);
    const PlotFile f = unformatted();
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.field, c.gx > 0);
    EXPECT_EQ(f.nx, c.gx);
    EXPECT_EQ(f.grid.size(), static_cast<std::size_t>(c.gx * c.gy));
    const std::vector<std::string> l = zqtest::lines_of(file("plotgeom.out"));
    // Guards the access to `l[7]`, the listing line that holds the two factors.
    ASSERT_GT(l.size(), 7u);
    EXPECT_EQ(l[7], format_fmt("('  EXPANX=',E14.5,' EXPANY=',E14.5)", {c.ex, c.ey})[0]);
    // The wall is traced in the first scan with the stretched spacing.
    ASSERT_EQ(f.scan[0].worms.size(), 1u);
    const Worm& m = f.scan[0].worms[0];
    // Plot coordinates start at the corner x = -10, so the wall lies at 0.37 + 10 = 10.37 before
    // stretching. With a factor of 4 it is expected at 41.48.
    EXPECT_NEAR(m.x[0], 10.37 * c.ex, 1e-4);
    // Twenty lines leave 19 gaps over a side of 20 cm shortened by the factor 0.99999, about
    // 1.0526 cm each; a vertical factor of 2 doubles that.
    EXPECT_NEAR(m.y[1] - m.y[0], 20 * 0.99999 * c.ey / 19, 1e-5);
  }
}

// The horizontal direction (1, 1) is normalised to (h, h). The vertical one is what remains of the
// diagonal (0, 10) without its horizontal part (5, 5): (-5, 5), or (-h, h) at unit length. Both
// projections of the diagonal are 10h, about 7.07.
TEST_F(PlotTest, AxesFromTheHorizontalDirectionAlone) {
  geometry(wall_geometry(), {1, 3, 4});
  Window w;
  w.p0[0] = w.p0[1] = 0;
  w.p1[0] = 0;
  w.p1[1] = 10;
  // A zero vertical vector counts as not given, which makes the plot derive it.
  w.ty[1] = 0;
  w.tx[0] = w.tx[1] = 1;
  ASSERT_EQ(plot({0, 0, 0, 20, 0, 0}, w.lines(), ""), 0);
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(PGMAXS.txx, h, 1e-15);
  EXPECT_NEAR(PGMAXS.txy, h, 1e-15);
  EXPECT_NEAR(PGMAXS.tyx, -h, 1e-15);
  EXPECT_NEAR(PGMAXS.tyy, h, 1e-15);
  EXPECT_NEAR(PGMAXS.tyz, 0, 1e-15);
  EXPECT_NEAR(PGMAXS.xaxlen, 10 * h, 1e-12);
  EXPECT_NEAR(PGMAXS.yaxlen, 10 * h, 1e-12);
  const PlotFile f = unformatted();
  // The record holds the two corners, the vertical axis, the horizontal axis, and then the
  // horizontal and vertical lengths; the vertical axis comes before the horizontal one.
  const float want[14] = {0, 0, 0, 0, 10, 0, static_cast<float>(-h), static_cast<float>(h), 0,
                          static_cast<float>(h), static_cast<float>(h), 0, static_cast<float>(10 * h),
                          static_cast<float>(10 * h)};
  ASSERT_EQ(f.axes.size(), 14u);
  for (int k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(f.axes[k], want[k]) << k;
}

TEST_F(PlotTest, CommentLinesBeforeDescriptionLinesAndACommentLikeTitle) {
  geometry(wall_geometry(), {1, 3, 4});
  // The first line is taken as the title even when it starts with an asterisk. From then on such
  // lines are skipped before each of the three numeric lines, one or several in a row.
  const std::string lines = "* a title that looks like a comment\n* skipped\n*\n" + fields({-10, -10, 0, 10, 10, 0}) +
                            "* skipped too\n" + fields({0, 1, 0, 0, 0, 0}) + "*\n*\n" + fields({1, 1, 0, 0});
  ASSERT_EQ(plot({0, 0, 0, 20, 0, 0}, lines), 0);
  const PlotFile f = formatted();
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.title, FString<80>("* a title that looks like a comment").str());
  EXPECT_DOUBLE_EQ(PGMAXS.x1pict, 10);
  EXPECT_DOUBLE_EQ(PGMAXS.yaxlen, 20);
  EXPECT_EQ(f.scan[0].worms.size(), 1u);
}

TEST_F(PlotTest, DescriptionLinesWithImpliedDecimalsAndFromTheDescriptionFile) {
  geometry(wall_geometry(), {1, 3, 4});
  // Five implied decimals, blanks inside a field ignored, an empty field 0.
  const std::string lines = "from the file\n" + std::string("  -1000000 -1 000000          1000000   1000000\n") +
                            "          100000\n" + "    100000    100000\n";
  zqtest::spit("plg.gfxindat", lines);
  ASSERT_EQ(plot({0, 0, 0, 20, 0, 30}, ""), 0);
  // Without a decimal point the last five digits are the fraction, so -1000000 reads as -10. The
  // second field, `-1 000000`, gives the same once its blank is dropped.
  EXPECT_DOUBLE_EQ(PGMAXS.x0pict, -10);
  EXPECT_DOUBLE_EQ(PGMAXS.y0pict, -10);
  EXPECT_DOUBLE_EQ(PGMAXS.z0pict, 0);
  EXPECT_DOUBLE_EQ(PGMAXS.x1pict, 10);
  EXPECT_DOUBLE_EQ(PGMAXS.y1pict, 10);
  EXPECT_DOUBLE_EQ(PGMAXS.tyy, 1);
  // The unit named by the sixth card value has to be closed again after reading, so that it can be
  // used later.
  EXPECT_FALSE(unit_is_open(30));
  EXPECT_EQ(formatted().title, FString<80>("from the file").str());
}

TEST_F(PlotTest, UniformFieldOnTheGrid) {
  geometry(wall_geometry(), {1, 3, 4});
  CMEMFL.lmgfon(3, 1) = true;  // the field acts in RIGHT only
  test_field = true;
  Window w;
  w.nx = 4;
  w.ny = 3;
  // The statuses are kept and checked after the flag is cleared, because a failing `ASSERT_EQ`
  // returns from the test at once and would leave `test_field` set.
  const int unformatted_status = plot({0, 0, 0, 20, 0, 0}, w.lines(), "");
  const PlotFile u = unformatted();
  const int formatted_status = plot({0, 0, 0, 20, 0, 0}, w.lines());
  test_field = false;
  ASSERT_EQ(unformatted_status, 0);
  ASSERT_EQ(formatted_status, 0);
  const PlotFile f = formatted();
  ASSERT_TRUE(u.ok);
  ASSERT_TRUE(f.ok) << file("PLOTGEOM.STORE");
  ASSERT_EQ(u.grid.size(), 12u);
  ASSERT_EQ(f.grid.size(), 12u);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      // Four columns divide the side into five parts, putting them near x = -6, -2, 2 and 6: two
      // in LEFT and two in RIGHT.
      const double x = -10 + i * 20 * 0.99999 / 5;
      const bool right = x > 0.37;
      // Points are stored row by row with the column running fastest: j = 2, i = 3 is element 6.
      const GridPoint& g = u.grid[(j - 1) * 4 + i - 1];
      EXPECT_EQ(g.reg, right ? 3 : 2) << i << " " << j;
      EXPECT_EQ(g.mat, right ? 4 : 3);
      EXPECT_EQ(g.lat, 0);
      // The in-plane components are 2.5 x 0.48 = 1.2 and 2.5 x 0.64 = 1.6. The strength stays 2.5,
      // not their resultant 2, because it includes the part normal to the plot.
      EXPECT_FLOAT_EQ(g.bh, right ? 1.2f : 0.0f);
      EXPECT_FLOAT_EQ(g.bv, right ? 1.6f : 0.0f);
      EXPECT_FLOAT_EQ(g.b, right ? 2.5f : 0.0f);
      const GridPoint& h = f.grid[(j - 1) * 4 + i - 1];
      EXPECT_EQ(h.reg, g.reg);
      EXPECT_EQ(h.mat, g.mat);
      EXPECT_FLOAT_EQ(h.bh, g.bh);
      EXPECT_FLOAT_EQ(h.b, g.b);
      EXPECT_EQ(h.rname, right ? "RIGHT   " : "LEFT    ");
      EXPECT_EQ(h.mname, right ? "HELIUM  " : "HYDROGEN");
    }
  // VACUUM is listed although no region here is made of it: the list runs through the material
  // numbers, not through those in use.
  EXPECT_EQ(f.materials, (std::vector<std::string>{"      1 BLCKHOLE", "      2 VACUUM  ", "      3 HYDROGEN",
                                                   "      4 HELIUM  "}));
  EXPECT_EQ(f.regions, (std::vector<std::string>{"      1 BLKHOLE ", "      2 LEFT    ", "      3 RIGHT   "}));
}

TEST_F(PlotTest, ThePlotLeavesMaterialsColumnAndGeometryKindAsTheyWere) {
  geometry(wall_geometry(), {1, 3, 4});
  GLOBAL.kflgeo = 0;
  ASSERT_EQ(plot({0, 0, 0, 20, 0, 0}, Window{}.lines(), ""), 0);
  EXPECT_EQ(ZQXMAT.medzqx(1, 1), 1);
  EXPECT_EQ(TRACKR.iprodc, 2);
  EXPECT_EQ(GLOBAL.kflgeo, 0);
  EXPECT_TRUE(exists("PLOTGEOM.STORE"));
  EXPECT_FALSE(exists("PLOTGEOM.BINARY"));
  EXPECT_FALSE(exists("plotgeom.out"));
  // The scan tables are cleared.
  for (std::int64_t w = ADDRCM.kblnkl + 1; w < ADDRCM.kblnkl + 20000; ++w) ASSERT_EQ(BLNKCM.nstor(w), 0) << w;
  // A geometry-only run makes no plot.
  std::filesystem::remove("PLOTGEOM.STORE");
  // The earlier plot file has been removed, so its absence below proves that this call wrote none,
  // although the status is still 0.
  GLOBAL.kflgeo = -1;
  EXPECT_EQ(plot({0, 0, 0, 20, 0, 0}, Window{}.lines(), ""), 0);
  EXPECT_FALSE(exists("PLOTGEOM.STORE"));
}

// `whats` holds the card's numbers and may stop short of six; `what` merely labels a failing row.
struct Refusal {
  const char* what;
  std::vector<double> whats;
  std::string lines;
  std::string message;
};

TEST_F(PlotTest, RefusedCardsStopBeforeAnyFileIsWritten) {
  geometry(wall_geometry(), {1, 3, 4});
  const std::string ok = Window{}.lines();
  Window along, same, flat;
  along.p1[0] = -10;  // the diagonal along the vertical axis
  same.p1[0] = same.p1[1] = -10;
  flat.p1[1] = -10;  // the diagonal across it: no height
  const std::string zero = " *** PLOTGEOM: plot window of zero width or height ***";
  const Refusal cases[] = {
      {"window along its axis", {0, 0, 0, 20}, along.lines(), zero},
      {"corners equal", {0, 0, 0, 20}, same.lines(), zero},
      {"window of no height", {0, 0, 0, 20}, flat.lines(), zero},
      {"one line", {0, 0, 0, 1}, ok, " *** PLOTGEOM: at least 2 scan lines are needed ***"},
      {"one line, reduced", {0, 0, 0, -1.2}, ok, " *** PLOTGEOM: at least 2 scan lines are needed ***"},
      {"too many lines", {0, 0, 0, 100001}, ok, " *** PLOTGEOM: more than 100000 scan lines ***"},
      {"bad number", {0, 0, 0, 20}, "t\n" + fields({1, 2, 3, 4, 5, 6}) + "  abc\n" + fields({1, 1}),
       " *** PLOTGEOM: description line 2 cannot be read with (6E10.5) ***"},
      {"short input", {0, 0, 0, 20}, "t\n" + fields({1, 2, 3, 4, 5, 6}),
       " *** PLOTGEOM: the input ends before description line 2 ***"},
      {"no description file", {0, 0, 0, 20, 0, 31}, "",
       " *** PLOTGEOM: the description file plg.gfxindat cannot be opened ***"},
      {"description unit in use", {0, 0, 0, 20, 0, 11}, "",
       " *** PLOTGEOM: unit 11 cannot take the description file plg.gfxindat: it is in use ***"},
  };
  for (const Refusal& c : cases) {
    EXPECT_EQ(plot(c.whats, c.lines), 1) << c.what;
    EXPECT_NE(cap.out().find(c.message + "\n"), std::string::npos) << c.what << "\n" << cap.out();
    EXPECT_NE(cap.err().find(c.message + "\n"), std::string::npos) << c.what;
    EXPECT_FALSE(exists("PLOTGEOM.STORE")) << c.what;
  }
}

TEST_F(PlotTest, StopsOnMissingAxesAndOnAWorkAreaTooSmall) {
  geometry(wall_geometry(), {1, 3, 4});
  Window none;
  none.ty[1] = 0;
  EXPECT_EQ(plot({0, 0, 0, 20, 1, 0}, none.lines()), 1);
  EXPECT_NE(cap.out().find("\n0Direction vectors of plot axes missing ***** STOP\n"), std::string::npos);
  // The listing holds this message and nothing else, so the stop comes before its heading is
  // written.
  EXPECT_EQ(file("plotgeom.out"), "0Direction vectors of plot axes missing ***** STOP\n");

  // A slot takes 20 words more than the number of lines, here 40, so four need 160 words and 140
  // are too few.
  ADDRCM.ktmbgn = ADDRCM.kblnkl + 3 * 40 + 20;  // fewer than four slots of 20 lines
  EXPECT_EQ(plot({0, 0, 0, 20, 0, 0}, Window{}.lines()), 1);
  EXPECT_NE(cap.out().find(" *** PLOTGEOM: work area too small for the scan tables ***\n"), std::string::npos);
  EXPECT_NE(cap.err().find(" *** PLOTGEOM: work area too small for the scan tables ***\n"), std::string::npos);
}

}  // namespace
