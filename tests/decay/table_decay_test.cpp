// Hadronic tau decays and charmed-hadron decays through the generator decay
// table: the products on GENSTK, their balance, the neutrino biasing of
// decays into at most three products, the polarisation frame of the tau.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "decay_fixture.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/part.h"

namespace {

using namespace zqora;
using decaytest::clear_genstk;
using decaytest::DecayTest;

struct Product {
  int code;
  double tki, px, py, pz;
};

struct TableDecay : DecayTest {
  // One decay of ij through tahdcy (tau) or chddcy, weight we.
  static void decay_of(int ij, double ekin = 0.0, double pol[3] = nullptr, double we = 1.0) {
    double px = -2.0, py = 0.0, pz = 0.0;
    if (pol) {
      px = pol[0];
      py = pol[1];
      pz = pol[2];
    }
    if (ij == 41 || ij == 42)
      tahdcy(ij, 0.0, ekin, 0.6, 0.0, 0.8, px, py, pz, we);
    else
      chddcy(ij, 0.0, ekin, 0.6, 0.0, 0.8, px, py, pz, we);
    if (pol) {
      pol[0] = px;
      pol[1] = py;
      pol[2] = pz;
    }
  }
  static std::vector<Product> products(int first = 1) {
    const Genstk& g = GENSTK;
    std::vector<Product> v;
    for (int i = first; i <= g.np; ++i)
      v.push_back({g.kpart[i], g.tki[i], g.plr[i] * g.cxr[i], g.plr[i] * g.cyr[i], g.plr[i] * g.czr[i]});
    return v;
  }
  static bool neutrino(int ip) { return ip == 5 || ip == 6 || ip == 27 || ip == 28 || ip == 43 || ip == 44; }
  // Energy and momentum balance of the products from `first` on, and their
  // unpolarised marks, ages and weights.
  static void expect_balanced(int ij, double ekin, int first, double we) {
    double e, px, py, pz;
    sums(first, e, px, py, pz);
    const double m = mass(ij), p = std::sqrt(ekin * (ekin + 2.0 * m));
    EXPECT_NEAR(e, m + ekin, 1e-10);
    EXPECT_NEAR(px, 0.6 * p, 1e-10);
    EXPECT_NEAR(py, 0.0, 1e-10);
    EXPECT_NEAR(pz, 0.8 * p, 1e-10);
    int q = 0;
    for (int i = first; i <= GENSTK.np; ++i) {
      q += PAPROP.ichrge[GENSTK.kpart[i]];
      EXPECT_EQ(GENSTK.cxrpol[i], -2.0);
      EXPECT_EQ(GENSTK.cyrpol[i], 0.0);
      EXPECT_EQ(GENSTK.czrpol[i], 0.0);
      EXPECT_EQ(GENSTK.agesec[i], 0.0);
    }
    EXPECT_EQ(q, PAPROP.ichrge[ij]);
    expect_consistent(first, we);
  }
};

// A tau decays hadronically: no electron, muon or tau among its products,
// at rest and in flight, with energy, momentum and charge kept.
TEST_F(TableDecay, TauDecaysIntoHadronsOnly) {
  for (int ij : {41, 42}) {
    SCOPED_TRACE(ij);
    for (double ekin : {0.0, 3.0}) {
      for (int k = 0; k < 1500; ++k) {
        clear_genstk();
        decay_of(ij, ekin, nullptr, 0.5);
        ASSERT_GE(GENSTK.np, 2);
        for (int i = 1; i <= GENSTK.np; ++i) {
          const int c = GENSTK.kpart[i];
          ASSERT_TRUE(c != 3 && c != 4 && c != 10 && c != 11 && c != 41 && c != 42) << c;
        }
        expect_balanced(ij, ekin, 1, 0.5);
        if (HasFailure()) return;
      }
    }
  }
}

// With a surviving copy of the parent in entry 1 the products start in
// entry 2, and the copy stays.
TEST_F(TableDecay, SurvivingCopyKeepsEntryOne) {
  for (int ij : {42, 45}) {
    SCOPED_TRACE(ij);
    clear_genstk();
    GENSTK.np0 = GENSTK.np = 1;
    GENSTK.kpart[1] = ij;
    GENSTK.tki[1] = 0.25;
    GENSTK.wei[1] = 0.75;
    decay_of(ij, 1.0, nullptr, 0.25);
    EXPECT_EQ(GENSTK.kpart[1], ij);
    EXPECT_EQ(GENSTK.tki[1], 0.25);
    EXPECT_EQ(GENSTK.wei[1], 0.75);
    ASSERT_GE(GENSTK.np, 3);
    expect_balanced(ij, 1.0, 2, 0.25);
  }
}

// Products that would not fit on GENSTK stop the run.
TEST_F(TableDecay, FullSecondaryListStopsTheRun) {
  for (int ij : {42, 45}) {
    GENSTK.np0 = GENSTK.np = MXP - 1;
    zqtest::expect_abort([ij] { decay_of(ij); }, ij == 42 ? "TAHDCY" : "CHDDCY", "GENSTK FULL");
  }
}

// A polarised and an unpolarised tau at rest, decayed with the same random
// numbers, give the same products up to one common rotation (or, for a
// polarisation along -z, a mirror): the same codes and energies and the
// same scalar products between all momenta.
TEST_F(TableDecay, PolarisationOnlyTurnsTheDecay) {
  double polarisations[][3] = {{0.6, 0.0, 0.8}, {0.0, -0.28, -0.96}, {0.0, 0.0, -1.0}, {0.0, 0.0, 1.0}};
  for (auto& pol : polarisations) {
    SCOPED_TRACE(pol[2]);
    int turned = 0;
    for (int k = 0; k < 200; ++k) {
      reset_random_generator();
      zq64in(11, 22, k, 0);
      clear_genstk();
      decay_of(42);
      const auto plain = products();
      reset_random_generator();
      zq64in(11, 22, k, 0);
      clear_genstk();
      double p[3] = {pol[0], pol[1], pol[2]};
      decay_of(42, 0.0, p);
      const auto turnedp = products();
      ASSERT_EQ(plain.size(), turnedp.size());
      for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(plain[i].code, turnedp[i].code);
        ASSERT_NEAR(plain[i].tki, turnedp[i].tki, 1e-14);
        for (std::size_t j = i; j < plain.size(); ++j) {
          const Product &a = plain[i], &b = plain[j], &c = turnedp[i], &d = turnedp[j];
          ASSERT_NEAR(a.px * b.px + a.py * b.py + a.pz * b.pz, c.px * d.px + c.py * d.py + c.pz * d.pz, 1e-13);
        }
        turned += std::fabs(plain[i].pz - turnedp[i].pz) > 1e-6;
      }
    }
    EXPECT_EQ(turned > 0, pol[2] != 1.0);
  }
  EXPECT_EQ(cap.err(), "");

