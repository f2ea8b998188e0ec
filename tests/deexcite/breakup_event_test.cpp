// The break-up event on the shipped tables and on small fixture lists: the
// bag of identical nucleons, channels closed, the partial explosion at rest,
// beryllium-8 from a channel and as a compound, a fragment with a
// two-particle decay code, the three outcomes for the residual nucleus, the
// spin and parity switch, and every abort that a table or a request can
// reach. Energies and momenta are checked against the compound's, the
// kinetic energies against the thresholds of the mass tables.
#include <cmath>
#include <limits>

#include "breakup_fixture.h"
#include "records/higfis.h"

namespace {

using namespace zqora;
using zqtest::Level;
using zqtest::Outcome;
using zqtest::Product;

struct Event : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    use_shipped();
    build();
  }

  static double mass(int level) { return FRBKCM.amfrbk[level]; }

  // Energy and momentum of the outcome against those of the compound at rest.
  static void expect_conserved(const Outcome& o, double e0) {
    double e, px, py, pz;
    totals(o, e, px, py, pz);
    EXPECT_NEAR(e, e0, 1e-9 * e0);
    EXPECT_NEAR(std::sqrt(px * px + py * py + pz * pz), 0.0, 1e-9);
  }

  static double kinetic(const Outcome& o) {
    double t = o.ia >= 1 ? o.ek : 0.0;
    for (const Product& p : o.light) t += p.t;
    for (const Product& p : o.heavy) t += p.t;
    return t;
  }

  static void expect_selection_cleared() {
    EXPECT_EQ(FRBKCM.ifbchn, -1);
    EXPECT_EQ(FRBKCM.ifbnc1, -1);
    EXPECT_EQ(FRBKCM.ifbnc2, -1);
  }
};

TEST_F(Event, BagOfNucleons) {
  const double mn = mass(1);
  // Below 1e-4 MeV: pairs back to back, each nucleon excres / (2k).
  Outcome o = break_up(4, 0, 6e-5, 0, true, 4 * mn);
  ASSERT_TRUE(o.lok);
  ASSERT_EQ(o.count(1), 4);
  for (const Product& p : o.light) EXPECT_NEAR(p.t, 1.5e-5, 1e-12);
  EXPECT_NEAR(o.light[0].px + o.light[1].px, 0.0, 1e-12);
  EXPECT_NEAR(o.light[2].pz + o.light[3].pz, 0.0, 1e-12);
  EXPECT_EQ(o.ia, 0);
  expect_selection_cleared();
  // Odd: the last one at rest.
  o = break_up(3, 0, 6e-5, 0, true, 3 * mn);
  ASSERT_EQ(o.count(1), 3);
  EXPECT_NEAR(o.light[0].t, 3e-5, 1e-12);
  EXPECT_EQ(o.light[2].t, 0.0);
  EXPECT_NEAR(std::hypot(EVAPRD.cosevp(1, 3, 1), EVAPRD.cosevp(2, 3, 1), EVAPRD.cosevp(3, 3, 1)), 1.0, 1e-14);
  // The mass sum within 1e-14 of the energy: every nucleon at rest.
  o = break_up(4, 0, 1e-12, 0, true, 4 * mn);
  ASSERT_EQ(o.count(1), 4);
  for (const Product& p : o.light) EXPECT_EQ(p.t, 0.0);
  // Above 1e-4 MeV: the phase space, protons alike.
  o = break_up(3, 3, 2.0, 0, true, 3 * mass(2));
  ASSERT_EQ(o.count(2), 3);
  EXPECT_NEAR(kinetic(o), 2.0, 1e-9);
  expect_conserved(o, 3 * mass(2) + 2.0);
  // Seven go on with two lines; nine are refused untouched.
  o = break_up(7, 0, 1.0);
  EXPECT_EQ(o.count(1), 7);
  expect_conserved(o, ground_mass(7, 0) + 1.0);
  EXPECT_NE(cap.out().find(" *** Frmbrk: we are dealing with a bag of  7  1.\n  identical nucleons, go on folks! ***\n"),
            std::string::npos);
  o = break_up(9, 0, 1.0);
  EXPECT_FALSE(o.lok);
  EXPECT_TRUE(o.light.empty());
  EXPECT_EQ(o.ia, 9);
  EXPECT_EQ(o.u, 1.0);
  EXPECT_EQ(o.am, ground_mass(9, 0));
  expect_selection_cleared();
  const std::string refused = " *** Frmbrk: a bag of  9 identical nucleons, cannot be managed ***\n";
  EXPECT_NE(cap.out().find(refused), std::string::npos);
  EXPECT_NE(cap.err().find(refused), std::string::npos);
}

