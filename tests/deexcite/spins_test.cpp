// Spins of nuclei for the evaporation: ground states from the nuclide
// table or by parity class, the spin cut-off draw of an excited nucleus,
// the choice within a coupling range against the telescoping cut-off
// probabilities, the 2J + 1 choice and the aborts of bad ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "breakup_fixture.h"
#include "deexcite/evaporation.h"

namespace {

using namespace zqora;

using Spins = zqtest::BreakupTest;

TEST_F(Spins, GroundStates) {
  struct Case {
    int z, a, jj, par;
  };
  // 238U 0+, 240Pu 0+, 209Bi 9/2- as the nuclide table holds them.
  for (const Case& c : {Case{92, 238, 0, 1}, Case{94, 240, 0, 1}, Case{83, 209, 9, -1}}) {
    int jj = -5, par = 5;
    jspipr(c.z, c.a, -1, jj, par);
    EXPECT_EQ(jj, c.jj) << c.a;
    EXPECT_EQ(par, c.par) << c.a;
  }
  // No table column: even-even 0+, odd A 2J = 1 with either parity.
  int jj = 0, par = 0;
  jspipr(50, 120, 0, jj, par);
  EXPECT_EQ(jj, 0);
  EXPECT_EQ(par, 1);
  std::map<int, int> parities;
  for (int i = 0; i < 200; ++i) {
    jspipr(50, 121, 0, jj, par);
    EXPECT_EQ(jj, 1);
    ++parities[par];
  }
  EXPECT_EQ(parities.size(), 2u);
  EXPECT_GT(parities[1], 70);
  EXPECT_GT(parities[-1], 70);
}

TEST_F(Spins, ColdNucleusKeepsItsParityClass) {
  // At 1e-8 MeV the cut-off is so small that x stays below 0.5.
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(jsprnd(57, 26, 7.0, 53000.0, 1e-8, 0, 1), 1);
    EXPECT_EQ(jsprnd(56, 26, 7.0, 52000.0, 1e-8, 0, 1), 0);
  }
}

TEST_F(Spins, ExcitedNucleusSpreadsItsSpin) {
  // 100 MeV in 120Sn: spins spread over the parity class, mean 2J well
  // above 0 and below the cut-off's few sigma.
  double sum = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const int jj = jsprnd(120, 50, 15.0, 111700.0, 100.0, 0, 1);
    ASSERT_EQ(jj % 2, 0);
    ASSERT_GE(jj, 0);
    sum += jj;
  }
  const double rgbd = 0.4 * 111700.0 * std::pow(1.18 * std::cbrt(120.0), 2);
  const double t = 1.0 / (std::sqrt(15.0 / 100.0) - 1.25 / 100.0);
  const double sigma = std::sqrt(rgbd * t / (197.327053 * 197.327053));
  EXPECT_GT(sum / n, 2.0);
  EXPECT_LT(sum / n, 2.0 * 2.0 * sigma);
}

TEST_F(Spins, RangeChoiceFollowsTheCutOff) {
  // A reference spin above the range makes every rotational energy 0, so
  // the weights are the cut-off probabilities of [J, J + 1), which
  // telescope: P(0) = 1 - exp(-1 / (2 sigma^2)) over a range that covers them.
  const double rgbd = 2000.0, a = 10.0, u = 20.0;
  const double t = 1.0 / (std::sqrt(a / u) - 1.25 / u);
  const double s2 = rgbd * t / (197.327053 * 197.327053);
  const int n = 20000;
  int zero = 0, two = 0;
  for (int i = 0; i < n; ++i) {
    const int jj = jspcho(rgbd, a, u, 0, 60, 100);
    ASSERT_TRUE(jj >= 0 && jj <= 60 && jj % 2 == 0);
    zero += jj == 0, two += jj == 2;
  }
  const double p0 = 1.0 - std::exp(-1.0 / (2.0 * s2)), p1 = std::exp(-1.0 / (2.0 * s2)) - std::exp(-4.0 / (2.0 * s2));
  EXPECT_NEAR(zero / double(n), p0, 4.0 * std::sqrt(p0 * (1 - p0) / n));
  EXPECT_NEAR(two / double(n), p1, 4.0 * std::sqrt(p1 * (1 - p1) / n));
  EXPECT_EQ(jspcho(rgbd, a, u, 7, 7, 1), 7);
  zqtest::expect_abort([&] { jspcho(rgbd, a, u, 8, 6, 0); }, "JSPCHO", "STOP: NO J VALUE SELECTED");
  zqtest::expect_abort([&] { jspcho(rgbd, a, u, 0, 200, 0); }, "JSPCHO", "TOO MANY J VALUES");
}

TEST_F(Spins, TwoJPlusOneWeights) {
  EXPECT_EQ(jspslc(3, 3), 3);
  EXPECT_EQ(jspslc(5, 3), 5);  // empty range
  zqtest::expect_abort([] { jspslc(1, 2); }, "JSPSLC", "JJSMIN/JJSMAX INCONSISTENCY");
  std::map<int, int> seen;
  const int n = 18000;
  for (int i = 0; i < n; ++i) ++seen[jspslc(0, 4)];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0] / double(n), 1.0 / 9, 0.01);
  EXPECT_NEAR(seen[2] / double(n), 3.0 / 9, 0.015);
  EXPECT_NEAR(seen[4] / double(n), 5.0 / 9, 0.015);
}

}  // namespace
