// The decay driver: survival and roulette biasing, the channel tables and
// their treatments, the order of the products, the particles put back, and
// the decay options of the PHYSICS card.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "decay_fixture.h"

namespace {

using namespace decaytest;

struct Dcayev : DecayTest {
  // Sorted product codes of the last decay, after np0.
  static std::vector<int> products() {
    std::vector<int> v;
    for (int i = GENSTK.np0 + 1; i <= GENSTK.np; ++i) v.push_back(GENSTK.kpart[i]);
    std::sort(v.begin(), v.end());
    return v;
  }
};

// m = 0.3: the pion stays in entry 1 with 0.7 of the weight, the products
// carry 0.3. m = -0.3: the argument comes back as 0.3, the products carry
// 0.3, and 70 % of the time entry 1 holds the pion at full weight.
TEST_F(Dcayev, SurvivalAndRoulette) {
  double b = 0.3;
  dcayev(13, 1.0, std::hypot(1.0, mass(13)) - mass(13), 0.6, 0.0, 0.8, 0.0, 0.0, 1.0, 1.0, b);
  EXPECT_EQ(b, 0.3);
  ASSERT_EQ(GENSTK.np0, 1);
  ASSERT_EQ(GENSTK.np, 3);
  EXPECT_EQ(GENSTK.kpart[1], 13);
  EXPECT_DOUBLE_EQ(GENSTK.wei[1], 0.7);
  EXPECT_EQ(GENSTK.plr[1], 1.0);
  EXPECT_EQ(GENSTK.czrpol[1], 1.0);
  EXPECT_EQ(products(), (std::vector<int>{10, 27}));
  expect_consistent(2, 0.3);
  double e, px, py, pz;
  sums(2, e, px, py, pz);
  EXPECT_NEAR(e, std::hypot(1.0, mass(13)), 1e-12);
  EXPECT_NEAR(pz, 0.8, 1e-12);

  const int n = 4000;
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(in_flight(13, 1.0, 1.0, -0.3), 0.3);
    ASSERT_EQ(GENSTK.np, GENSTK.np0 + 2);
    EXPECT_DOUBLE_EQ(GENSTK.wei[GENSTK.np], 0.3);
    if (GENSTK.np0 == 1) {
      ++kept;
      EXPECT_EQ(GENSTK.wei[1], 1.0);
      EXPECT_EQ(GENSTK.kpart[1], 13);
    }
  }
  EXPECT_NEAR(kept, 0.7 * n, 4.0 * std::sqrt(n * 0.21));
}

