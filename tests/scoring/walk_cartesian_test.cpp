// The Cartesian track walker: per-cell lengths against an independent
// clipping of the segment by every cell, faces, planes and ties.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "scoring/trkwalk.h"

namespace {

// Keeps the walker's reports in two forms: adds holds each call in order, zero amounts included,
// for the tie and sign checks, while sum merges repeated elements for comparison with expected
// lengths.
struct Recorder : zqora::MeshSink {
  std::vector<std::pair<long, double>> adds;
  std::map<long, double> sum;
  void add(long element, double amount) override {
    adds.emplace_back(element, amount);
    sum[element] += amount;
  }
  double total() const {
    double s = 0;
    for (const auto& [k, v] : sum) s += v;
    return s;
  }
};

// Length of p0 -> p1 inside the box [lo, hi] (slab clipping).
double inside_length(const double p0[3], const double p1[3], const double lo[3], const double hi[3]) {
  double t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    const double d = p1[a] - p0[a];
    // Without motion along this axis there is nothing to divide by, so the coordinate alone
    // decides. The lower face belongs to the box and the upper one does not, so a segment lying in
    // a shared face counts for one cell only.
    if (d == 0) {
      if (p0[a] < lo[a] || p0[a] >= hi[a]) return 0;
      continue;
    }
    double ta = (lo[a] - p0[a]) / d, tb = (hi[a] - p0[a]) / d;
    // A backward segment meets the upper face first; the swap keeps ta the entry and tb the exit.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  // The latest entry is not before the earliest exit: a miss, or a mere touch at an edge or
  // corner.
  if (t1 <= t0) return 0;
  return (t1 - t0) * std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                               (p1[2] - p0[2]) * (p1[2] - p0[2]));
}

double length(const double p0[3], const double p1[3]) {
  return std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                   (p1[2] - p0[2]) * (p1[2] - p0[2]));
}

// x: -2..3 in 5 cells, y: 0..4 in 2 cells, z: 10..13 in 6 cells; cell (0,0,0) is element 100.
const zqora::MeshAxes kMesh = {{-2, 0, 10}, {3, 4, 13}, {1, 2, 0.5}, {5, 2, 6}, 100};

// x runs fastest, then y, then z; the strides 5 and 2 repeat the cell counts in kMesh and must
// change with them. Cell (2, 1, 3) is 100 + 2 + 5 * (1 + 2 * 3) = 137.
long element(int i, int j, int k) { return 100 + i + 5 * (j + 2 * k); }

TEST(WalkCartesian, CellLengthsMatchIndependentClipping) {
  std::mt19937_64 rng(12345);
  // Each range reaches past the mesh on both sides, so segments can start or end outside it.
  std::uniform_real_distribution<double> ux(-4, 5), uy(-1, 5), uz(9, 14);
  for (int trial = 0; trial < 300; ++trial) {
    const double p0[3] = {ux(rng), uy(rng), uz(rng)}, p1[3] = {ux(rng), uy(rng), uz(rng)};
    Recorder r;
    const double seg = length(p0, p1);
    zqora::walk_cartesian(kMesh, p0, p1, seg, r);
    double expected_total = 0;
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i) {
          const double lo[3] = {-2.0 + i, 2.0 * j, 10 + 0.5 * k}, hi[3] = {lo[0] + 1, lo[1] + 2, lo[2] + 0.5};
          const double l = inside_length(p0, p1, lo, hi);
          expected_total += l;
          const auto it = r.sum.find(element(i, j, k));
          EXPECT_NEAR(it == r.sum.end() ? 0.0 : it->second, l, 1e-12) << trial << " cell " << i << j << k;
        }
    // The total also catches amounts sent to elements outside the mesh's numbering, which the cell
    // loop does not look up.
    EXPECT_NEAR(r.total(), expected_total, 1e-12 * (1 + seg)) << trial;
    for (const auto& [el, v] : r.adds) EXPECT_GE(v, -1e-14) << trial;
  }
}

