// Multiplicity biasing of the secondaries of an interaction: the Russian
// roulette of rrinis (leader, survival probabilities, forced survivor,
// normalisation, give-ups) and the splitting of spinis (counts, room, order),
// and that both keep the weighted number and energy of the secondaries.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "input/paprop.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/secondaries.h"

namespace {

using namespace zqora;

int draws() {
  int is1 = 0, is2 = 0, n = 0, nb = 0;
  zq64ut(is1, is2, n, nb);
  return n;
}

class Multiplicity : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    derive_paprop();
    RRCOUN = Rrcoun{};
    GENSTK.np = GENSTK.np0 = 0;
    zq64in(1234, 5678, 0, 0);
  }
  // Secondaries of the given codes and kinetic energies, weight 1, after
  // np0 leading entries.
  static int fill(std::initializer_list<std::pair<int, double>> list, int np0 = 0) {
    Genstk& g = GENSTK;
    g.np0 = np0;
    g.np = 0;
    for (int n = 1; n <= np0; ++n) put(++g.np, 1, 1.0);
    for (const auto& [code, ek] : list) put(++g.np, code, ek);
    return g.np;
  }
  static void put(int n, int code, double ek, double w = 1.0) {
    Genstk& g = GENSTK;
    g.kpart[n] = code;
    g.tki[n] = ek;
    g.plr[n] = 2.0 * ek;
    g.cxr[n] = 0.6;
    g.cyr[n] = 0.0;
    g.czr[n] = 0.8;
    g.cxrpol[n] = -2.0;
    g.cyrpol[n] = g.czrpol[n] = 0.0;
    g.wei[n] = w;
    g.agesec[n] = 1e-9 * n;
    g.infext[n] = 10 * n;
  }
  static std::vector<double> weights() {
    std::vector<double> w;
    for (int n = 1; n <= GENSTK.np; ++n) w.push_back(GENSTK.wei[n]);
    return w;
  }
};

TEST_F(Multiplicity, RouletteGivesUpOrLeavesTheWeights) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> list;
    double factor, factor_after;
  } cases[] = {
      {"two secondaries", {{13, 1.0}, {14, 0.5}}, 0.1, 0.1},
      {"a code not mapped yet", {{13, 1.0}, {14, 0.5}, {70, 0.2}, {1, 0.3}, {8, 0.1}}, 0.1, 0.25},
      {"nothing beside the leader carries energy", {{13, 1.0}, {5, 0.5}, {1, 1e-16}}, 0.1, 0.5},
  };
  for (const Case& c : cases) {
    GENSTK.np0 = 0;
    GENSTK.np = 0;
    for (const auto& [code, ek] : c.list) put(++GENSTK.np, code, ek);
    const auto before = weights();
    const int n0 = draws();
    double factor = c.factor;
    rrinis(factor, GENSTK.np);
    EXPECT_EQ(weights(), before) << c.what;
    EXPECT_EQ(draws(), n0) << c.what;
    EXPECT_EQ(factor, c.factor_after) << c.what;
  }
}

// The factor is raised to 1/(count - 1) in the caller's variable; the
// leader (the first of two equal energies) and the np0 leading entries keep
// their weights; a heavy ion is biased with the properties of an alpha; a
// discarded kind and an energy at the floor keep their weight.
TEST_F(Multiplicity, LeaderAndUntouchedEntries) {
  for (int trial = 0; trial < 200; ++trial) {
    const int np = fill({{13, 2.0}, {13, 2.0}, {-801630, 0.5}, {5, 3.0}, {1, 5e-16}, {8, 0.4}}, 1);
    double factor = 0.1;
    rrinis(factor, np);
    EXPECT_EQ(factor, 0.2);  // six secondaries beyond np0
    const Genstk& g = GENSTK;
    EXPECT_EQ(g.wei[1], 1.0);  // leading entry
    EXPECT_EQ(g.wei[2], 1.0);  // the leader
    EXPECT_NE(g.wei[3], 1.0);  // equal energy, later: biased
    EXPECT_NE(g.wei[4], 1.0);  // heavy ion
    EXPECT_EQ(g.wei[5], 1.0);  // neutrino
    EXPECT_EQ(g.wei[6], 1.0);  // at the energy floor
    EXPECT_NE(g.wei[7], 1.0);
    EXPECT_EQ(g.np, 7);
  }
}

