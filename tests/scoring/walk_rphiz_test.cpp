// The R-Phi-Z track walker against an independent cut of the segment at all
// cylinder, half-plane and z-plane crossings, and a table of special cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "scoring/trkwalk.h"

namespace {

constexpr double kPi = 3.141592653589793;

// sum keeps a key even when its amount is zero, so a test can see a cell that was visited without
// any length; order lists the elements as they came.
struct Recorder : zqora::MeshSink {
  std::map<long, double> sum;
  std::vector<long> order;
  void add(long element, double amount) override {
    sum[element] += amount;
    order.push_back(element);
  }
  double total() const {
    double s = 0;
    for (const auto& [k, v] : sum) s += v;
    return s;
  }
};

// r 0..5 in 5 shells, 8 azimuth sectors, z -3..3 in 4 slabs; cell (0,0,0) is element 1.
zqora::MeshAxes mesh(int nphi) {
  // The azimuth starts at -pi to match the range of atan2; nphi = 8 gives sectors pi/4 wide, nphi
  // = 1 a single full turn.
  return {{0, -kPi, -3}, {5, kPi, 3}, {1, 2 * kPi / nphi, 1.5}, {5, nphi, 4}, 1};
}

// Exact per-cell lengths: the segment cut at every crossing, each piece
// assigned by its midpoint.
std::map<long, double> reference(const zqora::MeshAxes& m, const double p0[3], const double p1[3]) {
  const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  std::vector<double> t = {0.0, 1.0};
  // With t running from 0 to 1 along the segment, the squared radius is A t^2 + 2 B t + C0;
  // setting it to rho^2 gives the two roots below.
  const double A = d[0] * d[0] + d[1] * d[1], B = p0[0] * d[0] + p0[1] * d[1], C0 = p0[0] * p0[0] + p0[1] * p0[1];
  for (int i = 0; i <= m.n[0]; ++i) {
    const double rho = m.low[0] + i * m.width[0];
    const double disc = B * B - A * (C0 - rho * rho);
    // A is zero for a segment parallel to the axis, which crosses no cylinder; a tangent touch
    // (disc = 0) needs no cut.
    if (A > 0 && disc > 0)
      for (double s : {-1.0, 1.0}) t.push_back((-B + s * std::sqrt(disc)) / A);
  }
  for (int i = 0; i <= m.n[2]; ++i)
    if (d[2] != 0) t.push_back((m.low[2] + i * m.width[2] - p0[2]) / d[2]);
  // The loop stops before n[1] because pi and -pi are the same half-plane. Each equation describes
  // the full line through the axis, so it also cuts on the opposite side; such extra cuts only
  // split a piece within its cell.
  for (int i = 0; i < m.n[1]; ++i) {
    const double phi = m.low[1] + i * m.width[1];
    const double den = d[0] * std::sin(phi) - d[1] * std::cos(phi);
    if (den != 0) t.push_back((p0[1] * std::cos(phi) - p0[0] * std::sin(phi)) / den);
  }
  std::sort(t.begin(), t.end());
  std::map<long, double> out;
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    // Cuts beyond the segment's ends collapse to an empty piece here and are skipped.
    const double a = std::max(0.0, t[k]), b = std::min(1.0, t[k + 1]);
    if (b <= a) continue;
    const double tm = 0.5 * (a + b);
    const double x = p0[0] + tm * d[0], y = p0[1] + tm * d[1], z = p0[2] + tm * d[2];
    const double r = std::hypot(x, y), ph = std::atan2(y, x);
    if (r < m.low[0] || r >= m.high[0] || z < m.low[2] || z >= m.high[2]) continue;
    const int ir = static_cast<int>((r - m.low[0]) / m.width[0]);
    // atan2 can return pi itself, where the quotient reaches n[1]: with 8 sectors 2 pi / (pi / 4)
    // = 8, brought back to sector 7.
    const int ip = std::min(m.n[1] - 1, static_cast<int>((ph - m.low[1]) / m.width[1]));
    const int iz = static_cast<int>((z - m.low[2]) / m.width[2]);
    out[m.kbusbn + ir + m.n[0] * (ip + m.n[1] * iz)] += (b - a) * len;
  }
  return out;
}

void compare(const zqora::MeshAxes& m, const double p0[3], const double p1[3], const char* why, int trial = 0) {
  const double len = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                               (p1[2] - p0[2]) * (p1[2] - p0[2]));
  Recorder r;
  // Passing the length as the amount makes the recorded sums lengths, directly comparable with the
  // reference.
  zqora::walk_rphiz(m, m.n[1] > 1, p0, p1, len, r);
  const auto ref = reference(m, p0, p1);
  double reftotal = 0;
  for (const auto& [k, v] : ref) {
    reftotal += v;
    const auto it = r.sum.find(k);
    EXPECT_NEAR(it == r.sum.end() ? 0.0 : it->second, v, 1e-9 * (1 + len)) << why << " " << trial << " element " << k;
  }
  // The walker may report cells the reference lacks, but only with an amount of zero within the
  // tolerance.
  for (const auto& [k, v] : r.sum) {
    if (!ref.count(k)) {
      EXPECT_NEAR(v, 0.0, 1e-9) << why << " " << trial << " extra element " << k;
    }
  }
  EXPECT_NEAR(r.total(), reftotal, 1e-9 * (1 + len)) << why << " " << trial;
}

