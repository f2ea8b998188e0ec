// The resonance-model event hadriv: the refusals with their framed
// messages, conservation and the particle list over a table of collisions
// (the decay products of every element add up to it in its rest frame),
// the flags (elastic, charge and strangeness exchange, with the identities
// of a partner pair), a one-resonance channel that keeps decaying back into the incoming
// pair (bounded, then the projectile leaves unchanged) or into an
// annihilation state (an abort), the message when the flags leave no
// channel, and the branching of a K- captured at rest by a proton.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "events/resonance_tables.h"
#include "records/finlsp.h"
#include "records/hadflg.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {

struct Hadriv : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    resonance_model_ready();
    zq64in(1234567, 0, 0, 0);
  }
  // The tables as a run leaves them, for the tests that follow.
  void TearDown() override { resonance_model_ready(); }

  static void flags(int el, int cx, int st, int an) {
    Hadflg& h = HADFLG;
    h.ielflg = el, h.icxflg = cx, h.istflg = st, h.ianflg = an;
  }
  // One collision of n on itta at rest with momentum p along (cx, cy, cz).
  static void collide(int n, int itta, double p, double cx = 0.0, double cy = 0.0, double cz = 1.0) {
    const double m = ABLTIS.am[n];
    hadriv(n, p, std::sqrt(p * p + m * m), cx, cy, cz, itta);
  }
};

TEST_F(Hadriv, RefusesProjectilesAndMomentaOutsideItsRange) {
  struct Case {
    int n;
    double plab;
    const char* line;
  };
  const Case cases[] = {
      {17, 1.0, " FALSE USE OF THE PARTICLE TYPE INDEX, VALUE   17 ****\n ****\n ****\n"},
      {13, 9.99999, " PROJECTILE HADRON MOMENTUM OUTSIDE OF THE ALLOWED REGION, PLAB=    0.10000E+02\n ****\n ****\n ****\n"},
      {13, 1e-5, " PROJECTILE HADRON MOMENTUM OUTSIDE OF THE ALLOWED REGION, PLAB=    0.10000E-04\n ****\n ****\n ****\n"},
  };
  for (const Case& c : cases) {
    FINLSP.ir = 7;
    collide(c.n, 1, c.plab);
    EXPECT_EQ(FINLSP.ir, 0) << c.line;
    const std::string frame = " ****\n ****\n ****\n";
    EXPECT_NE(cap.out().find(frame + c.line), std::string::npos) << cap.out();
  }
  // Just inside the range, and an antiproton at rest, are accepted.
  for (const double p : {9.9999, 1.1e-5}) {
    collide(13, 1, p);
    EXPECT_GE(FINLSP.ir, 1) << p;
  }
  collide(2, 1, 0.0);
  EXPECT_GE(FINLSP.ir, 2);
}

