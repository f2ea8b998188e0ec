// Fission fragments: the heavy fragment in the first slot with the
// fragments' charges, masses and energies adding up, the record of a call
// without the fission flag, the aborts of unknown mode digits, the
// asymmetric mode only for fissile nuclei below 62 MeV, and the failure
// line when no split is found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "breakup_fixture.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/higfis.h"
#include "support/evaporation_start.h"

namespace {

using namespace zqora;

struct Fisfra : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    use_shipped();
    build();
    reset_evprtn_state();
    start_evaporation();
    HIGFIS = Higfis{};
    CMBLNC.lresmp = false;
  }
  void TearDown() override {
    EVAFLG.mrmode = Evaflg{}.mrmode;
    HIGFIS = Higfis{};
    reset_evprtn_state();
    BreakupTest::TearDown();
  }
  static double mass(int a, int z) {
    int c = 0;
    return exmsaz(a, z, FRBKCM.lncmss, c) + a * EVAPRD.amumev;
  }
  // One fission of (a, z) at excitation u moving along x with momentum p.
  static void split(int a, int z, double u, double p = 0.0) {
    Higfis& h = HIGFIS;
    h.nfiss = 0;
    h.lhefss = true;
    h.ebfiss = 6.0;
    h.coslff(1, 0) = 1.0, h.coslff(2, 0) = 0.0, h.coslff(3, 0) = 0.0;
    const double umo = mass(a, z) + u, e = std::sqrt(p * p + umo * umo);
    fisfra(a, z, u, e - umo, umo, e / umo, p / umo, EVAPRD.amumev, FRBKCM.lncmss, 0, {}, {});
  }
};

TEST_F(Fisfra, HeavyFragmentFirstAndEverythingConserved) {
  const double p = 800.0;
  for (int ev = 0; ev < 200; ++ev) {
    split(238, 92, 20.0, p);
    const Higfis& h = HIGFIS;
    ASSERT_TRUE(h.lhefss);
    ASSERT_EQ(h.nfiss, 2);
    EXPECT_GE(h.afiss[1], h.afiss[2]);
    EXPECT_EQ(h.afiss[1] + h.afiss[2], 238.0);
    EXPECT_EQ(h.zfiss[1] + h.zfiss[2], 92.0);
    const double umo = mass(238, 92) + 20.0;
    double e = 0, px = 0, py = 0, pz = 0;
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(h.istfis[j], -1);
      EXPECT_GE(h.ufiss[j], 0.0);
      EXPECT_NEAR(h.amfis[j], mass(int(h.afiss[j]), int(h.zfiss[j])), 1e-9);
      e += h.amfis[j] + h.ufiss[j] + h.ekfis[j];
      px += h.ppfis[j] * h.coslff(1, j), py += h.ppfis[j] * h.coslff(2, j), pz += h.ppfis[j] * h.coslff(3, j);
    }
    EXPECT_NEAR(e, std::sqrt(p * p + umo * umo), 1e-7);
    EXPECT_NEAR(px, p, 1e-7);
    EXPECT_NEAR(py, 0.0, 1e-7);
    EXPECT_NEAR(pz, 0.0, 1e-7);
    EXPECT_NEAR(h.amdiff, umo - h.amfis[1] - h.ufiss[1] - h.amfis[2] - h.ufiss[2], 1e-9);
    EXPECT_EQ(h.abefis, 238.0);
    EXPECT_EQ(h.ubefis, 20.0);
  }
}

TEST_F(Fisfra, WithoutTheFissionFlagOnlyTheRecordIsWritten) {
  HIGFIS.lhefss = false;
  fisfra(238, 92, 20.0, 1.5, mass(238, 92) + 20.0, 1.0, 0.0, EVAPRD.amumev, FRBKCM.lncmss, 0, {}, {});
  EXPECT_EQ(HIGFIS.nfiss, 0);
  const std::string rec = "\n\n  Logic error in fisfra: called with Lhefss flag false.       238        92  20.00000   1.50000\n";
  EXPECT_NE(cap.out().find(rec), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(rec), std::string::npos) << cap.err();
}

TEST_F(Fisfra, UnknownModeDigitsAbort) {
  struct Case {
    int mrmode;
    const char* reason;
  } cases[] = {{300, "ISMODE NOT YET IMPLEMENTED"},
               {6000200, "IZMODE NOT YET IMPLEMENTED"},
               {400000200, "IKMODE NOT YET IMPLEMENTED"},
               {10200, "IAMODE NOT YET IMPLEMENTED"}};
  for (const Case& c : cases) {
    EVAFLG.mrmode = c.mrmode;
    // 238U at 5 MeV: x = 35.6, the asymmetric mode nearly always.
    zqtest::expect_abort([] { split(238, 92, 5.0); }, "FISFRA", c.reason);
  }
}

TEST_F(Fisfra, TheAsymmetricModeNeedsAFissileNucleusBelow62MeV) {
  // An asymmetric-mode digit that aborts when that mode is chosen: never
  // for x <= 35 or above 62 MeV.
  EVAFLG.mrmode = 10200;
  for (int ev = 0; ev < 300; ++ev) {
    split(208, 82, 30.0);  // x = 32.3
    split(238, 92, 63.0);
    ASSERT_TRUE(HIGFIS.lhefss);
  }
}

TEST_F(Fisfra, EveryModeGivesAPlausibleSplit) {
  for (int ismode : {0, 1, 2, 10, 11})
    for (int izmode = 0; izmode <= 5; ++izmode)
      for (int ikmode = 0; ikmode <= 3; ++ikmode) {
        EVAFLG.mrmode = ikmode * 100000000 + izmode * 1000000 + ismode * 100;
        split(238, 92, 30.0);
        ASSERT_TRUE(HIGFIS.lhefss) << EVAFLG.mrmode;
        const Higfis& h = HIGFIS;
        EXPECT_GT(h.ekfis[1] + h.ekfis[2], 100.0) << EVAFLG.mrmode;
        EXPECT_LT(h.ekfis[1] + h.ekfis[2], 250.0) << EVAFLG.mrmode;
        EXPECT_GT(h.zfiss[2], 20.0) << EVAFLG.mrmode;
      }
}

TEST_F(Fisfra, NoSplitReportsTheLastTry) {
  // A nucleus too light for the two fragment masses: every try fails.
  Higfis& h = HIGFIS;
  h.lhefss = true;
  h.ebfiss = 6.0;
  fisfra(238, 92, 0.0, 0.0, mass(238, 92) - 300.0, 1.0, 0.0, EVAPRD.amumev, FRBKCM.lncmss, 0, {}, {});
  EXPECT_FALSE(h.lhefss);
  EXPECT_EQ(h.nfiss, 0);
  const std::string err = cap.err();
  EXPECT_NE(err.find(" --> Fission failed: JA=  238  JZ=   92\n-       U= 0.000E+00      EKRS= 0.000E+00\n    ZFIS1=     AFIS1="),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("\n    ZFIS2=     AFIS2="), std::string::npos);
}

}  // namespace
