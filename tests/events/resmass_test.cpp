// The resonance model's mass samplers and the Delta decay at rest: limits,
// the edge cases at zero width or mass and below the pion-nucleon
// threshold, the distributions' ranges, and the stops on unknown charges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "events/hadnuc.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

class Masses : public ::testing::Test {
 protected:
  void SetUp() override {
    PART = Part{};
    reset_random_generator();
    zq64in(2718, 3141, 0, 0);
  }
};

TEST_F(Masses, QuickSpread) {
  EXPECT_EQ(amga(0.0, 0.1), 0.0);
  EXPECT_EQ(amga(1.2, 0.0), 1.2);
  const double script[] = {0.0, 0.5, 1.0 - 1e-16, 0.51};
  zqrndm_script(script);
  EXPECT_NEAR(amga(1.0, 0.1), 1.0 - 6.5 * 2.4 * 0.1 / 13.0, 1e-12);  // v = -1: the low end of bin 1
  EXPECT_NEAR(amga(1.0, 0.1), 1.0, 1e-12);                           // v = 0: the centre
  EXPECT_NEAR(amga(1.0, 0.1), 1.0 + 6.5 * 2.4 * 0.1 / 13.0, 1e-12);
  // v = 0.02 lies in the central bin (-0.17, 0.17]
  EXPECT_NEAR(amga(1.0, 0.1), 1.0 + (0.19 / 0.34 - 0.5) * 2.4 * 0.1 / 13.0, 1e-12);
}

TEST_F(Masses, TruncatedBreitWigner) {
  EXPECT_EQ(amganw(1.232, 0.0, 20, 2.0), 1.232);
  for (int i = 0; i < 2000; ++i) {
    const double m = amganw(1.232, 0.115, 20, 1.2);  // ammax below the mass: only below it
    ASSERT_LE(m, 1.2 + 1e-12);
    ASSERT_GT(m, 0.0);
  }
}

TEST_F(Masses, DeltaBelowThresholdAndInRange) {
  const double mn = PART.am[1], mpi = PART.am[13];
  double g = -1.0;
  EXPECT_EQ(amdlta(2, 1.232, 1.0, 3.0, 0.938, g), mn + mpi);
  EXPECT_EQ(g, 0.0);
  std::vector<double> ms;
  for (int i = 0; i < 4000; ++i) {
    const double m = amdlta(1, 1.232, 1.6, 2.5, 0.938, g);
    ASSERT_GE(m, PART.am[8] + mpi);
    ASSERT_LE(m, 1.6 + 1e-12);
    ASSERT_GT(g, 0.0);
    ms.push_back(m);
  }
  int near_peak = 0;
  for (double m : ms) near_peak += std::fabs(m - 1.232) < 0.06;
  EXPECT_GT(near_peak, 2000);  // a peaked line shape
  zqtest::expect_abort([] { double gg; amdlta(3, 1.232, 1.6, 2.5, 0.938, gg); }, "AMDLTA",
                       " STOP:AMDLTA-UNKNOWN-DELTA");
}

TEST_F(Masses, RunningWidthResonances) {
  double g = -1.0;
  EXPECT_EQ(amrsnc(1, 1, 1, 3, 1.52, 0.0, 2.0, 3.0, 0.14, g), 1.52);
  EXPECT_EQ(g, 0.0);
  const long calls = amrsnc_calls();
  // rho0 with a negative spin code: treated as spin 1
  double g1 = 0.0, g2 = 0.0;
  reset_random_generator();
  zq64in(1, 2, 0, 0);
  const double m1 = amrsnc(0, 0, 1, -1, 0.77, 0.15, 1.5, 3.0, 0.938, g1);
  reset_random_generator();
  zq64in(1, 2, 0, 0);
  const double m2 = amrsnc(0, 0, 1, 1, 0.77, 0.15, 1.5, 3.0, 0.938, g2);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(amrsnc_calls(), calls + 2);
  // an antibaryon resonance and a baryon one stay within threshold and limit
  for (int i = 0; i < 2000; ++i) {
    const double m = amrsnc(-1, -1, 1, 3, 1.52, 0.12, 1.8, 3.0, 0.938, g);
    ASSERT_GE(m, PART.am[9] + PART.am[14] + PART.am[23]);
    ASSERT_LE(m, 1.8 + 1e-12);
  }
  zqtest::expect_abort([] { double gg; amrsnc(3, 1, 1, 3, 1.52, 0.12, 1.8, 3.0, 0.9, gg); }, "AMRSNC",
                       " STOP:AMRSNC-UNKNOWN-BAR-RSNC");
  zqtest::expect_abort([] { double gg; amrsnc(2, 0, 1, 1, 0.77, 0.15, 1.8, 3.0, 0.9, gg); }, "AMRSNC",
                       " STOP:AMRSNC-UNKNOWN-MES-RSNC");
  zqtest::expect_abort([] { double gg; amrsnc(0, 2, 1, 1, 2.2, 0.2, 2.5, 3.0, 0.9, gg); }, "AMRSNC",
                       " STOP:AMRSNC-UNKNOWN-BARYON-NUMBER");
}

TEST_F(Masses, DeltaDecayAtRest) {
  double e1, e2, p1, p2, c1, f1, s1, c2, f2, s2;
  bool fail = true;
  const double mn = PART.am[1], mpi = PART.am[13];
  deldcy(1.232, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, mn, mpi, 0.3, fail);
  EXPECT_FALSE(fail);
  EXPECT_NEAR(e1 + e2, 1.232, 1e-15);
  EXPECT_NEAR(e1 * e1 - p1 * p1, mn * mn, 1e-12);
  EXPECT_EQ(c2, -c1);
  EXPECT_EQ(f2, -f1);
  EXPECT_EQ(s2, -s1);
  deldcy(1.0, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, mn, mpi, 0.3, fail);
  EXPECT_TRUE(fail);
}

}  // namespace
}  // namespace zqora
