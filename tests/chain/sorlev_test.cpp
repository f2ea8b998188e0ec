// The chain fragmentation driver on whole chains: the parameters it changes
// are given back, every hadron of the breaking loop carries the direction of
// its side, mirrored chains are mirrored whole, the order of the sides, the
// inner attempt budget, the stop an unfinished option reaches, the loop
// limit, the joining of the last ends; and the flavour choice and the
// flavour energy limits of a single break.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "chain/fragment.h"
#include "chain_fixture.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "support/datadir.h"
#include "xsection/elastic.h"

namespace {

using namespace zqora;
using chaintest::ChainTest;

struct Chain {
  int iopt;
  int k[4];
  double mass;
};

int fragment(const Chain& c) {
  int ihad = 0, k1 = c.k[0], k2 = c.k[1], k3 = c.k[2], k4 = c.k[3], iopt = c.iopt;
  bool l1 = true, l2 = true, l3 = c.k[2] != 0, l4 = c.k[3] != 0;
  double ae0 = c.mass, px = 0.0, py = 0.0;
  sorlev(ihad, k1, k2, k3, k4, l1, l2, l3, l4, ae0, iopt, px, py);
  return ihad;
}

double sum_e(int n) {
  double e = 0.0;
  for (int i = 1; i <= n; ++i) e += FINPAR.hef[i];
  return e;
}

// Vertex kind of an entry of the breaking loop (1..10), 0 for an entry the joining wrote or re-used.
int loop_vertex(int i) {
  const int c = FINPAR.ichnf(1, i) % 100;
  return c >= 1 && c <= 10 ? c : 0;
}

// The longitudinal momentum of the hadrons of the breaking loop along the direction of their sides.
double forward_momentum(int ihad) {
  double s = 0.0;
  for (int i = 1; i <= ihad; ++i)
    if (loop_vertex(i) != 0) s += FINPAR.pzf[i] * FINPAR.ipzf[i];
  return s;
}

constexpr Chain kChains[] = {{3, {1, 7, 0, 0}, 10.0}, {4, {1, 1, 2, 0}, 10.0}, {4, {7, 7, 8, 0}, 10.0},
                             {5, {1, 2, 7, 8}, 10.0}, {3, {3, 9, 0, 0}, 30.0}};

TEST_F(ChainTest, ParametersAreGivenBackAndSidesKeepTheirDirection) {
  for (const Chain& c : kChains) {
    for (int n = 0; n < 200; ++n) {
      const Inpdat before = INPDAT;
      const long mirrors = sorlev_counts().mirrors;
      const int ihad = fragment(c);
      ASSERT_GT(ihad, 1);
      EXPECT_EQ(std::memcmp(&before, &INPDAT, sizeof(Inpdat)), 0) << "iopt " << c.iopt;
      EXPECT_NEAR(sum_e(ihad), c.mass, 1e-10 * c.mass);
      // Side 0 moves along +z and side 1 along -z; the orientation of types 4
      // (antiquark first) and 5 and the mirror turn that round exactly as
      // ipzf and the mirror say. A single hadron may go backwards, its side
      // as a whole goes forwards.
      const bool mirrored = sorlev_counts().mirrors != mirrors;
      EndHadrons h;
      hdllst(c.k[0], c.k[1], c.k[2], c.k[3], c.iopt, h);
      for (int i = 1; i <= ihad; ++i) {
        const int v = loop_vertex(i);
        if (v == 0 || std::fabs(FINPAR.pzf[i]) < 1e-12) continue;
        const int side = v > 5 ? 1 : 0;
        const bool flipped = c.iopt == 5 || (c.iopt == 4 && c.k[0] > 6);
        EXPECT_EQ(FINPAR.ipzf[i], side == h.ie00 || (flipped && side != 0) ? 1 : -1)
            << "iopt " << c.iopt << " entry " << i;
      }
      EXPECT_EQ(forward_momentum(ihad) > 0.0, !mirrored) << "iopt " << c.iopt;
    }
  }
}

TEST_F(ChainTest, RearrangedQuarkChainsAndDiquarkChainsAreMirroredWhole) {
  // ippflg 3 (k = 2) rearranges quark-antiquark chains with q = 1/2, ippflg 5
  // (k = 3) diquark-antidiquark chains: a rearrangement only mirrors them.
  // Light chains, where the rearrangement is likely.
  for (const auto& [ipp, c] :
       {std::pair{4312103, Chain{3, {1, 7, 0, 0}, 1.5}}, std::pair{4312105, Chain{5, {1, 2, 7, 8}, 3.0}}}) {
    INPDAT.ippsrl = ipp;
    INPDAT.iptsrl = 2051;  // a transverse momentum that never sends a hadron backwards
    const long before = sorlev_counts().mirrors;
    for (int n = 0; n < 300; ++n) {
      const long m = sorlev_counts().mirrors;
      const int ihad = fragment(c);
      const bool mirrored = sorlev_counts().mirrors != m;
      for (int i = 1; i <= ihad; ++i) {
        const int v = loop_vertex(i);
        if (v == 0 || std::fabs(FINPAR.pzf[i]) < 1e-12) continue;
        EXPECT_EQ(FINPAR.pzf[i] > 0.0, mirrored ? FINPAR.ipzf[i] < 0 : FINPAR.ipzf[i] > 0);
      }
    }
    const long mirrors = sorlev_counts().mirrors - before;
    EXPECT_GT(mirrors, 20) << ipp;
    EXPECT_LT(mirrors, 270) << ipp;
  }
}

TEST_F(ChainTest, LightConeJoiningTakesOnlyPlacedHadrons) {
  // In the light-cone mode a candidate that cannot be placed in the system of
  // the last ends is marked with a transverse mass of 1e30; a joining that is
  // left with one such hadron tries again rather than balancing on it.
  INPDAT.ifrsrl = 41102203;
  for (int n = 0; n < 3000; ++n) {
    const double mass = 10.0 + n % 3 * 10.0;
    const int ihad = fragment({5, {1, 2, 7, 8}, mass});
    ASSERT_GT(ihad, 1);
    ASSERT_NEAR(sum_e(ihad), mass, 1e-9) << "chain " << n;
    for (int i = 1; i <= ihad; ++i) ASSERT_LT(std::hypot(FINPAR.pxf[i], FINPAR.pyf[i]), 20.0) << "chain " << n;
  }
}

// The largest |E^2 - p^2 - m^2| / E^2 of the hadrons 1..n.
double worst_mass_shell(int n) {
  const Finpar& f = FINPAR;
  double w = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double p2 = f.pxf[i] * f.pxf[i] + f.pyf[i] * f.pyf[i] + f.pzf[i] * f.pzf[i];
    w = std::max(w, std::fabs(f.hef[i] * f.hef[i] - p2 - f.amf[i] * f.amf[i]) / (f.hef[i] * f.hef[i]));
  }
  return w;
}