  // A polarisation off unit length is reported and normalised in place.
  double p[3] = {0.0, 0.0, 1.2};
  decay_of(41, 0.0, p);
  EXPECT_NE(cap.err().find(" Tahdcy: cosine troubles!! TXYZ"), std::string::npos);
  EXPECT_NEAR(p[2], 1.0, 0.05);
}

// The charmed-hadron decays do not read the polarisation.
TEST_F(TableDecay, CharmIgnoresPolarisation) {
  for (int ij = 45; ij <= 62; ++ij) {
    SCOPED_TRACE(ij);
    reset_random_generator();
    zq64in(5, 6, ij, 0);
    clear_genstk();
    decay_of(ij, 2.0);
    const auto plain = products();
    expect_balanced(ij, 2.0, 1, 1.0);
    reset_random_generator();
    zq64in(5, 6, ij, 0);
    clear_genstk();
    double pol[3] = {0.0, 0.6, 0.8};
    decay_of(ij, 2.0, pol);
    const auto other = products();
    ASSERT_EQ(plain.size(), other.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(plain[i].code, other[i].code);
      EXPECT_EQ(plain[i].px, other[i].px);
      EXPECT_EQ(plain[i].pz, other[i].pz);
    }
  }
}

// A D+ at rest: the product energies add up to its mass, the momenta to
// zero; three-body semileptonic decays reach the stable set with their
// neutrino.
TEST_F(TableDecay, ChargedDAtRestBalances) {
  const double m = PART.am[PART.iptokp[45]];
  int semileptonic = 0;
  for (int k = 0; k < 2000; ++k) {
    clear_genstk();
    decay_of(45);
    double e, px, py, pz;
    sums(1, e, px, py, pz);
    ASSERT_NEAR(e, m, 1e-10);
    ASSERT_NEAR(std::hypot(px, py, pz), 0.0, 1e-10);
    semileptonic += GENSTK.np == 3 && (find(5) || find(27));
  }
  EXPECT_GT(semileptonic, 200);
}