TEST(WalkRPhiZ, RandomSegmentsMatchTheExactCut) {
  std::mt19937_64 rng(777);
  std::uniform_real_distribution<double> uxy(-7, 7), uz(-5, 5);
  // Both meshes draw from one generator, so the one-sector trials get other segments than the
  // eight-sector ones.
  for (int nphi : {8, 1})
    for (int trial = 0; trial < 300; ++trial) {
      const double p0[3] = {uxy(rng), uxy(rng), uz(rng)}, p1[3] = {uxy(rng), uxy(rng), uz(rng)};
      compare(mesh(nphi), p0, p1, nphi == 8 ? "8 sectors" : "1 sector", trial);
    }
}

TEST(WalkRPhiZ, SegmentCases) {
  struct Case {
    const char* why;
    double p0[3], p1[3];
  } cases[] = {
      {"parallel to the axis inside", {1.5, 0.5, -4}, {1.5, 0.5, 4}},
      {"parallel to the axis outside", {5.5, 0, -4}, {5.5, 0, 4}},
      {"through the axis", {-3, -2, 0.1}, {3, 2, 0.2}},
      {"through the axis, y dominant", {1, -4, 0.1}, {-1, 4, -0.2}},
      {"close to the axis", {-3, -2 + 1e-9, 0.1}, {3, 2, 0.2}},
      {"crossing the azimuth pi downward", {-3, 1, 0.5}, {-3, -1, 0.5}},
      {"crossing the azimuth pi upward", {-3, -1, 0.5}, {-2, 1.5, 0.7}},
      {"radial outward ending on a cylinder", {0.5 * std::cos(0.5), 0.5 * std::sin(0.5), 0},
       {3 * std::cos(0.5), 3 * std::sin(0.5), 0}},
      {"radial inward starting on a cylinder", {2 * std::cos(1.8), 2 * std::sin(1.8), 1},
       {0.5 * std::cos(1.8), 0.5 * std::sin(1.8), 1}},
      {"tangent-ish chord", {-4, 2.999, 0}, {4, 2.999, 0}},
      {"entering and leaving the outer cylinder", {-6, 1, -2.9}, {6, 1.2, 2.9}},
  };
  // The table holds no expected values; the reference supplies them for each mesh.
  for (const Case& c : cases) {
    compare(mesh(8), c.p0, c.p1, c.why);
    compare(mesh(1), c.p0, c.p1, c.why);
  }
}

TEST(WalkRPhiZ, EndingOnACylinderStaysInside) {
  const double p0[3] = {0.5, 0, 0}, p1[3] = {2, 0, 0};
  Recorder r;
  zqora::walk_rphiz(mesh(8), true, p0, p1, 1.5, r);
  for (const auto& [k, v] : r.sum) {
    // Undoes the numbering, in which the shell runs fastest. Even a zero amount in shell 2 (r
    // 2..3) fails, as its key would be in sum.
    const long ir = (k - 1) % 5;
    EXPECT_LE(ir, 1) << "shell beyond the end cylinder got " << v;
  }
  EXPECT_NEAR(r.total(), 1.5, 1e-14);
}

TEST(WalkRPhiZ, AzimuthWrapsOnce) {
  // From sector 7 (just below pi) into sector 0 (just above -pi).
  const double p0[3] = {-2, 0.3, 0.5}, p1[3] = {-2, -0.3, 0.5};
  Recorder r;
  zqora::walk_rphiz(mesh(8), true, p0, p1, 0.6, r);
  // The radius is just above 2 (shell 2) and z = 0.5 lies in slab 2, giving elements 118 and 83;
  // the crossing at y = 0 halves the 0.6.
  const long s7 = 1 + 2 + 5 * (7 + 8 * 2), s0 = 1 + 2 + 5 * (0 + 8 * 2);
  EXPECT_NEAR(r.sum[s7], 0.3, 1e-14);
  EXPECT_NEAR(r.sum[s0], 0.3, 1e-14);
  EXPECT_NEAR(r.total(), 0.6, 1e-14);
}

TEST(WalkRPhiZ, CylinderAndPlaneTieCrossesThePlane) {
  // Along x from r 0.5 to 1.5 while z goes 0.75 -> 2.25: r = 1 and z = 1.5 are met together.
  const double p0[3] = {0.5, 0, 0.75}, p1[3] = {1.5, 0, 2.25};
  Recorder r;
  zqora::walk_rphiz(mesh(1), false, p0, p1, 1.0, r);
  // Elements 11, 16 and 17 in turn: the slab changes first, then the shell, and the cell between
  // them is reported although it gets nothing.
  ASSERT_EQ(r.order.size(), 3u);
  EXPECT_EQ(r.order[0], 1 + 0 + 5 * 2);
  EXPECT_EQ(r.order[1], 1 + 0 + 5 * 3);
  EXPECT_EQ(r.order[2], 1 + 1 + 5 * 3);
  EXPECT_NEAR(r.sum[1 + 5 * 2], 0.5, 1e-14);
  EXPECT_NEAR(r.sum[1 + 5 * 3], 0.0, 1e-14);
  EXPECT_NEAR(r.sum[2 + 5 * 3], 0.5, 1e-14);
}

}  // namespace