// R = 0.4: survival 0.8 at three times the average energy, 0.04 (the floor
// 0.1 R) at 0.05 times it, 0.19 for the other two; every survivor ends with
// weight 1/(P/4 + r), P the probability that all four die.
TEST_F(Multiplicity, SurvivalProbabilitiesAndNormalisedWeights) {
  const double r[] = {0.8, 0.04, 0.19, 0.19};
  double p0 = 1.0;
  for (double x : r) p0 *= 1.0 - x;
  const int n = 20000;
  std::vector<int> alive(4, 0);
  int none = 0;
  for (int i = 0; i < n; ++i) {
    const int np = fill({{1, 10.0}, {1, 3.0}, {1, 0.05}, {1, 0.475}, {1, 0.475}});
    double factor = 0.4;
    rrinis(factor, np);
    int survivors = 0;
    for (int k = 0; k < 4; ++k) {
      const double w = GENSTK.wei[k + 2];
      if (w > 0.0) {
        ++alive[k];
        ++survivors;
        EXPECT_NEAR(w, 1.0 / (p0 / 4 + r[k]), 1e-12) << k;
      } else {
        EXPECT_EQ(w, -1.0);
      }
    }
    none += survivors == 0;
  }
  EXPECT_EQ(none, 0);
  for (int k = 0; k < 4; ++k) {
    const double p = r[k] + p0 / 4;  // natural or forced survival
    EXPECT_NEAR(alive[k], n * p, 4 * std::sqrt(n * p * (1 - p))) << k;
  }
}

// One candidate beside the leader: when it is killed it is the forced
// survivor, so it always comes back, with its weight exactly restored.
TEST_F(Multiplicity, ForcedSurvivorAndTheSums) {
  int killed = 0;
  for (int i = 0; i < 400; ++i) {
    const int np = fill({{1, 10.0}, {1, 0.2}, {5, 1.0}});
    double factor = 0.5;
    const double weikil = RRCOUN.weikil;
    rrinis(factor, np);
    EXPECT_NEAR(GENSTK.wei[2], 1.0, 1e-15);
    killed += RRCOUN.weikil != weikil;
  }
  EXPECT_EQ(killed, 0);  // the forced survivor is taken off the killed sums
  EXPECT_NEAR(RRCOUN.weisur, 400.0, 1e-9);
  EXPECT_NEAR(RRCOUN.weinor, 800.0, 1e-9);  // leader and survivor
  EXPECT_NEAR(RRCOUN.enor, 400.0 * (10.0 + 0.2), 1e-9);
  EXPECT_EQ(cap.out().find("Rrinis"), std::string::npos);
}

// A negative weight on entry: killing it makes it positive, so the scan for
// the forced survivor can find fewer killed entries than it counted, and
// says so on both units.
TEST_F(Multiplicity, ConsistencyLineWhenTheScanMissesTheSurvivor) {
  const std::string line = " **** Rrinis:NPKILL,NSURV,NBSSEC,NNN,NP0 2 2 3 1 0";
  for (int i = 0; i < 400 && cap.err().find(line) == std::string::npos; ++i) {
    const int np = fill({{1, 10.0}, {1, 0.01}, {1, 0.01}});
    GENSTK.wei[3] = -0.5;
    double factor = 0.5;
    rrinis(factor, np);
  }
  EXPECT_NE(cap.err().find(line), std::string::npos) << cap.err();
  EXPECT_NE(cap.out().find(line), std::string::npos) << cap.out();
}

