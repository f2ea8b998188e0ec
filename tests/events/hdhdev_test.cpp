// The two-chain event: the reflection of identical colliders, the quark
// entries in either order, the candidate and fraction options, the chain
// pair made of two hadrons, the antineutron-proton rearrangement, the
// transverse-momentum options, the elastic-like result, the counts of
// CMSRES and HADPAR, and the stops and aborts of the options not built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chain/chain_fixture.h"
#include "chain/lowmass.h"
#include "events/hadnuc.h"
#include "events/hdhdev_state.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {


struct Hdhdev : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    chaintest::reset_chain_records();
    CHNCMM = Chncmm{};
    PAREVT = Parevt{};
    CMBLNC = Cmblnc{};
    CMSRES = Cmsres{};
    lmchin();
  }
  void TearDown() override { chaintest::script({}); }
};

const twochain::State& st() { return twochain::state(); }

double sqrt_s(int kp, int kt, double plab) {
  const double mp = PART.am[kp], mt = PART.am[kt];
  return std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(plab * plab + mp * mp));
}

// One collision in the centre-of-mass frame; nhad, with the sums checked.
int collide(int kp, int kt, double umo) {
  int nhad = -1;
  CMBLNC.lresmp = false;
  CMSRES.nres = 0;
  hdhdev(nhad, kp, kt, 0.0, 0.0, umo, 0.0, false, true, true);
  if (CMBLNC.lresmp) return nhad;
  const Hadpar& h = HADPAR;
  double e = 0, px = 0, py = 0, pz = 0;
  int q = 0, b = 0;
  for (int i = 1; i <= nhad; ++i) e += h.heph[i], px += h.pxh[i], py += h.pyh[i], pz += h.pzh[i], q += h.ichh[i],
                                  b += h.ibarh[i];
  EXPECT_NEAR(e, umo, 1e-9 * umo);
  EXPECT_NEAR(px, 0.0, 1e-9 * umo);
  EXPECT_NEAR(py, 0.0, 1e-9 * umo);
  EXPECT_NEAR(pz, 0.0, 1e-9 * umo);
  EXPECT_EQ(q, PART.ich[kp] + PART.ich[kt]);
  EXPECT_EQ(b, PART.ibar[kp] + PART.ibar[kt]);
  return nhad;
}

TEST_F(Hdhdev, IdenticalCollidersAreReflectedInHalfTheEvents) {
  // No reflection after the start: soft transverse momenta, no hard scattering.
  INPDAT.iptsrl = 53;
  HRSCCM.ifhrsc = 0;
  const double umo = sqrt_s(1, 1, 20.0);
  struct Case {
    int kt;
    double lo, hi;
  } cases[] = {{1, 0.48, 0.52}, {8, 0.0, 0.0}};
  for (const Case& c : cases) {
    int reflected = 0;
    for (int n = 0; n < 10000; ++n) {
      collide(1, c.kt, umo);
      reflected += st().ltrncm;
    }
    EXPECT_GE(reflected / 1e4, c.lo) << c.kt;
    EXPECT_LE(reflected / 1e4, c.hi) << c.kt;
  }
}

TEST_F(Hdhdev, SeavevTakesTheAntiquarkFirstAsTheQuarkFirst) {
  const double umo = 8.0, e1 = 1.5, e2 = 2.0;
  int n1 = 0, n2 = 0;
  zq64in(11, 22, 0, 0);
  seavev(n1, 1, -2, 0, e1, e2, 0.0, e1, e2, 0.0, 1, umo, 0.0, false, false, true);
  const Hadpar first = HADPAR;
  zq64in(11, 22, 0, 0);
  seavev(n2, -2, 1, 0, e2, e1, 0.0, e2, e1, 0.0, 1, umo, 0.0, false, false, true);
  ASSERT_FALSE(CMBLNC.lresmp);
  ASSERT_EQ(n1, n2);
  ASSERT_GE(n1, 2);
  for (int i = 1; i <= n1; ++i) {
    EXPECT_EQ(HADPAR.nreh[i], first.nreh[i]);
    EXPECT_EQ(HADPAR.pzh[i], first.pzh[i]);
  }
  EXPECT_EQ(st().iqp[1], 1);
  EXPECT_EQ(st().iqp[2], -2);
  EXPECT_EQ(st().ibproj, 0);
}