// Charge, baryon number, energy and momentum of every collision, the
// counts of the first-generation descendants, and every decayed element of
// the particle list against its products.
TEST_F(Hadriv, ConservesAndRecordsEveryDecayOverATableOfCollisions) {
  struct Case {
    int n, itta;
    double plab;
    int el, cx, st, an;
  };
  const Case cases[] = {
      {13, 1, 1.5, 0, 0, 0, 0},   {13, 1, 0.3, 1, 0, 0, 0},  {23, 1, 1.2, -1, -1, 0, 0}, {14, 8, 3.5, 1, 0, 0, 0},
      {1, 1, 4.43, 0, 0, 0, 0},   {8, 1, 2.0, -1, 0, 0, 0},  {1, 8, 1.2, -1, -1, 0, 0},  {2, 1, 0.0, 1, 0, 0, 0},
      {2, 1, 1.0, 0, 0, 0, -1},   {9, 1, 0.5, -1, -1, 0, 0}, {2, 8, 3.0, 0, 0, 0, 1},    {15, 1, 1.5, 1, 0, 0, 0},
      {16, 1, 1.0, -1, -1, -1, 0}, {25, 1, 2.0, 1, 1, 1, 0}, {24, 8, 3.0, 1, 0, 0, 0}};
  const Abltis& a = ABLTIS;
  const Finlsp& f = FINLSP;
  const Hadflg& h = HADFLG;
  const double s = std::sqrt(0.5);
  for (const Case& c : cases) {
    flags(c.el, c.cx, c.st, c.an);
    const double m = a.am[c.n], e0 = std::sqrt(c.plab * c.plab + m * m) + a.am[c.itta];
    for (int ev = 0; ev < 300; ++ev) {
      collide(c.n, c.itta, c.plab, s, 0.0, -s);
      const std::string at = std::to_string(c.n) + " " + std::to_string(c.itta) + " " + std::to_string(c.plab);
      ASSERT_GE(f.ir, 1) << at;
      int q = 0, b = 0;
      double e = 0, px = 0, pz = 0, py = 0;
      for (int i = 1; i <= f.ir; ++i) {
        ASSERT_LE(f.itr[i], 28) << at;
        q += a.ich[f.itr[i]], b += a.ibar[f.itr[i]];
        e += f.elr[i], px += f.plr[i] * f.cxr[i], py += f.plr[i] * f.cyr[i], pz += f.plr[i] * f.czr[i];
        EXPECT_NEAR(f.elr[i] * f.elr[i] - f.plr[i] * f.plr[i], a.am[f.itr[i]] * a.am[f.itr[i]], 1e-9) << at;
      }
      // A lone projectile is the no-interaction exit: the target stays at rest.
      if (f.ir == 1) q += a.ich[c.itta], b += a.ibar[c.itta], e += a.am[c.itta];
      ASSERT_EQ(q, a.ich[c.n] + a.ich[c.itta]) << at;
      ASSERT_EQ(b, a.ibar[c.n] + a.ibar[c.itta]) << at;
      ASSERT_NEAR(e, e0, 1e-9) << at;
      ASSERT_NEAR(px, c.plab * s, 1e-9) << at;
      ASSERT_NEAR(py, 0.0, 1e-9) << at;
      ASSERT_NEAR(pz, -c.plab * s, 1e-9) << at;
      ASSERT_EQ(h.nreso1 + h.nreso2, f.ir) << at;
      if (h.jresoj[2] == 0) {
        ASSERT_EQ(h.nreso2, 0) << at;
      }
      // The decayed elements: products 1000-packed, their rest-frame
      // energies adding up to the parent's mass and their momenta to 0.
      for (int j = 1; j <= MXRSDC; ++j) {
        const int k = h.kdcrsj[j];
        if (k == 0 || h.jresoj[j] == 0) continue;
        const int kids[3] = {k % 1000, k / 1000 % 1000, k / 1000000};
        double se = 0, sx = 0, sy = 0, sz = 0;
        for (int kid : kids) {
          if (kid == 0) continue;
          ASSERT_GT(kid, j) << at;
          ASSERT_LE(kid, MXRSDC) << at;
          se += h.eresoj[kid], sx += h.pxresj[kid], sy += h.pyresj[kid], sz += h.pzresj[kid];
        }
        ASSERT_NEAR(se, h.aresoj[j], 1e-9) << at << " element " << j;
        ASSERT_NEAR(std::hypot(sx, sy, sz), 0.0, 1e-9) << at << " element " << j;
      }
    }
  }
}

