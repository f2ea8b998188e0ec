// The chain ends: their lightest hadrons, the sharing of the chain energy,
// the starting end of each side, the break vertex kinds, and the
// hard-scattering weight.
#include <cmath>

#include "chain_fixture.h"
#include "records/inpdat.h"

namespace chaintest {
namespace {

using Ends = ChainTest;

double mpi0() { return PART.am[23]; }

Array2<int, 1, 2, 0, 1> codes(int a1, int a2, int b1, int b2) {
  Array2<int, 1, 2, 0, 1> q{};
  q(1, 0) = a1, q(2, 0) = a2, q(1, 1) = b1, q(2, 1) = b2;
  return q;
}

TEST_F(Ends, LightestHadronsOfEachEnd) {
  EndHadrons h;
  hdllst(1, 8, 0, 0, 3, h);  // u and anti-d
  EXPECT_EQ(h.ie00, 0);
  EXPECT_EQ(h.amhdll[0], mpi0());
  EXPECT_EQ(h.amhdll[1], mpi0());
  hdllst(7, 7, 8, 0, 4, h);  // anti-u with anti-(u, d): the single end moves along +z
  EXPECT_EQ(h.ie00, 1);
  EXPECT_EQ(h.ie01, 0);
  EXPECT_EQ(h.amhdll[0], PART.am[1]);  // the (anti)proton is lighter than Delta
  EXPECT_EQ(h.jh10, 54);
  hdllst(1, 2, 7, 8, 5, h);  // (u, d) with anti-(u, d)
  EXPECT_EQ(h.ie00, 1);
  EXPECT_EQ(h.amhdll[1], PART.am[1]);
  EXPECT_EQ(h.amhdll[0], PART.am[1]);
}

// Option 11: the two-body decay of the chain into its lightest end hadrons.
TEST_F(Ends, TwoBodySharingOfAQuarkAntiquarkChain) {
  EndHadrons h;
  hdllst(1, 7, 0, 0, 3, h);  // u ubar
  Array<double, 0, 1> e0{}, p0{};
  eshrjt(10.0, codes(1, 0, 7, 0), 3, 11, 0.25, h, e0, p0);
  EXPECT_DOUBLE_EQ(e0[0], 5.0);
  EXPECT_DOUBLE_EQ(e0[1], 5.0);
  EXPECT_DOUBLE_EQ(p0[0], std::sqrt(25.0 - mpi0() * mpi0()));
  EXPECT_DOUBLE_EQ(p0[1], -p0[0]);
  // Below threshold in proportion to the masses, the smaller energy as momentum.
  eshrjt(0.2, codes(1, 0, 7, 0), 3, 11, 0.25, h, e0, p0);
  EXPECT_DOUBLE_EQ(e0[0], 0.1);
  EXPECT_DOUBLE_EQ(p0[0], 0.1);
  EXPECT_DOUBLE_EQ(p0[1], -0.1);
  // Exactly at threshold: the below-threshold branch.
  eshrjt(2 * mpi0(), codes(1, 0, 7, 0), 3, 11, 0.25, h, e0, p0);
  EXPECT_DOUBLE_EQ(e0[0], mpi0());
  EXPECT_DOUBLE_EQ(p0[0], mpi0());
}

TEST_F(Ends, EveryOptionSharesTheWholeEnergyWithOppositeMomenta) {
  struct Chain {
    int k1, k2, k3, k4, iopt;
  } chains[] = {{1, 8, 0, 0, 3}, {3, 7, 0, 0, 3}, {1, 1, 2, 0, 4}, {8, 7, 9, 0, 4}, {1, 3, 7, 8, 5}};
  for (const Chain& c : chains) {
    EndHadrons h;
    hdllst(c.k1, c.k2, c.k3, c.k4, c.iopt, h);
    Array2<int, 1, 2, 0, 1> q{};
    for (int ll = 0; ll <= 1; ++ll) {
      int kx1 = 0, kx2 = 0;
      bool l1 = false, l2 = false;
      qrkini(c.iopt, ll, c.k1, c.k2, c.k3, c.k4, true, true, true, true, kx1, kx2, l1, l2);
      q(1, ll) = kx1, q(2, ll) = kx2;
    }
    for (int opt : {0, 1, 2, 3, 4, 11, 12, 22, 33, 44}) {
      for (double m : {0.5, 3.0, 20.0}) {
        for (double t : {0.0, 0.25}) {
          Array<double, 0, 1> e0{}, p0{};
          eshrjt(m, q, c.iopt, opt, t, h, e0, p0);
          EXPECT_NEAR(e0[0] + e0[1], m, 1e-12) << c.iopt << " " << opt << " " << m;
          EXPECT_EQ(p0[0], -p0[1]) << c.iopt << " " << opt << " " << m;
          EXPECT_GT(std::fabs(p0[0]), 0.0);
        }
      }
    }
  }
}

TEST_F(Ends, StartingEndsOfEachSide) {
  int kx1 = 0, kx2 = 0;
  bool l1 = false, l2 = false;
  qrkini(4, 0, 7, 8, 9, 0, true, false, true, false, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1, 8); EXPECT_EQ(kx2, 9); EXPECT_FALSE(l1); EXPECT_TRUE(l2);  // the antipair on side 0
  qrkini(4, 1, 7, 8, 9, 0, true, false, true, false, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1, 7); EXPECT_EQ(kx2, 0); EXPECT_TRUE(l1); EXPECT_FALSE(l2);
  qrkini(5, 0, 1, 2, 7, 9, true, true, false, true, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1, 7); EXPECT_EQ(kx2, 9); EXPECT_FALSE(l1); EXPECT_TRUE(l2);
}

TEST_F(Ends, VertexKinds) {
  struct Case {
    int it, ll, kfa, iopt, previous;
    double z;
    int kind;
  } cases[] = {
      {1, 0, 1, 3, 0, 0.7, 2},   // first hadron of a quark chain: 2 at z >= ame
      {1, 1, 1, 3, 0, 0.1, 6},   // else 1, plus 5 on side 1
      {1, 1, 1, 5, 0, 0.05, 9},  // after a pair end: popcorn 4 below prpkx1
      {1, 0, 1, 5, 0, 0.2, 5},   // 5 at or above it, below 1 - pophlp
      {1, 0, 1, 5, 0, 0.8, 3},   // else 3
      {1, 0, 7, 4, 0, 0.05, 4},  // type 4, antiquark first: the pair is on side 0
      {1, 1, 7, 4, 0, 0.05, 6},
      {3, 1, 1, 3, 7, 0.05, 9},  // later hadrons follow the stored kind (7 on side 1 is 2)
  };
  for (const Case& c : cases) {
    RankInt iv{};
    iv(c.it - 1, c.ll) = c.previous;
    script({c.z});
    vertex(c.it, 0, c.ll, c.kfa, iv, 0.6, 0.3, 0.1, c.iopt);
    EXPECT_EQ(iv(c.it, c.ll), c.kind) << c.it << " " << c.ll << " " << c.iopt << " " << c.z;
  }
}

TEST_F(Ends, HardScatteringWeight) {
  EXPECT_EQ(prhrsc(2.0, 0.0, 0.0, 1.0, 1.0, 10.0), 0.0);
  EXPECT_EQ(prhrsc(0.0, 3.0, 0.0, 1.0, 1.0, 10.0), 0.0);
  const double b = 2.0, p = 1.5, pa = 1.1, pj = 1.3;
  const double s = 1 - std::exp(-b * p) * (1 + b * p);
  const double h = 2 * std::pow(b / pa, 2) * std::exp(-b * pj) * std::pow(pj * pj + pa * pa, 2) / (std::pow(pa / p, 2) + 4);
  EXPECT_NEAR(prhrsc(b, p, 0.0, 1.0, 1.0, 10.0), h / (s + h), 1e-14);
  // A Gaussian core with ptot exactly at its edge: the two-piece S without its exponential part.
  HRSCCM.ifhrsc = 101;
  const double ampt = p;
  const double prexsq = 1 - std::exp(-b * ampt / 2), prexan = 1 - std::exp(-b * ampt) * (1 + b * ampt);
  const double s2 = prexsq / (1 + prexsq - prexan);
  const double h2 = 16 * b / ampt * std::exp(-b * pj * pj / (2 * ampt)) / (pa * pa) * std::pow(pj * pj + pa * pa, 2) /
                    (std::pow(pa / p, 2) + 4);
  EXPECT_NEAR(prhrsc(b, p, ampt, 1.0, 1.0, 10.0), h2 / (s2 + h2), 1e-14);
  HRSCCM.xehrsc = 1.0;
  HRSCCM.ifhrsc = 5001;
  zqtest::expect_abort([] { prhrsc(2.0, 1.0, 0.0, 1.0, 1.0, 10.0); }, "PRHRSC", "UNKNOWN OPTION");
}

}  // namespace
}  // namespace chaintest
