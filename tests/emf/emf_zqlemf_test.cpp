// The per-medium tables of lead with real stopping powers: the totals are
// the sums of their parts, the particle families a call builds, the
// non-ionising tables and their switches, a repeated build, and the
// analytic cross sections.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "records/phnccm.h"
#include "runtime/abort.h"
#include "transport/mulhad.h"

namespace {

using namespace zqora;

struct Zqlemf : emftest::EmfTables {
  // Lead (17) in one region, its tables built.
  void lead() {
    regions_with_stopping({{17, 17}});
    BEAMCM.pbmmax = 10.0;
    emfmnb();
    mcs_setup_reset();
    mulini();
    emfstp();
  }
  static double& at(int p, int i) { return BLNKCM.gmstor(p + i); }
};

TEST_F(Zqlemf, TotalsAreTheSumsOfTheirParts) {
  lead();
  const Eleinp& e = ELEINP;
  const Phoinp& p = PHOINP;
  for (int i = 0; i <= EMFMAT.mxtbge[1]; ++i) {
    const double parts = at(p.igcmpt[1], i) + at(p.igprnt[1], i) + at(p.igpret[1], i) + at(p.igrayt[1], i) +
                         at(p.igphet[1], i) + at(p.igprmt[1], i);
    ASSERT_DOUBLE_EQ(at(p.igsigt[1], i), parts) << i;
    ASSERT_GT(at(p.igcmpt[1], i), 0.0) << i;
  }
  for (int i = 0; i <= EMFMAT.mxtbek[1]; ++i) {
    ASSERT_DOUBLE_EQ(at(e.iesigt[1], i), at(e.iebrst[1], i) + at(e.ieinst[1], i) + at(e.ieimpt[1], i) +
                                              at(e.ielast[1], i));
    ASSERT_DOUBLE_EQ(at(e.ipsigt[1], i), at(e.ipbrst[1], i) + at(e.ipinst[1], i) + at(e.ipimpt[1], i) +
                                              at(e.iplast[1], i) + at(e.ipannt[1], i));
    ASSERT_GT(at(e.ipannt[1], i), 0.0);
    // Stopping powers are stored positive.
    ASSERT_GT(at(e.ieddxt[1], i), 0.0);
    ASSERT_GT(at(e.ipddxt[1], i), 0.0);
  }
  // NINT(ln(10 GeV / 0.5 MeV) / ln 1.03) + 7 intervals.
  EXPECT_NE(out().find(" Electron Xsecs for EMF medium #     1(LEAD    ) tabulated in    342 intervals\n"
                       " Min kin. energy  5.000E-04 (GeV)Max kin. energy   10.0     (GeV)\n"),
            std::string::npos)
      << out();
}

TEST_F(Zqlemf, FamiliesOfEachCall) {
  lead();
  Eleinp& e = ELEINP;
  Phoinp& p = PHOINP;
  const int pe = e.iesigt[1], pg = p.igsigt[1];
  const double e5 = at(pe, 5), g5 = at(pg, 5);
  at(pe, 5) = at(pg, 5) = -1.0;
  CMPEMF.mdpmf = 1;
  zqlemf(1);  // e+/e- only, into the same tables
  EXPECT_EQ(e.iesigt[1], pe);
  EXPECT_DOUBLE_EQ(at(pe, 5), e5);
  EXPECT_EQ(at(pg, 5), -1.0);
  zqlemf(0);  // photons only
  EXPECT_DOUBLE_EQ(at(pg, 5), g5);
  // A larger grid than the space reserved by the first build.
  EMFTHR.eepmax[1] *= 2.0;
  zqtest::expect_abort([] { zqlemf(1); }, "ZQLEMF", "GRID LARGER THAN RESERVED");
  EMFTHR.ephmax[1] *= 2.0;
  zqtest::expect_abort([] { zqlemf(0); }, "ZQLEMF", "GRID LARGER THAN RESERVED");
}

TEST_F(Zqlemf, NonIonisingTablesFollowTheirSwitches) {
  ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lrniel = ZQGSCO.lredpa = true;
  lead();
  Eleinp& e = ELEINP;
  const int n = EMFMAT.mxtbek[1];
  for (int* q : {&e.iednxt[1], &e.ipdnxt[1], &e.iedrxt[1], &e.ipdrxt[1], &e.iedpxt[1], &e.ipdpxt[1]}) {
    ASSERT_GT(*q, 0);
    EXPECT_GE(at(*q, n), 0.0);
  }
  EXPECT_GT(at(e.iednxt[1], n), 0.0);
  // Switched off: the pointers say "not needed", also for reserved tables.
  ZQGSCO.lrniel = ZQGSCO.lredpa = false;
  CMPEMF.mdpmf = 1;
  zqlemf(1);
  for (int* q : {&e.iedrxt[1], &e.ipdrxt[1], &e.iedpxt[1], &e.ipdpxt[1]}) EXPECT_EQ(*q, -1000000000);
  EXPECT_GT(e.iednxt[1], 0);
}

TEST_F(Zqlemf, UnrestrictedTablesWithoutNonIonisingScoringStayZero) {
  ZQGSCO.luniel = true;
  lead();
  const Eleinp& e = ELEINP;
  ASSERT_GT(e.iednxt[1], 0);
  for (int i = 0; i <= EMFMAT.mxtbek[1]; ++i) ASSERT_EQ(at(e.iednxt[1], i), 0.0) << i;
  EXPECT_EQ(e.iedrxt[1], -1000000000);
}

TEST_F(Zqlemf, AnalyticCrossSections) {
  element(11, "IRON", 26, 55.845, 7.874);
  double s = 0.0, mfp = 0.0;
  // Thomson scattering at low energy, 211.2 mb per electron at 1 MeV.
  xscmpt(1e-6, 11, s, mfp);
  EXPECT_NEAR(s / 26.0, 665.245 * (1.0 - 2.0 * 1e-6 / 0.00051099906), 0.05);
  xscmpt(0.001, 11, s, mfp);
  EXPECT_NEAR(s / 26.0, 211.2, 0.1);
  EXPECT_NEAR(mfp, 7.874 / (ZQXMAT.aocmbm[11] * 0.001 * s), 1e-12 * mfp);
  // A material without electrons: the floors.
  element(12, "NOTHING", 0, 1.0, 1.0);
  xsifan(0.001, 12, s, mfp);
  EXPECT_EQ(s, 1e-30);
  EXPECT_EQ(mfp, 1e30);
  // Elastic and impact ionisation: 0, the charge recorded.
  EXPECT_EQ(xselst(1, 1.0), 0.0);
  EXPECT_TRUE(CMPEMF.lposit);
  EXPECT_EQ(xsimpi(-1, 1.0), 0.0);
  EXPECT_FALSE(CMPEMF.lposit);
  // No muon-pair tables for the material: 0.
  EMFCMP.metozq[1] = 11;
  CMPEMF.mdpmf = 1;
  PHMPCM.ifphmp[11] = 0;
  EXPECT_EQ(xsprmu(1e5), 0.0);
}

}  // namespace