TEST(WalkCartesian, SegmentCases) {
  struct Case {
    const char* why;
    double p0[3], p1[3];
    std::map<long, double> cells;  // expected share of each element (amount = segment length)
  } cases[] = {
      {"inside one cell", {-1.8, 0.5, 10.1}, {-1.2, 1.5, 10.4}, {{element(0, 0, 0), std::sqrt(0.36 + 1 + 0.09)}}},
      {"ends on the cell's upper face", {-1.8, 0.5, 10.1}, {-1, 0.5, 10.1}, {{element(0, 0, 0), 0.8}}},
      {"ends on the mesh's upper edge", {2.5, 1, 11.1}, {3, 1, 11.1}, {{element(4, 0, 2), 0.5}}},
      {"backward to the mesh's lower edge", {-1.2, 1, 11.1}, {-2, 1, 11.1}, {{element(0, 0, 2), 0.8}}},
      {"one cell, leaving the mesh", {2.5, 1, 11.1}, {3.5, 1, 11.1}, {{element(4, 0, 2), 0.5}}},
      {"ends exactly on a face", {-1.5, 1, 10.25}, {0, 1, 10.25}, {{element(0, 0, 0), 0.5}, {element(1, 0, 0), 1}}},
      {"starts on a face going backward", {0, 1, 10.25}, {-1.5, 1, 10.25},
       {{element(1, 0, 0), 1}, {element(0, 0, 0), 0.5}}},
      {"crosses the whole mesh in z", {0.5, 3, 9}, {0.5, 3, 14},
       {{element(2, 1, 0), 0.5}, {element(2, 1, 1), 0.5}, {element(2, 1, 2), 0.5}, {element(2, 1, 3), 0.5},
        {element(2, 1, 4), 0.5}, {element(2, 1, 5), 0.5}}},
      {"parallel to a plane at the low z edge", {-2.5, 1, 10}, {-1.5, 1, 10}, {{element(0, 0, 0), 0.5}}},
      {"parallel to a plane at the high z edge", {-2.5, 1, 13}, {-1.5, 1, 13}, {}},
      {"outside", {-5, 1, 11}, {-3, 1, 11}, {}},
      {"grazing overlap below the tolerance", {-3, 1, 11}, {-2 + 1e-17, 1, 11}, {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    zqora::walk_cartesian(kMesh, c.p0, c.p1, length(c.p0, c.p1), r);
    // The walker may report a cell it spends no length in, and the table lists only cells with a
    // share.
    std::map<long, double> got;
    for (const auto& [k, v] : r.sum)
      if (v != 0.0) got[k] = v;
    ASSERT_EQ(got.size(), c.cells.size()) << c.why;
    // The counts already agree, so finding each expected share proves the sets of cells equal; a
    // missing element reads as 0 from got and fails.
    for (const auto& [k, v] : c.cells) EXPECT_NEAR(got[k], v, 1e-14) << c.why << " element " << k;
  }
}

TEST(WalkCartesian, TiesCrossZThenYThenX) {
  // Through the corner (x, y, z) = (-1, 2, 10.5): z, then y, then x.
  const double p0[3] = {-1.5, 1.5, 10}, p1[3] = {-0.5, 2.5, 11};
  Recorder r;
  // The amount 2 is not the length, sqrt(3): it is spread in proportion, so each half of the
  // segment gets 1.
  zqora::walk_cartesian(kMesh, p0, p1, 2, r);
  // The two cells passed through at the corner itself must be reported as well, with amount zero.
  ASSERT_EQ(r.adds.size(), 4u);
  EXPECT_EQ(r.adds[0].first, element(0, 0, 0));
  EXPECT_EQ(r.adds[1].first, element(0, 0, 1));
  EXPECT_EQ(r.adds[2].first, element(0, 1, 1));
  EXPECT_EQ(r.adds[3].first, element(1, 1, 1));
  EXPECT_NEAR(r.adds[0].second, 1, 1e-14);
  EXPECT_NEAR(r.adds[1].second, 0, 1e-14);
  EXPECT_NEAR(r.adds[2].second, 0, 1e-14);
  EXPECT_NEAR(r.adds[3].second, 1, 1e-14);
}

}  // namespace
