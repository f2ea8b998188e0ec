// The source's first call in-process: estimator rescaling by shell, the
// sampling law, and the Stormer cut-off.
#include <gtest/gtest.h>

#include <cmath>

#include "cosmic/cosmic.h"
#include "cosmic/gcrspe.h"
#include "cosmic/source_state.h"
#include "records/csmcry.h"
#include "records/sourcm.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;

class SourceSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    CSMCRY = Csmcry{};
    ATNUCM = Atnucm{};
    ATNUCH = Atnuch{};
    cosmic_source() = CosmicSource{};
    SOURCM = Sourcm{};
    USRBX = Usrbx{};
    USRYL = Usryl{};
    USRTC = Usrtc{};
    USRSNC = Usrsnc{};
    USRSCH = Usrsch{};
    Array<double, 1, 6> w{};
    w[1] = 51000;
    gcrini(w, "");
    // Power law 2.7 from 1 to 10 GeV on a sphere of 100 cm.
    CHSOCM.sdusou = "GCR-ISOF";
    const double v[9] = {0, 2.7, 100.0, 1.0, 10.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= 8; ++i) SOURCM.whasou[i] = v[i];
    // One estimator of each kind on shells 1 to 3.
    USRBX.nusrbx = USRYL.nusryl = USRTC.nusrtc = USRSNC.nursnc = 3;
    for (int k = 1; k <= 3; ++k) {
      USRBX.ausbdx[k] = USRYL.usnryl[k] = USRTC.vusrtc[k] = USRSNC.vursnc[k] = 1.0;
      USRBX.nr2usx[k] = USRYL.nr2uyl[k] = USRTC.nrustc[k] = USRSNC.nrursn[k] = k;
    }
    USRSCH.tiursn[3] = "AllAtmo3";
  }
  void TearDown() override {
    USRBX = Usrbx{};
    USRYL = Usryl{};
    USRTC = Usrtc{};
    USRSNC = Usrsnc{};
    cosmic_source() = CosmicSource{};
  }
  Capture cap;
};

double shell_volume(int j) {
  const double ro = std::sqrt(CSMCRY.srscrn[j] / CSMCRY.doscrn), ri = std::sqrt(CSMCRY.srscrn[j + 1] / CSMCRY.doscrn);
  return CSMCRY.doscrn * (ro * ro * ro - ri * ri * ri) / 3.0;
}

TEST_F(SourceSetup, EstimatorsRescaledToUnitFluxByShell) {
  gcrspe_first_call();
  const double f = 4.0 / (4.0 * M_PI * 100.0 * 100.0);
  EXPECT_NEAR(cosmic_source().fluxpr, f, 1e-18);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(USRBX.ausbdx[j], f * CSMCRY.srscrn[j], 1e-9 * f * CSMCRY.srscrn[j]);
    EXPECT_NEAR(USRYL.usnryl[j], f * CSMCRY.srscrn[j], 1e-9 * f * CSMCRY.srscrn[j]);
    EXPECT_NEAR(USRTC.vusrtc[j], f * shell_volume(j), 1e-9 * f * shell_volume(j));
  }
  EXPECT_NEAR(USRSNC.vursnc[1], f * shell_volume(1), 1e-9 * f * shell_volume(1));
  EXPECT_DOUBLE_EQ(USRSNC.vursnc[3], f);  // "AllAtmo": the flux factor only
  EXPECT_EQ(CSMCRY.crbnnr, 1.0);
  const std::string out = cap.out();
  const auto b = out.find(" *** Boundary crossing estimators normalized to incident unit flux ***");
  const auto y = out.find(" *** Particle yield estimators normalized to incident unit flux ***");
  const auto n = out.find(" *** Residual Nuclei estimators already in absolute units ***");
  const auto t = out.find(" *** Track length/Collision estimators already in absolute units ***");
  EXPECT_TRUE(b < y && y < n && n < t && t != std::string::npos);
}