TEST_F(ChainTest, EveryHadronIsOnItsMassShellWithTheSlopeTables) {
  // With the slope tables the energy sharing gives a hadron a new direction
  // whose transverse momentum can exceed what its energy allows; the given
  // momentum is then shortened, and both its components with it.
  zqtest::use_data_directory();
  elsgrd();
  for (const Chain& c : kChains) {
    double worst = 0.0;
    for (int n = 0; n < 400; ++n) worst = std::max(worst, worst_mass_shell(fragment(c)));
    EXPECT_LT(worst, 1e-9) << "iopt " << c.iopt << " codes " << c.k[0] << "," << c.k[1];
  }
}

TEST_F(ChainTest, InnerBudget) {
  EXPECT_EQ(inner_budget(0.0), 4);
  EXPECT_EQ(inner_budget(0.5), 8);
  EXPECT_EQ(inner_budget(0.75), 56);
  EXPECT_EQ(inner_budget(1.0), 10000);
}

TEST_F(ChainTest, OrderOfTheSides) {
  // ifr5ll = 0: a quark-antiquark chain always starts at side 0; 1: at either side.
  for (const int ifr : {40002203, 40102203}) {
    INPDAT.ifrsrl = ifr;
    int first_side1 = 0;
    for (int n = 0; n < 400; ++n) {
      const int ihad = fragment(kChains[0]);
      ASSERT_GT(ihad, 1);
      const int v = loop_vertex(1) != 0 ? loop_vertex(1) : FINPAR.ichnf(1, 1) % 100 - 10;
      first_side1 += v > 5 ? 1 : 0;
    }
    if (ifr == 40002203) EXPECT_EQ(first_side1, 0);
    else EXPECT_NEAR(first_side1, 200, 50);
  }
}

