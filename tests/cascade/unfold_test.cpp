// Position unfolding: the kernels' distance distributions far from the
// edge, points from outside moving inwards, the kernel mixing of option 4,
// the unknown option, and a point out of reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/medium_fixture.h"
#include "cascade/unfold.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"

namespace {

using namespace zqora;

// A flat density out to n bins of width dr.
struct Flat {
  int n;
  double dr;
  std::vector<double> radsft, rhosft;
  Flat(int n_, double dr_) : n(n_), dr(dr_), radsft(n_ + 1), rhosft(n_, 0.16) {
    for (int i = 0; i <= n; ++i) radsft[i] = dr * i;
  }
  double r_out() const { return radsft[n]; }
  int bin(double r) const { return r <= dr ? 1 : n - static_cast<int>((r_out() - r) / dr); }
};

struct Result {
  int isfnew;
  double x, y, z, r;
};

Result unfold(const Flat& t, double x, double y, double z, double l, int kunmod, double almbro = 0) {
  const double r = std::sqrt(x * x + y * y + z * z);
  Result o{};
  unfldg(t.bin(r), o.isfnew, x, y, z, r, o.x, o.y, o.z, o.r, l, t.n, t.radsft.data(), t.dr, t.rhosft.data(), 0.0,
         almbro, kunmod);
  return o;
}

// Far from the edge of a flat density the displacement follows the kernel:
// mean distance 3 L (exponential, 2.97724 L when cut at the reach of 10 L)
// or 2 sqrt(2/pi) L (Gaussian), from the centre and from a point inside
// with its local component.
TEST(Unfold, DisplacementFollowsTheKernelInsideAFlatDensity) {
  zq64in(11, 0, 0, 0);
  const Flat t(60, 0.5);
  struct Case {
    int kunmod;
    double x, y, z, mean, sd;
  };
  const double gmean = 2 * std::sqrt(2 / M_PI), gsd = std::sqrt(3 - gmean * gmean);
  for (const Case c : {Case{1, 0, 0, 0, 2.97724, std::sqrt(3.0)}, Case{1, 3, -4, 2, 2.97724, std::sqrt(3.0)},
                       Case{2, 0, 0, 0, gmean, gsd}, Case{3, 0.5, 2, -1.5, gmean, gsd}}) {
    const int n = 20000;
    double sum = 0, sum_z = 0;
    for (int i = 0; i < n; ++i) {
      const Result o = unfold(t, c.x, c.y, c.z, 1.0, c.kunmod);
      const double d = std::hypot(o.x - c.x, o.y - c.y, o.z - c.z);
      sum += d;
      sum_z += (o.z - c.z) / d;
      ASSERT_NEAR(o.r, std::hypot(o.x, o.y, o.z), 1e-12);
      ASSERT_EQ(o.isfnew, t.bin(o.r));
    }
    EXPECT_NEAR(sum / n, c.mean, 3 * c.sd / std::sqrt(n)) << c.kunmod << " " << c.x;
    EXPECT_NEAR(sum_z / n, 0, 3 * std::sqrt(1.0 / 3 / n)) << c.kunmod << " " << c.x;
  }
}

// From outside the nucleus every displacement points inwards and ends
// inside it.
TEST(Unfold, FromOutsideEveryDisplacementPointsInwards) {
  zq64in(12, 0, 0, 0);
  const Flat t(16, 0.5);
  const double x = 3, y = 6, z = -2;  // 7 fm from the centre; the edge is at 8 fm
  struct Case {
    int kunmod;
    double scale;
  };
  for (const Case c : {Case{1, 1.3}, Case{1, 1.8}, Case{2, 1.2}, Case{2, 1.3}}) {
    for (int i = 0; i < 3000; ++i) {
      const Result o = unfold(t, x * c.scale, y * c.scale, z * c.scale, 1.0, c.kunmod);
      ASSERT_LE(o.r, t.r_out() * (1 + 1e-15)) << c.kunmod << " " << c.scale;
      const double inward = (o.x - x * c.scale) * x + (o.y - y * c.scale) * y + (o.z - z * c.scale) * z;
      ASSERT_LE(inward, 1e-12);
    }
  }
}

// Option 4 with almbro = 0.4 takes the exponential kernel with probability
// exp(-0.5): replaying each call's numbers without the choice draw through
// the exponential kernel gives the same point exactly when it was taken.
TEST(Unfold, OptionFourMixesTheKernels) {
  const Flat t(16, 0.5);
  const int n = 3000;
  int exponential = 0;
  for (int i = 0; i < n; ++i) {
    zq64in(1000 + i, 0, 0, 0);
    const Result mixed = unfold(t, 1, 2, 2, 1.0, 4, 0.4);
    zq64in(1000 + i, 0, 0, 0);
    zqrndm();
    const Result exp_only = unfold(t, 1, 2, 2, 1.0, 1);
    if (mixed.x == exp_only.x && mixed.y == exp_only.y && mixed.z == exp_only.z) ++exponential;
  }
  const double p = std::exp(-0.5);
  EXPECT_NEAR(static_cast<double>(exponential) / n, p, 3 * std::sqrt(p * (1 - p) / n));
  // almbro 0: always exponential.
  zq64in(5, 0, 0, 0);
  const Result mixed = unfold(t, 1, 2, 2, 1.0, 4, 0.0);
  zq64in(5, 0, 0, 0);
  zqrndm();
  const Result exp_only = unfold(t, 1, 2, 2, 1.0, 1);
  EXPECT_EQ(mixed.x, exp_only.x);
}

TEST(Unfold, UnknownOptionStopsTheRun) {
  const Flat t(16, 0.5);
  EXPECT_EQ(zqtest::abort_reason([&] { unfold(t, 1, 1, 1, 1.0, 5); }), "UNKNOWN IUNMOD OPTION");
}

// A point farther out than the kernel reaches keeps the collision point
// and says so once on the error log.
TEST(Unfold, PointOutOfReachIsKept) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    const Flat t(16, 0.5);
    for (int i = 0; i < 2; ++i) {
      const Result o = unfold(t, 0, 0, 30, 1.0, 1);
      if (o.x != 0 || o.y != 0 || o.z != 30 || o.r != 30 || o.isfnew != t.bin(30)) return 2;
    }
    flush_all_units();
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zqtest::slurp(dir.path() / "fort.15"), " *** UNFLDG: no reachable point, collision point kept\n");
}

}  // namespace
