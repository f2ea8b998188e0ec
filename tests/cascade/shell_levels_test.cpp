// The shell-level scheme on small stored nuclei: the levels built from the
// block, the event start (odd top level, magic shells), the level window
// and its availability, the pairing draws, exhausted and emptied levels,
// the hole booking and the collision-list cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cascade/medium_fixture.h"
#include "cascade/struck.h"
#include "records/chnglb.h"
#include "records/nucdat.h"
#include "records/tmplev.h"
#include "runtime/random.h"

namespace {

using namespace zqora;
using zqtest::MediumTest;

class ShellLevels : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    NUCDAT.amnucl[1] = 0.93827231, NUCDAT.amnucl[2] = 0.93956563;
    for (int k = 1; k <= 2; ++k) NUCDAT.amnusq[k] = NUCDAT.amnucl[k] * NUCDAT.amnucl[k];
    zq64in(7, 0, 0, 0);
    NUCLEV.irtdgn = 0;
    INCPOT.lunrnf = false;
    CHNGLB.lglcur = false;
  }

  // The block of (a, z) with level j of either kind at radius r0 + 0.5 j
  // fm and energy 0.001 j GeV, made current in table set 2 with its
  // scheme and a first event (neutron levels 0.002 j GeV).
  void nucleus(int a, int z, bool unpaired_p = false, double r0 = 0.5) {
    NUCLEV.lunprl(1, 2) = unpaired_p;
    const int nr = 16, nv = 22, nc = 32;
    IsotopeBlock b{1, a, z, 2, nr, nv, nc, false, 0};
    auto t = std::make_unique<IsotopeTables>();
    for (int k = 0; k <= nc; ++k) t->radsft[k] = 0.5 * k;
    for (int c = 1; c <= 2; ++c) {
      for (int k = 1; k <= nv; ++k) {
        for (int d = 1; d <= 6; ++d) t->rhosfj(k, d, c) = 0.08;
        t->vposft(k, c) = k <= nr ? -0.05 : -0.02;
        t->rlpsft(k, c) = t->vpesft(k, c) = 1.0;
      }
      for (int k = 1; k <= nr; ++k) t->pfrsft(k, c) = 0.25;
      for (int j = 1; j <= MXNCLV; ++j) {
        t->elvsft(j, c) = 0.001 * c * j;
        t->rlvsft(j, c) = r0 + 0.5 * j;
        t->rexsft(j, c) = t->eexsft(j, c) = 0.5;
      }
    }
    for (int k = 1; k <= nc; ++k) t->vcosft[k] = 0.01;
    wstblk(b, *t);
    load(2, 1, a, z);
    nclvst(a, z);
    nclvin();
  }

  // Nucleon n of the collision list in bin isf.
  static void at_bin(int n, int isf) {
    NUCGEO.isftaj(n, 2) = isf;
    NUCGEO.ekfimj(n, 2) = 0.03;
    NUCGEO.pfrimj(n, 2) = 0.25;
  }
  // pfnclv for the next nucleon of the collision, placed in bin isf.
  static double next(int inc, int isf, bool linnew) {
    at_bin(linnew ? 1 : NUCLEV.nprnuc[2] + 1, isf);
    return pfnclv(inc, linnew);
  }
};

