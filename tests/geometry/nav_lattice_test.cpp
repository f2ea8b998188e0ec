// Straight steps into, through and out of lattice cells: the chain of cells
// crossed within one step, the region and cell beyond a cell boundary, and
// the rounding corrections where a cell's boundary and its prototype's
// disagree by a few tolerances, against distances worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/zone_builder.h"
#include "run/user.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

struct Step {
  double ustep;
  int newreg, newlat, idisc;
};

// One geofar step from x along u starting in (reg, cell); x moves on.
Step step(V3& x, const V3& u, int reg, int cell, double request, int& nsurf) {
  double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
  int nnreg = reg, idisc = -7, newreg = -7, nfrom = 3;
  double ustep = request;
  LTCLCM.mlattc = cell;
  geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  for (int i = 0; i < 3; ++i) x[i] += ustep * u[i];
  return {ustep, newreg, LTCLCM.newlat, idisc};
}

// A row of cells along x: cell k is the box [2(k-1), 2k] x [0, 2] x [0, 2]
// (x from `gap` on for the first face), translated onto the prototype box
// [10, 12] x [0, 2] x [0, 2] placed elsewhere in the geometry. The
// prototype's content is given by each test.
struct Row : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  int world = 0, row = 0, proto = 0;
  void TearDown() override { clear_transformations(); }
  // Bodies of the world and of the row of n cells, then the prototype body.
  void start(int n, double proto_hi = 12.0) {
    world = g.body("RPP", {-20, 40, -20, 20, -20, 20});
    row = g.body("RPP", {0, 2.0 * n, 0, 2, 0, 2});
    proto = g.body("RPP", {10, proto_hi, 0, 2, 0, 2});
  }
  // Regions BLKHOLE (1) and AIR (2); then the caller's prototype regions;
  // then `n` cells made of the boxes given.
  void cells(const std::vector<std::vector<double>>& boxes) {
    int k = 0;
    for (const auto& b : boxes) {
      ++k;
      const int body = g.body("RPP", b);
      const int r = g.region("CELL" + std::to_string(k), {{body}}, 2);
      g.cell(r, k, k);
      define_transformation(k, 0.0, {b[0], 0, 0}, {10, 0, 0});
    }
  }
  void place() {
    g.place();
    georst();
  }
};

// One prototype region (water) filling the prototype box, three cells.
struct ThreeCells : Row {
  int water = 0;
  void SetUp() override {
    start(3);
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -row, -proto}}, 2);
    water = g.region("WATER", {{proto}});
    cells({{0, 2, 0, 2, 0, 2}, {2, 4, 0, 2, 0, 2}, {4, 6, 0, 2, 0, 2}});
    place();
  }
};

TEST_F(ThreeCells, ALineThroughThreeCellsInOnePrototypeRegionIsOneStepWithItsChain) {
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, water, 1, 4.5, nsurf);
  EXPECT_EQ(s.newreg, water);
  EXPECT_EQ(s.ustep, 4.5);
  EXPECT_EQ(s.newlat, 3);
  EXPECT_EQ(COMLAT.irltnw, 3);
  // The cells in order, at least one link each (an entry and the zone
  // found in the prototype), each ending where its piece of the step ends.
  std::vector<int> cells;
  std::vector<double> ends;
  for (int i = 0; i <= COMLAT.nrltgg; ++i) {
    cells.push_back(COMLAT.jrltgg[i]);
    ends.push_back(COMLAT.sltchn[i]);
  }
  EXPECT_EQ(cells, (std::vector<int>{1, 2, 2, 3, 3}));
  const std::vector<double> want = {1.5, 1.5, 3.5, 3.5, 4.5};
  ASSERT_EQ(ends.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(ends[i], want[i], 1e-12) << "link " << i;
  EXPECT_EQ(ends.back(), s.ustep);
  // The transport step's cell list carries the same cells and lengths.
  EXPECT_EQ(MULBOU.nulttc, 4);
  EXPECT_EQ(MULBOU.multtc[4], 3);
  EXPECT_NEAR(MULBOU.tslttc[2], 3.5, 1e-12);
  EXPECT_TRUE(cap.err().find("lattice rounding") == std::string::npos) << cap.err();
}

