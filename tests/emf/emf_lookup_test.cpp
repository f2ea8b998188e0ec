// The look-up of the per-medium tables and the stopping-power queries on
// small hand-made tables: nodes, the first interval below node 0 with and
// without the below-threshold switch, the ends of the table, the lowest
// energy of the restricted stopping power and the stopping power of a
// region.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/emflkp.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfspc.h"
#include "records/emfswt.h"
#include "records/trackr.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace {

using namespace zqora;

constexpr int kNodes = 10;            // last node
constexpr double kRatio = 1.1;        // node i at T = 1.1^i MeV
constexpr double kMass = 0.51099906;  // MeV

// Medium 1: a grid of 10 intervals of 10 % from 1 MeV, the lowest kinetic
// energy 1.1^4 MeV; table t (0 .. 7) at pointer 100 (t + 1) holds
// 10 (t + 1) + j at node j.
struct Lookup : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(10000);
    EMFSPC = Emfspc{};
    EMFSWT = Emfswt{};
    EMFMAT.mxtbek[1] = kNodes;
    EMFMAT.rhoemf[1] = 2.0;
    ELEINP.eke1[1] = 1.0 / std::log(kRatio);
    ELEINP.eke0[1] = 0.0;
    ELEINP.ekrat[1] = kRatio;
    EMFTHR.eepmin[1] = kMass + std::pow(kRatio, 4);
    int* p[8] = {&ELEINP.ieddxt[1], &ELEINP.ipddxt[1], &ELEINP.iednxt[1], &ELEINP.ipdnxt[1],
                 &ELEINP.iedrxt[1], &ELEINP.ipdrxt[1], &ELEINP.iedpxt[1], &ELEINP.ipdpxt[1]};
    for (int t = 0; t < 8; ++t) {
      *p[t] = 100 * (t + 1);
      for (int j = 0; j <= kNodes; ++j) BLNKCM.gmstor(*p[t] + j) = 10.0 * (t + 1) + j;
    }
  }
  void TearDown() override { blnk_reset(kBlnkWords); }
  static double at(double node, int table = 100) {
    return gtemff(node * std::log(kRatio), BLNKCM.double_ptr(table), ELEINP.eke1[1], 0.0, kNodes);
  }
};

TEST_F(Lookup, NodesAndTheLastNode) {
  for (int j = 1; j <= kNodes; ++j) EXPECT_DOUBLE_EQ(at(j), 10.0 + j) << j;
  EXPECT_DOUBLE_EQ(at(3.25), 13.25);
  zqtest::expect_abort([] { at(kNodes + 0.01); }, "GTEMFF", "I > MXTB");
}

TEST_F(Lookup, BelowNodeZero) {
  // Within one step below node 0 the first interval is extrapolated,
  // whatever the switch holds; further below only with the switch.
  EXPECT_DOUBLE_EQ(at(-0.5), 9.5);
  EMFSPC.lblthr = true;
  EXPECT_DOUBLE_EQ(at(-0.5), 9.5);
  EXPECT_DOUBLE_EQ(at(-1.5), 8.5);
  EMFSPC.lblthr = false;
  zqtest::expect_abort([] { at(-1.5); }, "GTEMFF", "I =< 0");
  // A negative value is returned as 0.
  EMFSPC.lblthr = true;
  EXPECT_EQ(at(-20.0), 0.0);
}

TEST_F(Lookup, RestrictedStoppingPowerAtItsLowestEnergy) {
  // The lowest energy is (eepmin - m) / ekrat^2 = 1.1^2 MeV, node 2.
  bool cut = false;
  double nc = -1, nr = -1, dp = -1;
  const double t2 = (EMFTHR.eepmin[1] - kMass) / (kRatio * kRatio);
  EXPECT_DOUBLE_EQ(epdedx(-1, 1, 0.5 * t2, true, true, true, cut, nc, nr, dp), 12.0);
  EXPECT_TRUE(cut);
  EXPECT_DOUBLE_EQ(nc, 32.0);
  EXPECT_DOUBLE_EQ(nr, 52.0);
  EXPECT_DOUBLE_EQ(dp, 72.0);
  EXPECT_DOUBLE_EQ(epdedx(-1, 1, t2, false, false, false, cut, nc, nr, dp), 12.0);
  EXPECT_TRUE(cut);
  // Just above it: the energy itself; positrons read their own tables.
  EXPECT_NEAR(epdedx(1, 1, t2 * 1.0001, true, false, true, cut, nc, nr, dp), 22.0, 2e-3);
  EXPECT_FALSE(cut);
  EXPECT_NEAR(nc, 42.0, 2e-3);
  EXPECT_EQ(nr, 0.0);
  EXPECT_NEAR(dp, 82.0, 2e-3);
  epdedx(1, 1, 2.0, false, false, false, cut, nc, nr, dp);
  EXPECT_EQ(nc + nr + dp, 0.0);
}

TEST_F(Lookup, StoppingPowerOfARegion) {
  EMFRGN.medemf(3, 1) = 1;
  TRACKR.iprodc = 1;
  const double tlim = std::pow(kRatio, 4);
  auto node = [](double t) { return std::log(t) / std::log(kRatio); };
  // At 0.96 T_lim the energy itself, at 0.5 T_lim the value at 0.6 T_lim
  // (extrapolated below node 0), per unit density.
  EXPECT_NEAR(emdedx(-1, 3, 0.96 * tlim), (10.0 + node(0.96 * tlim)) / 2.0, 1e-12);
  EXPECT_FALSE(EMFSPC.lblthr);
  EXPECT_NEAR(emdedx(1, 3, 0.5 * tlim), (20.0 + node(0.6 * tlim)) / 2.0, 1e-12);
  EXPECT_FALSE(EMFSPC.lblthr);
  zqtest::expect_abort([] { emdedx(-1, 3, 3.0); }, "GTEMFF", "I > MXTB");
}

}  // namespace