TEST_F(Event, ChannelClosedByTheLevelOfTheDriver) {
  // 6Li at 2.5 MeV: only d + alpha is open, with all of Q at once.
  const int d = 3, alpha = 6, li6 = level_of(6, 3);
  Outcome o = break_up(6, 3, 2.5);
  ASSERT_TRUE(o.lok);
  EXPECT_EQ(o.count(d), 1);
  EXPECT_EQ(o.count(alpha), 1);
  EXPECT_NEAR(kinetic(o), mass(li6) + 2.5 - mass(d) - mass(alpha), 1e-9);
  expect_conserved(o, mass(li6) + 2.5);
  // Closed by its second fragment: no open channel, a stable ground state.
  FRBKCM.ifbfrb = alpha;
  o = break_up(6, 3, 2.5);
  EXPECT_TRUE(o.lok);
  EXPECT_TRUE(o.light.empty());
  EXPECT_EQ(o.ist, 0);
  EXPECT_EQ(o.ia, 6);
  EXPECT_EQ(o.u, 2.5);
  EXPECT_EQ(FRBKCM.ifbfrb, alpha);
  expect_selection_cleared();
  // And by the two channel switches.
  FRBKCM.ifbfrb = -1;
  FRBKCM.ifbnc1 = channel_of(6, 3, {d, alpha});
  o = break_up(6, 3, 2.5);
  EXPECT_TRUE(o.light.empty());
  expect_selection_cleared();
}

TEST_F(Event, UnboundCompoundReopensTheEntranceChannel) {
  // 5Li of a proton absorbed whole by an alpha: p + alpha is its only
  // channel below 16.4 MeV, closed as the driver's level. Its ground state
  // is proton-unstable, so it cannot stay whole: it goes back to p + alpha.
  const int p = 2, alpha = 6;
  for (double u : {0.059, 0.417, 2.069, 12.0}) {
    FRBKCM.ifbfrb = alpha;
    Outcome o = break_up(5, 3, u);
    EXPECT_TRUE(o.lok) << u;
    EXPECT_EQ(o.count(p), 1) << u;
    EXPECT_EQ(o.count(alpha), 1) << u;
    EXPECT_EQ(o.ia, 0) << u;
    expect_conserved(o, ground_mass(5, 3) + u);
    EXPECT_EQ(FRBKCM.ifbfrb, alpha);
  }
  EXPECT_EQ(cap.out().find("unable to break up"), std::string::npos);
}

TEST_F(Event, PartialExplosionAtRest) {
  // 4H forced into n + n + n + p (no Coulomb part, no 0.02 rule for A = 4).
  const int k = channel_of(4, 1, {1, 1, 1, 2});
  ASSERT_GT(k, 0);
  const double threshold = FRBKCM.exfrbk[k] - (ground_mass(4, 1) - 4 * FRBKCM.amufbk);
  // 0.005 MeV per nucleon: the proton and one neutron stay at rest (then
  // 0.01 per nucleon is reached), two neutrons share K back to back.
  FRBKCM.ifbchn = k;
  Outcome o = break_up(4, 1, threshold + 0.02);
  ASSERT_EQ(o.count(1), 3);
  ASSERT_EQ(o.count(2), 1);
  int at_rest = 0;
  for (const Product& p : o.light) at_rest += p.t == 0.0;
  EXPECT_EQ(at_rest, 2);
  EXPECT_EQ(o.light.back().t, 0.0);  // the proton
  EXPECT_NEAR(kinetic(o), 0.02, 1e-9);
  expect_conserved(o, ground_mass(4, 1) + threshold + 0.02);
  // 0.03 per nucleon: at rest with probability (0.05 - 0.03) / 0.04.
  int rest = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    FRBKCM.ifbchn = k;
    o = break_up(4, 1, threshold + 0.12);
    ASSERT_EQ(o.light.size(), 4u);
    rest += o.light.back().t == 0.0;
  }
  EXPECT_NEAR(static_cast<double>(rest) / n, 0.5, 0.03);
  // Above 0.05 per nucleon never.
  for (int i = 0; i < 200; ++i) {
    FRBKCM.ifbchn = k;
    o = break_up(4, 1, threshold + 0.4);
    for (const Product& p : o.light) ASSERT_GT(p.t, 0.0);
  }
}

