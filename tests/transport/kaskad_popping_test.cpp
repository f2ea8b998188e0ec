// Checks of the driver at popping: the weight window of the region and the
// neutral-kaon state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/sgtbcm.h"
#include "records/trackr.h"
#include "records/wwindw.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_state.h"

namespace {

using namespace zqora;

constexpr int kRegion = 2;

class WeightWindow : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  KaskadState s;
  void SetUp() override {
    blnk_reset(1000);
    Wwindw& w = WWINDW;
    w = Wwindw{};
    w.lwwndw = true;
    w.lwwprm = false;  // no windows for primaries
    w.iwlbgn = 10;
    w.iwhbgn = 20;
    w.iwmbgn = 30;
    w.extwwn[1] = 1.0;
    w.ethww1[1] = 10.0;
    w.ethww2[1] = 1.0;
    w.wwexwd[1] = 2.0;
    BLNKCM.gmstor(w.iwlbgn + kRegion) = 1.0;  // lower limit
    BLNKCM.gmstor(w.iwhbgn + kRegion) = 2.0;  // upper limit
    BLNKCM.gmstor(w.iwmbgn + kRegion) = 1.0;  // energy multiplier
    PRVSDC = Prvsdc{};
    s = KaskadState{};
    s.mreg = kRegion;
    s.iprodc = 1;
    s.ij = 1;
    reset_random_generator();
    int inseed = 1;
    rninit(inseed, 4321, 0, 0);
  }
  void TearDown() override { blnk_reset(170000000); }
  // One proton on the stack as its top entry.
  int entry(double weight, double ekin, int generation = 2) {
    Zqxstk& z = ZQXSTK;
    z.npzqxa = 1;
    z.ilozqx[1] = 1;
    z.wtzqx[1] = weight;
    z.tkezqx[1] = ekin;
    z.lozqx[1] = generation;
    return 1;
  }
  double stack_weight() const {
    double t = 0.0;
    for (int i = 1; i <= ZQXSTK.npzqxa; ++i) t += ZQXSTK.wtzqx[i];
    return t;
  }
};

TEST_F(WeightWindow, RussianRouletteBelowTheLowerLimitKeepsTheMeanWeight) {
  const int n = 20000;
  int survivors = 0;
  for (int i = 0; i < n; ++i) {
    const int k = entry(0.1, 0.5);
    if (kaskad_weight_window(s, k)) {
      ++survivors;
      EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], 1.3);
    } else {
      EXPECT_EQ(ZQXSTK.npzqxa, 0);
    }
  }
  const double p = 0.1 / 1.3, sigma = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(survivors, n * p, 4 * sigma);
}

TEST_F(WeightWindow, LimitsWidenBetweenTheEnergyThresholds) {
  // At 5.5 GeV the lower limit is 1 x (1 + 4.5 (1/2 - 1) / 9) = 0.75.
  int k = entry(0.8, 5.5);
  EXPECT_TRUE(kaskad_weight_window(s, k));
  EXPECT_EQ(ZQXSTK.wtzqx[1], 0.8);  // between the widened and the plain limit: left alone
  int survived = 0;
  for (int i = 0; i < 2000; ++i) {
    k = entry(0.7, 5.5);
    if (kaskad_weight_window(s, k)) {
      ++survived;
      EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], 1.3 * 0.75);
    }
  }
  EXPECT_GT(survived, 0);
  // The upper limit widens to 2 x (1 + 4.5 (2 - 1) / 9) = 3.
  k = entry(2.9, 5.5);
  EXPECT_TRUE(kaskad_weight_window(s, k));
  EXPECT_EQ(ZQXSTK.npzqxa, 1);
}

TEST_F(WeightWindow, SplittingHalvesAtMostThreeTimes) {
  struct Case {
    double weight;
    int entries;
    double top;
  } cases[] = {
      {300.0, 3, 75.0},    // 150 + 75 + 75: the copy is no longer above 50 x 2
      {1000.0, 4, 125.0},  // three halvings, still above 100
      {150.0, 2, 75.0},
  };
  for (const Case& c : cases) {
    const int k = entry(c.weight, 0.5);
    EXPECT_TRUE(kaskad_weight_window(s, k));
    EXPECT_EQ(ZQXSTK.npzqxa, c.entries) << c.weight;
    EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[ZQXSTK.npzqxa], c.top) << c.weight;
    EXPECT_DOUBLE_EQ(stack_weight(), c.weight) << c.weight;
  }
}