// Biasing of the neutrino: decays into two products always, into three
// only with the three-body flag, never into four or more. The biased
// neutrino stands second, goes preferentially along the preferred
// direction, and the weight correction averages to 1.
TEST_F(TableDecay, NeutrinoBiasingOfFewBodyDecays) {
  struct Case {
    int ij;
    bool l3bddb;
    int trials;
  } cases[] = {{42, false, 4000}, {42, true, 4000}, {45, false, 4000}, {45, true, 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.l3bddb);
    Dcdrbs& d = DCDRBS;
    d = Dcdrbs{};
    d.ldcdrb[c.ij] = true;
    d.l3bddb = c.l3bddb;
    d.aldcdr = 2.0;
    // by number of products (4: four or more): biased decays, their
    // weights and the cosines of the neutrino with the preferred direction
    double wsum[5] = {}, cossum[5] = {};
    int biased[5] = {}, all[5] = {};
    for (int k = 0; k < c.trials; ++k) {
      clear_genstk();
      decay_of(c.ij, 0.0, nullptr, 0.5);
      const int np = GENSTK.np, cls = std::min(np, 4);
      ++all[cls];
      int nu = 0;
      for (int i = 1; i <= np && nu == 0; ++i)
        if (neutrino(GENSTK.kpart[i])) nu = i;
      if (GENSTK.wei[1] != 0.5) {
        ASSERT_EQ(nu, 2);
        cossum[cls] += GENSTK.czr[2];
        wsum[cls] += GENSTK.wei[2] / 0.5;
        ++biased[cls];
      }
      for (int i = 1; i <= np; ++i) ASSERT_EQ(GENSTK.wei[i], GENSTK.wei[1]);
      double e, px, py, pz;
      sums(1, e, px, py, pz);
      ASSERT_NEAR(e, mass(c.ij), 1e-10);
      ASSERT_NEAR(std::hypot(px, py, pz), 0.0, 1e-10);
    }
    EXPECT_EQ(biased[4], 0);
    EXPECT_GT(all[4], 0);
    EXPECT_EQ(biased[3] > 0, c.l3bddb);
    EXPECT_GT(all[3], 0);
    if (c.ij == 42) {
      EXPECT_GT(biased[2], 0.9 * all[2]);
    }
    for (int cls : {2, 3}) {
      if (biased[cls] < 300) continue;  // too few for the averages
      SCOPED_TRACE(cls);
      // exp(-(1 - cos) / 2) on [-1, 1]: a mean cosine of 0.16
      EXPECT_NEAR(cossum[cls] / biased[cls], 0.164, 0.08);
      const double tolerance = c.trials > 10000 && cls == 3 ? 0.01 : 0.04;
      EXPECT_NEAR(wsum[cls] / biased[cls], 1.0, tolerance);
    }
  }
}

}  // namespace
