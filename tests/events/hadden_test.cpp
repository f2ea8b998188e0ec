// The resonance model's particle and decay tables and the conversion of the
// generator decay table: the copied and added particles, the second copies
// of five generator particles, the eta's own copy, and the reports and stops
// of the weight conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/hadflg.h"
#include "records/part.h"
#include "events/resonance_tables.h"
#include "support/capture.h"

namespace zqora {
namespace {

class Tables : public ::testing::Test {
 protected:
  zqtest::SavedResonanceTables saved;
  void SetUp() override { fresh(); }
  void TearDown() override { fresh(); }
  static void fresh() { zqtest::fresh_resonance_tables(); }
  static int k() { return ABLTIS.k2[94]; }
};

TEST_F(Tables, CopiedAndAddedParticles) {
  hadden();
  const Abltis& a = ABLTIS;
  const Part& p = PART;
  const int kk = k();
  EXPECT_EQ(kk, p.k2[94]);
  EXPECT_EQ(a.am[31], 0.48);  // the model's own eta mass; the generator eta keeps its own
  EXPECT_EQ(p.am[31], 0.54745);
  for (int ia : {13, 1, 53, 94}) {
    EXPECT_EQ(a.am[ia], p.am[ia]) << ia;
    EXPECT_EQ(a.ich[ia], p.ich[ia]) << ia;
    EXPECT_EQ(a.k1[ia], p.k1[ia]) << ia;
  }
  for (int ia = 26; ia <= 30; ++ia) {
    EXPECT_EQ(a.k1[ia], kk + 183) << ia;
    EXPECT_EQ(a.k2[ia], kk + 183) << ia;
  }
  // the added particles: first and last of the block, the annihilation systems
  EXPECT_EQ(a.am[95], 2.2);
  EXPECT_EQ(a.ibar[95], 2);
  EXPECT_EQ(a.k1[95], kk + 1);
  EXPECT_EQ(a.k2[107], kk + 144);
  EXPECT_EQ(a.k2[99] - a.k1[99] + 1, 43);
  EXPECT_EQ(a.ich[101], -1);
  EXPECT_EQ(ibablt(104), -1);
  EXPECT_EQ(icablt(104), -1);
  EXPECT_EQ(icablt(103), 1);
  // the five copies: ia 108..112, channels 145..180 of the block
  const int kps[] = {208, 209, 223, 224, 31};
  for (int n = 0; n < 5; ++n) {
    const int ia = 108 + n, kp = kps[n];
    EXPECT_EQ(p.kptoia[kp], ia) << kp;
    EXPECT_EQ(p.iatokp[ia], kp) << ia;
    EXPECT_EQ(a.am[ia], p.am[kp]) << ia;
    EXPECT_EQ(a.k2[ia] - a.k1[ia], p.k2[kp] - p.k1[kp]) << ia;
  }
  EXPECT_EQ(a.k1[108], kk + 145);
  EXPECT_EQ(a.k2[112], kk + 180);
  EXPECT_EQ(p.kptoia[31], 112);
  EXPECT_EQ(p.iatokp[31], 31);  // index 31 is still the generator eta's first copy
  for (int ic = kk + 181; ic <= kk + 183; ++ic) {
    EXPECT_EQ(SPLTCM.wt[ic], 1.0) << ic;
    EXPECT_EQ(SPLTCM.nzk(ic, 1), 0) << ic;
  }
}

// Channels of the copies hold the generator channels, the eta of the N(1535)
// channels and of the eta' and annihilation systems being the model's 112.
TEST_F(Tables, ProductsOfTheCopiesAndTheEta) {
  hadden();
  const Abltis& a = ABLTIS;
  const Spltcm& s = SPLTCM;
  int eta_products = 0;
  for (int ia = 110; ia <= 111; ++ia) {
    const int kp = PART.iatokp[ia];
    for (int c = 0; c <= a.k2[ia] - a.k1[ia]; ++c) {
      const int ic = a.k1[ia] + c, g = PART.k1[kp] + c;
      EXPECT_EQ(s.wt[ic], DECAYC.wt[g]) << ic;
      for (int j = 1; j <= 3; ++j) {
        const int want = DECAYC.nzk(g, j) == 31 ? 112 : DECAYC.nzk(g, j);
        EXPECT_EQ(s.nzk(ic, j), want) << ic;
        eta_products += s.nzk(ic, j) == 112;
      }
    }
  }
  EXPECT_GT(eta_products, 0);
  for (int ia = 98; ia <= 101; ++ia) {
    double sum = 0.0;
    for (int ic = a.k1[ia]; ic <= a.k2[ia]; ++ic) {
      sum += s.wt[ic];
      for (int j = 1; j <= 3; ++j) EXPECT_NE(s.nzk(ic, j), 31) << ic;
    }
    EXPECT_NEAR(sum, 1.0, 2e-15) << ia;
  }
  // eta' -> eta pi+ pi- (third channel) and p pbar -> eta eta (tenth)
  EXPECT_EQ(s.nzk(a.k1[98] + 2, 1), 112);
  EXPECT_EQ(s.nzk(a.k1[99] + 9, 2), 112);
  EXPECT_EQ(s.wt[a.k1[99] + 9], 0.0718 / (1.0 - 1.1102230246251565e-16));
}

// Every channel holds model indices and keeps the charge and baryon number
// of its particle; the anti-Delta(1600) decays reach the model's own
// antinucleon N(1440) states, and the cascade-hyperon decays of the
// Lambda(2030) are closed, its other channels taking their weight.
TEST_F(Tables, EveryChannelKeepsChargeAndBaryonNumberInModelIndices) {
  const double lambda2030 = [] {
    double sum = 0.0;
    for (int ic = PART.k1[52]; ic <= PART.k2[52]; ++ic)
      if (DECAYC.nzk(ic, 1) != 97 && DECAYC.nzk(ic, 1) != 98) sum += DECAYC.wt[ic];
    return sum;
  }();
  hadden();
  const Abltis& a = ABLTIS;
  const Spltcm& s = SPLTCM;
  for (int ia = KPLOW; ia <= IAHIGH; ++ia) {
    if (a.k1[ia] == 0 || a.k1[ia] == k() + 183) continue;
    double sum = 0.0;
    for (int ic = a.k1[ia]; ic <= a.k2[ia]; ++ic) {
      sum += s.wt[ic];
      if (s.nzk(ic, 1) == 0) continue;
      int q = 0, b = 0;
      for (int j = 1; j <= 3; ++j) {
        const int p = s.nzk(ic, j);
        ASSERT_GE(p, KPLOW) << ia << " " << ic;
        ASSERT_LE(p, IAHIGH) << ia << " " << ic;
        q += a.ich[p], b += a.ibar[p];
      }
      EXPECT_EQ(q, a.ich[ia]) << ia << " " << ic;
      EXPECT_EQ(b, a.ibar[ia]) << ia << " " << ic;
    }
    EXPECT_NEAR(sum, 1.0, 1e-14) << ia;
  }
  EXPECT_EQ(s.nzk(a.k1[71] + 3, 1), 104);  // AD--16 -> AN*-14 pi-
  EXPECT_EQ(s.nzk(a.k1[73] + 4, 1), 105);  // AD*016 -> AN*014 pi0
  for (int ic = a.k1[52]; ic <= a.k2[52]; ++ic)
    if (s.nzk(ic, 1) != 0) {
      EXPECT_NEAR(s.wt[ic], DECAYC.wt[ic] / lambda2030, 1e-15) << ic;
    }
}

TEST_F(Tables, SecondCallChangesNothing) {
  hadden();
  const Abltis a = ABLTIS;
  const Spltcm s = SPLTCM;
  PART.kptoia[208] = 0;  // the second call must not set the maps again
  hadden();
  EXPECT_EQ(std::memcmp(&a, &ABLTIS, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&s, &SPLTCM, sizeof s), 0);
  EXPECT_EQ(PART.kptoia[208], 0);
}

TEST_F(Tables, OverflowsStop) {
  // every slot filled: no room for the five copies
  for (int i = 14; i <= MXPABL; ++i) ADDHP.amz[i] = 1.0;
  zqtest::expect_abort([] { hadden(); }, "HADDEN", " STOP:HADDEN INCREASE MXPABL");
  fresh();
  // a copied particle with more channels than the block holds
  PART.k2[31] = PART.k1[31] + 100;
  zqtest::expect_abort([] { hadden(); }, "HADDEN", " STOP:HADDEN INCREASE MXADZK");
  fresh();
  ADDHP.wtz[20] += 1e-3;  // a channel of the p pbar system
  zqtest::expect_abort([] { hadden(); }, "HADDEN", "WTDCIK != 1");
}

// ---- The conversion of the generator decay table ----

TEST_F(Tables, ConversionGivesCumulativeProbabilities) {
  zqtest::Capture cap;
  const Decayc raw = DECAYC;
  chanwt();
  const Part& p = PART;
  int shared = 0;
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
    const int k1 = p.k1[kp], k2 = p.k2[kp];
    if (k1 == 0 || k2 == 0) continue;
    ASSERT_EQ(DECAYC.wt[k2], 1.0) << kp;
    double c = 0.0;
    for (int ic = k1; ic <= k2; ++ic) {
      c += raw.wt[ic];
      EXPECT_NEAR(DECAYC.wt[ic], c, 1e-12) << ic;
    }
    for (int other = KPLOW; other < kp; ++other) shared += p.k1[other] == k1 && p.k2[other] == k2;
  }
  EXPECT_GT(shared, 0);  // some ranges have two owners and were converted once
  EXPECT_EQ(cap.err(), "");  // the built-in table converts without a report
}

TEST_F(Tables, ConversionReportsAndStops) {
  const Part& p = PART;
  const int kp = 15;  // K+
  const int k1 = p.k1[kp], k2 = p.k2[kp];
  ASSERT_GT(k2, k1);
  {
    zqtest::Capture cap;
    DECAYC.wt[k1] += 0.5;
    chanwt();
    EXPECT_NE(cap.err().find("   DECAY SUM ERROR =  1.50000000000000"), std::string::npos) << cap.err();
    EXPECT_EQ(DECAYC.wt[k2], 1.0);
  }
  fresh();
  DECAYC.wt[k1 + 1] = -0.1;
  zqtest::expect_abort([] { chanwt(); }, "CHANWT", "WT<0,IK>IK1");
  fresh();
  // a second owner whose range reaches one channel past the converted one
  int a = KPLOW - 1, b = KPLOW - 1;
  for (int c = KPLOW; c <= KPHIGH; ++c)
    if (p.k1[c] == 0) (a < KPLOW ? a : b) = c;
  ASSERT_LT(a, b);
  for (int c = KPLOW; c <= KPHIGH; ++c) ASSERT_TRUE(p.k2[c] < 1990) << c;
  PART.k1[a] = 1990, PART.k2[a] = 1991;
  PART.k1[b] = 1990, PART.k2[b] = 1992;
  DECAYC.wt[1990] = DECAYC.wt[1991] = 0.5;
  DECAYC.wt[1992] = 0.2;
  zqtest::expect_abort([] { chanwt(); }, "CHANWT", "WT>0,LCHDON");
}

}  // namespace
}  // namespace zqora