TEST_F(ShellLevels, SchemeOfAnOddNucleusAndItsEventStart) {
  // 17O: 8 protons in 4 paired levels, 9 neutrons in 5, the top one single.
  nucleus(17, 8);
  const Nuclev& l = NUCLEV;
  EXPECT_EQ(l.navnuc(1, 2), 4);
  EXPECT_EQ(l.nlsnuc(1, 2), 2);
  EXPECT_EQ(l.navnuc(2, 2), 5);
  EXPECT_EQ(l.nlsnuc(2, 2), 1);
  EXPECT_EQ(l.jusnuc(5, 2, 2), -1);
  EXPECT_EQ(l.jusnuc(4, 1, 2), 0);
  // Neutron levels follow the four proton levels in the stored tables.
  EXPECT_DOUBLE_EQ(l.ennclv(1, 2, 2), 0.002);
  EXPECT_DOUBLE_EQ(l.ennclv(4, 1, 2), 0.004);
  EXPECT_DOUBLE_EQ(l.ranclv(5, 2, 2), 3.0);
  double cum = 0;
  for (int j = 1; j <= 5; ++j) cum += (j < 5 ? 2.0 : 1.0) / std::pow(0.5 + 0.5 * j, 3);
  EXPECT_NEAR(l.cumrad(5, 2, 2), cum, 1e-14);
  EXPECT_DOUBLE_EQ(l.rusnuc(2, 2), 3.0);
  EXPECT_EQ(l.jmxnuc(2, 2), 9);
  EXPECT_EQ(l.magnuc(1, 2), 2);  // 8 is magic
  EXPECT_EQ(l.magnuc(2, 2), 3);
  EXPECT_EQ(l.mgsnuc(2, 1, 2), 0);
  EXPECT_EQ(l.mgsnuc(3, 2, 2), -2);
}

TEST_F(ShellLevels, MagicNumberTakesItsShellGap) {
  for (int n = 1; n <= 200; ++n)
    for (int k = 1; k <= 2; ++k) {
      NUCLEV.shenuc(n, k) = 0.001 * n * n;
      NUCLEV.paenuc(n, k) = 0.0005;
    }
  nucleus(16, 8);  // both kinds magic
  EXPECT_NEAR(NUCLEV.defmag(1, 2), 0.001 * (81 - 64) + 0.0005, 1e-15);
  nucleus(17, 8);  // 9 neutrons: not magic
  EXPECT_NEAR(NUCLEV.defmag(1, 2), 0.0175, 1e-15);
  EXPECT_EQ(NUCLEV.defmag(2, 2), 0.0);
}

// One paired level in the window (the top level of 4He protons): 1, then
// 0.5 for the second nucleon, and no third.
TEST_F(ShellLevels, OnePairedLevelOffersTwoNucleonsThenNone) {
  for (int n = 1; n <= 200; ++n) NUCLEV.paenuc(n, 1) = NUCLEV.paenuc(n, 2) = 0.002;
  nucleus(4, 2);
  // The first takes the pairing term; the scripted 0.9 passes the half
  // chance of the second, which adds no term.
  const double p1 = next(1, 1, true);
  EXPECT_GE(p1, 0);
  EXPECT_EQ(NUCLEV.jprnuc(1, 2), 1);
  EXPECT_NEAR(NUCGEO.defnuc(1, 2), 0.002 + (2.42 - 1.5) / 1.5 * NUCPOT.spauni(1, 2), 1e-15);
  zqrndm_script(std::vector<double>{0.3, 0.9});  // level choice, pairing draw
  EXPECT_GE(next(1, 1, false), 0);
  EXPECT_EQ(NUCLEV.nprnuc[2], 2);
  EXPECT_NEAR(NUCGEO.defnuc(1, 2), 0.002 + (2.42 - 1.5) / 1.5 * NUCPOT.spauni(1, 2), 1e-15);
  EXPECT_EQ(next(1, 1, false), -200);
  EXPECT_EQ(NUCLEV.nprnuc[2], 2);
  // A pairing draw below 1/2 refuses the second nucleon.
  EXPECT_GE(next(1, 1, true), 0);
  zqrndm_script(std::vector<double>{0.3, 0.2});
  EXPECT_EQ(next(1, 1, false), -1e30);
  EXPECT_EQ(NUCLEV.nprnuc[2], 1);
  // With an absorption kind there is no pairing draw.
  NUCFLG.lprabs = true;
  zqrndm_script(std::vector<double>{0.3, 0.2});
  EXPECT_GE(next(1, 1, false), 0);
  EXPECT_EQ(zqrndm_script_left(), 1);
  zqrndm_script(std::vector<double>{});
}

TEST_F(ShellLevels, OddTopLevelCountsHalf) {
  // 3He neutrons: one single-nucleon level; a second neutron of the same
  // collision finds nothing.
  nucleus(3, 2);
  EXPECT_GE(next(2, 1, true), 0);
  EXPECT_EQ(next(2, 1, false), -200);
}