TEST_F(Multiplicity, SplittingCountsAndOrder) {
  struct Case {
    double factor;
    int low;
    double p_high;  // probability of low + 1 copies
  } cases[] = {{2.3, 2, 0.3}, {1.4, 1, 0.4}, {3.0, 3, 0.0}};
  for (const Case& c : cases) {
    const int n = 10000;
    int high = 0;
    for (int i = 0; i < n; ++i) {
      int np = fill({{13, 1.0}, {1, 2.0}}, 1);
      spinis(c.factor, np);
      const int copies = (np - 1) / 2;
      ASSERT_TRUE(copies == c.low || copies == c.low + 1) << c.factor << " " << copies;
      high += copies == c.low + 1;
      ASSERT_EQ(np, GENSTK.np);
      EXPECT_EQ(GENSTK.wei[1], 1.0);
      // The originals first, then the copies of the first, then of the second.
      for (int k = 0; k < copies; ++k) {
        const int a = k == 0 ? 2 : 3 + k, b = k == 0 ? 3 : 2 + copies + k;
        EXPECT_EQ(GENSTK.kpart[a], 13);
        EXPECT_EQ(GENSTK.kpart[b], 1);
        EXPECT_EQ(GENSTK.wei[a], 1.0 / copies);
        EXPECT_EQ(GENSTK.wei[b], 1.0 / copies);
        EXPECT_EQ(GENSTK.agesec[b], GENSTK.agesec[3]);
        EXPECT_EQ(GENSTK.infext[b], 30);
        EXPECT_EQ(GENSTK.czr[b], 0.8);
      }
    }
    const double sd = std::sqrt(n * c.p_high * (1 - c.p_high));
    EXPECT_NEAR(high, n * c.p_high, 4 * sd + 1e-9) << c.factor;
  }
}

TEST_F(Multiplicity, SplittingNeedsRoomInTheList) {
  for (const auto& [count, accepted] : {std::pair{19999, true}, std::pair{20000, false}}) {
    GENSTK.np0 = 0;
    GENSTK.np = count;
    for (int n = 1; n <= count; ++n) GENSTK.wei[n] = 1.0;
    int np = count;
    spinis(3.0, np);
    EXPECT_EQ(np, accepted ? 3 * count : count);
    EXPECT_EQ(GENSTK.wei[1], accepted ? 1.0 / 3 : 1.0);
    EXPECT_EQ(cap.err().find("*** Spinis: splitting not performed for missing room in common Genstk ***") !=
                  std::string::npos,
              !accepted);
  }
  // A factor far beyond the list is refused the same way.
  int np = fill({{13, 1.0}, {1, 2.0}});
  spinis(1e12, np);
  EXPECT_EQ(np, 2);
  EXPECT_EQ(GENSTK.wei[2], 1.0);
}

// Over many interactions the weighted number and the weighted total energy
// of the secondaries are what they were without biasing.
TEST_F(Multiplicity, BiasingKeepsTheWeightedSums) {
  const int codes[] = {1, 8, 13, 14, 23, 7, -6, 5};
  for (const double factor : {0.3, 2.6}) {
    const int n = 100000;
    double sn = 0, snn = 0, se = 0, see = 0;
    for (int i = 0; i < n; ++i) {
      GENSTK.np0 = 1;
      GENSTK.np = 1;
      put(1, 1, 1.0);
      const int m = 3 + static_cast<int>(zqrndm() * 28);
      for (int k = 0; k < m; ++k) {
        const int code = codes[static_cast<int>(zqrndm() * 8)];
        put(++GENSTK.np, code, -0.3 * std::log(1.0 - zqrndm()), 0.5 + zqrndm());
      }
      double n0 = 0, e0 = 0;
      const auto sums = [&](double& wn, double& we) {
        wn = we = 0.0;
        for (int k = 2; k <= GENSTK.np; ++k) {
          const double w = GENSTK.wei[k];
          if (w <= 0.0) continue;
          wn += w;
          we += w * (GENSTK.tki[k] + PAPROP.amdisc[GENSTK.kpart[k]]);
        }
      };
      sums(n0, e0);
      int np = GENSTK.np;
      double f = factor;
      if (factor < 1.0) rrinis(f, np);
      else spinis(f, np);
      double n1 = 0, e1 = 0;
      sums(n1, e1);
      const double dn = n1 - n0, de = e1 - e0;
      sn += dn;
      snn += dn * dn;
      se += de;
      see += de * de;
    }
    const double mn = sn / n, me = se / n;
    const double sen = std::sqrt((snn / n - mn * mn) / n), see_ = std::sqrt((see / n - me * me) / n);
    // Splitting keeps the sums of each interaction up to rounding.
    EXPECT_LT(std::fabs(mn), 3 * sen + 1e-12) << factor;
    EXPECT_LT(std::fabs(me), 3 * see_ + 1e-12) << factor;
    if (factor < 1.0) {
      EXPECT_GT(sen, 0.0);  // the roulette did act
    }
  }
}

}  // namespace