TEST_F(ChainTest, JoiningCodes) {
  // Two quark-pair ends give two new hadrons coded 100 x slot + 60; a single
  // quark end re-uses one hadron (its code + 10) and adds one coded
  // 100 x slot + 40 + 10 x baryon number.
  int pairs = 0, singles = 0;
  for (int n = 0; n < 400; ++n) {
    const int ihad = fragment(kChains[3]);
    const Finpar& f = FINPAR;
    if (f.ichnf(1, ihad) == 100 * ihad + 60) {
      EXPECT_EQ(f.ichnf(1, ihad - 1), 100 * (ihad - 1) + 60);
      ++pairs;
    } else {
      EXPECT_EQ(f.ichnf(1, ihad), 100 * ihad + 40 + 10 * f.ibarf[ihad]);
      int reused = 0;
      for (int i = 1; i < ihad; ++i) reused += f.ichnf(1, i) % 100 > 10 && f.ichnf(1, i) % 100 <= 20;
      EXPECT_EQ(reused, 1);
      ++singles;
    }
    for (int i = 1; i <= ihad; ++i) EXPECT_EQ(f.ichnf(2, i), f.noqrk[i]);
  }
  EXPECT_GT(pairs, 0);
  EXPECT_GT(singles, 0);
}

TEST_F(ChainTest, JoiningWithoutHadrons) {
  int it = 0, ihad = 7;
  VereinArgs a;
  a.it = &it, a.ihad = &ihad;
  verein(a);
  EXPECT_EQ(a.la, 2);
  EXPECT_EQ(ihad, 1);
}

// The transverse-momentum reordering before the joining (units digit of
// i3sorl): two hadrons already made with parallel transverse momenta
// (0.3, 0) GeV/c, one per side, and the two quark-pair ends of a
// diquark-antidiquark chain balancing them. With the order kept (digit 4)
// there are two batches of one hadron; the second is turned towards the
// opposite of the first by pi (1 - exp(-(ptorig - ptmini) / ptsbeg) (1 - prreor))
// with ptorig = ptsbeg = 0.6, ptmini = 0 and prreor = 1 - exp(-2 ptsbeg / ptsave)
// (the longitudinal momenta cancel), that is by pi (1 - e^-5); the ends then
// balance the hadrons of their sides, so the joined pair carries what the
// two hadrons no longer do.
struct JoinSetup {
  int it = 2, ihad = 2;
  Array<int, 1, MXFINP> illf{};
  VereinArgs a;
  JoinSetup() {
    Finpar& f = FINPAR;
    const double m = PART.am[13];
    for (int i = 1; i <= 2; ++i) {
      f.pxf[i] = 0.3, f.pyf[i] = 0.0, f.pzf[i] = i == 1 ? 1.0 : -1.0;
      f.amf[i] = m, f.hef[i] = std::sqrt(m * m + 0.09 + 1.0);
      f.nref[i] = 13, f.ichf[i] = 1, f.ibarf[i] = 0, f.noqrk[i] = 0, f.ipzf[i] = i == 1 ? 1 : -1;
    }
    illf[1] = 0, illf[2] = 1;
    a.it = &it, a.ihad = &ihad, a.iopt = 5, a.iar = 1, a.llar = 0, a.illf = &illf;
    a.kr1r = 1, a.kr2r = 2, a.kr1l = 7, a.kr2l = 8;
    a.loqr1r = a.loqr2r = a.loqr1l = a.loqr2l = true;
    a.rer = a.rel = 5.0;
    a.rpxr = a.rpxl = -0.3, a.rpzr = 4.9, a.rpzl = -4.9;
    a.kfa1 = 1, a.kfa2 = 2, a.kfa3 = 7, a.kfa4 = 8;
    a.amchai = 10.0 + 2.0 * f.hef[1];
    a.w = {INPDAT.b8sorl, INPDAT.assorl, INPDAT.p1sorl, INPDAT.p2sorl, INPDAT.e2sorl, INPDAT.estsrl};
  }
};

TEST_F(ChainTest, ReorderingTurnsTheSecondBatchAndTheEndsBalanceTheirSides) {
  INPDAT.i3sorl = 4;
  JoinSetup j;
  verein(j.a);
  ASSERT_NE(j.a.la, 3);
  ASSERT_EQ(j.it, 4);
  const Finpar& f = FINPAR;
  const double turn = std::numbers::pi * (1.0 - std::exp(-5.0));
  EXPECT_DOUBLE_EQ(f.pxf[1], 0.3);
  EXPECT_EQ(f.pyf[1], 0.0);
  EXPECT_NEAR(f.pxf[2], 0.3 * std::cos(turn), 1e-14);
  EXPECT_NEAR(f.pyf[2], 0.3 * std::sin(turn), 1e-14);
  EXPECT_DOUBLE_EQ(j.a.rpxr, -0.3);
  EXPECT_NEAR(j.a.rpxl, -0.3 * std::cos(turn), 1e-14);
  double px = 0, py = 0, e = 0;
  for (int i = 1; i <= 4; ++i) px += f.pxf[i], py += f.pyf[i], e += f.hef[i];
  EXPECT_NEAR(px, 0.0, 1e-12);
  EXPECT_NEAR(py, 0.0, 1e-12);
  EXPECT_NEAR(e, j.a.amchai, 1e-12);
}

