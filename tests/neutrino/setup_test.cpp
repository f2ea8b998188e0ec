// The neutrino-nucleon collision set-up: final states, thresholds at their
// comparisons, the quasi-elastic limits, the small-xi form of Q2min, the
// centre-of-mass entry, the stops, and the transition weight.
#include <cmath>

#include "nu_fixture.h"
#include "records/nuxsnc.h"

namespace zqtest {
namespace {

using namespace zqora;

// The sign expected in isnikn follows the projectile: -1 for neutrinos, +1 for antineutrinos. In
// the last case, type 2 on a proton, the baryon stays a proton, so the charge balance needs
// further hadrons beside it.
TEST_F(NuTest, ChargedCurrentFinalStates) {
  struct Case {
    int kp, kt, id, lepton, baryon, isn;
  };
  const Case cases[] = {
      {kNuE, kNeutron, 1, 3, kProton, -1},    {kNuMu, kNeutron, 1, 11, kProton, -1},
      {kNuTau, kNeutron, 1, PART.iptokp[42], kProton, -1}, {kNuMuBar, kProton, 1, 10, kNeutron, +1},
      {kNuTauBar, kProton, 1, PART.iptokp[41], kNeutron, +1}, {kNuMu, kProton, 2, 11, kProton, -1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(setup(c.kp, c.kt, 1, c.id, 20.0)) << c.kp;
    EXPECT_EQ(NIKNCM.klnikn, c.lepton);
    EXPECT_EQ(NIKNCM.kbnikn, c.baryon);
    EXPECT_EQ(NIKNCM.isnikn, c.isn);
    EXPECT_DOUBLE_EQ(NIKNCM.amlnik, PART.am[c.lepton]);
  }
  EXPECT_EQ(PART.iptokp[42], 132);  // tau-
}

// The expected ambnik is a sum of two masses plus a margin of 0.02 or 0.06 GeV that depends on the
// channel.
TEST_F(NuTest, LowestHadronicMassPerType) {
  const auto& am = PART.am;
  setup(kNuMu, kNeutron, 1, 2, 20.0);
  EXPECT_DOUBLE_EQ(NIKNCM.ambnik, am[1] + am[23] + 0.02);
  // The hadronic mass is largest when the lepton is at rest in the centre of mass and takes only
  // its own mass from umnikn.
  EXPECT_DOUBLE_EQ(NIKNCM.w2mxnk, std::pow(NIKNCM.umnikn - NIKNCM.amlnik, 2));
  setup(kNuMu, kNeutron, 1, 4, 20.0);
  EXPECT_DOUBLE_EQ(NIKNCM.ambnik, am[137] + am[23] + 0.06);
  setup(kNuMuBar, kNeutron, 1, 4, 20.0);
  EXPECT_DOUBLE_EQ(NIKNCM.ambnik, am[8] + am[118] + 0.06);
  setup(kNuMu, kProton, 0, 4, 20.0);
  EXPECT_DOUBLE_EQ(NIKNCM.ambnik, am[130] + am[1] + 0.02);
  // In quasi-elastic scattering the hadronic system is a single proton, so the W2 range shrinks to
  // one point.
  setup(kNuMu, kNeutron, 1, 1, 20.0);
  EXPECT_DOUBLE_EQ(NIKNCM.w2mnnk, am[1] * am[1]);
  EXPECT_DOUBLE_EQ(NIKNCM.w2mxnk, am[1] * am[1]);
}

// A true result means that the channel is closed. With a single nucleon in the final state, charge
// cannot balance in these two charged-current cases, so no energy opens them.
TEST_F(NuTest, ImpossibleAndBelowThresholdChannels) {
  for (double e : {0.1, 1.0, 1000.0}) {
    EXPECT_TRUE(setup(kNuMu, kProton, 1, 1, e));
    EXPECT_EQ(NIKNCM.umnikn, 0.0);
    EXPECT_TRUE(setup(kNuMuBar, kNeutron, 1, 1, e));
  }
  const double me = PART.am[3];
  // The threshold energy itself is still refused; 1e-9 GeV more opens the channel.
  EXPECT_TRUE(setup(kNuE, kNeutron, 1, 1, 0.02 + me));  // less-or-equal
  EXPECT_FALSE(setup(kNuE, kNeutron, 1, 1, 0.02 + me + 1e-9));
  EXPECT_TRUE(setup(kNuMu, kNeutron, 0, 1, NUXSNC.e0nunc));  // greater-or-equal
  EXPECT_FALSE(setup(kNuMu, kNeutron, 0, 1, NUXSNC.e0nunc * (1 + 1e-12)));
}

// Target and outgoing nucleon have the same mass and the outgoing neutrino is massless, so the
// momentum keeps its size. Q2 = 2p2(1 - cos) then runs from 0 forward to 4p2 backward.
TEST_F(NuTest, NeutralQuasiElasticLimits) {
  EXPECT_FALSE(setup(kNuMu, kProton, 0, 1, 3.0));
  const Nikncm& n = NIKNCM;
  EXPECT_EQ(n.q2mnnk, 0.0);
  EXPECT_DOUBLE_EQ(n.q2mxnk, 4.0 * n.pcmink * n.pcmink);
  EXPECT_EQ(n.ecmlnk, n.pcmink);
  EXPECT_EQ(n.pcmonk, n.pcmink);
  EXPECT_EQ(n.klnikn, kNuMu);
  EXPECT_EQ(n.kbnikn, kProton);
}

TEST_F(NuTest, CentreOfMassEntryGivesTheLaboratoryEnergy) {
  setup(kNuMu, kNeutron, 1, 1, 2.5);
  // A copy, because the next call overwrites the common record.
  const Nikncm lab = NIKNCM;
  bool below = false;
  niknst(kNuMu, kNeutron, 1, 1, lab.umnikn, false, below);
  EXPECT_FALSE(below);
  EXPECT_NEAR(NIKNCM.eneink, 2.5, 1e-13);
  EXPECT_NEAR(NIKNCM.pcmink, lab.pcmink, 1e-14);
  EXPECT_NEAR(NIKNCM.q2mnnk, lab.q2mnnk, 1e-14);
}

// Q2min against the exact two-body value computed in long double: the
// series keeps it accurate where 2p(E' - p') - m2 cancels.
TEST_F(NuTest, LowerQ2LimitOnBothSidesOfTheSeriesSwitch) {
  struct Case {
    int kp;
    double e;
  };
  // The cases fall on both sides of xi = 0.001: muon neutrinos give about 0.009 at 3 GeV and
  // 0.0008 at 30 GeV, and the tau case is near 1.
  for (const Case c : {Case{kNuE, 0.5}, Case{kNuE, 50.0}, Case{kNuMu, 0.3}, Case{kNuMu, 3.0}, Case{kNuMu, 30.0},
                       Case{kNuTau, 10.0}}) {
    ASSERT_FALSE(setup(c.kp, kNeutron, 1, 1, c.e));
    const Nikncm& n = NIKNCM;
    const long double M = n.amtnik, W = n.ambnik, m = n.amlnik, E = c.e;
    const long double s = 2 * M * E + M * M, rs = std::sqrt(s);
    // Differences of squares are written as products so that the reference value does not itself
    // lose digits by cancellation.
    const long double p = M * E / rs, el = ((rs - W) * (rs + W) + m * m) / (2 * rs);
    const long double pl = std::sqrt((el - m) * (el + m));
    // 2p(E' - p') - m2 with E' - p' = m2/(E' + p')
    const long double exact = 2 * p * m * m / (el + pl) - m * m;
    const double xi = static_cast<double>((m / pl) * (m / pl));
    // Below xi = 0.001 the series, whose factor (1 - xi) in place of
    // (1 - xi/2) leaves an error of about xi^3 p p'/8.
    const double trunc = xi < 0.001 ? 0.25 * xi * xi * xi * static_cast<double>(p * pl) : 0.0;
    EXPECT_NEAR(n.q2mnnk, static_cast<double>(exact), 1e-9 * std::fabs(static_cast<double>(exact)) + trunc + 1e-18)
        << c.kp << " " << c.e << " xi " << xi;
    // The lower bound shows that the series was really used, since an exact result would fail it.
    // The allowance trunc is twice the estimated error, so the deviation must exceed a tenth of
    // that estimate.
    if (xi < 0.001) {
      EXPECT_GT(std::fabs(n.q2mnnk - static_cast<double>(exact)), 0.05 * trunc);
    }
  }
}

TEST_F(NuTest, StopsOfTheSetUp) {
  auto r = stop_of([] { setup(7, kNeutron, 1, 1, 1.0); });
  EXPECT_EQ(r.first, " STOP:NIKNST-NOT-A-NEUTRINO");
  EXPECT_EQ(r.second, 1);
  EXPECT_NE(cap.out().find(" *** Non-neutrino projectile combination for neutrino CC"), std::string::npos)
      << cap.out();
  r = stop_of([] { setup(7, kNeutron, 0, 1, 1.0); });
  EXPECT_EQ(r.first, " STOP:NIKNST-NOT-A-NEUTRINO");
  // A proton stops with the mass message, not the one that code 7 gives.
  r = stop_of([] { setup(kProton, kNeutron, 1, 1, 1.0); });
  EXPECT_EQ(r.first, " STOP:NINKST-NON-ZERO-NEUTRINO-MASS");
  r = stop_of([] { setup(kNuMu, kNeutron, 1, 5, 1.0); });
  EXPECT_EQ(r.first, " STOP:NIKNST-UNKNOWN-NEUTRINO-INTERACTION");
  EXPECT_NE(cap.out().find(" *** Unknown neutrino interaction ***"), std::string::npos);
}

TEST_F(NuTest, TransitionWeights) {
  setup(kNuMu, kNeutron, 1, 3, 10.0);
  // In double precision this product lies just below the literal 1.96, so exact equality with 1 is
  // asked at ws, while the literal gets a tolerance.
  const double ws = 1.4 * 1.4;  // 1.96 as the transition settings give it
  EXPECT_EQ(fw2thr(ws, 1), 1.0);
  EXPECT_EQ(fw2thr(ws, 2), 1.0);
  EXPECT_NEAR(fw2thr(1.96, 2), 1.0, 1e-15);
  const double w0 = NIKNCM.w2mnnk;
  EXPECT_NEAR(fw2thr(0.5 * (w0 + 1.96), 1), 0.5, 1e-12);
  // Option 2 falls linearly in W2 from 1 at 1.96 to 0 at 4, hence one half at 2.98.
  EXPECT_NEAR(fw2thr(0.5 * (1.96 + 4.0), 2), 0.5, 1e-12);
  EXPECT_EQ(fw2thr(4.0, 2), 0.0);
  EXPECT_EQ(fw2thr(5.0, 1), 1.0);
  EXPECT_EQ(fw2thr(1.0, 3), 1.0);
  // With this setting the ramps become steps, and both options still give 1 at the switch point
  // itself.
  NIKNCM.iwrsds = 1;
  EXPECT_EQ(fw2thr(1.95, 1), 0.0);
  EXPECT_EQ(fw2thr(ws, 1), 1.0);
  EXPECT_EQ(fw2thr(ws, 2), 1.0);
  EXPECT_EQ(fw2thr(1.97, 2), 0.0);
  NIKNCM.iwrsds = 0;
  EXPECT_EQ(fw2thr(1.0, 1), 1.0);
}

}  // namespace
}  // namespace zqtest
