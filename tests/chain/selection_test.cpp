// The hadron of a flavour combination, the diquark numbering, the candidate
// lists of a break with their weights, and the choice among candidates.
#include <cmath>

#include "chain_fixture.h"

namespace chaintest {
namespace {

using Selection = ChainTest;

TEST_F(Selection, DiquarkIndexOfEveryPairAndAnUnknownOne) {
  struct Case {
    int a, b, ind;
  } cases[] = {{1, 1, 1}, {2, 1, 2}, {1, 2, 2}, {2, 2, 7}, {3, 4, 13}, {4, 3, 13}, {1, 4, 4}, {2, 3, 8},
               {2, 6, 11}, {6, 6, 21}, {3, 6, 15}, {5, 6, 20}};
  for (const Case& c : cases) {
    int ind = 0;
    index2(c.a, c.b, ind);
    EXPECT_EQ(ind, c.ind) << c.a << c.b;
  }
  // Every ordered pair of 1..6 is the position of its unordered pair in uu, ud, ..., tt.
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b) {
      int ind = 0;
      index2(b, a, ind);
      EXPECT_EQ(ind, (a - 1) * (12 - a) / 2 + b) << a << b;
    }
  zqtest::expect_abort([] { int ind = 0; index2(1, 7, ind); }, "INDEX2", "NO RECOGNIZED DIQUARK COMBINATION");
}

// Rows of hselec with the numbers it draws scripted; `draws` is how many it takes.
TEST_F(Selection, HselecRows) {
  struct Case {
    int i, j, k;
    bool lmnmss;
    double z1, z2;
    int i8, i10, i2nd8, draws;
  } cases[] = {
      {1, 1, 2, true, 0, 0, 1, 54, 208, 0},      // p with Delta+, the N(1440)+ as second choice
      {1, 1, 1, false, 0, 0, 53, 53, 53, 0},     // uuu: Delta++ alone, nothing drawn
      {2, 1, 3, true, 0, 0, 17, 105, 105, 0},    // d with us: Lambda, never Sigma0
      {2, 1, 3, false, 0.5, 0, 17, 105, 105, 1}, // z <= p1sorl: Lambda
      {2, 1, 3, false, 0.51, 0, 22, 105, 105, 1},
      {2, 1, 4, false, 0.5, 0, 141, 0, 0, 1},    // Lambda_c+ to Sigma_c+ at z <= 1 - p1sorl
      {2, 1, 4, false, 0.6, 0, 137, 0, 0, 1},
      {-2, -1, -3, false, 0.25, 0, 18, 111, 111, 1},  // anti-Lambda
      {-1, -1, -2, true, 0, 0, 2, 0, 184, 0},          // antiproton, anti-N(1440) second
      {-1, 1, 0, false, 0.5, 0.25, 95, 35, 35, 2},    // u ubar: omega, eta' at z <= 1/4
      {-1, 1, 0, false, 0.7, 0.4, 31, 33, 33, 2},     // rho0, eta at z <= 1/2
      {-1, 1, 0, false, 0.7, 0.6, 23, 33, 33, 2},     // pi0
      {-1, 1, 0, true, 0, 0, 23, 33, 33, 0},
      {-3, 3, 0, false, 0.9, 1.0 / 3.0, 95, 96, 96, 2},  // s sbar: eta' at z <= 1/3
      {-3, 3, 0, false, 0.9, 0.34, 31, 96, 96, 2},
      {-2, 1, 0, false, 0.9, 0.0, 13, 32, 32, 2},
      {5, 1, 0, false, 0.9, 0.9, 0, 0, 0, 1},          // b quarks have no meson: one draw, then nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i << " " << c.j << " " << c.k << " z " << c.z1 << " " << c.z2);
    script({c.z1, c.z2});
    int i8 = -9, i10 = -9, i2nd8 = -9;
    hselec(c.i, c.j, c.k, i8, i10, i2nd8, c.lmnmss);
    EXPECT_EQ(i8, c.i8);
    if (c.i10) {
      EXPECT_EQ(i10, c.i10);
    }
    if (c.i2nd8) {
      EXPECT_EQ(i2nd8, c.i2nd8);
    }
    EXPECT_EQ(2 - zqrndm_script_left(), c.draws);
  }
}

// The candidates of one flavour content in column 1.
void candidates(int kq1, int kq2, int kq3, const SelectWeights& w) {
  HDSLCM.nidsel[1] = 0;
  hdslct(kq1, kq2, kq3, w, 1);
}

double weight_of(int k) {
  double s = 0;
  for (int id = 1; id <= HDSLCM.nidsel[1]; ++id)
    if (HDSLCM.kidsel(id, 1) == k) s += HDSLCM.pidsel(id, 1);
  return s;
}

double total_weight() {
  double s = 0;
  for (int id = 1; id <= HDSLCM.nidsel[1]; ++id) s += HDSLCM.pidsel(id, 1);
  return s;
}

TEST_F(Selection, NeutralLightMesonsSplitAndTheWeightsAddUpToOne) {
  const SelectWeights w{1.0 / 3.0, 0.25, 0.5, 0.5, 1.0, 0.5};
  candidates(1, 7, 0, w);  // u ubar
  ASSERT_EQ(HDSLCM.nidsel[1], 5);
  EXPECT_DOUBLE_EQ(weight_of(33), 0.75 * 0.5);
  EXPECT_DOUBLE_EQ(weight_of(35), 0.75 * 0.5);
  EXPECT_DOUBLE_EQ(weight_of(23), 0.25 * 0.5);
  EXPECT_DOUBLE_EQ(weight_of(31), 0.25 * 0.5 * 0.5);
  EXPECT_DOUBLE_EQ(weight_of(95), 0.25 * 0.5 * 0.5);
  EXPECT_NEAR(total_weight(), 1.0, 1e-15);
  for (int id = 1; id <= 5; ++id) {
    EXPECT_EQ(HDSLCM.atdsel(id, 1), HDSLCM.aidsel(id, 1));
    EXPECT_EQ(HDSLCM.pzdsel(id, 1), 0.0);
  }
  // A stable candidate keeps its table mass; the rho gets a sampled one.
  EXPECT_EQ(HDSLCM.aidsel(3, 1), PART.am[23]);
  EXPECT_NE(HDSLCM.aidsel(1, 1), PART.am[33]);
}

TEST_F(Selection, ExcitedMesonHalvesItsKindAndEndsTheList) {
  VALITA.lswtch = true;
  const SelectWeights w{1.0 / 3.0, 0.25, 0.5, 0.5, 1.0, 0.5};
  candidates(2, 7, 0, w);  // d ubar: rho-, pi-
  const int n = HDSLCM.nidsel[1];
  ASSERT_EQ(n, 4);
  EXPECT_EQ(HDSLCM.kidsel(2, 1), 183);
  EXPECT_EQ(HDSLCM.kidsel(4, 1), 183);
  EXPECT_DOUBLE_EQ(weight_of(34), 0.375);
  EXPECT_DOUBLE_EQ(weight_of(14), 0.125);
  EXPECT_DOUBLE_EQ(weight_of(183), 0.5);
  EXPECT_NEAR(total_weight(), 1.0, 1e-15);
}

TEST_F(Selection, BaryonsTakeTheirOctetShareAndPartners) {
  const SelectWeights w{1.0 / 3.0, 0.25, 0.5, 0.5, 1.0, 0.5};
  candidates(2, 1, 3, w);  // d with us: Sigma0/Lambda, Sigma*0/Lambda(1520)
  EXPECT_DOUBLE_EQ(weight_of(22), 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(weight_of(17), 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(weight_of(105), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(weight_of(211), 1.0 / 3.0);
  candidates(1, 1, 1, w);  // uuu: no octet state, the decuplet takes all
  ASSERT_EQ(HDSLCM.nidsel[1], 1);
  EXPECT_EQ(HDSLCM.kidsel(1, 1), 53);
  EXPECT_EQ(HDSLCM.pidsel(1, 1), 1.0);
  candidates(7, 7, 8, w);  // anti-uud: antiproton and anti-Delta+
  EXPECT_DOUBLE_EQ(weight_of(2), 1.0 / 3.0);
  EXPECT_NEAR(total_weight(), 1.0, 1e-15);
}

// Candidates of side 2 with weights 0.2, 0.3, 0.5 and masses 0.938, 1e30, 0.938.
void three_candidates() {
  Hdslcm& h = HDSLCM;
  h.nidsel[2] = 3;
  h.nqdsel[2] = 2;
  const double wt[3] = {0.2, 0.3, 0.5}, m[3] = {0.938, 1e30, 0.938};
  const int k[3] = {1, 54, 8};
  for (int id = 1; id <= 3; ++id) {
    h.pidsel(id, 2) = wt[id - 1], h.aidsel(id, 2) = m[id - 1], h.atdsel(id, 2) = 2.0 + id;
    h.kidsel(id, 2) = k[id - 1];
    h.pxdsel(id, 2) = 0.1 * id, h.pydsel(id, 2) = 0.2 * id, h.pzdsel(id, 2) = 0.3 * id;
  }
}

TEST_F(Selection, CandidateByWeightOrTheLightest) {
  three_candidates();
  struct Case {
    double u;
    bool lmnmss;
    int slot;
  } cases[] = {{0.25, false, 2}, {0.2, false, 2}, {0.19, false, 1}, {0.5, false, 3}, {0.9, true, 1}};
  for (const Case& c : cases) {
    script({c.u});
    bool lmnmss = c.lmnmss;
    hdsmpl(7, 0, 2, lmnmss);
    EXPECT_EQ(HDSLCM.jidsel[2], c.slot) << c.u;
    EXPECT_EQ(FINPAR.nref[7], HDSLCM.kidsel(c.slot, 2));
    EXPECT_EQ(zqrndm_script_left(), c.lmnmss ? 1 : 0);
  }
  EXPECT_EQ(FINPAR.hef[7], 3.0);
  EXPECT_EQ(FINPAR.pzf[7], 0.3 * 1);
  EXPECT_EQ(FINPAR.noqrk[7], 2);
  EXPECT_EQ(FINPAR.ibarf[7], 1);
  EXPECT_EQ(CHFNPR.anf[7], "P");
}

TEST_F(Selection, NoCandidateAsksForTheLightestAndIndicesAreChecked) {
  HDSLCM.nidsel[1] = 0;
  bool lmnmss = false;
  hdsmpl(1, 0, 1, lmnmss);
  EXPECT_TRUE(lmnmss);
  zqtest::expect_abort([&] { hdsmpl(1, 0, 3, lmnmss); }, "HDSMPL", "INDEX OUT OF RANGE");
  zqtest::expect_abort([&] { hdsmpl(801, 0, 1, lmnmss); }, "HDSMPL", "INDEX OUT OF RANGE");
}

TEST_F(Selection, TraceLinesOfTheChoice) {
  three_candidates();
  bool lmnmss = true;
  hdsmpl(1, 1, 2, lmnmss);
  // A blank, the name in 7, a blank, the mass in F6.3, a blank, charge,
  // baryon number and code in 3 each with a blank after, the legend.
  const std::string out = cap.out(), lines = "0  1=INDEX\n P        0.938   1   1   1 NAME,MASS,Q,BQ,NR\n";
  ASSERT_GE(out.size(), lines.size());
  EXPECT_EQ(out.substr(out.size() - lines.size()), lines);
}

// Ends of one step, right (side 0) and left (side 1).
struct Ends {
  int kr1r, kr2r, kr1l, kr2l;
  bool l1r, l2r, l1l, l2l;
  ChainEnds view() { return {kr1r, kr2r, kr1l, kr2l, l1r, l2r, l1l, l2l}; }
};

TEST_F(Selection, JoiningTwoDiquarksMakesTwoMesonsAndReordersTheEnds) {
  // Right end: antidiquark (anti-u, anti-d); left end: diquark (s, u).
  struct Case {
    double r;
    int h1a, h1b, h2a, h2b;
  } cases[] = {{0.1, 8, 1, 7, 3}, {0.25, 8, 3, 7, 1}, {0.5, 7, 1, 8, 3}, {0.75, 7, 3, 8, 1}};
  RankInt kfr{};
  for (const Case& c : cases) {
    Ends e{7, 8, 3, 1, true, false, false, true};
    script({c.r});
    Array<int, -1, 2> q1{}, q2{}, q3{};
    Array<int, 1, 2> nq{}, ib{};
    int icrr = 0, noq = 0;
    qrstvx(3, 1, 0, kfr, kfr, e.view(), kfr, q1, q2, q3, nq, ib, icrr, noq);
    ASSERT_EQ(icrr, 2);
    EXPECT_EQ(q1[1], c.h1a) << c.r;
    EXPECT_EQ(q2[1], c.h1b) << c.r;
    EXPECT_EQ(q1[2], c.h2a) << c.r;
    EXPECT_EQ(q2[2], c.h2b) << c.r;
    EXPECT_EQ(q3[1] + q3[2] + ib[1] + ib[2], 0);
    EXPECT_EQ(nq[1] + nq[2], 2);
    EXPECT_EQ(e.kr1r, c.h1a);  // written back
  }
}

TEST_F(Selection, OrdinaryBreakFormsItsHadronByVertexKind) {
  RankInt kfr1{}, kfr2{}, iv{};
  // Side 0: the end before was the quark u (1); the break created d dbar,
  // the d (2) the new end: the meson of the u and the anti-d.
  kfr1(0, 0) = 1, kfr1(1, 0) = 2, iv(1, 0) = 1;
  Array<int, -1, 2> q1{}, q2{}, q3{};
  Array<int, 1, 2> nq{}, ib{};
  int icrr = 0, noq = 1;
  Ends e{};
  qrstvx(1, 0, 0, kfr1, kfr2, e.view(), iv, q1, q2, q3, nq, ib, icrr, noq);
  EXPECT_EQ(icrr, 1);
  EXPECT_EQ(q1[1], 8); EXPECT_EQ(q2[1], 1); EXPECT_EQ(q3[1], 0); EXPECT_EQ(nq[1], 1); EXPECT_EQ(ib[1], 0);
  // A diquark pair at the antiquark end of side 1 (kind 7): the end becomes
  // the diquark (u, d), the antibaryon holds the anti-d and the anti-(u, d).
  kfr1(0, 1) = 8, kfr1(1, 1) = 1, kfr2(1, 1) = 2, iv(1, 1) = 7;
  qrstvx(1, 0, 1, kfr1, kfr2, e.view(), iv, q1, q2, q3, nq, ib, icrr, noq);
  EXPECT_EQ(q1[1], 8); EXPECT_EQ(q2[1], 7); EXPECT_EQ(q3[1], 8); EXPECT_EQ(ib[1], -1);
}

TEST_F(Selection, LightChoiceOfTwoJoinedDiquarksAdvancesTheHadronNumber) {
  Ends e{7, 8, 3, 1, true, false, false, true};
  RankInt kfr{};
  int it = 4, noq = 0;
  bool lmnmss = true;
  const SelectWeights w{1.0 / 3.0, 0.25, 0.5, 0.5, 1.0, 0.5};
  hklass(it, 0, 1, 0, kfr, kfr, e.view(), kfr, w, lmnmss, noq);
  EXPECT_EQ(it, 5);
  EXPECT_EQ(CRQRKS.nprtst, 2);
  EXPECT_EQ(HDSLCM.midsel, 2);
  for (int i = 4; i <= 5; ++i) EXPECT_EQ(FINPAR.ibarf[i], 0) << i;
  const int charge = FINPAR.ichf[4] + FINPAR.ichf[5];
  EXPECT_EQ(charge, 0);  // anti-u anti-d s u: charge 0
}

}  // namespace
}  // namespace chaintest