TEST_F(Event, BerylliumEightFromAChannel) {
  // 12C at 10 MeV: alpha + 8Be, the 8Be into two alphas back to back in
  // its frame (their invariant mass is its mass).
  const int alpha = 6, be8 = level_of(8, 4), c12 = level_of(12, 6);
  for (int i = 0; i < 50; ++i) {
    Outcome o = break_up(12, 6, 10.0);
    ASSERT_EQ(o.count(alpha), 3);
    EXPECT_EQ(o.ia, 0);
    EXPECT_EQ(o.am, 0.0);
    EXPECT_EQ(o.ek, 0.0);
    const Product &a2 = o.light[1], &a3 = o.light[2];
    const double e = 2 * mass(alpha) + a2.t + a3.t, px = a2.px + a3.px, py = a2.py + a3.py, pz = a2.pz + a3.pz;
    EXPECT_NEAR(std::sqrt(e * e - px * px - py * py - pz * pz), mass(be8), 1e-9);
    EXPECT_NEAR(kinetic(o), mass(c12) + 10.0 - 3 * mass(alpha), 1e-9);
    expect_conserved(o, mass(c12) + 10.0);
  }
}

TEST_F(Event, BerylliumEightCompound) {
  // On the shipped list the ground state (code 6, long-lived) stays whole
  // when alpha + alpha is shut by the 0.02 rule, and decays.
  const int alpha = 6;
  Outcome o = break_up(8, 4, 0.0);
  ASSERT_TRUE(o.lok);
  ASSERT_EQ(o.count(alpha), 2);
  EXPECT_NEAR(o.light[0].px + o.light[1].px, 0.0, 1e-9);
  expect_conserved(o, ground_mass(8, 4));
  // Code 1 is below the lowest code admitted without spins: the line, and
  // two alphas by the phase space; code 0 the same without the line.
  for (int code : {1, 0}) {
    SCOPED_TRACE(code);
    std::vector<Level> l = zqtest::light_levels();
    l.push_back({8, 4, 0, 1, code});
    use_levels(l);
    build();
    const std::size_t before = cap.out().size();
    o = break_up(8, 4, 0.0);
    ASSERT_EQ(o.count(alpha), 2);
    EXPECT_NEAR(kinetic(o), ground_mass(8, 4) - 2 * mass(alpha), 1e-9);
    expect_conserved(o, ground_mass(8, 4));
    const bool line =
        cap.out().find(" *** Frmbrk: unable to break up an unstable nucleus! 8 4", before) != std::string::npos;
    EXPECT_EQ(line, code == 1);
  }
}

TEST_F(Event, TwoParticleDecayCode) {
  // 6Be (code -22) left whole in its ground level: p + p + alpha by the
  // three-body phase space.
  const int be6 = level_of(6, 4);
  ASSERT_EQ(FRBKCM.ifbkst[be6], -22);
  Outcome o = break_up(6, 4, 0.0, be6);
  ASSERT_TRUE(o.lok);
  EXPECT_EQ(o.count(2), 2);
  EXPECT_EQ(o.count(6), 1);
  EXPECT_EQ(o.ia, 0);
  EXPECT_NEAR(kinetic(o), mass(be6) - 2 * mass(2) - mass(6), 1e-9);
  expect_conserved(o, mass(be6));
  // Without a level it cannot be kept: the line, nothing else changes.
  o = break_up(6, 4, 0.0);
  EXPECT_TRUE(o.lok);
  EXPECT_TRUE(o.light.empty());
  EXPECT_EQ(o.ist, -1);
  EXPECT_EQ(o.ia, 6);
  EXPECT_NE(cap.out().find(" *** Frmbrk: unable to break up an unstable nucleus! 6 4"), std::string::npos);
}

