// The Delta followed through the radial bins of carbon: a decay length
// that ends inside the start bin, a Delta that turns in bin 1, one that
// leaves the nucleus, one reflected at an edge, and a zero length.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cascade/delta_track.h"
#include "cascade/rhohar.h"
#include "intra/collision_point.h"
#include "records/ncsfta.h"
#include "runtime/random.h"
#include "support/fp_environment.h"

namespace zqtest {
namespace {

using namespace zqora;
using incoll::V3;

class DeltaCarbon : public ::testing::Test {
 protected:
  // The set-up switches the run's floating-point traps on for the suite;
  // the environment before it is put back after the suite.
  static void SetUpTestSuite() {
    fp_env_ = std::make_unique<KeptFpEnvironment>();
    int inseed = 1;
    rninit(inseed, 1, 0, 0);
    build_target(12, 6);
  }
  static void TearDownTestSuite() { fp_env_.reset(); }
  static int bin_of(double r) {
    int b = 1;
    while (b < NCSFTA.mvsfbn[2] && radtbb(b) <= r) ++b;
    return b;
  }
  // A Delta of mass 1.232 GeV at x with momentum p on a proton partner,
  // formed by a pi+.
  static DeltaStart start(V3 x, V3 p, double declen) {
    DeltaStart s;
    s.x = x, s.bin = bin_of(incoll::norm(x)), s.p = p;
    s.kind = 1, s.charge = 1;
    s.vdlwll = delta_potential(s.bin, 1, 1);
    s.edelta = std::sqrt(1.232 * 1.232 + incoll::dot(p, p));
    s.declen = declen;
    return s;
  }

 private:
  static inline std::unique_ptr<KeptFpEnvironment> fp_env_;
};

TEST_F(DeltaCarbon, ShortLengthStaysInItsBin) {
  const int b = bin_of(2.0);
  const double room = radtbb(b) - 2.0;
  const DeltaStart s = start({2.0, 0, 0}, {0.3, 0, 0}, 0.5 * room);
  const DeltaEnd e = track_delta(s);
  EXPECT_FALSE(e.left);
  EXPECT_EQ(e.bin, b);
  EXPECT_NEAR(e.x.x, 2.0 + 0.5 * room, 1e-12);
  EXPECT_NEAR(e.pfsum, fpfrnc(b, 1) * s.declen, 1e-15);
  EXPECT_NEAR(e.delpoo, 0.3, 1e-15);
}

TEST_F(DeltaCarbon, InwardsInBinOneTurnsWithoutAnInnerEdge) {
  const double r0 = 0.5 * radtbb(1);
  const double len = 0.9 * (r0 + radtbb(1));  // through the centre, short of the far edge
  const DeltaEnd e = track_delta(start({r0, 0, 0}, {-0.25, 0, 0}, len));
  EXPECT_FALSE(e.left);
  EXPECT_EQ(e.bin, 1);
  EXPECT_NEAR(e.x.x, r0 - len, 1e-12);
}

TEST_F(DeltaCarbon, CrossingTheLastEdgeLeaves) {
  const double rmax = radtbb(NCSFTA.mvsfbn[2]);
  const DeltaEnd e = track_delta(start({0.8 * rmax, 0, 0}, {0.4, 0, 0}, rmax));
  EXPECT_TRUE(e.left);
}

TEST_F(DeltaCarbon, GrazingDeltaIsReflectedAndStaysInside) {
  const double rmax = radtbb(NCSFTA.mvsfbn[2]);
  const int before = delta_reflections();
  const DeltaEnd e = track_delta(start({0.6 * rmax, 0, 0}, {0.002, 0.05, 0}, 2 * rmax));
  EXPECT_FALSE(e.left);
  EXPECT_GT(delta_reflections(), before);
  EXPECT_LT(e.r, rmax);
}

TEST_F(DeltaCarbon, ZeroLengthTakesNoStep) {
  const DeltaStart s = start({1.5, 0.5, 0}, {0.1, 0.2, 0.1}, 0.0);
  const int before = delta_reflections();
  const DeltaEnd e = track_delta(s);
  EXPECT_FALSE(e.left);
  EXPECT_EQ(e.bin, s.bin);
  EXPECT_EQ(e.x.x, 1.5);
  EXPECT_EQ(e.x.y, 0.5);
  EXPECT_EQ(e.pfsum, 0.0);
  EXPECT_EQ(delta_reflections(), before);
}

}  // namespace
}  // namespace zqtest
