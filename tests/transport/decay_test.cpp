// The decay stand-in: two-body pion and three-body muon decays with energy
// and momentum kept, the decay biasing, and the particles that do not decay.
#include <gtest/gtest.h>

#include <cmath>

#include "records/genstk.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;

struct Decay : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    PART = Part{};
    GENSTK.np = GENSTK.np0 = 0;
    reset_random_generator();
    zq64in(77, 99, 0, 0);
  }
  static double mass(int ij) { return PART.am[PART.iptokp[ij]]; }
  // Decay of ij with momentum p along (0.6, 0, 0.8), weight w.
  static void decay(int ij, double p, double w = 1.0, double biadec = 0.0) {
    const double m = mass(ij), t = std::hypot(p, m) - m;
    dcayev(ij, p, t, 0.6, 0.0, 0.8, -2.0, 0.0, 0.0, w, biadec);
  }
  // Energy and momentum of the products from entry `first` on.
  static void sums(int first, double& e, double& px, double& pz) {
    e = px = pz = 0.0;
    for (int i = first; i <= GENSTK.np; ++i) {
      const double m = mass(GENSTK.kpart[i]);
      e += GENSTK.tki[i] + m;
      px += GENSTK.plr[i] * GENSTK.cxr[i];
      pz += GENSTK.plr[i] * GENSTK.czr[i];
      const double u = GENSTK.cxr[i], v = GENSTK.cyr[i], w = GENSTK.czr[i];
      EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
      EXPECT_NEAR(GENSTK.plr[i], std::sqrt(GENSTK.tki[i] * (GENSTK.tki[i] + 2 * m)), 1e-12 * (1 + GENSTK.plr[i]));
    }
  }
};

TEST_F(Decay, ChargedPionsGiveAMuonAndItsNeutrino) {
  // At rest the muon has (m_pi^2 - m_mu^2) / (2 m_pi) = 29.79 MeV/c.
  const double mpi = 0.13956995, mmu = 0.105658389, pstar = (mpi * mpi - mmu * mmu) / (2 * mpi);
  for (int ij : {13, 14}) {
    decay(ij, 0.0);
    ASSERT_EQ(GENSTK.np, 2);
    EXPECT_EQ(GENSTK.np0, 0);
    EXPECT_EQ(GENSTK.kpart[1] + GENSTK.kpart[2], ij == 13 ? 10 + 27 : 11 + 28);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_NEAR(GENSTK.plr[i], pstar, 1e-9);
      EXPECT_EQ(GENSTK.wei[i], 1.0);
      EXPECT_EQ(GENSTK.cxrpol[i], -2.0);
    }
  }
  // In flight energy and momentum are those of the pion.
  const double p = 5.0, e0 = std::hypot(p, mpi);
  decay(13, p);
  double e, px, pz;
  sums(1, e, px, pz);
  EXPECT_NEAR(e, e0, 1e-12);
  EXPECT_NEAR(px, 0.6 * p, 1e-12);
  EXPECT_NEAR(pz, 0.8 * p, 1e-12);
}

TEST_F(Decay, MuonsGiveAnElectronAndTwoNeutrinos) {
  const double mmu = 0.105658389, me = PART.am[3];
  const double emax = (mmu * mmu + me * me) / (2 * mmu);
  double emean = 0.0;
  const int n = 2000;
  for (int k = 0; k < n; ++k) {
    decay(11, 0.0);
    ASSERT_EQ(GENSTK.np, 3);
    int codes = 0;
    double e, px, pz;
    sums(1, e, px, pz);
    EXPECT_NEAR(e, mmu, 1e-12);
    EXPECT_NEAR(std::hypot(px, pz), 0.0, 1e-12);
    for (int i = 1; i <= 3; ++i) {
      codes += GENSTK.kpart[i];
      if (GENSTK.kpart[i] == 3) {
        EXPECT_LE(GENSTK.tki[i] + me, emax * (1 + 1e-12));
        emean += GENSTK.tki[i] + me;
      }
    }
    EXPECT_EQ(codes, 3 + 6 + 27);
  }
  // Plain phase space with massless neutrinos: the mean electron energy is
  // m_mu / 3 (no matrix element in this stand-in).
  EXPECT_NEAR(emean / n, mmu / 3, 0.002);
  decay(10, 2.0);
  double e, px, pz;
  sums(1, e, px, pz);
  EXPECT_NEAR(e, std::hypot(2.0, mmu), 1e-12);
}

TEST_F(Decay, BiasingKeepsASurvivorFirst) {
  decay(13, 1.0, 2.0, 0.3);
  EXPECT_EQ(GENSTK.np0, 1);
  EXPECT_EQ(GENSTK.np, 3);
  EXPECT_EQ(GENSTK.kpart[1], 13);
  EXPECT_DOUBLE_EQ(GENSTK.wei[1], 1.4);
  EXPECT_EQ(GENSTK.plr[1], 1.0);
  EXPECT_DOUBLE_EQ(GENSTK.wei[2], 0.6);
  EXPECT_DOUBLE_EQ(GENSTK.wei[3], 0.6);
  double e, px, pz;
  sums(2, e, px, pz);
  EXPECT_NEAR(e, std::hypot(1.0, mass(13)), 1e-12);

  // Russian roulette: the parent survives with probability 0.7 at full weight.
  int kept = 0;
  const int n = 4000;
  for (int k = 0; k < n; ++k) {
    decay(13, 1.0, 2.0, -0.3);
    EXPECT_EQ(GENSTK.np, GENSTK.np0 + 2);
    EXPECT_DOUBLE_EQ(GENSTK.wei[GENSTK.np], 0.6);
    if (GENSTK.np0 == 1) {
      ++kept;
      EXPECT_EQ(GENSTK.wei[1], 2.0);
    }
  }
  EXPECT_NEAR(kept, 0.7 * n, 4 * std::sqrt(n * 0.21));
}

TEST_F(Decay, StableAndStrangenessStates) {
  decay(1, 1.0);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], 1);
  EXPECT_EQ(GENSTK.plr[1], 1.0);
  EXPECT_NE(cap.out().find(" *** Dcayev: stable particle asked for decay  1"), std::string::npos);
  decay(24, 1.0);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_TRUE(GENSTK.kpart[1] == 12 || GENSTK.kpart[1] == 19);
  EXPECT_NE(cap.err().find(" *** K0/K0bar in dcayev!! 24"), std::string::npos);
}

}  // namespace