// The same symmetry in the tables themselves: every state has the mass and
// width of its mirror state, and its channels are the mirror images of the
// mirror state's, weight for weight (a state whose charge sits in the
// middle of its multiplet is its own mirror). The pi N,
// N N pi, K N pi and antinucleon-nucleon-pi states and the nucleon and
// Delta resonances.
TEST_F(Hadriv, DecayTableGivesMirrorStatesMirrorChannels) {
  const auto mirror = [](int k) {
    static const std::map<int, int> m = {
        {1, 8},   {2, 9},   {13, 14}, {15, 24}, {16, 25}, {20, 21}, {32, 34}, {36, 37}, {38, 39},
        {53, 56}, {54, 55}, {57, 60}, {58, 59}, {61, 62}, {63, 64}, {65, 66}, {81, 84}, {82, 83},
        {85, 95}, {88, 96}, {89, 106}, {92, 107}};
    for (const auto& [a, b] : m) {
      if (k == a) return b;
      if (k == b) return a;
    }
    return k;
  };
  // The channels of state k as sorted product lists with their weights.
  const auto channels = [&](int k, bool mirrored) {
    std::map<std::vector<int>, double> out;
    const Spltcm& t = SPLTCM;
    for (int ic = ABLTIS.k1[k]; ic <= ABLTIS.k2[k]; ++ic) {
      std::vector<int> products;
      for (int j = 1; j <= 3; ++j)
        if (t.nzk(ic, j) != 0) products.push_back(mirrored ? mirror(t.nzk(ic, j)) : t.nzk(ic, j));
      std::sort(products.begin(), products.end());
      out[products] += t.wt[ic] - (ic > ABLTIS.k1[k] ? t.wt[ic - 1] : 0.0);  // the weights are running sums
    }
    return out;
  };
  for (int k : {53, 54, 57, 58, 61, 63, 65, 81, 82, 85, 86, 88, 89, 91, 92}) {
    EXPECT_EQ(ABLTIS.am[k], ABLTIS.am[mirror(k)]) << k;
    EXPECT_EQ(ABLTIS.ga[k], ABLTIS.ga[mirror(k)]) << k;
    const auto a = channels(k, false), b = channels(mirror(k), true);
    EXPECT_EQ(a.size(), b.size()) << k;
    for (const auto& [products, w] : a) {
      const auto it = b.find(products);
      if (it == b.end()) {
        ADD_FAILURE() << k << ": a channel without its mirror";
        continue;
      }
      EXPECT_NEAR(w, it->second, 1e-12) << k;
    }
  }
}

// Exchanging protons and neutrons (pi+ and pi-, K+ and K0, K- and anti-K0,
// sigma+ and sigma-) turns a collision into its mirror: the strong
// interaction does not tell them apart, so each species of one collision
// comes out as often as its mirror species of the other, apart from the
// small mass differences (momenta away from the thresholds). A decay table
// whose mirror entries disagree shows here: pi+ n and pi- p at 1.5 GeV/c
// share out their pi N pi states, p p and n n at 0.92 GeV/c their N N pi
// states, K+ n and K0 p at 1.5 GeV/c their K N pi states, and pi+ p and
// pi- n at 4 GeV/c decay an N(1680) into K sigma.
TEST_F(Hadriv, MirrorCollisionsGiveMirrorFinalStates) {
  struct Case {
    int n, itta, mirror_n, mirror_itta;
    double plab;
  };
  const Case cases[] = {{13, 8, 14, 1, 1.5}, {1, 1, 8, 8, 0.92}, {15, 8, 24, 1, 1.5}, {13, 1, 14, 8, 4.0}};
  const auto mirror = [](int k) {
    switch (k) {
      case 1: return 8;   case 8: return 1;   case 13: return 14; case 14: return 13;
      case 15: return 24; case 24: return 15; case 16: return 25; case 25: return 16;
      case 20: return 21; case 21: return 20; default: return k;
    }
  };
  constexpr int kEvents = 20000;
  flags(0, 0, 0, 0);
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.n) + " " + std::to_string(c.itta) + " " + std::to_string(c.plab);
    int count[2][29] = {};
    for (int side = 0; side < 2; ++side)
      for (int ev = 0; ev < kEvents; ++ev) {
        side == 0 ? collide(c.n, c.itta, c.plab) : collide(c.mirror_n, c.mirror_itta, c.plab);
        for (int i = 1; i <= FINLSP.ir; ++i) {
          const int k = FINLSP.itr[i];
          ASSERT_LE(k, 28) << at;
          ++count[side][side == 0 ? k : mirror(k)];
        }
      }
    for (int k = 1; k <= 28; ++k) {
      const double a = count[0][k], b = count[1][k];
      EXPECT_LE(std::fabs(a - b), 5.0 * std::sqrt(a + b) + 3.0) << at << ": species " << k << " " << a << " " << b;
    }
  }
}

