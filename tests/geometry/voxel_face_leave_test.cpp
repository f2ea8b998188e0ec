// A particle that runs along a face or an edge of a voxel grid and is then
// turned by a small angle, so that it leaves its voxel region almost along
// the face: a 10 x 10 x 20 grid of 1 cm voxels from (-5, -5, 0), the halves
// x < 0 and x > 0 as voxel regions 1 and 2 (regions 5 and 6), the cage
// (region 4) in a sleeve (region 3) inside a vacuum and a black hole. The
// step must cross on the spot into the region the new direction enters,
// with no geometry error. With direction cosines of about 1e-7 toward the
// outside, the particle was reported as causing trouble and moved a small
// step ahead, or put without a report into the voxel region beside it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "geometry/body_builder.h"
#include "geometry/navigation.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "voxel_fixture.h"

using namespace zqora;
using namespace zqtest;

namespace {

constexpr int kBlackHole = 1, kVacuum = 2, kSleeve = 3, kRightHalf = 6;

struct GridInSleeve : VoxelGeo {
  FpTraps traps;
  void SetUp() override {
    VoxelGeo::SetUp();
    ASSERT_EQ(make_voxel_file({"--grid", "10", "10", "20", "--size", "1", "1", "1", "--organs", "slabs:x:1*5,2*5",
                               "--regions", "0,1", "-o", "blk.vxl"}),
              0);
    read(voxels_card(-5, -5, 0, "", 0, 0, "blk") +
             "  0 0 voxel block in a sleeve\nSPH blk 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n"
             "RPP sleeve -10.0 10.0 -10.0 10.0 0.0 20.0\nEND\n"
             "blkhole 5 +blk -void\nvacuum 5 +void -sleeve\nsleeve 5 +sleeve -VOXEL\nEND\n",
         true);
    ASSERT_EQ(GOMLOC.irtru, kRightHalf);
    for (int r = 1; r <= GOMLOC.irtru; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 3;
    ZQXMAT.medzqx(kBlackHole, 1) = ZQXMAT.medzqx(kBlackHole, 2) = 1;
    ZQXMAT.medzqx(kVacuum, 1) = ZQXMAT.medzqx(kVacuum, 2) = 2;
    MULBOU = Mulbou{};
    LTCLCM = Ltclcm{};
    TRACKR.iprodc = 1;
  }
};

struct Step {
  double ustep;
  int idisc, newreg;
};

Step step(std::array<double, 3> x, std::array<double, 3> u, int reg, double request) {
  double ustep = request;
  int nnreg = reg, idisc = -7, newreg = -7, nsurf = 0, nfrom = 21;
  geofar(x[0], x[1], x[2], u[0], u[1], u[2], nnreg, ustep, idisc, newreg, nsurf, nfrom);
  return {ustep, idisc, newreg};
}

struct Case {
  const char* why;
  double x, y;  // the line along z
  double u, v;  // the turned direction (w makes it a unit vector)
};

TEST_F(GridInSleeve, ATurnLeavingAlmostAlongAFaceCrossesOnTheSpot) {
  const Case cases[] = {
      {"outer edge, out of the grid in x and into it in y", 5.0, 5.0, 1.1e-7, -2.7e-5},
      {"outer edge, out of the grid in y and into it in x", 5.0, 5.0, -3.1e-5, 1.7e-7},
      {"outer edge, out of the grid in x and y", 5.0, 5.0, 1.4e-7, 7.0e-8},
      {"edge of both halves on the outer face, out of the grid in y", 0.0, 5.0, -2.2e-5, 1.7e-7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    georst();
    // A particle on the line along z, in the right half (the voxel layer the
    // line lies in), steps along it and then turns.
    geocrs(0, 0, 1);
    int reg = -1, idisc = -1;
    georeg(c.x, c.y, 1.0, reg, idisc);
    ASSERT_EQ(reg, kRightHalf);
    const Step along = step({c.x, c.y, 1.0}, {0, 0, 1}, reg, 0.25);
    ASSERT_EQ(along.newreg, kRightHalf);
    ASSERT_EQ(along.ustep, 0.25);
    const double w = std::sqrt(1.0 - c.u * c.u - c.v * c.v);
    const Step turned = step({c.x, c.y, 1.25}, {c.u, c.v, w}, kRightHalf, 0.8);
    EXPECT_EQ(turned.idisc, 0);
    EXPECT_EQ(turned.newreg, kSleeve);
    EXPECT_EQ(turned.ustep, 0.0);
  }
  const std::string err = cap.err();
  EXPECT_EQ(err.find("causing trouble"), std::string::npos) << err;
  EXPECT_EQ(err.find("saving the particle"), std::string::npos) << err;
}

}  // namespace
