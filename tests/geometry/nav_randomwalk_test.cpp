// A random walk through a multi-region geometry, as a transport drives the
// navigation: geocrs before georeg for every new particle, nsurf passed
// back along a line and 0 after every change of direction or relocation,
// and every crossing checked a little beyond the boundary against an
// independent evaluation of the regions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/zone_builder.h"
#include "support/capture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// Bodies: 1 sphere r 3, 2 box [-1,1]^3, 3 z-cylinder r 0.5, 4 plane z < 0,
// 5 outer sphere r 10, 6 tilted plane x + y + z < 1.5 (general plane).
// Regions: 1 black hole; 2 box and cylinder; 3 box out of cylinder z < 0;
// 4 box out of cylinder z >= 0; 5 sphere out of box, two zones split at
// z = 0 and cut by the tilted plane; 6 the rest of the sphere beyond the
// tilted plane; 7 outer shell.
struct Walk : ::testing::Test {
  Geometry g;
  Capture cap;
  FpTraps traps;
  void SetUp() override {
    const int s1 = g.body("SPH", {0, 0, 0, 3});
    const int box = g.body("RPP", {-1, 1, -1, 1, -1, 1});
    const int cyl = g.body("ZCC", {0, 0, 0.5});
    const int pz = g.body("XYP", {0});
    const int out = g.body("SPH", {0, 0, 0, 10});
    const int pla = g.body("PLA", {1, 1, 1, 0.5, 0.5, 0.5});
    g.region("BLKHOLE", {{-out}}, 1);
    g.region("ROD", {{box, cyl}});
    g.region("LOWBOX", {{box, -cyl, pz}});
    g.region("HIGHBOX", {{box, -cyl, -pz}});
    g.region("HALVES", {{s1, -box, pz, pla}, {s1, -box, -pz, pla}});
    g.region("CAP", {{s1, -box, -pla}});
    g.region("OUTER", {{out, -s1}}, 2);
    g.place();
  }

  static int oracle(const V3& p) {
    const double r2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    if (r2 >= 100) return 1;
    if (r2 >= 9) return 7;
    const bool in_box = std::fabs(p[0]) < 1 && std::fabs(p[1]) < 1 && std::fabs(p[2]) < 1;
    if (in_box) {
      if (p[0] * p[0] + p[1] * p[1] < 0.25) return 2;
      return p[2] < 0 ? 3 : 4;
    }
    return (p[0] + p[1] + p[2] - 1.5) / std::sqrt(3.0) < 0 ? 5 : 6;
  }
};

// What one walk did.
struct WalkCounts {
  long steps = 0, crossings = 0, relocations = 0;
};

// Walk `particles` particles to the black hole, stopping at the first
// disagreement or lost particle (reported as a test failure).
WalkCounts walk(int particles, bool scatter_on_boundaries, int (*oracle)(const V3&)) {
  WalkCounts n;
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  auto direction = [&]() {
    const double c = 2 * uni(rng) - 1, phi = 2 * M_PI * uni(rng), s = std::sqrt(1 - c * c);
    return V3{s * std::cos(phi), s * std::sin(phi), c};
  };
  for (int particle = 0; particle < particles; ++particle) {
    V3 x;
    do {
      for (double& c : x) c = 20 * uni(rng) - 10;
    } while (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] >= 99);
    V3 u = direction();
    georst();
    geocrs(u[0], u[1], u[2]);
    int reg = -1, idisc = -1;
    georeg(x[0], x[1], x[2], reg, idisc);
    EXPECT_EQ(idisc, 0);
    EXPECT_EQ(reg, oracle(x));
    if (reg != oracle(x)) return n;
    int nsurf = 0, in_line = 0;
    for (int k = 0; k < 2000 && reg != 1; ++k) {
      double ustep = -std::log(1 - uni(rng)) * 0.4;
      double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
      int nnreg = reg, newreg = -1, nfrom = 3;
      geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
      ++n.steps;
      EXPECT_NE(idisc, 1) << "particle lost at step " << n.steps;
      EXPECT_GE(ustep, 0.0);
      if (idisc == 1 || ustep < 0.0) return n;
      for (int i = 0; i < 3; ++i) x[i] += ustep * u[i];
      if (newreg != reg) {
        ++n.crossings;
        // A little past the crossing the new region holds the line.
        const V3 past = {x[0] + 1e-9 * u[0], x[1] + 1e-9 * u[1], x[2] + 1e-9 * u[2]};
        EXPECT_EQ(newreg, oracle(past)) << "step " << n.steps;
        if (newreg != oracle(past)) return n;
        reg = newreg;
        if (reg == 1) {
          EXPECT_EQ(idisc, -1);
          break;
        }
        if (scatter_on_boundaries && uni(rng) < 0.5) {
          // Scattered on the boundary itself, possibly back towards the
          // region just left: a new line from the surface.
          u = direction();
          nsurf = 0;
          continue;
        }
        if (++in_line % 3 == 0) {
          // Relocate from the point a little past, as after a jump.
          x = past;
          geocrs(u[0], u[1], u[2]);
          int r2 = -1, id2 = -1;
          georeg(x[0], x[1], x[2], r2, id2);
          EXPECT_EQ(r2, reg);
          if (r2 != reg) return n;
          nsurf = 0;
          ++n.relocations;
        }
      } else {
        EXPECT_EQ(reg, oracle(x)) << "step " << n.steps;
        if (reg != oracle(x)) return n;
        // Scatter now and then: a new line.
        if (uni(rng) < 0.3) {
          u = direction();
          nsurf = 0;
        }
      }
    }
  }
  return n;
}

}  // namespace

TEST_F(Walk, ManyRandomRaysNeverLoseAParticleNorDisagree) {
  const WalkCounts n = walk(1500, false, oracle);
  EXPECT_GT(n.steps, 20000);
  EXPECT_GT(n.crossings, 2000);
  EXPECT_GT(n.relocations, 100);
  // No recovery was ever needed on this clean geometry.
  EXPECT_EQ(cap.err().find("causing trouble"), std::string::npos);
}

TEST_F(Walk, ScatteringOnTheBoundariesThemselvesIsRecoveredEveryTime) {
  const WalkCounts n = walk(3000, true, oracle);
  EXPECT_GT(n.steps, 20000);
  EXPECT_GT(n.crossings, 4000);
  // Steps that start on a surface and point back across it are resolved by
  // the retries; none ends with a discard.
  EXPECT_EQ(cap.out().find("discarded"), std::string::npos);
}