// Channel fractions of the driver's tables, from many decays at rest,
// within 3 sigma: the charged kaon, and the neutral kaons whose
// semileptonic channels split into their two charge states by halves.
TEST_F(Dcayev, KaonChannelFractions) {
  struct Channel {
    std::vector<int> codes;  // sorted
    double weight;
  };
  struct Case {
    int ij;
    double total;
    std::vector<Channel> channels;
  } cases[] = {
      {15, 1.0019155, {{{4, 5}, 0.0000155}, {{10, 27}, 0.6343}, {{13, 23}, 0.2113}, {{13, 13, 14}, 0.0576},
                       {{13, 23, 23}, 0.0173}, {{10, 23, 27}, 0.0327}, {{4, 5, 23}, 0.0487}}},
      {12, 0.9964, {{{23, 23, 23}, 0.2105}, {{13, 14, 23}, 0.1259}, {{11, 13, 28}, 0.27190 / 2},
                    {{10, 14, 27}, 0.2719 / 2}, {{3, 6, 13}, 0.3881 / 2}, {{4, 5, 14}, 0.3881 / 2}}},
      {19, 1.002931, {{{3, 6, 13}, 0.00069 / 2}, {{4, 5, 14}, 0.00069 / 2}, {{11, 13, 28}, 0.000451 / 2},
                      {{10, 14, 27}, 0.000451 / 2}, {{7, 13, 14}, 0.00179}, {{13, 14}, 0.6895}, {{23, 23}, 0.3105}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    const int n = 100000;
    std::map<std::vector<int>, int> count;
    for (int k = 0; k < n; ++k) {
      at_rest(c.ij);
      ++count[products()];
    }
    int seen = 0;
    for (const Channel& ch : c.channels) {
      const double f = ch.weight / c.total, got = count[ch.codes];
      EXPECT_NEAR(got / n, f, 3.0 * std::sqrt(f * (1 - f) / n) + 1.0 / n) << ch.codes[0] << " " << ch.codes[1];
      seen += count[ch.codes];
    }
    EXPECT_EQ(seen, n);
  }
}

// PIZERO: two photons in 98.798 % of the decays, otherwise a photon and an
// electron pair; the energies add up to the pion mass.
TEST_F(Dcayev, PizeroAndItsDalitzDecay) {
  const int n = 100000;
  int two = 0;
  for (int k = 0; k < n; ++k) {
    at_rest(23);
    const auto v = products();
    if (v == std::vector<int>{7, 7}) {
      ++two;
    } else {
      ASSERT_EQ(v, (std::vector<int>{3, 4, 7}));
    }
    if (k < 2000) {
      double e, px, py, pz;
      sums(1, e, px, py, pz);
      ASSERT_NEAR(e, mass(23), 1e-12);
      // A photon's momentum is its energy.
      for (int i = 1; i <= GENSTK.np; ++i) {
        if (GENSTK.kpart[i] == 7) {
          ASSERT_EQ(GENSTK.plr[i], GENSTK.tki[i]);
        }
      }
    }
  }
  EXPECT_NEAR(two / double(n), 0.98798, 4.0 * std::sqrt(0.98798 * 0.01202 / n));
}

// A fixed channel comes out in every order of its slots, each about as
// often: here the six orders of K+ -> pi+ pi0 pi0 seen as the position of
// the pi+, and the three-body muon decay by phase space (decay option 3).
TEST_F(Dcayev, OrderOfTheProducts) {
  PART.idcflg[10] = 3;
  const int n = 30000;
  std::map<std::vector<int>, int> orders;
  for (int k = 0; k < n; ++k) {
    at_rest(10);
    ASSERT_EQ(GENSTK.np, 3);
    ++orders[{GENSTK.kpart[1], GENSTK.kpart[2], GENSTK.kpart[3]}];
    expect_consistent(1, 1.0);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(GENSTK.cxrpol[i], -2.0);
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, c] : orders) {
    EXPECT_EQ((std::multiset<int>(order.begin(), order.end())), (std::multiset<int>{4, 5, 28}));
    EXPECT_NEAR(c, n / 6.0, 4.0 * std::sqrt(n / 6.0));
  }
}

// The tau's channels by the hundreds digit of its option: 101 leptonic
// only, with the electron in 0.1783/0.3518 of the decays; 201 hadronic
// only; 1 both, leptonic in 0.3518 of the decays.
TEST_F(Dcayev, TauChannelsByOption) {
  struct Case {
    int option;
    double leptonic, electrons;  // shares of all decays
  } cases[] = {{101, 1.0, 0.1783 / 0.3518}, {201, 0.0, 0.0}, {1, 0.3518, 0.1783}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    PART.idcflg[42] = c.option;
    const int n = 20000;
    int leptonic = 0, electrons = 0;
    for (int k = 0; k < n; ++k) {
      at_rest(42);
      const auto v = products();
      const bool e = v == std::vector<int>{3, 6, 43}, mu = v == std::vector<int>{11, 28, 43};
      leptonic += e || mu;
      electrons += e;
    }
    EXPECT_NEAR(leptonic / double(n), c.leptonic, 0.015);
    EXPECT_NEAR(electrons / double(n), c.electrons, 0.015);
  }
}

// Polarised muons: option 1 hands the polarisation on, option 2 decays
// them as unpolarised.
TEST_F(Dcayev, MuonDecayOptions) {
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    PART.idcflg[10] = option;
    const int n = 30000;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
      at_rest(10, 0.0, 0.0, 1.0);
      ASSERT_EQ(GENSTK.kpart[3], 5);
      sum += GENSTK.czr[3];
    }
    EXPECT_NEAR(sum / n, option == 1 ? -1.0 / 3 : 0.0, 0.012);
  }
}

