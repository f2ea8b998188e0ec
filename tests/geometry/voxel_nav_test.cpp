// Navigation through a voxel geometry: a 20 x 20 x 20 grid of 0.5 cm
// voxels of alternating organs (a three-dimensional checkerboard of two
// voxel regions), rotated by 30 degrees about z and centred on the origin
// by transformation 4, in a vacuum sphere of radius 9 cm (just around the
// cage) inside a black hole. Random walks
// driven as a transport drives geofar, the location routines at random
// points and the DEBUG scan are compared with the regions worked out from
// the point itself.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/body_builder.h"
#include "geometry/navigation.h"
#include "geometry/voxels.h"
#include "geometry/zone_builder.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "voxel_fixture.h"

using namespace zqora;
using namespace zqtest;

namespace {

constexpr int kN = 20;
constexpr double kSize = 0.5, kDegrees = 30.0, kWorld = 9.0;
constexpr int kBlackHole = 1, kVacuum = 2, kCage = 3;

struct VoxelWalk : VoxelGeo {
  FpTraps traps;
  void SetUp() override {
    VoxelGeo::SetUp();
    ASSERT_EQ(make_voxel_file({"--grid", "20", "20", "20", "--size", "0.5", "0.5", "0.5", "--organs", "checker:1,2",
                               "--regions", "0,1", "--title", "Checkerboard", "-o", "checker.vxl"}),
              0);
    // Voxel frame to global: g = R (v + offset), the grid's centre (5, 5,
    // 5) at the origin.
    define_transformation(4, kDegrees, {5, 5, 5}, {0, 0, 0});
    read(voxels_card(0, 0, 0, "4", 0, 0, "checker") + named_world(kWorld), true);
    ASSERT_EQ(GOMLOC.irtru, 5);
    for (int r = 1; r <= GOMLOC.irtru; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 3;
    ZQXMAT.medzqx(kBlackHole, 1) = ZQXMAT.medzqx(kBlackHole, 2) = 1;
    MULBOU = Mulbou{};
    LTCLCM = Ltclcm{};
    TRACKR.iprodc = 1;
    georst();
  }
};

// The region of a global point: the voxel frame is v = R^T g + (5, 5, 5).
int oracle(const V3& g) {
  if (g[0] * g[0] + g[1] * g[1] + g[2] * g[2] >= kWorld * kWorld) return kBlackHole;
  const double a = kDegrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double v[3] = {c * g[0] + s * g[1] + 5, -s * g[0] + c * g[1] + 5, g[2] + 5};
  int sum = 0;
  for (double q : v) {
    if (q < 0.0 || q >= kN * kSize) return kVacuum;
    sum += static_cast<int>(q / kSize) + 1;
  }
  return kCage + (sum % 2 != 0 ? 1 : 2);  // organ 1 (region 1) where ix + iy + iz is odd
}

V3 direction(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  const double c = 2 * uni(rng) - 1, phi = 2 * M_PI * uni(rng), s = std::sqrt(1 - c * c);
  return {s * std::cos(phi), s * std::sin(phi), c};
}

V3 ahead(const V3& x, const V3& u, double d) { return {x[0] + d * u[0], x[1] + d * u[1], x[2] + d * u[2]}; }

TEST_F(VoxelWalk, RandomWalksNeverLoseAParticleAndAgreeWithTheRegionsAndGeoreg) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  long steps = 0, crossings = 0, continued = 0, relocations = 0;
  while (steps < 25000) {
    V3 x;
    for (double& c : x) c = 14 * uni(rng) - 7;
    V3 u = direction(rng);
    georst();
    geocrs(u[0], u[1], u[2]);
    int reg = -1, idisc = -1;
    georeg(x[0], x[1], x[2], reg, idisc);
    ASSERT_EQ(reg, oracle(x));
    int nsurf = 0;
    for (int k = 0; k < 3000 && reg != kBlackHole; ++k) {
      double ustep = -std::log(1 - uni(rng)) * 0.5;
      double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
      int nnreg = reg, newreg = -1, nfrom = 3;
      if (nsurf != 0) ++continued;
      geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
      ++steps;
      ASSERT_NE(idisc, 1) << "particle lost at step " << steps;
      ASSERT_GE(ustep, 0.0);
      x = ahead(x, u, ustep);
      V3 check = x;
      if (newreg != reg) {
        ++crossings;
        check = ahead(x, u, 1e-9);
      }
      ASSERT_EQ(newreg, oracle(check)) << "step " << steps << " from region " << reg;
      reg = newreg;
      if (reg == kBlackHole) break;
      // Half of the steps end with a location of the point, as for a
      // secondary made there: it must agree, and the line starts anew.
      if (uni(rng) < 0.5) {
        x = check;
        geocrs(u[0], u[1], u[2]);
        int r2 = -1, id2 = -1;
        georeg(x[0], x[1], x[2], r2, id2);
        ASSERT_EQ(r2, reg) << "step " << steps;
        nsurf = 0;
        ++relocations;
      }
      if (uni(rng) < 0.2) {
        u = direction(rng);
        nsurf = 0;
      }
    }
  }
  EXPECT_GT(crossings, 10000);
  EXPECT_GT(continued, 5000);
  EXPECT_GT(relocations, 10000);
  // No recovery was needed: the error log is empty.
  EXPECT_EQ(cap.err(), "");
}

TEST_F(VoxelWalk, LocationRoutinesFindTheVoxelRegionOfRandomPoints) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  const ZoneTables t = zone_tables();
  for (int k = 0; k < 3000; ++k) {
    V3 x;
    for (double& c : x) c = 18 * uni(rng) - 9;
    const V3 u = direction(rng);
    geocrs(u[0], u[1], u[2]);
    int reg = -1, idisc = -1;
    georeg(x[0], x[1], x[2], reg, idisc);
    ASSERT_EQ(reg, oracle(x)) << k;
    // The end of a curved step from there, a voxel or two away.
    const V3 y = ahead(x, direction(rng), 1.2 * uni(rng));
    PAREM.wb[1] = u[0];
    PAREM.wb[2] = u[1];
    PAREM.wb[3] = u[2];
    zqxlmg(y[0], y[1], y[2], t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.ir1, t.ir2, t.irlt);
    ASSERT_EQ(PAREM.irnext, oracle(y)) << k;
    // The location after a failure, excluding nothing.
    PAREM.ir = -1;
    COMLAT.irlttc = 0;
    zqxlfx(x[0], x[1], x[2], t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt);
    ASSERT_EQ(PAREM.irnext, oracle(x)) << k;
  }
}

TEST_F(VoxelWalk, DebugScanOfTheVoxelGeometryFindsNothing) {
  geodbg(-9.0, -9.0, -6.0, 9.0, 9.0, 6.0, 36, 36, 24, 10);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" **** Geometry debugging requested and activated ****"), std::string::npos);
  EXPECT_EQ(out.find("Geometry error found"), std::string::npos) << out.substr(0, 4000);
}

}  // namespace