TEST_F(ShellLevels, SingleUnpairedProtonIsUsedUpByOneCollision) {
  nucleus(2, 1, true);
  EXPECT_EQ(NUCLEV.navnuc(1, 2), 1);
  EXPECT_EQ(NUCLEV.nlsnuc(1, 2), 1);
  EXPECT_GE(next(1, 1, true), 0);
  fxnclv();
  EXPECT_EQ(NUCLEV.rusnuc(1, 2), 5e-16);
  EXPECT_EQ(NUCLEV.jusnuc(1, 1, 2), NUCLEV.inuclv[2]);
  EXPECT_LT(next(1, 1, true), -100);
  // A new event gives it back.
  nclvin();
  EXPECT_GE(next(1, 1, true), 0);
}

TEST_F(ShellLevels, NucleonBeyondTheOutermostLevelIsNotListed) {
  nucleus(16, 8);  // outermost proton level at 2.5 fm
  const auto markers = NUCLEV.jusnuc;
  EXPECT_EQ(next(1, 6, true), -1e30);  // bin 6 starts at 2.5 fm
  EXPECT_EQ(NUCLEV.nprnuc[2], 0);
  EXPECT_EQ(NUCLEV.nusnuc(1, 2), 0);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(NUCLEV.jusnuc(j, 1, 2), markers(j, 1, 2));
  // The window of a nucleon at 1.5 fm starts at the first level beyond it.
  EXPECT_GE(next(1, 4, true), 0);
  EXPECT_GE(NUCLEV.jprnuc(1, 2), 3);
}

TEST_F(ShellLevels, EmptiedLevelDrawnAgainGivesNoPartner) {
  nucleus(4, 2, true);  // two unpaired proton levels
  NUCLEV.jusnuc(1, 1, 2) = NUCLEV.inuclv[2];
  zqrndm_script(std::vector<double>{0.0});
  EXPECT_EQ(next(1, 1, true), -1e30);
  zqrndm_script(std::vector<double>{});
}

TEST_F(ShellLevels, HolesAreBookedAndTheMomentaSummed) {
  nucleus(16, 8);
  EXPECT_GE(next(1, 1, true), 0);
  EXPECT_GE(next(2, 1, false), 0);
  NUCGEO.pxferj(1, 2) = 0.1, NUCGEO.pxferj(2, 2) = -0.03;
  NUCGEO.pzferj(2, 2) = 0.05;
  fxnclv();
  const Nuclev& l = NUCLEV;
  EXPECT_EQ(l.nusnuc(1, 2), 1);
  EXPECT_EQ(l.nusnuc(2, 2), 1);
  EXPECT_EQ(l.nacnuc(1, 2), 7);
  EXPECT_EQ(l.jusnuc(l.jprnuc(1, 2), 1, 2), -l.inuclv[2]);
  EXPECT_NEAR(NUCGEO.pxfevt[2], 0.07, 1e-15);
  EXPECT_NEAR(NUCGEO.pzfevt[2], 0.05, 1e-15);
  // The shell of each nucleon is now open (odd).
  EXPECT_EQ(l.mgsnuc(TMPLEV.nmshll(1, 2), 1, 2) % 2 != 0, true);
}

TEST_F(ShellLevels, CollisionListKeepsAtMost31Nucleons) {
  nucleus(208, 82);
  NUCLEV.lclvsl[2] = true;
  int listed = 0;
  double last = 0;
  for (int n = 1; n <= 200 && listed < 31; ++n) {
    last = next(n % 2 + 1, 1, n == 1);
    if (last >= -100) listed = NUCLEV.nprnuc[2];
  }
  ASSERT_EQ(listed, 31);
  const auto markers = NUCLEV.jusnuc;
  EXPECT_EQ(next(1, 1, false), -200);
  EXPECT_EQ(NUCLEV.nprnuc[2], 31);
  EXPECT_TRUE(std::equal(markers.data(), markers.data() + MXNCLV * 4, NUCLEV.jusnuc.data()));
}