TEST_F(Hdhdev, CandidateAndFractionOptions) {
  const double umo = sqrt_s(1, 1, 30.0);
  // l2ndmp false: only two distinct candidates per chain.
  for (int n = 0; n < 200; ++n) {
    collide(1, 1, umo);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(st().savec[k], st().saveb[k]);
  }
  // imnxfr 0: the fractions are sampled on the whole interval.
  EXPECT_EQ(st().xmnpro, 0.0);
  EXPECT_EQ(st().xmxpro, 1.0);
  EXPECT_EQ(st().xmntar, 0.0);
  EXPECT_EQ(st().xmxtar, 1.0);
  // imnxfr 1 with the limits of the lowest candidates.
  CHNCMM.imnxfr = 1;
  collide(1, 1, umo);
  EXPECT_GT(st().xmnpro, 0.0);
  EXPECT_LT(st().xmxpro, 1.0);
}

TEST_F(Hdhdev, TwoHadronChainsShareTheSidesExactly) {
  // Close above the two-chain threshold most chains become single hadrons.
  const double umo = 2.6;
  int both = 0;
  for (int n = 0; n < 2000; ++n) {
    collide(13, 1, umo);
    const twochain::State& s = st();
    if (s.nnchn[1] == 0 || s.nnchn[2] == 0) continue;
    ++both;
    twochain::State c = s;
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(std::sqrt(c.xpof(k) * c.xtof(k)) * umo, s.amchn[k], 1e-9);
    EXPECT_NEAR(s.xptfra[1][1] + s.xptfra[2][1], 1.0, 1e-15);
    EXPECT_NEAR(s.xptfra[1][2] + s.xptfra[2][2], 1.0, 1e-15);
  }
  EXPECT_GT(both, 20);
}

TEST_F(Hdhdev, AntineutronOnProtonIsRearrangedBelowItsThreshold) {
  // The two anti-down quarks of the antineutron's pair share no flavour
  // with the proton's pair when it is (u, u): just above the lightest
  // states the event still comes out, never impossible.
  const double umo = 2.3;
  int made = 0;
  for (int n = 0; n < 300; ++n) {
    const int nhad = collide(9, 1, umo);
    if (!CMBLNC.lresmp) made += nhad >= 2;
  }
  EXPECT_GT(made, 250);
  EXPECT_EQ(cap.err().find("impossible interaction"), std::string::npos);
}

TEST_F(Hdhdev, TransverseMomentumOptions) {
  const double umo = sqrt_s(1, 1, 50.0);
  struct Case {
    const char* what;
    int iptsrl;
    double c3sorl;
    int ifhrsc;
  } cases[] = {{"c3sorl > 0 with option 53", 2053, 5.0, 1},
               {"c3sorl < 0: scaled by the lightest candidate", 2053, -5.0, 1},
               {"mptflg 1: forward results only", 1053, 5.0, 0},
               {"mptflg 2: backward results reflected", 2053, 5.0, 0}};
  for (const Case& c : cases) {
    SetUp();
    INPDAT.iptsrl = c.iptsrl, INPDAT.c3sorl = c.c3sorl;
    HRSCCM.ifhrsc = c.ifhrsc;
    int backward = 0;
    for (int n = 0; n < 500; ++n) {
      const int nhad = collide(1, 1, umo);
      ASSERT_GE(nhad, 2) << c.what;
      const twochain::State& s = st();
      backward += s.plngtd < 0.0;
      // The kick never leaves a chain without real longitudinal momentum.
      for (int k = 1; k <= 2; ++k) EXPECT_GT(s.pch[k] * s.pch[k] - s.hps * s.hps, -1e-12) << c.what;
    }
    if (c.iptsrl == 1053) {
      EXPECT_EQ(backward, 0) << c.what;
    }
  }
}