TEST_F(SourceSetup, NoNormLeavesTheEstimators) {
  Array<double, 1, 6> w{};
  w[1] = 51000;
  gcrcrd(w, "NO-NORM");
  gcrspe_first_call();
  EXPECT_EQ(USRBX.ausbdx[2], 1.0);
  EXPECT_EQ(USRTC.vusrtc[2], 1.0);
  EXPECT_EQ(CSMCRY.crbnnr, 1.0);
}

TEST_F(SourceSetup, SamplingLaws) {
  struct Case {
    double g, et;
    double asint1, asint2;
  } cases[] = {
      {0.0, 0.0, 0.0, 1.0},   // 1/E over the whole range
      {2.0, 1e6, 1.0, 0.0},   // a transition above the range: pure E^-2
  };
  for (const Case& c : cases) {
    cosmic_source() = CosmicSource{};
    SOURCM.whasou[5] = c.g;
    SOURCM.whasou[6] = c.et;
    gcrini(Array<double, 1, 6>{}, "");
    gcrspe_first_call();
    EXPECT_EQ(cosmic_source().asint1, c.asint1);
    EXPECT_EQ(cosmic_source().asint2, c.asint2);
  }
  EXPECT_NEAR(cosmic_source().asnorm, 1.0 / (1.0 - 0.1), 1e-12);  // (g - 1)/(1 - 10^-1)
  // Power law continued by 1/E: the two parts share the probability.
  cosmic_source() = CosmicSource{};
  SOURCM.whasou[5] = 2.0;
  SOURCM.whasou[6] = 3.0;
  gcrini(Array<double, 1, 6>{}, "");
  gcrspe_first_call();
  const CosmicSource& s = cosmic_source();
  const double i1 = 1.0 - 1.0 / 3.0, tail = std::log(10.0 / 3.0) / 3.0;
  EXPECT_NEAR(s.asint1, i1 / (i1 + tail), 1e-12);
  EXPECT_NEAR(s.asint1 + s.asint2, 1.0, 1e-12);
}

TEST_F(SourceSetup, GivenVerticalCutOffRewritesTheDipole) {
  SOURCM.whasou[7] = 2.0;
  SOURCM.whasou[8] = 10.0;
  gcrspe_first_call();
  EXPECT_NEAR(CSMCRY.pearth, 40.0, 1e-12);
  EXPECT_NEAR(ATNUCM.eardip, 40.0 * 6.37814e8 * 6.37814e8 * 1e13 / 2.99792458e10, 1e-3);
}

TEST(StormerCutOff, VerticalValueAndEastWestAsymmetry) {
  CSMCRY.rplant = 6.37814e8;
  CSMCRY.pearth = 59.66;
  double pc = 0.0;
  // The equator, vertical: a quarter of the Stormer constant.
  EXPECT_TRUE(lcostr(1, 14.0, 1.0, 0.0, 0.0, 6.37814e8, pc));
  EXPECT_NEAR(pc, 59.66 / 4, 1e-12);
  EXPECT_FALSE(lcostr(1, 15.0, 1.0, 0.0, 0.0, 6.37814e8, pc));
  // Twice the radius: a quarter of that; a neutral particle always passes.
  lcostr(2, 1.0, 1.0, 0.0, 0.0, 2 * 6.37814e8, pc);
  EXPECT_NEAR(pc, 2 * 59.66 / 16, 1e-12);
  EXPECT_FALSE(lcostr(0, 1e-6, 1.0, 0.0, 0.0, 6.37814e8, pc));
  // Positive charges: the cut-off from the east (a horizontal arrival,
  // sinthe = 1) is higher.
  double east = 0, west = 0;
  lcostr(1, 1.0, std::cos(0.3), std::sin(0.3), 1.0, 6.37814e8, east);
  lcostr(1, 1.0, std::cos(0.3), std::sin(0.3), -1.0, 6.37814e8, west);
  EXPECT_GT(east, west);
  double neg_east = 0;
  lcostr(-1, 1.0, std::cos(0.3), std::sin(0.3), 1.0, 6.37814e8, neg_east);
  EXPECT_NEAR(neg_east, west, 1e-12);
}

}  // namespace
}  // namespace zqtest
