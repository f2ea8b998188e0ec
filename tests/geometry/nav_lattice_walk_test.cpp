// Random walks through a 4 x 4 lattice of cells, some of them rotated, as a
// transport drives the navigation: every step is checked against an
// independent evaluation of the region and cell, every third crossing
// against a fresh location, and every crossing's normal against the
// surface crossed and the side it points to.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <random>

#include "geometry/zone_builder.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

constexpr double kPi = 3.14159265358979323846;
const V3 kProtoCentre = {13, 3, 0};    // centre of the prototype box [12,14] x [2,4] x [-1,1]
constexpr double kRodX = 13.5, kRodY = 3.0, kRodR = 0.4;  // the prototype's rod (a z cylinder)
const V3 kWorldCentre = {6, 4, 0};
constexpr double kWorldR = 15.0;

// Cell (i, j), 0 <= i, j < 4, is the box [2i, 2i+2] x [2j, 2j+2] x [-1, 1],
// number 1 + i + 4j, turned by (i + j) % 4 quarter turns about z onto the
// prototype.
int quarter_turns(int i, int j) { return (i + j) % 4; }

// The point in the prototype's frame of the cell (i, j) holding it.
V3 to_prototype(const V3& p, int i, int j) {
  const double a = quarter_turns(i, j) * kPi / 2, c = std::cos(a), s = std::sin(a);
  const double dx = p[0] - (2 * i + 1), dy = p[1] - (2 * j + 1);
  return {c * dx - s * dy + kProtoCentre[0], s * dx + c * dy + kProtoCentre[1], p[2]};
}

// Regions: 1 black hole, 2 air, 3 water of the prototype, 4 its rod, 5..20
// the cells.
struct Where {
  int region, cell;
  bool operator==(const Where&) const = default;
};

Where oracle(const V3& p) {
  const double dx = p[0] - kWorldCentre[0], dy = p[1] - kWorldCentre[1], dz = p[2] - kWorldCentre[2];
  if (dx * dx + dy * dy + dz * dz >= kWorldR * kWorldR) return {1, 0};
  auto in_prototype = [](const V3& q) {
    return q[0] > 12 && q[0] < 14 && q[1] > 2 && q[1] < 4 && std::fabs(q[2]) < 1;
  };
  auto content = [](const V3& q) {
    const double rx = q[0] - kRodX, ry = q[1] - kRodY;
    return rx * rx + ry * ry < kRodR * kRodR ? 4 : 3;
  };
  if (p[0] > 0 && p[0] < 8 && p[1] > 0 && p[1] < 8 && std::fabs(p[2]) < 1) {
    const int i = static_cast<int>(p[0] / 2), j = static_cast<int>(p[1] / 2);
    return {content(to_prototype(p, i, j)), 1 + i + 4 * j};
  }
  if (in_prototype(p)) return {content(p), 0};
  return {2, 0};
}

// The unit normal of the surface nearest to a point on a boundary (its
// sign aside): a rod, a cell or prototype face, or the world sphere.
V3 surface_normal(const V3& p) {
  double best = 1e30;
  V3 n{};
  auto consider = [&](double d, V3 v) {
    if (std::fabs(d) < best) {
      best = std::fabs(d);
      n = v;
    }
  };
  // Rod axes: the prototype's and one per cell, turned with it.
  std::vector<std::array<double, 2>> axes = {{kRodX, kRodY}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double a = -quarter_turns(i, j) * kPi / 2, c = std::cos(a), s = std::sin(a);
      const double ox = kRodX - kProtoCentre[0], oy = kRodY - kProtoCentre[1];
      axes.push_back({2 * i + 1 + c * ox - s * oy, 2 * j + 1 + s * ox + c * oy});
    }
  for (const auto& ax : axes) {
    const double rx = p[0] - ax[0], ry = p[1] - ax[1], r = std::hypot(rx, ry);
    if (std::fabs(p[2]) <= 1 && r > 0) consider(r - kRodR, {rx / r, ry / r, 0});
  }
  for (double x : {0.0, 2.0, 4.0, 6.0, 8.0, 12.0, 14.0}) consider(p[0] - x, {1, 0, 0});
  for (double y : {0.0, 2.0, 4.0, 6.0, 8.0}) consider(p[1] - y, {0, 1, 0});
  for (double z : {-1.0, 1.0}) consider(p[2] - z, {0, 0, 1});
  const V3 d = {p[0] - kWorldCentre[0], p[1] - kWorldCentre[1], p[2] - kWorldCentre[2]};
  const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  consider(r - kWorldR, {d[0] / r, d[1] / r, d[2] / r});
  return n;
}

V3 along(const V3& p, const V3& u, double t) { return {p[0] + t * u[0], p[1] + t * u[1], p[2] + t * u[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct LatticeWalk : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int world = g.body("SPH", {kWorldCentre[0], kWorldCentre[1], kWorldCentre[2], kWorldR});
    const int area = g.body("RPP", {0, 8, 0, 8, -1, 1});
    const int proto = g.body("RPP", {12, 14, 2, 4, -1, 1});
    const int rod = g.body("ZCC", {kRodX, kRodY, kRodR});
    g.region("BLKHOLE", {{-world}}, 1);
    g.region("AIR", {{world, -area, -proto}});
    g.region("WATER", {{proto, -rod}});
    g.region("ROD", {{proto, rod}});
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const int box = g.body("RPP", {2.0 * i, 2.0 * i + 2, 2.0 * j, 2.0 * j + 2, -1, 1});
        const int r = g.region("CELL", {{box}}, 2);
        const int k = 1 + i + 4 * j;
        g.cell(r, k, k);
        define_transformation(k, 90.0 * quarter_turns(i, j), {2.0 * i + 1, 2.0 * j + 1, 0}, kProtoCentre);
      }
    g.place();
    GEODEB.ljomes = true;
  }
  void TearDown() override { clear_transformations(); }
};

