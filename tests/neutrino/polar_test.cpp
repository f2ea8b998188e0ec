// The polarisation of the charged lepton in its rest frame.
#include <algorithm>
#include <cmath>

#include "neutrino/collision_internal.h"
#include "nu_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

const double kTarget[3] = {0.1, -0.2, -0.9};
const double kNu[3] = {0.3, 0.1, 2.0};

TEST_F(NuTest, MasslessLeptonIsNotPolarised) {
  setup(kNuMu, kNeutron, 1, 1, 2.0);
  NIKNCM.amlnik = 0.0;
  double pol[3], pmod = -1.0;
  qeccpl(0.3, kTarget, kNu, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
  dsccpl(0.3, 2.5, kTarget, kNu, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
}

TEST_F(NuTest, VanishingDenominatorGivesTheZeroVector) {
  setup(kNuMu, kNeutron, 1, 1, 2.0);
  NIKNCM.amlnik = 0.0;
  NIKNCM.eneink = 0.0;  // D = 0 at Q2 = 0
  double pol[3] = {1, 1, 1}, pmod = -1.0;
  qeccpl(0.0, kTarget, kNu, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
  for (double c : pol) EXPECT_EQ(c, 0.0);
}

// The vector is linear in the two momenta (coefficients recovered from unit
// vectors), and s_nu changes both coefficients beyond a common sign.
TEST_F(NuTest, VectorIsLinearInTheMomentaAndDependsOnTheHelicitySign) {
  setup(kNuMu, kNeutron, 1, 1, 2.0);
  const double ex[3] = {1, 0, 0}, zero[3] = {0, 0, 0};
  auto coeffs = [&](int sn, double& kp, double& kk) {
    NIKNCM.isnikn = sn;
    double pol[3], pmod = 0.0;
    qeccpl(0.4, ex, zero, pol, pmod);
    kp = pol[0];
    qeccpl(0.4, zero, ex, pol, pmod);
    kk = pol[0];
  };
  double kp1, kk1, kp2, kk2;
  coeffs(-1, kp1, kk1);
  coeffs(+1, kp2, kk2);
  EXPECT_NE(kp1, 0.0);
  EXPECT_NE(kk1, 0.0);
  EXPECT_NE(std::fabs(kp1), std::fabs(kp2));
  EXPECT_NE(std::fabs(kk1), std::fabs(kk2));
  double pol[3], pmod = 0.0;
  qeccpl(0.4, kTarget, kNu, pol, pmod);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(pol[j], kp2 * kTarget[j] + kk2 * kNu[j], 1e-12);
}

TEST_F(NuTest, DeepInelasticEntryAtTheElasticPoint) {
  // x = 1 and W = M: the same energy transfer as the quasi-elastic entry;
  // the structure functions then make the vector finite and nonzero.
  setup(kNuMu, kNeutron, 1, 3, 5.0);
  const double m = NIKNCM.amtnik;
  double pol[3], pmod = 0.0;
  dsccpl(0.5, m * m, kTarget, kNu, pol, pmod);
  EXPECT_TRUE(std::isfinite(pmod));
  EXPECT_GT(pmod, 0.0);
  dsccpl(0.0, m * m, kTarget, kNu, pol, pmod);  // no energy transfer
  EXPECT_EQ(pmod, 0.0);
}

// A deep-inelastic charged-current event at E = 30 GeV in the laboratory
// (neutrino along z, nucleon at rest) for x and y: the neutrino and the
// nucleon taken to the muon's rest frame as the collision driver takes
// them, dsccpl, and the helicity along the muon's momentum. A free quark
// gives a vector of length at most 1 and, well above the muon mass, the
// helicity -1 for mu- and +1 for mu+ whatever y: the antineutrino's
// (1 - y)^2 cross section must not turn negative at large y.
TEST_F(NuTest, DeepInelasticMuonIsFullyPolarisedForBothHelicities) {
  constexpr double kE = 30.0;
  for (const int kp : {kNuMu, kNuMuBar}) {
    for (const double x : {0.05, 0.2, 0.5, 0.8}) {
      for (const double y : {0.1, 0.3, 0.5, 0.7}) {
        SCOPED_TRACE(::testing::Message() << "proj " << kp << " x " << x << " y " << y);
        ASSERT_FALSE(setup(kp, kp == kNuMu ? kNeutron : kProton, 1, 3, kE));
        const double am = NIKNCM.amtnik, m = NIKNCM.amlnik, nu = y * kE, q2 = 2.0 * am * nu * x;
        const double el = kE - nu, pl = std::sqrt((el - m) * (el + m));
        const double cth = (2.0 * kE * el - q2 - m * m) / (2.0 * kE * pl);
        const double p[3] = {pl * std::sqrt(1.0 - cth * cth), 0.0, pl * cth};
        const double gl = el / m, eta[3] = {p[0] / m, p[1] / m, p[2] / m};
        double tg[3], kn[3];
        for (int j = 0; j < 3; ++j) {
          tg[j] = -eta[j] * am;
          kn[j] = (j == 2 ? kE : 0.0) - eta[j] * (kE - eta[2] * kE / (gl + 1.0));
        }
        double pol[3], pmod2 = 0.0;
        dsccpl(q2, am * am + 2.0 * am * nu - q2, tg, kn, pol, pmod2);
        EXPECT_LE(std::sqrt(pmod2), 1.0 + 1e-9);
        polarisation_to_products(pol, pmod2, el, p, m);
        EXPECT_GT(NDNICM.polprl * NIKNCM.isnikn, 0.98);
      }
    }
  }
}

}  // namespace
}  // namespace zqtest
