// Charged-lepton-nucleon collisions: the set-up limits, the cross section
// against its integral, the sampled Q2 range, the products' balance and
// rotation, the neutron and the stops.
#include <cmath>

#include "nu_fixture.h"
#include "runtime/numerics.h"

namespace zqtest {
namespace {

using namespace zqora;

// Sets up charged-lepton collisions with liknst, generates them with lpncsc and compares the
// results with kinematics worked out independently. The set-up leaves its limits in LIKNCM, which
// xslept then reads; lpncsc leaves the sampled Q2 there too and puts the products in entries 1 and
// 2 of NDNICM. These records and the random generator are global, so a value needed after another
// call must be copied first. NuTest resets them before each test.
constexpr int kMuMinus = 11, kElectron = 3;

// Laboratory momentum for kinetic energy t: with E = t + m, E^2 - m^2 = t(t + 2m). For t = 1 and m
// = 1.5 this gives sqrt(4) = 2.
double plab(int kp, double t) { return std::sqrt(t * (t + 2.0 * PART.am[kp])); }

// Returns true when the channel is closed at this energy; otherwise LIKNCM holds the collision for
// the calls that follow.
bool lsetup(int kp, int kt, int id, double t) {
  bool below = false;
  liknst(kp, kt, id, t, plab(kp, t), true, below);
  return below;
}

TEST_F(NuTest, LeptonSetUpLimits) {
  ASSERT_FALSE(lsetup(kMuMinus, kProton, 1, 1.0));
  // A copy, because the second liknst call below overwrites the record.
  const Likncm lab = LIKNCM;
  EXPECT_EQ(lab.q2mnlk, 0.0);
  // Elastic Q2 is 2p^2(1 - cos theta) in the centre of mass: 0 for forward scattering and 4p^2 for
  // backward.
  EXPECT_DOUBLE_EQ(lab.q2mxlk, 4.0 * lab.pcmilk * lab.pcmilk);
  EXPECT_DOUBLE_EQ(lab.betlik, lab.plbilk / lab.eneilk);
  bool below = false;
  // With the flag false the energy is the centre-of-mass one and the momentum is passed as 0; the
  // laboratory values must come back from it.
  liknst(kMuMinus, kProton, 1, lab.umlikn, 0.0, false, below);
  EXPECT_NEAR(LIKNCM.eneilk, lab.eneilk, 1e-13);
  EXPECT_NEAR(LIKNCM.plbilk, lab.plbilk, 1e-13);
  EXPECT_NEAR(LIKNCM.pcmilk, lab.pcmilk, 1e-14);
  // the inelastic channels open above their thresholds only
  EXPECT_TRUE(lsetup(kMuMinus, kProton, 2, 0.1));
  ASSERT_FALSE(lsetup(kMuMinus, kProton, 2, 2.0));
  EXPECT_GT(LIKNCM.q2mnlk, 0.0);
  EXPECT_DOUBLE_EQ(LIKNCM.amblik, PART.am[23] + PART.am[1] + 0.02);
  EXPECT_TRUE(lsetup(kMuMinus, kProton, 4, 0.5));
}

TEST_F(NuTest, LeptonCrossSectionIsItsIntegral) {
  for (double t : {0.05, 1.0, 20.0}) {
    ASSERT_FALSE(lsetup(kElectron, kProton, 1, t));
    const Likncm& l = LIKNCM;
    const double kappa = 25.68187572929765, umax = kappa * l.q2mxlk, b2 = l.betlik * l.betlik;
    // In u = kappa * Q2 the integrand falls from 1 at u = 0 to (1 - b2) / (1 + umax)^2 at the
    // upper limit.
    auto f = [&](double u) { return (1.0 - b2 * u / umax) / ((1.0 + u) * (1.0 + u)); };
    const double want = 0.0006691763501353084 / b2 * zqgaus(f, 0.0, umax, 1e-12, 2, 0);
    // xslept works on the collision that lsetup left in LIKNCM, so the set-up has to come first in
    // each pass.
    EXPECT_NEAR(xslept(0.0), want, 1e-9 * want) << t;
  }
}

// The cross section that decides the channel belongs to the pair of the
// call: a first call generates, and after a high-energy pair the next
// low-energy one samples within its own range.
TEST_F(NuTest, LeptonCrossSectionOfTheCallsOwnPair) {
  // An empty record ensures that the first call cannot lean on an earlier set-up.
  LIKNCM = Likncm{};
  bool rej = true;
  lpncsc(kMuMinus, kProton, 1.0, plab(kMuMinus, 1.0), 0.0, 0.0, 1.0, true, false, rej);
  EXPECT_FALSE(rej);
  EXPECT_EQ(NDNICM.ncdcsc, 2);
  lpncsc(kMuMinus, kProton, 20.0, plab(kMuMinus, 20.0), 0.0, 0.0, 1.0, true, false, rej);
  ASSERT_FALSE(lsetup(kMuMinus, kProton, 1, 0.05));
  // Kept by value, since each lpncsc call rewrites LIKNCM.
  const double q2max = LIKNCM.q2mxlk;
  for (int i = 0; i < 200; ++i) {
    lpncsc(kMuMinus, kProton, 0.05, plab(kMuMinus, 0.05), 0.0, 0.0, 1.0, true, false, rej);
    ASSERT_FALSE(rej);
    EXPECT_LE(LIKNCM.q2likn, q2max * (1 + 1e-12));
  }
}

TEST_F(NuTest, LeptonCollisionsBalanceAndStayInTheirQ2Range) {
  ASSERT_FALSE(lsetup(kMuMinus, kProton, 1, 1.0));
  const double t = 1.0, p = plab(kMuMinus, t);
  // A unit vector, 0.36 + 0.64 = 1, in the x-z plane, so the products' y momenta must cancel.
  const double dir[3] = {0.6, 0.0, 0.8};
  for (int i = 0; i < 2000; ++i) {
    bool rej = true;
    lpncsc(kMuMinus, kProton, t, p, dir[0], dir[1], dir[2], true, false, rej);
    ASSERT_FALSE(rej);
    const Ndnicm& d = NDNICM;
    ASSERT_EQ(d.ncdcsc, 2);
    EXPECT_EQ(d.kncdcs[1], kMuMinus);
    EXPECT_EQ(d.kncdcs[2], kProton);
    EXPECT_LE(LIKNCM.q2likn, LIKNCM.q2mxlk);
    EXPECT_GE(LIKNCM.q2likn, 0.0);
    const double e = d.etndni[1] + d.etndni[2];
    // The target is at rest and adds only its mass to the energy.
    EXPECT_NEAR(e, LIKNCM.eneilk + PART.am[kProton], 1e-11);
    EXPECT_NEAR(d.pxndni[1] + d.pxndni[2], p * dir[0], 1e-11);
    EXPECT_NEAR(d.pyndni[1] + d.pyndni[2], 0.0, 1e-11);
    EXPECT_NEAR(d.pzndni[1] + d.pzndni[2], p * dir[2], 1e-11);
    // Entry 0 carries the total momentum of the collision.
    EXPECT_NEAR(d.pzndni[0], p * dir[2], 1e-14);
    for (int k = 1; k <= 2; ++k) {
      // E^2 - p^2 must give back the stored mass squared, so each product stays on its mass shell
      // after the rotation.
      const double m2 = d.etndni[k] * d.etndni[k] - d.pxndni[k] * d.pxndni[k] - d.pyndni[k] * d.pyndni[k] -
                        d.pzndni[k] * d.pzndni[k];
      EXPECT_NEAR(m2, d.amndni[k] * d.amndni[k], 1e-10);
    }
  }
  EXPECT_EQ(cap.err(), "");
}

TEST_F(NuTest, LeptonAlongMinusZFlipsOnlyTheLongitudinalMomentum) {
  const double t = 0.5, p = plab(kMuMinus, t);
  double plus[2][3], minus[2][3];
  for (int sign : {1, -1}) {
    lsetup(kMuMinus, kProton, 1, t);
    // Both directions must draw the same random numbers; without reseeding, the second pass would
    // be a different event and the components could not be compared.
    reset_random_generator();
    zq64in(7, 0, 0, 0);
    bool rej = true;
    lpncsc(kMuMinus, kProton, t, p, 0.0, 0.0, sign, true, false, rej);
    ASSERT_FALSE(rej);
    auto& out = sign > 0 ? plus : minus;
    for (int k = 0; k < 2; ++k) {
      out[k][0] = NDNICM.pxndni[k + 1], out[k][1] = NDNICM.pyndni[k + 1], out[k][2] = NDNICM.pzndni[k + 1];
    }
  }
  for (int k = 0; k < 2; ++k) {
    // Equality is exact because only the sign of z changes. A true half-turn would also reverse a
    // transverse component.
    EXPECT_EQ(minus[k][0], plus[k][0]);
    EXPECT_EQ(minus[k][1], plus[k][1]);
    EXPECT_EQ(minus[k][2], -plus[k][2]);
  }
}

TEST_F(NuTest, LeptonOnANeutronIsRejectedWithoutProducts) {
  lsetup(kMuMinus, kProton, 1, 1.0);
  bool rej = false;
  lpncsc(kMuMinus, kNeutron, 1.0, plab(kMuMinus, 1.0), 0.0, 0.0, 1.0, true, false, rej);
  EXPECT_TRUE(rej);
  EXPECT_EQ(NDNICM.ncdcsc, 0);
  // The target is recorded even though the product count stays 0.
  EXPECT_EQ(NDNICM.ndnitr, kNeutron);
}

TEST_F(NuTest, LeptonStopsAndRejections) {
  int n = 0;
  bool rej = false;
  dorslp(n, rej);
  EXPECT_TRUE(rej);
  // Reset before each call, so that a true value can only come from the routine under test.
  rej = false;
  dodslp(n, rej);
  EXPECT_TRUE(rej);
  rej = false;
  dochlp(n, rej);
  EXPECT_TRUE(rej);
  const auto r = stop_of([] { lsetup(kMuMinus, kProton, 7, 1.0); });
  // One of the two spaces after LIKNST is added by stop_of; the other belongs to the stop's own
  // text.
  EXPECT_EQ(r.first, "ABORT LIKNST  STOP:LIKNST-UNKNOWN-LEPTON-INTERACTION");
  EXPECT_NE(cap.out().find(" *** Unknown lepton interaction ***"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
