// The polarisation of cascade secondaries: hadron projectiles and hadron
// secondaries unpolarised without a draw; the six charged-current pairs with
// one draw each, polarised along or against the motion with probability
// |polprl|; neutrinos of helicity -1 and antineutrinos of +1 without a draw;
// a fresh direction and a fresh draw on a second call.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "deexcite/deexcite.h"
#include "records/genstk.h"
#include "records/ndnicm.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

constexpr int kSlot = 17;

// Expected spin: along (+1), against (-1) the direction, or unpolarised (0).
enum Spin { kNone = 0, kAlong = 1, kAgainst = -1 };

struct Fixpol : ::testing::Test {
  void SetUp() override { NDNICM.polprl = 0.0; }
  void TearDown() override {
    NDNICM.polprl = 0.0;
    zqrndm_script({});
    Genstk& g = GENSTK;
    g.kpart[kSlot] = 0;
    g.cxr[kSlot] = g.cyr[kSlot] = g.czr[kSlot] = 0.0;
    g.cxrpol[kSlot] = -2.0, g.cyrpol[kSlot] = g.czrpol[kSlot] = 0.0;
  }

  // Secondary kt moving along (cx, cy, cz), with a stale polarisation that
  // fixpol must overwrite.
  static void store(int kt, double cx, double cy, double cz) {
    Genstk& g = GENSTK;
    g.kpart[kSlot] = kt;
    g.cxr[kSlot] = cx, g.cyr[kSlot] = cy, g.czr[kSlot] = cz;
    g.cxrpol[kSlot] = 0.5, g.cyrpol[kSlot] = 0.5, g.czrpol[kSlot] = 0.5;
  }

  static void expect_spin(Spin s, double cx, double cy, double cz) {
    const Genstk& g = GENSTK;
    if (s == kNone) {
      EXPECT_EQ(g.cxrpol[kSlot], -2.0);
      EXPECT_EQ(g.cyrpol[kSlot], 0.0);
      EXPECT_EQ(g.czrpol[kSlot], 0.0);
      return;
    }
    const double sign = s == kAlong ? 1.0 : -1.0;
    EXPECT_EQ(g.cxrpol[kSlot], sign * cx);
    EXPECT_EQ(g.cyrpol[kSlot], sign * cy);
    EXPECT_EQ(g.czrpol[kSlot], sign * cz);
  }
};

struct Case {
  const char* what;
  int kproj;      // projectile, generator code
  int kt;         // secondary, transport code
  double polprl;  // longitudinal polarisation of the charged lepton
  double rnd;     // the number offered to the draw
  bool draws;     // one number is consumed
  Spin spin;
};