// A positive flag removes its channel, as a two-body channel and as the
// decay of a one resonance (the pair then never is the whole final state).
// pi0 p lies in reaction 2, whose first channel is pi+ n: the elastic
// weight goes to pi0 p, the charge-exchange one to pi+ n.
TEST_F(Hadriv, FlagsRemoveTheirChannelsWithThePartnerPairsIdentities) {
  struct Case {
    const char* what;
    int n, itta;
    double plab;
    int el, cx, st;
    int gone1, gone2;  // the removed pair
    int kept1, kept2;  // a pair still made
  };
  const Case cases[] = {
      {"pi0 p without elastic", 23, 1, 1.5, 1, 0, 0, 23, 1, 13, 8},
      {"pi0 p without charge exchange", 23, 1, 1.5, 0, 1, 0, 13, 8, 23, 1},
      {"pi- p without charge exchange", 14, 1, 0.7, 0, 1, 0, 23, 8, 14, 1},
      {"K- p without strangeness exchange", 16, 1, 1.0, 0, 0, 1, 17, 23, 16, 1},
  };
  const Hadflg& h = HADFLG;
  const Finlsp& f = FINLSP;
  const auto is = [](int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); };
  for (const Case& c : cases) {
    flags(c.el, c.cx, c.st, 0);
    int gone = 0, kept = 0;
    for (int ev = 0; ev < 2000; ++ev) {
      collide(c.n, c.itta, c.plab);
      if (is(h.jresoj[1], h.jresoj[2], c.gone1, c.gone2)) ++gone;
      if (h.jresoj[2] == 0 && f.ir == 2 && is(f.itr[1], f.itr[2], c.gone1, c.gone2)) ++gone;
      if (is(h.jresoj[1], h.jresoj[2], c.kept1, c.kept2)) ++kept;
    }
    EXPECT_EQ(gone, 0) << c.what;
    EXPECT_GT(kept, 20) << c.what;
  }
}

// K- captured at rest by a proton (1 keV, the flags of the dispatcher):
// only the four hyperon-pion pairs, in the branching that the measured
// ratios give (Sigma- pi+ / Sigma+ pi- = 2.36, charged share 0.664 of all
// captures, Lambda share 0.189 of the neutral ones). 20,000 captures: a
// tolerance of 4-5 standard deviations.
TEST_F(Hadriv, KMinusCapturedAtRestByAProtonFollowsTheMeasuredBranching) {
  flags(1, 0, 0, 0);
  struct Pair {
    const char* what;
    int hyperon, pion;
    double share, tol;
  };
  const Pair pairs[] = {
      {"Sigma- pi+", 20, 13, 0.664 * 2.36 / 3.36, 0.016},
      {"Sigma+ pi-", 21, 14, 0.664 / 3.36, 0.013},
      {"Sigma0 pi0", 22, 23, 0.811 * 0.336, 0.014},
      {"Lambda pi0", 17, 23, 0.189 * 0.336, 0.008},
  };
  const Finlsp& f = FINLSP;
  const int n = 20000;
  int count[4] = {}, other = 0;
  const double p = std::sqrt(2.0 * ABLTIS.am[16] * 1e-6 + 1e-12);
  for (int ev = 0; ev < n; ++ev) {
    collide(16, 1, p);
    bool found = false;
    for (int k = 0; k < 4 && !found; ++k) {
      const Pair& c = pairs[k];
      found = f.ir == 2 && ((f.itr[1] == c.hyperon && f.itr[2] == c.pion) || (f.itr[2] == c.hyperon && f.itr[1] == c.pion));
      if (found) ++count[k];
    }
    if (!found) ++other;
  }
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(double(count[k]) / n, pairs[k].share, pairs[k].tol) << pairs[k].what;
  EXPECT_LT(double(other) / n, 0.002);
}