TEST_F(ThreeCells, AStepInsideOneCellKeepsItsOwnLinkOnly) {
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, water, 1, 0.75, nsurf);
  EXPECT_EQ(s.newreg, water);
  EXPECT_EQ(s.newlat, 1);
  EXPECT_EQ(COMLAT.nrltgg, 0);
  EXPECT_EQ(COMLAT.sltchn[0], 0.75);
  // The next step along the same line goes on in the cell's frame, out of
  // the row into the air beyond cell 3.
  const Step t = step(x, {1, 0, 0}, water, 1, 100.0, nsurf);
  EXPECT_EQ(t.newreg, 2);
  EXPECT_EQ(t.newlat, 0);
  EXPECT_NEAR(t.ustep, 4.75, 1e-12);
  EXPECT_EQ(LTCLCM.mlatm1, 3);
}

TEST_F(ThreeCells, AParticleEntersTheRowFromTheAirIntoTheFirstCell) {
  V3 x = {-1.0, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, 2, 0, 10.0, nsurf);
  EXPECT_EQ(s.newreg, water);
  EXPECT_EQ(s.newlat, 1);
  EXPECT_NEAR(s.ustep, 1.0, 1e-12);
  EXPECT_EQ(LTCLCM.mlatm1, 0);
  // The prototype itself, reached in the global frame, is cell 0.
  geocrs(0, 0, 1);
  int reg = -1, idisc = -1;
  georeg(11.0, 1.0, 0.5, reg, idisc);
  EXPECT_EQ(reg, water);
  EXPECT_EQ(LTCLCM.mlattc, 0);
  georeg(3.0, 1.0, 0.5, reg, idisc);
  EXPECT_EQ(reg, water);
  EXPECT_EQ(LTCLCM.mlattc, 2);
}

// The cell's own boundary lies `delta` beyond its prototype's boundary:
// the box ends there, or (with `hole`) the cell's region leaves out a box
// from there on, which is a region of its own (HOLE, 5).
struct Offset : Row {
  int water = 0;
  void build(double delta, bool hole = false) {
    start(1);
    g.region("BLKHOLE", {{-world}}, 1);
    const int cellbox = g.body("RPP", {0, hole ? 3.0 : 2 + delta, 0, 2, 0, 2});
    const int gap = g.body("RPP", {2 + delta, 3, 0, 2, 0, 2});
    g.region("AIR", {{world, -cellbox, -proto}}, 2);
    water = g.region("WATER", {{proto}});
    const int r = hole ? g.region("CELL1", {{cellbox, -gap}}, 2) : g.region("CELL1", {{cellbox}}, 2);
    if (hole) g.region("HOLE", {{gap}}, 2);
    g.cell(r, 1, 1);
    define_transformation(1, 0.0, {0, 0, 0}, {10, 0, 0});
    place();
  }
};

TEST_F(Offset, CellBoundaryWithinTheToleranceIsReportedFirstAndTheLineLeavesTheCell) {
  build(2e-10);
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, water, 1, 10.0, nsurf);
  EXPECT_EQ(s.newreg, 2);
  EXPECT_EQ(s.newlat, 0);
  EXPECT_NEAR(s.ustep, 1.5, 1e-9);
  EXPECT_EQ(cap.err().find("lattice rounding"), std::string::npos) << cap.err();
}

TEST_F(Offset, CellBoundaryAFewTolerancesBeyondMovesTheCrossingOntoIt) {
  build(3e-9);
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, water, 1, 10.0, nsurf);
  EXPECT_EQ(s.newreg, 2);
  EXPECT_EQ(s.newlat, 0);
  EXPECT_NEAR(s.ustep, 1.5 + 3e-9, 1e-12);
  EXPECT_NE(cap.err().find(" !!! Possible lattice rounding issue-2 "), std::string::npos) << cap.err();
}

TEST_F(Offset, AnExcludedBodyOfTheCellAFewTolerancesBeyondMovesTheCrossingOntoIt) {
  build(3e-9, true);
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, water, 1, 10.0, nsurf);
  EXPECT_EQ(s.newreg, 5);
  EXPECT_EQ(s.newlat, 0);
  EXPECT_NEAR(s.ustep, 1.5 + 3e-9, 1e-12);
  EXPECT_NE(cap.err().find(" !!! Possible lattice rounding issue-1 "), std::string::npos) << cap.err();
}

