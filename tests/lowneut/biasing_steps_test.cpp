// The biasing steps of the neutron transport on records laid out by hand:
// importance splitting and roulette at region boundaries (donimb), the
// weight floor of a flight, the weight-window splits, and a main stack
// too full for the secondaries of a collision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lowneut/kasneu_state.h"
#include "records/blnkcm.h"
#include "records/genstk.h"
#include "records/lowneu.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "support/records.h"

namespace {

using namespace zqora;

constexpr int kImportances = 1000;  // the word before region 1's importance
constexpr int kCounters = 2000;     // the double before the first counter

class Biasing : public ::testing::Test {
 protected:
  zqtest::Capture cap;

  void SetUp() override {
    blnk_reset(100000);
    static const Rrcoun rr{};
    RRCOUN = rr;
    static const Trackr tr{};
    TRACKR = tr;
    ZQXSTK.npzqxa = 0;
    ZQXSTK.nstmax = 0;
    LOWNEU.limprn = true;
    ADDRCM.kinbgn = kImportances;
    RRCOUN.icnbgn = kCounters;
    RRCOUN.limpco = true;
    ZQXMAT.nregs = 4;
    TRACKR.ltrack = 2;
    TRACKR.ihspnt = -1;
    TRACKR.jtrack = 8;
    zq64in(4321, 8765, 0, 0);
  }
  void importances(double from, double to) {
    BLNKCM.nstor(kImportances + 3) = static_cast<int>(std::lround(from * 10000));
    BLNKCM.nstor(kImportances + 4) = static_cast<int>(std::lround(to * 10000));
  }
  double counter(int k, int r) { return BLNKCM.gmstor(kCounters + k * ZQXMAT.nregs + r); }
  // One crossing from region 3 into 4 with weight 1: the weight after it
  // and the copies put on the stack.
  double cross(int& copies) {
    const int before = ZQXSTK.npzqxa;
    double w = 1.0;
    TRACKR.wtrack = TRACKR.wscrng = w;
    donimb(1e-9, 3, 4, 0, 0, 0, 0, 0, 1, w);
    copies = ZQXSTK.npzqxa - before;
    ZQXSTK.npzqxa = before;
    return w;
  }
};

TEST_F(Biasing, DonimbSplitsAndPlaysRoulette) {
  struct Case {
    const char* what;
    double from, to;
    // Frequencies of the outcomes: copies on the stack with the weight
    // each carries; copies = -1 marks the roulette's kill.
    struct Outcome {
      int copies;
      double weight, probability;
    };
    std::vector<Outcome> outcomes;
  } cases[] = {
      {"1 -> 3", 1, 3, {{2, 1.0 / 3, 1.0}}},
      {"2 -> 5", 2, 5, {{1, 0.5, 0.5}, {2, 1.0 / 3, 0.5}}},
      {"1 -> 100", 1, 100, {{4, 0.2, 1.0}}},
      {"10 -> 1", 10, 1, {{0, 5.0, 0.2}, {-1, 0.0, 0.8}}},
      {"equal", 2, 2, {{0, 1.0, 1.0}}},
  };
  const int n = 20000;
  for (const Case& c : cases) {
    importances(c.from, c.to);
    std::vector<int> seen(c.outcomes.size(), 0);
    for (int k = 0; k < n; ++k) {
      int copies = 0;
      const double w = cross(copies);
      if (w == 0.0) copies = -1;
      bool known = false;
      for (std::size_t o = 0; o < c.outcomes.size(); ++o)
        if (c.outcomes[o].copies == copies) {
          EXPECT_NEAR(w, c.outcomes[o].weight, 1e-15) << c.what;
          EXPECT_EQ(TRACKR.wtrack, w);
          ++seen[o];
          known = true;
        }
      ASSERT_TRUE(known) << c.what << ": " << copies << " copies";
    }
    for (std::size_t o = 0; o < c.outcomes.size(); ++o) {
      const double p = c.outcomes[o].probability;
      EXPECT_NEAR(seen[o] / double(n), p, 3.0 * std::sqrt(p * (1 - p) / n) + 1e-12) << c.what;
    }
  }
  // Equal importances count as roulette decisions that keep everything.
  EXPECT_EQ(counter(0, 4), n * 2.0);  // 10 -> 1 and equal
  EXPECT_EQ(counter(3, 4), n * 3.0);  // the three splitting cases
}

TEST_F(Biasing, DonimbLeavesPrimariesAloneUnlessAsked) {
  importances(1, 3);
  TRACKR.ltrack = 1;
  RRCOUN.limppr = false;
  int copies = 0;
  EXPECT_EQ(cross(copies), 1.0);
  EXPECT_EQ(copies, 0);
  RRCOUN.limppr = true;
  EXPECT_NEAR(cross(copies), 1.0 / 3, 1e-15);
  EXPECT_EQ(copies, 2);
}

TEST_F(Biasing, DonimbRefusesASplitBeyondTheStackRoom) {
  importances(1, 3);
  ZQXSTK.npzqxa = 69898;
  int copies = 0;
  EXPECT_EQ(cross(copies), 1.0);
  EXPECT_EQ(copies, 0);
  // A list-directed line of more than 80 characters goes on two.
  EXPECT_EQ(cap.err(), " *** Donimb: importance splitting \n  not performed for missing room in Zqora stack ***\n");
  ZQXSTK.npzqxa = 69897;
  EXPECT_NEAR(cross(copies), 1.0 / 3, 1e-15);
}

TEST_F(Biasing, WeightFloorRoulette) {
  const int n = 100000;
  int alive = 0;
  for (int k = 0; k < n; ++k) {
    double w = 1e-16;
    if (survives_weight_floor(w)) {
      ++alive;
      EXPECT_EQ(w, 5.0 * 5e-16);
    } else {
      EXPECT_EQ(w, 0.0);
    }
  }
  EXPECT_NEAR(alive / double(n), 0.04, 3.0 * std::sqrt(0.04 * 0.96 / n));
  double w = 5e-16;
  EXPECT_TRUE(survives_weight_floor(w));
  EXPECT_EQ(w, 5e-16);
}

TEST_F(Biasing, WindowSplitsStopAfterThree) {
  NeutronFlight f;
  f.spfact = 1.0;
  struct Case {
    double weight;
    int copies;
    double left;
  } cases[] = {{1000.0, 3, 125.0}, {160.0, 2, 40.0}, {60.0, 1, 30.0}};
  for (const Case& c : cases) {
    ZQXSTK.npzqxa = 0;
    f.wate = c.weight;
    window_split(f, false);
    EXPECT_EQ(ZQXSTK.npzqxa, c.copies) << c.weight;
    EXPECT_EQ(f.wate, c.left);
    for (int k = 1; k <= c.copies; ++k) EXPECT_EQ(ZQXSTK.wtzqx[k], c.weight / (1 << k));
  }
  ZQXSTK.npzqxa = 69898;
  f.wate = 100.0;
  window_split(f, true);
  EXPECT_EQ(f.wate, 100.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 69898);
  EXPECT_NE(cap.err().find("splitting not performed for missing room"), std::string::npos);
}

// A collision's secondary that would be the 70,001st stack entry is not
// stacked: the neutron is given up with ierr = 4.
TEST_F(Biasing, AFullStackEndsTheHistoryWithIerr4) {
  NeutronFlight f;
  f.wate = 1.0;
  f.w0 = 1.0;
  f.mreg = 3;
  f.jmat = 3;
  static const Genstk g{};
  GENSTK = g;
  GENSTK.np = 1;
  GENSTK.kpart[1] = 7;
  GENSTK.tki[1] = GENSTK.plr[1] = 0.002;
  GENSTK.czr[1] = 1.0;
  GENSTK.wei[1] = 1.0;
  ZQXSTK.npzqxa = MFSTCK;
  EXPECT_FALSE(kasneu_after_collision(f));
  EXPECT_EQ(f.ierr, 4);
  EXPECT_EQ(ZQXSTK.npzqxa, MFSTCK);
  ZQXSTK.npzqxa = MFSTCK - 1;
  f.ierr = 0;
  EXPECT_TRUE(kasneu_after_collision(f));
  EXPECT_EQ(f.ierr, 0);
  EXPECT_EQ(ZQXSTK.npzqxa, MFSTCK);
  EXPECT_EQ(ZQXSTK.ilozqx[MFSTCK], 7);
}

// The collision count goes from 999,999,999 on to 10^9 exactly, and on.
TEST_F(Biasing, CollisionCountCarriesIntoTheBillionsExactly) {
  static const Genstk g{};
  GENSTK = g;
  SUMCOU.neulow = 999999999;
  SUMCOU.meulow = 0;
  NeutronFlight f;
  f.wate = f.w0 = 1.0;
  f.mreg = f.jmat = 3;
  for (long long expected : {1000000000LL, 1000000001LL}) {
    EXPECT_TRUE(kasneu_after_collision(f));
    EXPECT_EQ(SUMCOU.neulow + 1000000000LL * SUMCOU.meulow, expected);
  }
}

}  // namespace
