// The collision driver: a projectile along -z mirrors the products, the
// neutral-current quasi-elastic event and its zero polarisation, the
// balance of an event in the laboratory, the limit of the polarisation,
// the channels with no cross section and the stop of a channel below its
// threshold.
#include <cmath>

#include "neutrino/collision_internal.h"
#include "nu_tables_fixture.h"
#include "records/cmblnc.h"

namespace zqtest {
namespace {

using namespace zqora;

class NuncscTest : public NuTablesTest {
 protected:
  void SetUp() override {
    NuTablesTest::SetUp();
    ASSERT_EQ(read(TableFile{}), 0);
    reset_nuncsc();
    NURSCM = Nurscm{};
    resini();
  }
  void TearDown() override {
    reset_nuncsc();
    NuTablesTest::TearDown();
  }
  // Only the channels of `on` (QE CC, QE NC, RES CC, RES NC, ...) switched on.
  static void switches(const char* on) {
    Nuinfo& u = NUINFO;
    bool* s[8] = {&u.lqelcc, &u.lqelnc, &u.lrescc, &u.lresnc, &u.ldiscc, &u.ldisnc, &u.lchacc, &u.lchanc};
    for (int k = 0; k < 8; ++k) *s[k] = on[k] == '1';
  }
};

TEST_F(NuncscTest, ProjectileAlongMinusZMirrorsTheProducts) {
  switches("10100000");
  for (const bool lab : {false, true}) {
    reset_random_generator();
    zq64in(3, 0, 0, 0);
    nuncsc(kNuMu, kNeutron, 2.0, 0.0, 0.0, 1.0, lab, false);
    const Ndnicm up = NDNICM;
    reset_random_generator();
    zq64in(3, 0, 0, 0);
    nuncsc(kNuMu, kNeutron, 2.0, 0.0, 0.0, -1.0, lab, false);
    const Ndnicm& down = NDNICM;
    ASSERT_EQ(down.ncdcsc, up.ncdcsc);
    ASSERT_GE(up.ncdcsc, 2);
    for (int k = 0; k <= up.ncdcsc; ++k) {
      EXPECT_NEAR(down.pzndni[k], -up.pzndni[k], 1e-12) << k;
      EXPECT_NEAR(down.pxndni[k], up.pxndni[k], 1e-12);
      EXPECT_NEAR(down.pyndni[k], up.pyndni[k], 1e-12);
      EXPECT_NEAR(down.etndni[k], up.etndni[k], 1e-12);
    }
    EXPECT_NEAR(down.pollpt[3], -up.pollpt[3], 1e-12);
  }
  EXPECT_EQ(cap.err(), "");
}

TEST_F(NuncscTest, NeutralCurrentQuasiElasticEventHasNoPolarisation) {
  switches("01000000");
  NDNICM.pollpt[1] = NDNICM.po0lpt = NDNICM.polprl = 5.0;
  nuncsc(kNuMu, kProton, 1.0, 0.6, 0.0, 0.8, true, false);
  const Ndnicm& d = NDNICM;
  ASSERT_EQ(d.ncdcsc, 2);
  EXPECT_EQ(d.ndnitr, kProton);
  EXPECT_EQ(d.kncdcs[1], kNuMu);
  EXPECT_EQ(d.kncdcs[2], kProton);
  EXPECT_EQ(d.irndni[1], 0);
  EXPECT_EQ(d.pollpt[1], 0.0);
  EXPECT_EQ(d.po0lpt, 0.0);
  EXPECT_EQ(d.polprl, 0.0);
  EXPECT_DOUBLE_EQ(d.etndni[0], 1.0);
  EXPECT_DOUBLE_EQ(d.pxndni[0], 0.6);
  EXPECT_EQ(nuncsc_trace().channel, 1);
}

TEST_F(NuncscTest, LaboratoryEventsBalanceAndCarryALimitedPolarisation) {
  struct Case {
    const char* on;
    int kt;
    double e;
  };
  for (const Case c : {Case{"10000000", kNeutron, 1.0}, Case{"00100000", kProton, 2.0}}) {
    switches(c.on);
    for (int i = 0; i < 200; ++i) {
      nuncsc(kNuMu, c.kt, c.e, 0.0, 0.6, 0.8, true, false);
      const Ndnicm& d = NDNICM;
      ASSERT_EQ(d.ncdcsc, 2);
      double e = -c.e - PART.am[c.kt], py = -0.6 * c.e, pz = -0.8 * c.e;
      for (int k = 1; k <= 2; ++k) e += d.etndni[k], py += d.pyndni[k], pz += d.pzndni[k];
      EXPECT_NEAR(e, 0.0, 1e-9);
      EXPECT_NEAR(py, 0.0, 1e-9);
      EXPECT_NEAR(pz, 0.0, 1e-9);
      const double p = std::hypot(d.pxndni[1], d.pyndni[1], d.pzndni[1]);
      EXPECT_NEAR(d.etndni[1] * d.etndni[1] - p * p, d.amndni[1] * d.amndni[1], 1e-9);
      EXPECT_LE(nuncsc_trace().polarisation, 1.0);
      // The polarisation four-vector is orthogonal to the lepton momentum.
      const double dot = d.po0lpt * d.etndni[1] - d.pollpt[1] * d.pxndni[1] - d.pollpt[2] * d.pyndni[1] -
                         d.pollpt[3] * d.pzndni[1];
      EXPECT_NEAR(dot, 0.0, 1e-9 * d.etndni[1]);
    }
  }
  EXPECT_EQ(nuncsc_trace().failures, 0);
  EXPECT_EQ(cap.err(), "");
}

TEST_F(NuncscTest, PolarisationAboveOneIsScaledToOne) {
  double pol[3] = {0.0, 0.0, 1.2};
  const double pl[3] = {0.0, 0.0, 0.0};
  polarisation_to_products(pol, 1.44, 0.1057, pl, 0.1057);
  EXPECT_DOUBLE_EQ(NDNICM.pollpt[3], 1.0);
  EXPECT_EQ(NDNICM.po0lpt, 0.0);
  EXPECT_DOUBLE_EQ(nuncsc_trace().polarisation, 1.0);
  // Along a moving lepton the longitudinal part is the helicity.
  double pol2[3] = {0.0, 0.0, -1.2};
  const double pl2[3] = {0.0, 0.0, 2.0};
  const double m = 0.1057, el = std::sqrt(4.0 + m * m);
  polarisation_to_products(pol2, 1.44, el, pl2, m);
  EXPECT_NEAR(NDNICM.polprl, -1.0, 1e-12);
}

TEST_F(NuncscTest, NoCrossSectionMeansNoEvent) {
  switches("00000000");
  NDNICM.ncdcsc = 5;
  nuncsc(kNuMu, kNeutron, 2.0, 0.0, 0.0, 1.0, true, false);
  EXPECT_EQ(NDNICM.ncdcsc, 0);
  EXPECT_EQ(nuncsc_trace().channel, -1);
}

TEST_F(NuncscTest, ChannelBelowItsThresholdStopsTheRun) {
  NUINFO = Nuinfo{};
  NUINFO.sgqecc[1] = 1.0;  // given by the caller: quasi-elastic CC on a proton
  const auto s = stop_of([] { nuncsc(kNuMu, kProton, 2.0, 0.0, 0.0, 1.0, true, true); });
  EXPECT_EQ(s.first, " STOP:NUNCSC-QE-CC-BELOW-THRESHOLD");
  EXPECT_EQ(s.second, 1);
}

}  // namespace
}  // namespace zqtest