// One cell whose prototype box (up to x = proto_hi) is split by the plane
// x = at into the regions `near` (3) and `far` (4).
struct SplitPrototype : Row {
  int near = 0, far = 0;
  void build(double at, double proto_hi = 12.0) {
    start(1, proto_hi);
    const int split = g.body("YZP", {at});
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -row, -proto}}, 2);
    near = g.region("NEAR", {{proto, split}});
    far = g.region("FAR", {{proto, -split}});
    cells({{0, 2, 0, 2, 0, 2}});
    place();
  }
};

// The prototype's regions split at x = 12 - 50 tolerances; the second
// reaches 200 tolerances beyond the cell's boundary (x = 2 in the global
// frame, 12 in the prototype's).
struct Major : SplitPrototype {
  static constexpr double tol = 1.2e-9;
  void SetUp() override { build(12 - 50 * tol, 12 + 200 * tol); }
};

TEST_F(Major, ACellBoundaryJustBeyondAPrototypeCrossingTakesTheCrossingOntoIt) {
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, near, 1, 10.0, nsurf);
  EXPECT_EQ(s.newreg, 2);
  EXPECT_EQ(s.newlat, 0);
  EXPECT_NEAR(s.ustep, 1.5, 1e-12);
  EXPECT_NE(cap.err().find(" !!! Possible major lattice rounding issue "), std::string::npos) << cap.err();
}

// The prototype's first region is a slab 2.5 tolerances thin at the face
// through which lines enter the cell from the air.
struct NewEntry : SplitPrototype {
  static constexpr double thin = 3e-9;
  void SetUp() override { build(10 + thin); }
};

TEST_F(NewEntry, AFirstPrototypeZoneEndingWithinTolerancesIsSteppedOver) {
  V3 x = {-1.0, 1.0, 1.0};
  int nsurf = 0;
  const Step s = step(x, {1, 0, 0}, 2, 0, 10.0, nsurf);
  EXPECT_EQ(s.newreg, far);
  EXPECT_EQ(s.newlat, 1);
  EXPECT_NEAR(s.ustep, 1.0 + thin, 1e-12);
  const std::string err = cap.err();
  EXPECT_NE(err.find(" !!! Possible new lattice rounding issue \n IRNEXT, IRLTGG, SNBMIN, SLTMIN, SNBDIF, DSMLTT"),
            std::string::npos)
      << err;
  // The slab the abandoned search found is not learned beyond the cell's face.
  const ZoneTables t = zone_tables();
  const int cellzone = t.ir1[5];
  bool slab_learned = false;
  for (int j = 0; j < t.numbod[cellzone]; ++j) {
    std::int32_t node = t.locreg[cellzone] + 1 + 4 * j + 2;
    for (int guard = 0; node > 0 && guard < 100; ++guard) {
      if (t.ma[node] == t.ir1[near]) slab_learned = true;
      node = t.ma[node + 1];
    }
  }
  EXPECT_FALSE(slab_learned);
}

}  // namespace