TEST_F(Hdhdev, ElasticLikeResultIsRemadeUnlessDiffractive) {
  // Just above two protons many chain pairs are two protons again: each is
  // remade, and one is only kept the tenth time, with its line.
  const double umo = 2.0 * PART.am[1] + 0.3;
  int remade = 0;
  for (int n = 0; n < 300; ++n) {
    zqtest::Capture local;
    collide(1, 1, umo);
    const twochain::State& s = st();
    remade += s.kelsct > 0;
    const bool elastic = s.nnchn[1] != 0 && s.nnchn[2] != 0 && s.ichain[1] == 1 && s.ichain[2] == 1;
    EXPECT_EQ(elastic, local.out().find(" *** Hdhdev: elastic selected 1 1 1 1") != std::string::npos);
    if (elastic) {
      EXPECT_EQ(s.kelsct, 10);
    }
  }
  EXPECT_GT(remade, 30);
  // A diffractive caller keeps it at once.
  CMBLNC.levdif = true;
  int kept = 0;
  for (int n = 0; n < 300; ++n) {
    zqtest::Capture local;
    collide(1, 1, umo);
    const twochain::State& s = st();
    EXPECT_EQ(s.kelsct, 0);
    kept += s.nnchn[1] != 0 && s.nnchn[2] != 0 && s.ichain[1] == 1 && s.ichain[2] == 1;
    EXPECT_EQ(local.out().find("elastic selected"), std::string::npos);
  }
  EXPECT_GT(kept, 10);
}

TEST_F(Hdhdev, ChainCountsBeforeDecaysAndHadronsAfter) {
  const double umo = sqrt_s(1, 1, 100.0);
  CMSRES.nres = 7;
  int nhad = 0;
  hdhdev(nhad, 1, 1, 0.0, 0.0, umo, 0.0, false, true, true);
  ASSERT_FALSE(CMBLNC.lresmp);
  const Cmsres& c = CMSRES;
  EXPECT_EQ(c.nres, 7 + c.nres1 + c.nres2);
  EXPECT_GE(c.nres1, 1);
  EXPECT_GE(c.nres2, 1);
  for (int j = 8; j <= c.nres; ++j) EXPECT_EQ(c.ichnr(3, j), j);
  // The final hadrons point at their chain hadron (or its decayed parent).
  for (int i = 1; i <= nhad; ++i) {
    EXPECT_GE(HADPAR.ichnh(3, i), 8);
    EXPECT_LE(HADPAR.ichnh(3, i), c.nres);
  }
}

TEST_F(Hdhdev, OptionsNotBuiltStopOrAbort) {
  const double umo = sqrt_s(1, 1, 20.0);
  struct Case {
    int itchvx, iptsrl, ifhrsc;
    const char* stop;
  } stops[] = {{2, 2053, 1, " STOP:HDHDEV-ITCHQW-OPTION-NOT-YET-IMPLEMENTED"},
               {3, 2053, 1, " STOP:HDHDEV-UNKNOWN-ITCHQW-OPTION"},
               {0, 2153, 1, " STOP:HDHDEV-ORIGINAL-PARTON-PT-NOT-YET-IMPLEMENTED"}};
  for (const Case& c : stops) {
    SetUp();
    INPDAT.itchvx = c.itchvx, INPDAT.iptsrl = c.iptsrl;
    try {
      collide(1, 1, umo);
      ADD_FAILURE() << "no stop: " << c.stop;
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.text(), c.stop);
      EXPECT_EQ(e.status(), 1);
    }
  }
  SetUp();
  INPDAT.iptsrl = 2081;
  zqtest::expect_abort([&] { collide(1, 1, umo); }, "HDHDEV", "UNKNOWN IPTFLG OPTION");
  SetUp();
  INPDAT.itchvx = 1;
  zqtest::expect_abort([&] { collide(1, 1, umo); }, "HDHDEV", "IFHRSC>0&&ITCHSRL>0 NOT YET IMPLEMENTED");
  // The momentum-transfer method itself makes events.
  SetUp();
  INPDAT.itchvx = 1, HRSCCM.ifhrsc = 0;
  for (int n = 0; n < 100; ++n) EXPECT_GE(collide(1, 1, umo), 2);
}

}  // namespace
}  // namespace zqora