TEST_F(Fixpol, CasesByProjectileAndSecondary) {
  const std::vector<Case> cases = {
      {"proton projectile, muon", 1, 11, -1.0, 0.0, false, kNone},
      {"proton projectile, neutrino", 1, 27, -1.0, 0.0, false, kNone},
      {"neutron projectile, antineutrino", 8, 6, 1.0, 0.0, false, kNone},
      {"muon neutrino, proton secondary", 27, 1, -1.0, 0.0, false, kNone},
      {"muon neutrino, pion secondary", 27, 13, -1.0, 0.0, false, kNone},
      {"muon neutrino, muon-, polprl -1", 27, 11, -1.0, 0.999999, true, kAgainst},
      {"muon neutrino, muon-, polprl 0", 27, 11, 0.0, 0.0, true, kNone},
      {"muon neutrino, muon-, below |polprl|", 27, 11, 0.3, 0.2999, true, kAlong},
      {"muon neutrino, muon-, at |polprl|", 27, 11, 0.3, 0.3, true, kNone},
      {"muon neutrino, muon-, negative polprl", 27, 11, -0.3, 0.1, true, kAgainst},
      {"muon antineutrino, muon+", 28, 10, 1.0, 0.5, true, kAlong},
      {"electron neutrino, electron", 5, 3, -0.8, 0.7, true, kAgainst},
      {"electron antineutrino, positron", 6, 4, 0.8, 0.7, true, kAlong},
      {"tau neutrino, tau-", 133, 42, -0.5, 0.4, true, kAgainst},
      {"tau antineutrino, tau+", 134, 41, 0.5, 0.6, true, kNone},
      {"muon neutrino, electron", 27, 3, -1.0, 0.0, false, kNone},
      {"muon antineutrino, muon- (wrong charge)", 28, 11, -1.0, 0.0, false, kNone},
      {"electron neutrino, muon-", 5, 11, -1.0, 0.0, false, kNone},
      {"muon neutrino, photon", 27, 7, -1.0, 0.0, false, kNone},
      {"electron antineutrino, antineutrino (neutral current)", 6, 6, -1.0, 0.0, false, kAlong},
      {"muon neutrino, muon neutrino (neutral current)", 27, 27, -1.0, 0.0, false, kAgainst},
      {"tau neutrino, tau neutrino", 133, 43, 1.0, 0.0, false, kAgainst},
      {"tau antineutrino, tau antineutrino", 134, 44, 1.0, 0.0, false, kAlong},
      {"electron neutrino, muon antineutrino", 5, 28, 1.0, 0.0, false, kAlong},
      {"muon- projectile, muon neutrino", 11, 27, 1.0, 0.0, false, kAgainst},
      {"muon- projectile, muon-", 11, 11, 1.0, 0.0, false, kNone},
      {"electron projectile, electron", 3, 3, 1.0, 0.0, false, kNone},
  };
  constexpr double cx = 0.36, cy = -0.48, cz = 0.8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store(c.kt, cx, cy, cz);
    NDNICM.polprl = c.polprl;
    const std::array<double, 1> rnd{c.rnd};
    zqrndm_script(rnd);
    fixpol(kSlot, c.kproj);
    EXPECT_EQ(zqrndm_script_left(), c.draws ? 0 : 1);
    expect_spin(c.spin, cx, cy, cz);
    EXPECT_EQ(GENSTK.kpart[kSlot], c.kt);
    EXPECT_EQ(GENSTK.cxr[kSlot], cx);
  }
}

// A second call after the direction changed: the spin follows the new
// direction, and the charged lepton draws again.
TEST_F(Fixpol, SecondCallFollowsTheNewDirection) {
  NDNICM.polprl = -0.6;
  const std::array<double, 3> rnd{0.1, 0.2, 0.9};
  zqrndm_script(rnd);
  store(11, 0.0, 0.6, 0.8);
  fixpol(kSlot, 27);
  expect_spin(kAgainst, 0.0, 0.6, 0.8);
  GENSTK.cxr[kSlot] = 0.8, GENSTK.cyr[kSlot] = 0.0, GENSTK.czr[kSlot] = -0.6;
  fixpol(kSlot, 27);
  expect_spin(kAgainst, 0.8, 0.0, -0.6);
  EXPECT_EQ(zqrndm_script_left(), 1);
  fixpol(kSlot, 27);
  expect_spin(kNone, 0.0, 0.0, 0.0);
  EXPECT_EQ(zqrndm_script_left(), 0);

  store(28, 0.0, 0.6, 0.8);
  fixpol(kSlot, 28);
  GENSTK.cxr[kSlot] = -1.0, GENSTK.cyr[kSlot] = 0.0, GENSTK.czr[kSlot] = 0.0;
  fixpol(kSlot, 28);
  expect_spin(kAlong, -1.0, 0.0, 0.0);
}

// With the real generator, the fraction of polarised charged leptons is
// |polprl|, all of one sign: 20000 leptons at polprl = 0.35 give 7000
// polarised within four standard deviations (4 x 67).
TEST_F(Fixpol, PartialPolarisationIsStatistical) {
  NDNICM.polprl = 0.35;
  int along = 0, against = 0, none = 0;
  for (int n = 0; n < 20000; ++n) {
    store(11, 0.6, 0.0, 0.8);
    fixpol(kSlot, 27);
    const double c = GENSTK.cxrpol[kSlot];
    if (c == 0.6) ++along;
    else if (c == -0.6) ++against;
    else if (c == -2.0) ++none;
  }
  EXPECT_EQ(against, 0);
  EXPECT_EQ(along + none, 20000);
  EXPECT_NEAR(along, 7000, 270);
}

}  // namespace