// Particles that do not decay come back as they went, with one warning
// each for the first 1,000; neutral kaons come back as K-short or K-long.
TEST_F(Dcayev, ParticlesPutBack) {
  DCDRBS.ldcdbc = true;  // left over from an earlier decay
  for (int ij : {7, 1, 27, 0, -6}) {
    SCOPED_TRACE(ij);
    double b = 0.0;
    dcayev(ij, 0.25, 0.25, 0.0, 0.6, 0.8, 0.0, 1.0, 0.0, 0.5, b);
    EXPECT_FALSE(DCDRBS.ldcdbc);
    ASSERT_EQ(GENSTK.np, 1);
    ASSERT_EQ(GENSTK.np0, 0);
    const Genstk& g = GENSTK;
    EXPECT_EQ(g.kpart[1], ij);
    EXPECT_EQ(g.tki[1], 0.25);
    EXPECT_EQ(g.plr[1], 0.25);
    EXPECT_EQ(g.czr[1], 0.8);
    EXPECT_EQ(g.cyrpol[1], 1.0);
    EXPECT_EQ(g.wei[1], 0.5);
  }
  EXPECT_NE(cap.out().find(" *** Dcayev: stable particle asked for decay  7  0.25\n"), std::string::npos)
      << cap.out();
  EXPECT_NE(cap.err().find(" *** Dcayev: stable particle asked for decay  -6  0.25\n"), std::string::npos);

  int longs = 0;
  for (int k = 0; k < 2000; ++k) {
    at_rest(k % 2 ? 24 : 25, 0.0, 0.0, 1.0);
    ASSERT_EQ(GENSTK.np, 1);
    ASSERT_TRUE(GENSTK.kpart[1] == 12 || GENSTK.kpart[1] == 19);
    ASSERT_EQ(GENSTK.cxrpol[1], -2.0);
    longs += GENSTK.kpart[1] == 12;
  }
  EXPECT_NEAR(longs, 1000, 4.0 * std::sqrt(500.0));
  EXPECT_NE(cap.out().find(" *** K0/K0bar in dcayev!! 25  0.\n"), std::string::npos);

  // 5 + 2000 warnings so far: none after the first 1,000.
  auto warnings = [](const std::string& s) {
    int n = 0;
    for (std::size_t at = s.find(" *** "); at != std::string::npos; at = s.find(" *** ", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(warnings(cap.out()), 1000);
  EXPECT_EQ(warnings(cap.err()), 1000);
}

// Every other unstable code decays into products that carry its energy
// and momentum, in flight, with the weight of the decay; into two or three
// of them unless it decays through the generator decay table (taus and
// charmed hadrons).
TEST_F(Dcayev, EveryUnstableCodeDecays) {
  std::vector<int> codes = {8, 9, 12, 14, 16, 17, 18, 19, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42};
  for (int ij = 45; ij <= 62; ++ij) codes.push_back(ij);  // the charmed hadrons
  for (int ij : codes) {
    SCOPED_TRACE(ij);
    for (int k = 0; k < 30; ++k) {
      in_flight(ij, 3.0, 0.5);
      ASSERT_GE(GENSTK.np, 2);
      if (ij < 41) {
        ASSERT_LE(GENSTK.np, 3);
      }
      for (int i = 1; i <= GENSTK.np; ++i) ASSERT_NE(GENSTK.kpart[i], ij);
      expect_consistent(1, 0.5);
      double e, px, py, pz;
      sums(1, e, px, py, pz);
      const double m = mass(ij);
      EXPECT_NEAR(e, std::hypot(3.0, m), 1e-11);
      EXPECT_NEAR(px, 1.8, 1e-11);
      EXPECT_NEAR(py, 0.0, 1e-11);
      EXPECT_NEAR(pz, 2.4, 1e-11);
    }
  }
}

}  // namespace