TEST_F(WeightWindow, NoSplittingWithoutRoomAndNoWindowWhereNotApplied) {
  int k = entry(1000.0, 0.5);
  ZQXSTK.npzqxa = 69948;
  ZQXSTK.wtzqx[69948] = 1000.0;
  ZQXSTK.tkezqx[69948] = 0.5;
  ZQXSTK.ilozqx[69948] = 1;
  ZQXSTK.lozqx[69948] = 2;
  EXPECT_TRUE(kaskad_weight_window(s, 69948));
  EXPECT_EQ(ZQXSTK.npzqxa, 69948);
  EXPECT_NE(cap.err().find("splitting not performed for missing room"), std::string::npos);

  struct Case {
    const char* what;
    double ekin;
    int generation;
    bool phase_switch;
    double lower;
  } cases[] = {
      {"above the upper energy threshold", 10.0, 2, true, 1.0},
      {"a primary", 0.5, 1, true, 1.0},
      {"phase switch off", 0.5, 2, false, 1.0},
      {"negative lower limit", 0.5, 2, true, -1.0},
  };
  for (const Case& c : cases) {
    PRVSDC.lpvdhm(3, 1) = c.phase_switch;
    BLNKCM.gmstor(WWINDW.iwlbgn + kRegion) = c.lower;
    k = entry(0.001, c.ekin, c.generation);
    EXPECT_TRUE(kaskad_weight_window(s, k)) << c.what;
    EXPECT_EQ(ZQXSTK.wtzqx[1], 0.001) << c.what;
  }
}

class KaonState : public ::testing::Test {
 protected:
  KaskadState s;
  void SetUp() override {
    derive_paprop();
    s = KaskadState{};
    ZQXSTK.npzqxa = 1;
    ZQXSTK.agestk[1] = 2e-9;
    reset_random_generator();
    int inseed = 1;
    rninit(inseed, 99, 0, 0);
  }
};

TEST_F(KaonState, NeutralKaonsWithoutAStoredStateStartPure) {
  for (int code : {24, 25}) {
    int shorts = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
      s.ij = code;
      ZQXSTK.aknshr[1] = -2.0;
      kaskad_kaon_state(s, 1);
      EXPECT_DOUBLE_EQ(TRACKR.akshrt, (code == 24 ? 1 : -1) * 0.7071067811865475);
      EXPECT_DOUBLE_EQ(TRACKR.aklong, 0.7071067811865475);
      EXPECT_TRUE(SGTBCM.lkaon0);
      EXPECT_EQ(SGTBCM.ageka0, 2e-9);
      if (s.ijdc == 19) {
        ++shorts;
        EXPECT_EQ(s.ttmnlf, PAPROP.tmnlf[19]);
      } else {
        EXPECT_EQ(s.ijdc, 12);
        EXPECT_EQ(s.ttmnlf, PAPROP.tmnlf[12]);
      }
    }
    EXPECT_NEAR(shorts, n / 2, 4 * std::sqrt(n / 4.0)) << code;
  }
}

// The short-lived amplitude dies away with proper time: after 100 short
// lifetimes the state is long-lived, after a long flight exactly so.
TEST_F(KaonState, ShortAmplitudeDiesAway) {
  struct Case {
    double lifetimes, shrt;
  } cases[] = {{1.0, 0.0}, {100.0, 0.0}, {1e5, 0.0}};
  const double ts = PAPROP.tmnlf[19], tl = PAPROP.tmnlf[12];
  cases[0].shrt = std::exp(-(1.0 - ts / tl) / 2.0) / std::hypot(std::exp(-(1.0 - ts / tl) / 2.0), 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifetimes);
    s.ij = 24;
    s.mass = PAPROP.am[24];
    s.ekin = 0.0;
    TRACKR.akshrt = TRACKR.aklong = 0.7071067811865475;
    SGTBCM.ageka0 = 1e-9;
    TRACKR.atrack = 1e-9 + c.lifetimes * ts;
    kaskad_kaon_evolution(s);
    EXPECT_NEAR(TRACKR.akshrt, c.shrt, 1e-15);
    EXPECT_NEAR(TRACKR.aklong, std::sqrt(1.0 - c.shrt * c.shrt), 1e-15);
    EXPECT_NEAR(SGTBCM.akaon0 * SGTBCM.akaon0 + SGTBCM.ak0bar * SGTBCM.ak0bar, 1.0, 1e-15);
    EXPECT_EQ(SGTBCM.ageka0, TRACKR.atrack);
  }
}

TEST_F(KaonState, StoredAmplitudesAndOtherCodes) {
  s.ij = 24;
  ZQXSTK.aknshr[1] = 0.6;
  kaskad_kaon_state(s, 1);
  EXPECT_DOUBLE_EQ(TRACKR.akshrt, 0.6);
  EXPECT_DOUBLE_EQ(TRACKR.aklong, 0.8);
  EXPECT_EQ(ZQXSTK.aknshr[1], -2.0);  // taken over once

  s.ij = 12;
  kaskad_kaon_state(s, 1);
  EXPECT_TRUE(SGTBCM.lkaosl);
  EXPECT_FALSE(SGTBCM.lkaon0);
  EXPECT_EQ(s.ijdc, 12);
  EXPECT_EQ(s.ttmnlf, PAPROP.tmnlf[12]);

  s.ij = 13;
  kaskad_kaon_state(s, 1);
  EXPECT_FALSE(SGTBCM.lkaosl);
  EXPECT_FALSE(SGTBCM.lkaon0);
  EXPECT_EQ(s.ijdc, 13);
  EXPECT_EQ(s.ttmnlf, PAPROP.tmnlf[13]);
}

}  // namespace