TEST_F(Event, ResidualOutcomes) {
  const int alpha = 6, li6 = level_of(6, 3), li7x = level_of(7, 3, 0.4776);
  // One heavy fragment: the new residual in its ground level.
  FRBKCM.ifbchn = channel_of(10, 5, {alpha, li6});
  Outcome o = break_up(10, 5, 8.0);
  ASSERT_EQ(o.count(alpha), 1);
  EXPECT_EQ(o.ia, 6);
  EXPECT_EQ(o.iz, 3);
  EXPECT_NEAR(o.am, ground_mass(6, 3), 1e-9);
  EXPECT_EQ(o.u, 0.0);
  EXPECT_EQ(o.ist, li6);
  EXPECT_EQ(o.ism, 0);
  EXPECT_NEAR(o.pt, o.light[0].p(), 1e-9);
  EXPECT_NEAR(o.px, -o.light[0].px, 1e-9);
  EXPECT_EQ(HIGFIS.nfiss, 0);
  EXPECT_FALSE(HIGFIS.lfrgmn);
  expect_conserved(o, ground_mass(10, 5) + 8.0);
  // In an excited level: its excitation.
  FRBKCM.ifbchn = channel_of(11, 5, {alpha, li7x});
  ASSERT_GT(FRBKCM.ifbchn, 0);
  o = break_up(11, 5, 12.0);
  EXPECT_EQ(o.ia, 7);
  EXPECT_NEAR(o.u, 0.4776, 1e-9);
  EXPECT_EQ(o.ist, li7x);
  expect_conserved(o, ground_mass(11, 5) + 12.0);
  // Two heavy fragments go to HIGFIS, nothing is left.
  FRBKCM.ifbchn = channel_of(12, 6, {li6, li6});
  ASSERT_GT(FRBKCM.ifbchn, 0);
  o = break_up(12, 6, 40.0);
  EXPECT_TRUE(o.light.empty());
  ASSERT_EQ(HIGFIS.nfiss, 2);
  EXPECT_TRUE(HIGFIS.lfrgmn);
  EXPECT_EQ(o.ia, 0);
  EXPECT_EQ(o.ist, 0);
  EXPECT_EQ(o.pt, 0.0);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(HIGFIS.afiss[j], 6.0);
    EXPECT_EQ(HIGFIS.zfiss[j], 3.0);
    EXPECT_NEAR(HIGFIS.amfis[j], ground_mass(6, 3), 1e-9);
    EXPECT_EQ(HIGFIS.ufiss[j], 0.0);
    EXPECT_EQ(HIGFIS.istfis[j], li6);
    EXPECT_NEAR(HIGFIS.ekfis[j], (ground_mass(12, 6) + 40.0 - 2 * mass(li6)) / 2, 1e-9);
  }
  expect_conserved(o, ground_mass(12, 6) + 40.0);
  // A 31st slot: the event is to be generated again.
  clear_products();
  HIGFIS.nfiss = 29;
  HIGFIS.lfrgmn = true;
  FRBKCM.ifbchn = channel_of(12, 6, {li6, li6});
  o = break_up(12, 6, 40.0, 0, false);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(HIGFIS.nfiss, 30);
  EXPECT_NE(cap.err().find(" *** Frmbrk: too many fragments, event to be generated again\n"), std::string::npos);
  expect_selection_cleared();
}