TEST_F(ShellLevels, SingleNucleonSetHasNoLevels) {
  nucleus(16, 8);
  NUCFLG.lpnncl[2] = true;
  NUCGEO.defnuc(1, 2) = 0.3;
  EXPECT_EQ(next(1, 1, true), 0.0);
  EXPECT_EQ(NUCGEO.defnuc(1, 2), 0.0);
  EXPECT_EQ(fxnclv(), 0.0);
  EXPECT_EQ(NUCLEV.nusnuc(1, 2), 0);
}

// The saved collision list counts as taken while NUCFLG lftcac is set,
// unless the formation-time field of iftflg is 1, or the Glauber
// configuration is in use with a field other than 0.
TEST_F(ShellLevels, SavedCollisionListCountsAsTaken) {
  nucleus(4, 2);
  TMPNUC.nprnsv = 2;
  TMPNUC.iprnsv[1] = TMPNUC.iprnsv[2] = 1;
  TMPNUC.jprnsv[1] = TMPNUC.jprnsv[2] = 1;
  struct Case {
    bool lftcac, lglcur;
    int iftflg;
    bool taken;
  };
  for (const Case c : {Case{false, false, -305310000, false}, Case{true, false, -305310000, true},
                       Case{true, true, -305310000, false}, Case{true, false, 10000, false},
                       Case{true, true, 0, true}}) {
    NUCFLG.lftcac = c.lftcac;
    CHNGLB.lglcur = c.lglcur;
    NUCFLG.iftflg = c.iftflg;
    const double p = next(1, 1, true);
    EXPECT_EQ(p < -100, c.taken) << c.lftcac << c.lglcur << " " << c.iftflg;
  }
}

// The level energy of a level below the top is smeared by a normal of at
// most three widths, the width here E/2, so that it stays above 0; the
// momentum spread adds to the kinetic energy what ekfexj records.
TEST_F(ShellLevels, SmearedLevelEnergyAndMomentumSpread) {
  nucleus(16, 8);
  NUCLEV.irtdgn = 1;
  INCPOT.lunrnf = true;
  const double e = NUCLEV.ennclv(1, 1, 2), m = NUCDAT.amnucl[1];
  double lowest = 1, highest = 0;
  for (int i = 0; i < 2000; ++i) {
    NUCLEV.lclvsl[2] = false;
    zqrndm_script(std::vector<double>{0.0});  // level 1
    const double p = next(1, 1, true);
    ASSERT_GE(p, 0);
    const double smeared = -NUCPOT.efabun(1, 2);
    lowest = std::fmin(lowest, smeared);
    highest = std::fmax(highest, smeared);
    const double t = NUCGEO.ekferj(1, 2);
    EXPECT_NEAR(t, std::sqrt(p * p + m * m) - m, 1e-15);
    NUCPOT.efabun(1, 2) = 0;
  }
  EXPECT_GT(lowest, 0);
  EXPECT_LE(highest, e + 1.5 * e + 1e-15);
  EXPECT_LT(lowest, 0.5 * e);
  EXPECT_GT(highest, 1.8 * e);
}

// A level's kinetic energy in a bin is kept between two loads of a nucleus:
// the same level and bin give the same bits again, and a nucleus loaded
// into the set with another binding energy gives its own energies.
TEST_F(ShellLevels, LevelKineticEnergyFollowsTheLoadedNucleus) {
  nucleus(16, 8);
  NUCLEV.lclvsl[2] = false;
  const double e = NUCLEV.ennclv(1, 1, 2);
  const auto fresh = [e] { return std::max(0.0, ekfrnc(1, -e, 0.03, vcoutb(1), rtmdtb(1, 1)) - e); };
  const auto level_one = [] {
    zqrndm_script(std::vector<double>{0.0});
    EXPECT_GE(next(1, 1, true), 0);
    EXPECT_EQ(NUCLEV.jprnuc(1, 2), 1);
    return NUCGEO.ekferj(1, 2);
  };
  const double first = level_one();
  EXPECT_GT(first, 0);
  EXPECT_EQ(first, fresh());
  EXPECT_EQ(level_one(), first);
  NUCSFT.bnvpsf(1, 2) -= 0.002;  // what the restore of another nucleus leaves
  nclvst(16, 8);
  nclvin();
  const double second = level_one();
  EXPECT_EQ(second, fresh());
  EXPECT_NE(second, first);
  zqrndm_script(std::vector<double>{});
}