namespace {

// The location routines with the three cells of water: the end of a curved
// step, a relocation after a failure, a plain location.
TEST_F(ThreeCells, TheEndOfACurvedStepIsFoundInTheCellItReached) {
  V3 x = {0.5, 1.0, 1.0};
  int nsurf = 0;
  step(x, {1, 0, 0}, water, 1, 0.2, nsurf);
  const struct {
    V3 end;
    int reg, cell;
  } cases[] = {{{0.9, 1.2, 1.0}, water, 1}, {{3.5, 0.5, 0.5}, water, 2}, {{7.0, 1.0, 1.0}, 2, 0}};
  for (const auto& c : cases) {
    double px = c.end[0], py = c.end[1], pz = c.end[2], tx = 0, ty = 0, tz = 1;
    int nreg = -1, nrold = water, idisc = -1;
    LTCLCM.mlattc = 1;
    geomag(px, py, pz, tx, ty, tz, nreg, nrold, idisc);
    EXPECT_EQ(nreg, c.reg) << c.end[0];
    EXPECT_EQ(LTCLCM.mlattc, c.cell) << c.end[0];
    EXPECT_EQ(idisc, 0);
  }
}

TEST_F(ThreeCells, ACurvedStepCannotStartInTheRegionOfACell) {
  const ZoneTables t = zone_tables();
  PAREM.ir = 4;  // CELL1 itself
  COMLAT.irlttc = 0;
  try {
    zqxlmg(0.5, 1.0, 1.0, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.ir1, t.ir2, t.irlt);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "ZQXLMG");
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(cap.out().find(" *** Zqxlmg: Irltgg, Irlttc, Ir, Ilthlp"), std::string::npos);
}

TEST_F(ThreeCells, RelocationFindsThePrototypeRegionAndTheCell) {
  const ZoneTables t = zone_tables();
  geocrs(1, 0, 0);
  PAREM.ir = -1;
  COMLAT.irlttc = -1;
  zqxlfx(2.5, 1.0, 1.0, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt);
  EXPECT_EQ(ORGI.nmedg, water);
  EXPECT_EQ(COMLAT.irltnw, 2);
  // The surface nearest the point along the line: the face 0.5 behind it.
  EXPECT_EQ(NORLAT.irltno, 2);
  EXPECT_EQ(NORLAT.irrnor, t.ir1[water]);
  // A point on the face between two cells belongs to the one the direction
  // points into.
  geocrs(-1, 0, 0);
  int reg = -1, idisc = -1;
  georeg(2.0, 1.0, 1.0, reg, idisc);
  EXPECT_EQ(reg, water);
  EXPECT_EQ(LTCLCM.mlattc, 1);
  geocrs(1, 0, 0);
  georeg(2.0, 1.0, 1.0, reg, idisc);
  EXPECT_EQ(LTCLCM.mlattc, 2);
}

// The default lattice routines: cell 1 through transformation 1, cell 2
// through the inverse of transformation 2 (a quarter turn), cell 3 without
// a transformation (the built-in mirror in z = 0.15), cell 5 without one.
struct DefaultLattic : Row {
  void SetUp() override {
    start(1);
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -proto}}, 2);
    for (int k : {1, 2, 3, 5}) {
      const int b = g.body("RPP", {20.0 + 2 * k, 21.0 + 2 * k, 0, 1, 0, 1});
      g.cell(g.region("CELL", {{b}}, 2), k, k == 1 ? 1 : k == 2 ? -2 : 0);
    }
    define_transformation(1, 0.0, {0, 0, 0}, {10, 0, 0});
    define_transformation(2, 90.0, {0, 0, 0}, {0, 0, 0});
    place();
  }
};

TEST_F(DefaultLattic, TransformationsTheirInversesAndTheBuiltInCells) {
  const ZoneTables t = zone_tables();
  const double xb[3] = {1, 2, 3}, wb[3] = {0.6, 0.8, 0};
  const struct {
    int cell;
    V3 s, u, normal_back;  // normal_back: the normal (0, 1, 0) found in the prototype, back in the cell
  } cases[] = {
      {1, {11, 2, 3}, {0.6, 0.8, 0}, {0, 1, 0}},
      {2, {2, -1, 3}, {0.8, -0.6, 0}, {-1, 0, 0}},
      {3, {1, 2, -2.7}, {0.6, 0.8, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    double sb[3], ub[3];
    int iflag = 0;
    lattic(xb, wb, 0.0, sb, ub, 0, c.cell, t.irlt.p, iflag);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(sb[i], c.s[i], 1e-14) << "cell " << c.cell;
      EXPECT_NEAR(ub[i], c.u[i], 1e-14) << "cell " << c.cell;
    }
    double un[3] = {0, 1, 0};
    latnor(un, c.cell, t.irlt.p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(un[i], c.normal_back[i], 1e-14) << "cell " << c.cell;
  }
  // Cell -1: nothing to do unless a region is asked for.
  double sb[3] = {7, 7, 7}, ub[3] = {7, 7, 7};
  int iflag = 0;
  lattic(xb, wb, 0.0, sb, ub, 0, -1, t.irlt.p, iflag);
  EXPECT_EQ(sb[0], 7);
  iflag = -1;
  expect_abort([&] { lattic(xb, wb, 0.0, sb, ub, 0, -1, t.irlt.p, iflag); }, "LATTIC", "LATTIC_2LATTIC");
  EXPECT_NE(cap.out().find(" *** Lattic called with both Irltgg=Irlsav and Iflag < 0 ***"), std::string::npos);
  // A cell without transformation beyond the built-in ones stops the run.
  try {
    iflag = 0;
    lattic(xb, wb, 0.0, sb, ub, 0, 5, t.irlt.p, iflag);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(cap.out().find(" *** Lattice geometry non supported !!! *** 5"), std::string::npos) << cap.out();
}

}  // namespace