TEST_F(Event, SpinsAndParities) {
  // With the switch on, the compound's spin and parity pick the channels
  // allowed; the products still balance.
  FRBKCM.ifbpsf = 3;
  int broken = 0;
  for (int i = 0; i < 300; ++i) {
    Outcome o = break_up(10, 5, 20.0);
    if (o.light.empty() && o.heavy.empty()) continue;
    ++broken;
    int a = 0, z = 0;
    static constexpr int kA[7] = {0, 1, 1, 2, 3, 3, 4}, kZ[7] = {0, 0, 1, 1, 1, 2, 2};
    for (const Product& p : o.light) a += kA[p.level], z += kZ[p.level];
    for (int j = 1; j <= HIGFIS.nfiss; ++j) a += static_cast<int>(HIGFIS.afiss[j]), z += static_cast<int>(HIGFIS.zfiss[j]);
    a += o.ia, z += o.iz;
    EXPECT_EQ(a, 10);
    EXPECT_EQ(z, 5);
    expect_conserved(o, ground_mass(10, 5) + 20.0);
  }
  EXPECT_GT(broken, 150);
}

TEST_F(Event, Aborts) {
  const int alpha = 6, li6 = level_of(6, 3);
  const int forced = channel_of(10, 5, {alpha, li6});
  struct Case {
    const char* what;
    std::function<void()> spoil;
    int a, z;
    double u;
    const char* reason;
    double amresd = -1.0;
  };
  const Case cases[] = {
      {"nonsense nucleus", [] {}, 3, 4, 1.0, "STOP:FRMBRK-IARES-IZRES-INRES"},
      {"bag heavier than its energy", [] {}, 4, 0, 0.0, "STOP:FRMBRK-AMTOT-ETOTEX-BAG", 4 * mass(1) - 1e-9},
      {"chain of the wrong length", [&] { FRBKCM.ifbcha(5, forced) = 3; }, 10, 5, 8.0, "STOP:FRMBRK-NPEXPL-JB"},
      {"fragments not adding up", [&] { FRBKCM.ifbcha(3, forced) = 3; }, 10, 5, 8.0, "STOP:FRMBRK-INCK-IZCK"},
      {"threshold below the masses",
       [] { FRBKCM.exfrbk[FRBKCM.ifbind(2, 2, 1)] = 0.0; }, 4, 2, 0.0, "STOP:FRMBRK-AMTOT-ETOTEX"},
      {"a level of code below -900", [&] { FRBKCM.ifbkst[li6] = -950; }, 10, 5, 8.0, "STOP:FRMBRK-UNSTABLE"},
      {"a decay to nothing tabulated", [&] { FRBKCM.ifbkst[li6] = -11; }, 10, 5, 8.0, "STOP:FRMBRK-ABSURD-DECAY"},
      {"no channel drawn", [] { FRBKCM.sdmfbk[FRBKCM.ifbind(2, 2, 1)] = std::numeric_limits<double>::infinity(); },
       4, 2, 25.0, "STOP:FRMBRK-NO-SELECTED-CHANNEL"},
      {"a 401st alpha", [] { EVAPRD.nprtev[6] = MXEVPK; }, 12, 6, 10.0, "CAPACITY EXCEEDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use_shipped();
    build();
    clear_products();
    c.spoil();
    if (c.a == 10) FRBKCM.ifbchn = forced;
    zqtest::expect_abort([&] { break_up(c.a, c.z, c.u, 0, false, c.amresd); }, "FRMBRK", c.reason);
  }
  const std::string out = cap.out(), err = cap.err();
  EXPECT_NE(out.find(" *** Frmbrk called with a nonsense residual nucleus  3 4 ***"), std::string::npos);
  EXPECT_NE(out.find(" *** Frmbrk: neutron/proton bag, total energy < mass!!"), std::string::npos);
  EXPECT_NE(out.find(" *** Frmbrk:Inres,Inck,Izres,Izck 5 4 5 4\n  *** Frmbrk:Npexpl,(Kpexpl(jb),jb=1,npexpl) 2 3 10\n"), std::string::npos);
  EXPECT_NE(out.find(" *** Frmbrk: normal explosion, total energy < mass!!"), std::string::npos);
  EXPECT_NE(err.find(" *** Frmbrk: capacity of the emission list of one kind exceeded for A: 12 Z: 6"),
            std::string::npos);
}

}  // namespace