// The second nucleon of an absorption at rest is accepted with probability
// 0.05/|p - p1| here (p1 = 0.01 GeV/c, the first one's momentum): a refused
// choice takes its pairing term back and the choice is made again.
TEST_F(ShellLevels, AbsorptionRefusalUndoesTheChoice) {
  for (int n = 1; n <= 200; ++n) NUCLEV.paenuc(n, 1) = NUCLEV.paenuc(n, 2) = 0.002;
  nucleus(16, 8);
  NUCFLG.labrst = true;
  const double shell = (3.4 - 2.6) / 2.6 * NUCPOT.spauni(1, 2);  // 8th and 9th proton
  at_bin(1, 1);
  NUCGEO.pfrimj(1, 2) = 0.01;
  zqrndm_script(std::vector<double>{0.0});
  EXPECT_EQ(pfnclv(1, true), 0.01);
  at_bin(2, 1);
  NUCGEO.pfrimj(2, 2) = 1.0;
  // Level 4, refused by 0.9; level 4 again, accepted by 0.
  zqrndm_script(std::vector<double>{0.99, 0.9, 0.99, 0.0});
  const double p = pfnclv(1, false);
  EXPECT_EQ(zqrndm_script_left(), 0);
  ASSERT_GT(p, 0.06 / 0.9 + 0.01);
  EXPECT_EQ(NUCLEV.nprnuc[2], 2);
  EXPECT_EQ(NUCLEV.jprnuc(2, 2), 4);
  EXPECT_NEAR(NUCGEO.defnuc(1, 2), 2 * 0.002 + shell, 1e-15);
  zqrndm_script(std::vector<double>{});
}

// In the unpaired mode a nucleon adds the pairing term when the partner
// level of its pair (j+1 for odd j, j-1 for even j) has been emptied.
TEST_F(ShellLevels, UnpairedPairingTermNeedsAnEmptiedPartner) {
  for (int n = 1; n <= 200; ++n) NUCLEV.paenuc(n, 1) = NUCLEV.paenuc(n, 2) = 0.002;
  nucleus(6, 3, true);  // protons in levels 1, 2, 3; level 3 has no partner
  const double shell = 0;  // the 3rd and 4th proton share one oscillator energy
  struct Case {
    int emptied, chosen;
    double pairing;
  };
  for (const Case c : {Case{0, 1, 0}, Case{2, 1, 0.002}, Case{1, 2, 0.002}, Case{2, 3, 0}}) {
    nclvin();
    if (c.emptied > 0) NUCLEV.jusnuc(c.emptied, 1, 2) = NUCLEV.inuclv[2];
    NUCLEV.lclvsl[2] = false;
    zqrndm_script(std::vector<double>{(c.chosen - 0.5) / 3});
    ASSERT_GE(next(1, 1, true), 0);
    EXPECT_EQ(NUCLEV.jprnuc(1, 2), c.chosen);
    EXPECT_NEAR(NUCGEO.defnuc(1, 2), c.pairing + shell, 1e-15) << c.emptied << " " << c.chosen;
    NUCLEV.jusnuc(c.emptied > 0 ? c.emptied : 1, 1, 2) = 0;
  }
  zqrndm_script(std::vector<double>{});
}

// With the window by whole sub-shells, a nucleon beyond the first level of
// the top sub-shell that the nucleus fills only in part takes the top
// level; the level slots past the scheme, left by a heavier nucleus, are
// not read.
TEST_F(ShellLevels, SubshellWindowStopsAtTheTopLevel) {
  NUCLEV.leqsbl[2] = true;
  for (int j = 7; j <= MXNCLV; ++j) NUCLEV.ranclv(j, 2, 2) = 100;
  nucleus(21, 10);  // 11 neutrons: levels 1 | 2-3 | 4 | 5-6 of 5-7
  NUCLEV.leqsbl[2] = true;
  EXPECT_GE(next(2, 7, true), 0);  // bin 7 starts at 3 fm, level 5 at 3 fm
  EXPECT_EQ(NUCLEV.jprnuc(1, 2), 6);
}

}  // namespace