struct WalkCounts {
  long steps = 0, crossings = 0, cell_crossings = 0, normals_in_cells = 0, relocations = 0;
};

// Walk `particles` particles to the black hole; the first disagreement or
// lost particle ends the walk as a test failure.
WalkCounts walk(int particles, bool scatter_on_boundaries) {
  WalkCounts n;
  std::mt19937_64 rng(2468);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  auto direction = [&]() {
    const double c = 2 * uni(rng) - 1, phi = 2 * kPi * uni(rng), s = std::sqrt(1 - c * c);
    return V3{s * std::cos(phi), s * std::sin(phi), c};
  };
  for (int particle = 0; particle < particles; ++particle) {
    V3 x = {8 * uni(rng), 8 * uni(rng), 2 * uni(rng) - 1};
    V3 u = direction();
    georst();
    geocrs(u[0], u[1], u[2]);
    int reg = -1, idisc = -1;
    georeg(x[0], x[1], x[2], reg, idisc);
    Where at{reg, LTCLCM.mlattc};
    EXPECT_EQ(at, oracle(x)) << "start of particle " << particle;
    if (!(at == oracle(x))) return n;
    int nsurf = 0, in_line = 0;
    for (int k = 0; k < 3000 && reg != 1; ++k) {
      double ustep = -std::log(1 - uni(rng)) * 0.5;
      double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
      int nnreg = reg, newreg = -1, nfrom = 3;
      const int cell_before = LTCLCM.mlattc;
      geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
      ++n.steps;
      EXPECT_NE(idisc, 1) << "particle lost at step " << n.steps;
      if (idisc == 1 || ustep < 0.0) return n;
      x = along(x, u, ustep);
      // The transport takes the cell after the step from newlat.
      const Where now{newreg, LTCLCM.newlat};
      LTCLCM.mlattc = LTCLCM.newlat;
      if (now.cell != cell_before) ++n.cell_crossings;
      if (newreg == reg) {
        // No boundary of the region: the step may still have passed into
        // other cells.
        EXPECT_EQ(now, oracle(x)) << "step " << n.steps;
        if (!(now == oracle(x))) return n;
        if (uni(rng) < 0.3) {
          u = direction();
          nsurf = 0;
        }
        continue;
      }
      ++n.crossings;
      const V3 past = along(x, u, 1e-7);
      std::ostringstream what;
      what << "step " << n.steps << " from " << reg << "/" << cell_before << " to " << newreg << "/" << now.cell
           << " at " << x[0] << " " << x[1] << " " << x[2] << " along " << u[0] << " " << u[1] << " " << u[2];
      EXPECT_EQ(now, oracle(past)) << what.str();
      if (!(now == oracle(past))) return n;
      // The normal: the surface's, pointing back into the region left (not
      // after a recovery that declared the particle in the region beyond
      // without moving it: no crossing was tracked then).
      if (ustep > 0.0) {
        double un, vn, wn;
        geonor(x[0], x[1], x[2], u[0], u[1], u[2], newreg, reg, nsurf, un, vn, wn);
        const V3 nrm = {un, vn, wn};
        EXPECT_NEAR(dot(nrm, nrm), 1.0, 1e-12) << what.str();
        EXPECT_LT(dot(nrm, u), 1e-12) << what.str();
        EXPECT_GT(std::fabs(dot(nrm, surface_normal(x))), 1 - 1e-9) << what.str();
        if (now.cell > 0 || cell_before > 0) ++n.normals_in_cells;
      }
      reg = newreg;
      if (reg == 1) break;
      if (scatter_on_boundaries && uni(rng) < 0.5) {
        u = direction();
        nsurf = 0;
        continue;
      }
      if (++in_line % 3 == 0) {
        // A fresh location a little past the crossing, as after a jump.
        x = past;
        geocrs(u[0], u[1], u[2]);
        int r2 = -1, id2 = -1;
        georeg(x[0], x[1], x[2], r2, id2);
        EXPECT_EQ((Where{r2, LTCLCM.mlattc}), now) << "step " << n.steps;
        if (!(Where{r2, LTCLCM.mlattc} == now)) return n;
        nsurf = 0;
        ++n.relocations;
      }
    }
  }
  return n;
}

}  // namespace

TEST_F(LatticeWalk, ManyRandomRaysNeverLoseAParticleAndAgreeWithLocation) {
  const WalkCounts n = walk(600, false);
  EXPECT_GT(n.steps, 80000);
  EXPECT_GT(n.cell_crossings, 3000);
  EXPECT_GT(n.relocations, 800);
  EXPECT_GT(n.normals_in_cells, 3000);
  EXPECT_EQ(cap.err().find("causing trouble"), std::string::npos) << cap.err().substr(0, 3000);
}

TEST_F(LatticeWalk, ScatteringOnCellBoundariesIsRecoveredEveryTime) {
  const WalkCounts n = walk(600, true);
  EXPECT_GT(n.steps, 80000);
  EXPECT_GT(n.cell_crossings, 3000);
  EXPECT_GT(n.normals_in_cells, 3000);
  EXPECT_EQ(cap.out().find("discarded"), std::string::npos);
}
