// The run-time voxel look-up (setvxl) on a 4 x 3 x 2 grid of 1 cm voxels
// from the origin: voxel region 1 in the layers ix = 1 and 2, region 2 in
// ix = 3, region 3 in ix = 4. The cage is body 3, the first boxes of the
// voxel regions bodies 4 to 6, the second boxes 7 to 9; voxel region k is
// region 3 + k. The read places the boxes on the first two voxels of each
// region in the scan: region 1 on voxels 1 and 2, region 2 on 3 and 7,
// region 3 on 4 and 8.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "geometry/voxels.h"
#include "runtime/numerics.h"
#include "voxel_fixture.h"

using namespace zqora;
using namespace zqtest;

namespace {

constexpr int kNx = 4, kNy = 3;

int position(int ix, int iy, int iz) { return ((iz - 1) * kNy + iy - 1) * kNx + ix; }

// The voxel each box holds: (region, box) -> position.
using Boxes = std::map<std::pair<int, int>, int>;

Boxes boxes_now() {
  Boxes b;
  for (int r = 1; r <= 3; ++r) {
    b[{r, 1}] = first_box_voxel(r);
    b[{r, 2}] = second_box_voxel(r);
  }
  return b;
}

const Boxes kInitial = {{{1, 1}, 1}, {{1, 2}, 2}, {{2, 1}, 3}, {{2, 2}, 7}, {{3, 1}, 4}, {{3, 2}, 8}};

struct Lookup : VoxelGeo {
  void load(const std::string& what4 = "") {
    ASSERT_EQ(make_voxel_file({"--grid", "4", "3", "2", "--size", "1", "1", "1", "--organs", "slabs:x:1*2,2*1,3*1",
                               "--regions", "0,1,2", "-o", "grid.vxl"}),
              0);
    read(voxels_card(0, 0, 0, what4, 0, 0, "grid") + named_world(), true);
    ASSERT_EQ(boxes_now(), kInitial);
  }
  // Every box's parameters are those of the voxel its table names.
  static void expect_boxes_on_their_voxels() {
    auto ma = geometry_ma();
    auto fpd = geometry_fpd();
    const int dims[3] = {kNx, kNy, 2};
    for (int r = 1; r <= 3; ++r)
      for (int box = 1; box <= 2; ++box) {
        const int m = box == 1 ? first_box_voxel(r) : second_box_voxel(r);
        int i[3];
        arrndx(m, 3, dims, i);
        double rpp[6];
        voxel_box(i[0], i[1], i[2], rpp);
        const int body = box == 1 ? first_box_body(r) : second_box_body(r);
        for (int n = 0; n < 6; ++n)
          EXPECT_EQ(fpd[ma[8 * body - 1] + 2 + n], rpp[n]) << "region " << r << " box " << box << " parameter " << n;
      }
  }
};

struct Case {
  const char* why;
  std::array<double, 3> p, u;
  int nbody;
  int nrnw, nbdnw;
  Boxes moved;  // boxes that leave their initial voxel, and where to
  double dstvxl = 0.0;
};

TEST_F(Lookup, CasesOfTheLookUp) {
  const double oblique = std::sqrt(1.0 - 0.01);
  const std::vector<Case> cases = {
      {"the middle of a voxel", {1.5, 1.5, 1.5}, {1, 0, 0}, 0, 4, 1, {{{1, 1}, position(2, 2, 2)}}},
      {"a voxel already held", {1.5, 0.5, 0.5}, {0, 1, 0}, 0, 4, 2, {}},
      {"near the face to ix + 1, crossing it", {1.995, 0.5, 1.5}, {1, 0, 0}, 0, 5, 1,
       {{{1, 1}, position(2, 1, 2)}, {{2, 1}, position(3, 1, 2)}}},
      {"near the face to ix + 1, moving away", {1.995, 0.5, 1.5}, {-1, 0, 0}, 0, 4, 1,
       {{{1, 1}, position(2, 1, 2)}, {{2, 1}, position(3, 1, 2)}}},
      {"near the face, but far from it along the direction", {1.995, 0.5, 1.5}, {0.1, oblique, 0}, 0, 4, 1,
       {{{1, 1}, position(2, 1, 2)}}},
      {"two voxels of one region across a face", {0.995, 1.5, 1.5}, {1, 0, 0}, 0, 4, 2,
       {{{1, 1}, position(1, 2, 2)}, {{1, 2}, position(2, 2, 2)}}},
      {"one layer outside the grid, moving away", {-0.005, 0.5, 1.5}, {-1, 0, 0}, 0, 4, 1,
       {{{1, 1}, position(1, 1, 2)}}},
      {"one layer outside the grid, far from its faces", {-0.5, 0.5, 1.5}, {-1, 0, 0}, 0, -1, -1, {}},
      {"two layers outside the grid", {-1.5, 0.5, 0.5}, {1, 0, 0}, 0, -1000, -1000, {}},
      {"an unlimited step ahead", {1.5, 1.5, 1.5}, {1, 0, 0}, 0, -1000, -1000, {}, 1e15},
      {"the box being crossed stays", {1.5, 1.5, 1.5}, {1, 0, 0}, 4, 4, 2, {{{1, 2}, position(2, 2, 2)}}},
      // On the edge of the voxels (2..3, 1..2, 1): the voxel the direction
      // enters, already held by a box, not the one beyond the x face.
      {"on an edge, entering the voxel below both faces", {2, 1, 0.5}, {-0.6, -0.6, 0.52915}, 0, 4, 2, {}},
      {"on an edge, entering the voxel below one face", {2, 1, 0.5}, {0.6, -0.6, 0.52915}, 0, 5, 1, {}},
      // Along the outer edge x = 4, y = 3 of the grid, parallel to both
      // faces: the corner voxel (4, 3, 1), not the cage.
      {"along an outer edge of the grid", {4, 3, 0.5}, {0, 0, 1}, 0, 6, 1, {{{3, 1}, position(4, 3, 1)}}},
  };
  for (const Case& c : cases) {
    reset();
    load();
    SCOPED_TRACE(c.why);
    VXLGCM.dstvxl = c.dstvxl;
    int nrnw = 0, nbdnw = 0;
    setvxl(c.p.data(), c.u.data(), 0, c.nbody, nrnw, nbdnw);
    EXPECT_EQ(nrnw, c.nrnw);
    EXPECT_EQ(nbdnw, c.nbdnw);
    Boxes want = kInitial;
    for (const auto& [box, m] : c.moved) want[box] = m;
    EXPECT_EQ(boxes_now(), want);
    expect_boxes_on_their_voxels();
  }
}

TEST_F(Lookup, VoxelsOfOneRegionAcrossAFaceTakeBothBoxesWhicheverHeldWhat) {
  load();
  // Back and forth across the face between (1,2,2) and (2,2,2), both of
  // region 1: the two voxels end in the two boxes every time.
  const double to_x[3] = {1, 0, 0}, to_minus_x[3] = {-1, 0, 0};
  const double p1[3] = {0.995, 1.5, 1.5}, p2[3] = {1.005, 1.5, 1.5};
  int nrnw = 0, nbdnw = 0;
  setvxl(p1, to_x, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, 4);
  EXPECT_EQ(nbdnw, 2);
  setvxl(p2, to_minus_x, 0, second_box_body(1), nrnw, nbdnw);
  EXPECT_EQ(nrnw, 4);
  EXPECT_EQ(nbdnw, 1);  // voxel (1,2,2), still in the first box
  EXPECT_EQ(first_box_voxel(1), position(1, 2, 2));
  EXPECT_EQ(second_box_voxel(1), position(2, 2, 2));
  // From the voxel in the second box to a new one of the same region
  // across its face to iy + 1: the first box takes it.
  const double p3[3] = {1.5, 1.995, 1.5}, to_y[3] = {0, 1, 0};
  setvxl(p3, to_y, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, 4);
  EXPECT_EQ(nbdnw, 1);
  EXPECT_EQ(first_box_voxel(1), position(2, 3, 2));
  EXPECT_EQ(second_box_voxel(1), position(2, 2, 2));
  expect_boxes_on_their_voxels();
}

TEST_F(Lookup, NegativeTransformationIndexAppliesTheTransformationItself) {
  // Transformation 5: a translation by +10 cm along x (new = old + 10).
  for (int i = 1; i <= 3; ++i) {
    RTDFCM.rtmtrx(i, i, 5) = RTDFCM.rimtrx(i, i, 5) = 1.0;
    RTDFCM.rtofst(i, 5) = i == 1 ? 10.0 : 0.0;
  }
  RTDFCM.jaxrtn[5] = 3;
  load("-5");
  ASSERT_EQ(VXLGCM.irtvxl, -5);
  // (-8.5, 0.5, 0.5) moved by +10 lies in voxel (2, 1, 1); the inverse
  // would put it 18.5 cm before the grid.
  const double p[3] = {-8.5, 0.5, 0.5}, u[3] = {0, 0, 1};
  int nrnw = 0, nbdnw = 0;
  setvxl(p, u, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, 4);
  EXPECT_EQ(nbdnw, 2);
  // The boxes are bodies of the transformed frame: their parameters are
  // the voxel's own.
  expect_boxes_on_their_voxels();
}

}  // namespace