// pi+ p at 0.3 GeV/c without the elastic channel has only the one resonance
// "PIN++". Made to decay always into pi+ p, it is rejected at every choice:
// after 50 rejections the projectile leaves unchanged.
TEST_F(Hadriv, ResonanceDecayingBackIntoTheIncomingPairIsBounded) {
  flags(1, 0, 0, 0);
  const Hadflg& h = HADFLG;
  const Finlsp& f = FINLSP;
  int rejected_decays = 0;
  for (int ev = 0; ev < 500; ++ev) {
    collide(13, 1, 0.3);
    ASSERT_EQ(h.jresoj[1], f.ir == 1 ? 13 : 81);
    if (f.ir == 2) ++rejected_decays;  // a decay into p pi+ would be kept
  }
  EXPECT_EQ(rejected_decays, 0);
  Spltcm& s = SPLTCM;
  for (int ic = ABLTIS.k1[81]; ic <= ABLTIS.k2[81]; ++ic) s.wt[ic] = 1.0;
  const double p = 0.3, e = std::sqrt(p * p + ABLTIS.am[13] * ABLTIS.am[13]);
  hadriv(13, p, e, 0.0, 0.6, 0.8, 1);
  ASSERT_EQ(f.ir, 1);
  EXPECT_EQ(f.itr[1], 13);
  EXPECT_EQ(f.elr[1], e);
  EXPECT_EQ(f.plr[1], p);
  EXPECT_EQ(f.cyr[1], 0.6);
  EXPECT_EQ(h.jresoj[1], 13);
  EXPECT_EQ(h.aresoj[1], ABLTIS.am[13]);
  EXPECT_EQ(h.jresoj[2], 0);
  EXPECT_EQ(h.nreso1, 1);
  EXPECT_EQ(h.nreso2, 0);
}

// A one resonance whose first decay starts with an annihilation state
// stops the run.
TEST_F(Hadriv, OneResonanceDecayingIntoAnAnnihilationStateAborts) {
  flags(1, 0, 0, 0);
  Spltcm& s = SPLTCM;
  // The second channel always, the first (p pi+) keeping the threshold.
  const int k = ABLTIS.k1[81] + 1;
  s.wt[k - 1] = 0.0, s.wt[k] = 1.0;
  s.nzk(k, 1) = 99, s.nzk(k, 2) = 13, s.nzk(k, 3) = 0;
  zqtest::expect_abort([] { collide(13, 1, 0.3); }, "HADRIV", "IT1=99-101 ???");
}

// pi+ p at 1.5 GeV/c with elastic and inelastic channels open: the
// elastic channel is removed by a positive flag. For p p below the pion
// threshold nothing is left: the message goes to the error log and the
// elastic channel is taken all the same.
TEST_F(Hadriv, FlagsRemoveTheElasticChannelAndANoChoiceFallsBackOnIt) {
  const Hadflg& h = HADFLG;
  flags(1, 0, 0, 0);
  for (int ev = 0; ev < 1000; ++ev) {
    collide(13, 1, 1.5);
    ASSERT_FALSE(h.jresoj[1] == 13 && h.jresoj[2] == 1);
  }
  EXPECT_EQ(cap.err(), "");
  collide(1, 1, 0.3);
  EXPECT_EQ(h.jresoj[1], 1);
  EXPECT_EQ(h.jresoj[2], 1);
  EXPECT_EQ(FINLSP.ir, 2);
  const std::string err = cap.err();
  EXPECT_NE(err.find(" **** Hadriv: elastic channel selected when prohibited ! **** 1 1"), std::string::npos) << err;
}

}  // namespace
}  // namespace zqora