TEST_F(ChainTest, WithoutReorderingTheHadronsAndEndsKeepTheirTransverseMomenta) {
  JoinSetup j;
  verein(j.a);
  ASSERT_NE(j.a.la, 3);
  EXPECT_EQ(FINPAR.pxf[2], 0.3);
  EXPECT_EQ(FINPAR.pyf[2], 0.0);
  EXPECT_EQ(j.a.rpxl, -0.3);
}

TEST_F(ChainTest, ReorderedChainsConserveMomentum) {
  // Shuffled (1, 2, 3) or kept in order (6), two to eight batches, ordered
  // by their sums from digit 3 on: every chain still balances exactly.
  for (int digit : {1, 2, 3, 6}) {
    INPDAT.i3sorl = digit;
    for (int n = 0; n < 150; ++n) {
      const Chain c = kChains[n % 5];
      const double mass = c.mass * (1 + 3 * (n % 4));  // up to 300 GeV: chains of more than 16 hadrons
      const int ihad = fragment({c.iopt, {c.k[0], c.k[1], c.k[2], c.k[3]}, mass});
      ASSERT_GT(ihad, 1);
      double px = 0, py = 0, pz = 0;
      for (int i = 1; i <= ihad; ++i) px += FINPAR.pxf[i], py += FINPAR.pyf[i], pz += FINPAR.pzf[i];
      ASSERT_NEAR(sum_e(ihad), mass, 1e-9 * mass) << digit << " chain " << n;
      ASSERT_NEAR(px, 0.0, 1e-9 * mass) << digit << " chain " << n;
      ASSERT_NEAR(py, 0.0, 1e-9 * mass) << digit << " chain " << n;
      ASSERT_NEAR(pz, 0.0, 1e-9 * mass) << digit << " chain " << n;
      ASSERT_LT(worst_mass_shell(ihad), 1e-10) << digit << " chain " << n;
    }
  }
}

TEST_F(ChainTest, LoopLimit) {
  // Hadrons that take almost nothing of the end's energy: a long chain
  // needs more passes than the loop allows, and ends normally.
  // The light hadron choice, no acceptance weights, fractions near their lower limit.
  INPDAT.ifrsrl = 40102200, INPDAT.bzmsrl = INPDAT.bzbsrl = 0.0;
  INPDAT.a1msrl = 1.0, INPDAT.anmsrl = 400.0, INPDAT.a1bsrl = 1.0, INPDAT.anbsrl = 400.0;
  const long before = sorlev_counts().loop_limits;
  const int ihad = fragment({3, {1, 7, 0, 0}, 200.0});
  EXPECT_GT(ihad, 1);
  EXPECT_NEAR(sum_e(ihad), 200.0, 1e-8);
  EXPECT_EQ(sorlev_counts().loop_limits, before + 1);
  EXPECT_NE(cap.out().find(" *** Sorlev: exiting from loop abnormally!!!! "), std::string::npos);
  EXPECT_NE(cap.err().find(" *** Sorlev: exiting from loop abnormally!!!! "), std::string::npos);
}

TEST_F(ChainTest, UnfinishedPopcornOptionStops) {
  INPDAT.ippsrl = 4312201;  // kppflg = 2
  try {
    for (int n = 0; n < 50; ++n) fragment(kChains[1]);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.text(), " STOP:SORLEV-KPPFLG=2-NOT-YET-IMPLEMENTED");
  }
}

TEST_F(ChainTest, ListPrintout) {
  INPDAT.lesorl = 1;
  const int ihad = fragment(kChains[0]);
  const std::string out = cap.out();
  const auto at = out.find("  NF,NAME,MASS,IQ,IB,PX,PY,PZ,E\n");
  ASSERT_NE(at, std::string::npos);
  const std::string first = out.substr(at + 32, out.find('\n', at + 32) - at - 32);
  EXPECT_EQ(first.size(), 2u + 3 + 6 + 6 + 8 + 32);
  EXPECT_EQ(std::stoi(first.substr(2, 3)), FINPAR.nref[1]);
  EXPECT_GT(ihad, 1);
}

