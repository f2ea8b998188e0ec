// The resonance model's exit-channel tables: running sums and thresholds
// after set-up, the grid of one reaction in the actual masses, the grid
// search, the interpolated cross-section scale and the spin and isospin
// codes of the mass sampler.
#include <gtest/gtest.h>

#include <cmath>

#include "events/hadnuc.h"
#include "records/hadflg.h"
#include "records/reac.h"
#include "events/resonance_tables.h"
#include "support/capture.h"

namespace zqora {
namespace {

class Channels : public ::testing::Test {
 protected:
  zqtest::SavedResonanceTables saved;
  zqtest::Capture cap;
  void SetUp() override { fresh(); }
  void TearDown() override { fresh(); }
  static void fresh() { zqtest::fresh_resonance_tables(); }
  static void set_up() {
    hadden();
    rchanv();
  }
  // The weight of channel k of reaction r at grid point i (1-based).
  static double& wk(int r, int k, int i) {
    const Redver& v = REDVER;
    return REAC.wk[v.irii[r] + (k - 1) * (v.ieii[r + 1] - v.ieii[r]) + i];
  }
  static double share(int r, int k, int i) { return wk(r, k, i) - (k > 1 ? wk(r, k - 1, i) : 0.0); }
};

TEST_F(Channels, RunningSumsAndTheMeasuredRow) {
  set_up();
  const Redver& v = REDVER;
  for (int r = 1; r <= NREACT; ++r) {
    const int g = v.ieii[r + 1] - v.ieii[r], nch = v.ikii[r + 1] - v.ikii[r];
    // nothing open at the first point: everything on channel 1
    for (int k = 1; k <= nch; ++k) ASSERT_EQ(wk(r, k, 1), 1.0) << r << " " << k;
    for (int i = 2; i <= g; ++i) {
      EXPECT_NEAR(wk(r, nch, i), 1.0, 1e-15) << r << " " << i;
      for (int k = 2; k <= nch; ++k) ASSERT_GE(wk(r, k, i), wk(r, k - 1, i)) << r << " " << k << " " << i;
    }
  }
  // pi+ p at 1.5 GeV/c (grid point 12): 20 and 9.9 of 43.1
  EXPECT_NEAR(share(1, 1, 12), 20.0 / 43.1, 1e-14);
  EXPECT_NEAR(share(1, 6, 12), 9.9 / 43.1, 1e-14);
  EXPECT_NEAR(REAC.siin[12], 43.1, 1e-12);
  // p p at 4.43 GeV/c: 13 of 41.8
  EXPECT_NEAR(share(9, 1, 13), 13.0 / 41.8, 1e-14);
  EXPECT_EQ(HADFLG.ielflg, -1);
  EXPECT_EQ(HADFLG.icxflg, -1);
  EXPECT_EQ(HADFLG.istflg, 0);
  EXPECT_EQ(HADFLG.ianflg, 0);
  // the decay weights are running sums, the built-in ones without a message
  EXPECT_NEAR(SPLTCM.wt[ABLTIS.k2[99]], 1.0, 1e-14);
  EXPECT_NEAR(SPLTCM.wt[ABLTIS.k1[98]], 0.01, 1e-15);
  EXPECT_EQ(cap.out().find("false use of rchanw"), std::string::npos) << cap.out();
}

TEST_F(Channels, ClosedChannelStaysClosed) {
  // N*(1535)0 Delta++ in p p at 1.06 GeV/c lies far above sqrt(s) = 2.2 GeV
  wk(9, 11, 2) = 1.0;
  const double before = wk(9, 1, 2);
  ASSERT_GT(before, 0.0);
  set_up();
  EXPECT_GT(REDVER.thresh[REDVER.ikii[9] + 11], REAC.umo[REDVER.ieii[9] + 2]);
  EXPECT_EQ(share(9, 11, 2), 0.0);
  calumv(1, 1);
  EXPECT_EQ(share(9, 11, 2), 0.0);
}

TEST_F(Channels, BadDecaySumIsReported) {
  hadden();
  SPLTCM.wt[ABLTIS.k1[95]] += 0.5;
  rchanv();
  const std::string line = "  Error in Hwt because of false use of rchanw  1.50000000000000    ";
  EXPECT_NE(cap.out().find(line), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(line), std::string::npos) << cap.err();
}

TEST_F(Channels, SharedReactionGetsTheMassesOfThePair) {
  set_up();
  const int r = REAC.nure(14, 1);
  ASSERT_EQ(r, REAC.nure(23, 2));  // pi- p and pi0 n share reaction 3
  const int i = REDVER.ieii[r] + 5;
  calumv(14, 1);
  const double pim_p = REAC.umo[i];
  const double p = REAC.plabf[i], m = ABLTIS.am[14], mp = ABLTIS.am[1];
  EXPECT_NEAR(pim_p, std::sqrt(m * m + mp * mp + 2.0 * mp * std::sqrt(m * m + p * p)), 1e-14);
  EXPECT_NEAR(REAC.umo[REDVER.ieii[r] + 1], m + mp, 1e-14);
  calumv(23, 8);
  const double m0 = ABLTIS.am[23], mn = ABLTIS.am[8];
  EXPECT_NEAR(REAC.umo[i], std::sqrt(m0 * m0 + mn * mn + 2.0 * mn * std::sqrt(m0 * m0 + p * p)), 1e-14);
  EXPECT_NE(REAC.umo[i], pim_p);
}

TEST_F(Channels, GridSearch) {
  set_up();
  struct Case {
    double p;
    int r, want;
    const char* why;
  };
  const Case cases[] = {
      {1.5, 1, 12, "a grid value returns its own point"},
      {1.49, 1, 12, "between two values, the upper one"},
      {10.0, 1, 21, "above the grid, the last point"},
      {0.0, 1, 2, "the first point is never returned"},
      {1.06, 9, REDVER.ieii[9] + 2, "p p grid"},
  };
  for (const Case& c : cases) EXPECT_EQ(iefun(c.p, c.r), c.want) << c.why;
  calumv(13, 1);
  EXPECT_EQ(iefun(-REAC.umo[5], 1), 5);  // by sqrt(s)
}

TEST_F(Channels, InterpolatedCrossSectionScale) {
  set_up();
  int ie;
  double amt, amn, sqrss, si;
  calumv(13, 1);
  sigint(1, 10.0, 13, ie, amt, amn, sqrss, si, 1);
  EXPECT_EQ(ie, 21);
  EXPECT_EQ(si, REAC.siin[21]);  // above the grid
  sigint(1, 1.5, 13, ie, amt, amn, sqrss, si, 1);
  EXPECT_NEAR(si, REAC.siin[12], 1e-12);  // at a grid point
  sigint(1, 1.4, 13, ie, amt, amn, sqrss, si, 1);
  const double x = (REAC.umo[12] - sqrss) / (REAC.umo[12] - REAC.umo[11]);
  EXPECT_NEAR(si, REAC.siin[12] - x * (REAC.siin[12] - REAC.siin[11]), 1e-12);
  // pi0 n at rest lies below pi- p, the first channel of reaction 3
  calumv(23, 8);
  sigint(3, 0.0, 23, ie, amt, amn, sqrss, si, 8);
  EXPECT_EQ(si, 5e-16);
  EXPECT_EQ(amt, ABLTIS.am[8]);
  // an antinucleon at rest is given a tiny momentum
  calumv(2, 1);
  sigint(12, 0.0, 2, ie, amt, amn, sqrss, si, 1);
  EXPECT_GT(sqrss, 2.0 * ABLTIS.am[1]);
}

TEST_F(Channels, SpinAndIsospinCodes) {
  struct Case {
    int it, j, i;
  };
  const Case cases[] = {{1, 1, 1},   {23, 0, 1},  {53, 3, 3},  {74, 3, 3},  {61, 1, 1},  {111, 1, 1},
                        {63, 3, 1},  {76, 3, 1},  {79, 0, 1},  {112, 0, 0}, {33, 1, 1},  {35, 1, 0},
                        {17, -1, -1}, {77, -1, -1}};
  for (const Case& c : cases) {
    int j = 0, i = 0;
    rsprpr(c.it, j, i);
    EXPECT_EQ(j, c.j) << c.it;
    EXPECT_EQ(i, c.i) << c.it;
  }
}

}  // namespace
}  // namespace zqora