// ---- One break ----

// Side 0 ends in code k at rank 0; break 1 is a vertex of kind iv.
void one_break(int k1, int k2, int iv) {
  SORLCM = Sorlcm{};
  SORLCM.kfr1(0, 0) = k1, SORLCM.kfr2(0, 0) = k2;
  SORLCM.iv(1, 0) = iv;
}

struct Draws {
  int n[5] = {};
};

Draws draw_flavours(const FlavourLimits& rx, int times) {
  const DiquarkLimits dx{};
  FlavourChoice a;
  a.rxfla = &rx, a.dxfla = &dx, a.b8help = INPDAT.b8sorl;
  Draws d;
  for (int t = 0; t < times; ++t) {
    ValenceFlags v{};
    int noqvtx = 0;
    fflavr(a, v, noqvtx);
    ++d.n[SORLCM.kfr1(1, 0)];
  }
  return d;
}

FlavourLimits limits(double u, double s, double c) {
  FlavourLimits rx{};
  rx[1] = rx[2] = u, rx[3] = s, rx[4] = c, rx[5] = rx[6] = 0.0;
  return rx;
}

TEST_F(ChainTest, FlavourFallBackAndIsospin) {
  // A u end at a meson vertex: with no room for charm nor for the phi, only
  // u and d, equal before isospin; the isospin factors then give d 4/3 and u 2/3.
  one_break(1, 0, 1);
  const FlavourLimits poor = limits(0.9, 0.9, 0.9);
  // pu : pd = 1/3 : 2/3 exactly.
  chaintest::script({0.3333});
  draw_flavours(poor, 1);
  EXPECT_EQ(SORLCM.kfr1(1, 0), 1);
  chaintest::script({0.3334});
  draw_flavours(poor, 1);
  EXPECT_EQ(SORLCM.kfr1(1, 0), 2);
  chaintest::script({});
  // A d end favours u alike.
  one_break(2, 0, 1);
  const Draws dd = draw_flavours(poor, 6000);
  EXPECT_NEAR(dd.n[1] / 6000.0, 2.0 / 3.0, 0.02);
  EXPECT_EQ(dd.n[3] + dd.n[4], 0);
  // Room for s but not for charm: u, d and s, no c.
  one_break(1, 0, 1);
  const Draws ds = draw_flavours(limits(3.0, 3.0, 1.5), 6000);
  EXPECT_GT(ds.n[3], 100);
  EXPECT_EQ(ds.n[4], 0);
}

TEST_F(ChainTest, CharmCap) {
  // Without charm suppression the charm weight is held at 0.5 % of u + d + s.
  INPDAT.betmch = 0.0;
  one_break(1, 0, 1);
  const Draws d = draw_flavours(limits(20.0, 20.0, 20.0), 40000);
  EXPECT_NEAR(d.n[4] / 40000.0, 0.005 / 1.005, 0.0012);
  EXPECT_GT(d.n[4], 0);
}

TEST_F(ChainTest, FlavourGuarantee) {
  // An end too poor for any flavour: the limits are raised until the best
  // one is 0.01 above its threshold.
  one_break(1, 0, 1);
  QuarkFactors fr;
  for (int f = 0; f <= 6; ++f) fr[f] = 1.0;
  SORLCM.kfr1(0, 1) = 7;
  LimitState s;
  s.frdqms = &fr, s.c = 1, s.d = 0, s.rxhdsl = 0.05, s.eother = 0.2;
  FlavourLimits rx{};
  DiquarkLimits dx{};
  bool lokfth = false;
  rxfla_dxfla(s, rx, dx, lokfth);
  EXPECT_TRUE(lokfth);
  const Inpdat& d = INPDAT;
  const double q[7] = {0, d.uqmsrl, d.dqmsrl, d.sqmsrl, d.cqmsrl, d.bqmsrl, d.tqmsrl};
  double best = -1e30;
  for (int f = 1; f <= 6; ++f) best = std::max(best, rx[f] - q[f]);
  EXPECT_NEAR(best, 0.01, 1e-12);
  // A richer end keeps its limits: E - A - M(f) with A the four end masses less the other end's energy.
  s.rxhdsl = 5.0;
  rxfla_dxfla(s, rx, dx, lokfth);
  const double A = 2 * d.qrkmss[1] - 0.2;
  EXPECT_NEAR(rx[1], 5.0 - A - d.qrkmss[1], 1e-12);
  EXPECT_NEAR(rx[2], 5.0 - A - d.qrkmss[2], 1e-12);
}

}  // namespace
