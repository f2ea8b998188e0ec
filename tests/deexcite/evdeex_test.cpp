// The gamma de-excitation in process: a too small excitation dropped with
// the kinetic energy kept, photons appended after what GENSTK holds, a
// moving nucleus whose photons and recoil balance its energy and momentum
// exactly, the cascade without level data, one photon to the ground
// below the band thresholds, the tabulated transitions of a level whose
// branchings are complete, and the measured lines of the third levels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "breakup_fixture.h"
#include "deexcite/deexcite.h"
#include "records/evaflg.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "nuclear/structure.h"
#include "records/rsnclv.h"
#include "support/evaporation_start.h"

namespace {

using namespace zqora;

struct Evdeex : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    use_shipped();
    build();
    reset_evprtn_state();
    start_evaporation();
    RSNCLV = Rsnclv{};
    GENSTK.np = GENSTK.np0 = 0;
  }
  void TearDown() override {
    EVAFLG.lgexlv = true;
    RSNCLV = Rsnclv{};
    RESNUC = Resnuc{};
    GENSTK.np = GENSTK.np0 = 0;
    GENSTK.tvcms = GENSTK.tvrecl = 0.0;
    reset_evprtn_state();
    BreakupTest::TearDown();
  }

  // The ground state of (a, z) in GeV, nuclear masses.
  static double mass(int a, int z) {
    int col = 0;
    return (exmsaz(a, z, true, col) + a * EVAPRD.amumev) * 0.001;
  }

  // (a, z) with excitation u and momentum p along (0.6, 0, 0.8), all GeV.
  static void nucleus(int a, int z, double u, double p = 0.0, int istres = 0) {
    Resnuc& r = RESNUC;
    r = Resnuc{};
    r.ibres = a, r.icres = z, r.istres = istres;
    r.amnres = mass(a, z);
    r.ammres = amnama(r.amnres, a, z);
    const double m = r.amnres + u;
    r.pxres = 0.6 * p, r.pzres = 0.8 * p, r.ptres = p, r.ptres2 = p * p;
    r.eres = std::sqrt(m * m + p * p);
    r.ekres = r.eres - m;
    GENSTK.tvcms = u;
  }

  struct Sum {
    double e = 0, px = 0, py = 0, pz = 0;
  };
  static Sum photons(int from = 1) {
    const Genstk& g = GENSTK;
    Sum s;
    for (int i = from; i <= g.np; ++i) {
      EXPECT_EQ(g.kpart[i], 7);
      EXPECT_DOUBLE_EQ(g.plr[i], g.tki[i]);
      EXPECT_NEAR(std::hypot(g.cxr[i], g.cyr[i], g.czr[i]), 1.0, 1e-12);
      s.e += g.tki[i], s.px += g.tki[i] * g.cxr[i], s.py += g.tki[i] * g.cyr[i], s.pz += g.tki[i] * g.czr[i];
    }
    return s;
  }
};

TEST_F(Evdeex, SmallExcitationIsDroppedKeepingTheKineticEnergy) {
  nucleus(56, 26, 5e-7, 0.05);
  const double ek = RESNUC.ekres;
  evdeex(1.0);
  const Resnuc& r = RESNUC;
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(r.ideexg, 0);
  EXPECT_EQ(GENSTK.tvcms, 0.0);
  EXPECT_DOUBLE_EQ(r.ekres, ek);
  EXPECT_DOUBLE_EQ(r.eres, r.amnres + ek);
  EXPECT_NEAR(r.ptres * r.ptres, ek * (ek + 2 * r.amnres), 1e-15);
  EXPECT_DOUBLE_EQ(r.pxres / r.ptres, 0.6);
  EXPECT_EQ(r.pyres, 0.0);
}

// Energy and momentum of the moving nucleus against photons plus recoil, for
// nuclei with and without level data and with the levels switched off.
TEST_F(Evdeex, PhotonsAndRecoilBalanceAMovingNucleus) {
  struct Case {
    int a, z;
    double u, p;
    bool levels;
  } cases[] = {{208, 82, 0.005, 0.3, true}, {56, 26, 0.008, 0.1, true}, {12, 6, 0.0044, 0.02, true}, {27, 13, 0.012, 0.0, true},
               {56, 26, 0.006, 0.1, false}, {238, 92, 0.003, 0.0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    EVAFLG.lgexlv = k.levels;
    for (int ev = 0; ev < 200; ++ev) {
      GENSTK.np = 3;  // entries of the event already there stay
      GENSTK.kpart[3] = 8;
      nucleus(k.a, k.z, k.u, k.p);
      const double e0 = RESNUC.eres, px0 = RESNUC.pxres, pz0 = RESNUC.pzres;
      evdeex(0.5);
      const Resnuc& r = RESNUC;
      ASSERT_EQ(GENSTK.kpart[3], 8);
      ASSERT_GE(r.ideexg, 1);
      ASSERT_EQ(GENSTK.np, 3 + r.ideexg);
      EXPECT_EQ(GENSTK.wei[4], 0.5);
      const Sum s = photons(4);
      EXPECT_EQ(GENSTK.tvcms, 0.0);
      EXPECT_DOUBLE_EQ(GENSTK.tvrecl, r.ekres);
      EXPECT_NEAR(s.e + r.ekres + r.amnres, e0, 1e-12);
      EXPECT_NEAR(r.eres, r.ekres + r.amnres, 1e-12);
      EXPECT_NEAR(s.px + r.pxres, px0, 1e-12);
      EXPECT_NEAR(s.py + r.pyres, 0.0, 1e-12);
      EXPECT_NEAR(s.pz + r.pzres, pz0, 1e-12);
      EXPECT_NEAR(r.ptres, std::hypot(r.pxres, r.pyres, r.pzres), 1e-14);
      if (!k.levels) {
        EXPECT_EQ(RSNCLV.nrnclv + RSNCLV.mxgrnl + RSNCLV.mxsrnl, 0);
      }
    }
  }
  // 12C below its first excited level's continuum: one photon to the ground.
  EVAFLG.lgexlv = true;
  nucleus(12, 6, 0.0044);
  evdeex(1.0);
  EXPECT_EQ(RESNUC.ideexg, 1);
}

// Without level data an even-even nucleus just above 6 roten0 and below its
// band thresholds sends one photon to the ground state.
TEST_F(Evdeex, BelowTheBandOnePhotonToTheGround) {
  EVAFLG.lgexlv = false;
  // roten0 of 24Mg, then just above 6 roten0.
  const double m = mass(24, 12), r = 1.12 * std::cbrt(24.0);
  const double roten0 = 0.019468982922832404 / (0.24 * m * r * r);
  nucleus(24, 12, 6.05 * roten0);
  evdeex(1.0);
  ASSERT_EQ(RESNUC.ideexg, 1);
  EXPECT_NEAR(GENSTK.tki[1] + RESNUC.ekres, 6.05 * roten0, 1e-15);

}

// A nucleus given on a tabulated level whose branchings add up to 1
// follows the tabulated transitions down to the ground state: every photon
// carries the energy between two levels (less the tiny recoil).
TEST_F(Evdeex, TabulatedLevelsAreFollowed) {
  EVAFLG.lgexlv = true;
  gtrnls(208, 82);
  const int levels = RSNCLV.mxgrnl;
  ASSERT_GE(levels, 3);
  int followed = 0;
  for (int lev = 2; lev <= levels; ++lev) {
    double e = 0.0;
    int n = 0;
    Array<double, 1, MXGMTR> ef{}, br{};
    Array<int, 1, MXGMTR> fin{};
    gtlvgm(208, 82, lev, e, n, ef, br, fin);
    if (n < 1 || br[n] < 0.999997) continue;
    ++followed;
    SCOPED_TRACE(lev);
    for (int ev = 0; ev < 20; ++ev) {
      GENSTK.np = 0;
      nucleus(208, 82, e, 0.0, 10000 + lev);
      evdeex(1.0);
      ASSERT_GE(RESNUC.ideexg, 1);
      double from = e;
      for (int i = 1; i <= GENSTK.np; ++i) {
        // The level the photon reached, from its energy.
        int to = 0;
        for (int k = 1; k < lev; ++k)
          if (std::fabs(from - RSNCLV.ernclv[k] - GENSTK.tki[i]) < 1e-6) to = k;
        ASSERT_GE(to, 1) << "photon " << i << " of " << GENSTK.tki[i] << " GeV from " << from;
        from = RSNCLV.ernclv[to];
      }
      EXPECT_EQ(from, 0.0);
    }
  }
  EXPECT_GT(followed, 0);
}

}  // namespace

// The measured lines of a nucleus given on its third tabulated level: the
// 3- levels of 16O and 40Ca go to the ground state by their E3 lines (not
// to the 0+ level just below), and so do the levels whose spins forbid a
// photon to the level below; 208Pb's 5- level keeps its cascade through
// the 3- level. Photon energies in MeV, less a recoil of a few keV.
TEST_F(Evdeex, LinesOfTheThirdLevelAreTheMeasuredOnes) {
  struct Case {
    int a, z;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {16, 8, {6.1304}},  {40, 20, {3.73669}}, {90, 40, {2.1863}},           {207, 82, {0.8978}},
      {6, 3, {3.562}},    {7, 3, {4.63}},      {208, 82, {0.5831, 2.6146}},
  };
  EVAFLG.lgexlv = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A " << c.a << " Z " << c.z);
    gtrnls(c.a, c.z);
    ASSERT_GE(RSNCLV.nrnclv, 3);
    for (int ev = 0; ev < 5; ++ev) {
      GENSTK.np = 0;
      nucleus(c.a, c.z, RSNCLV.ernclv[3], 0.0, 10003);
      evdeex(1.0);
      ASSERT_EQ(GENSTK.np, static_cast<int>(c.lines.size()));
      for (int i = 1; i <= GENSTK.np; ++i) EXPECT_NEAR(GENSTK.tki[i] * 1000.0, c.lines[i - 1], 2e-3) << i;
    }
  }
}

namespace {

// Every excited break-up level of a nucleus with a tabulated level scheme,
// up to the scheme's last level, is one of its levels (the break-up levels
// above it keep the statistical cascade).
TEST_F(Evdeex, BreakupLevelsBelowTheTopOfALevelSchemeAreItsLevels) {
  EVAFLG.lgexlv = true;
  const Frbkcm& f = FRBKCM;
  int checked = 0;
  for (int i = 1; i <= f.iposst; ++i) {
    const int z = f.ifrbkz[i], a = f.ifrbkn[i] + z;
    if (f.eexfbk[i] <= 0.0) continue;
    gtrnls(a, z);
    if (RSNCLV.nrnclv < 2 || f.eexfbk[i] > RSNCLV.ernclv[RSNCLV.nrnclv] * 1000.0 + 5e-3) continue;
    SCOPED_TRACE(testing::Message() << "A " << a << " Z " << z << " level " << f.eexfbk[i] << " MeV");
    ++checked;
    ASSERT_GE(f.ifbklv[i], 2);
    EXPECT_NEAR(RSNCLV.ernclv[f.ifbklv[i]] * 1000.0, f.eexfbk[i], 5e-3);
  }
  EXPECT_GE(checked, 30);
}

// A nucleus the break-up leaves on an excited level emits that level's
// measured gamma line(s), not a statistical cascade through the levels
// below: oxygen-16's 6.917 and 7.117 MeV levels go to the ground state, the
// 5/2+ and 7/2+ levels of 15N and 15O go through the 5/2+ level at 5.270
// (5.241) MeV, 14N's 1+ at 3.948 MeV through the 0+ at 2.313, the 0+ and
// 1+ levels of 10B through the 1+ at 0.718. Lines in MeV in the order of
// emission, less a recoil of at most 2.5 keV (and the small Doppler shift of
// a photon from the recoiling nucleus).
TEST_F(Evdeex, BreakupLevelsEmitTheirMeasuredLines) {
  struct Case {
    int a, z;
    double level;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {16, 8, 6.9171, {6.9171}},         {16, 8, 7.1169, {7.1169}},         {12, 6, 4.4389, {4.4391}},
      {15, 7, 5.2989, {5.2989}},         {15, 7, 6.3237, {6.3237}},         {15, 7, 7.1551, {1.8849, 5.2702}},
      {15, 7, 7.3010, {7.3010}},         {15, 7, 7.5671, {2.2969, 5.2702}}, {15, 7, 8.3127, {8.3127}},
      {15, 8, 6.1763, {6.1763}},         {15, 8, 6.7931, {6.7931}},         {15, 8, 6.8594, {1.6185, 5.2409}},
      {15, 8, 7.2759, {2.0350, 5.2409}}, {14, 7, 2.3129, {2.3129}},         {14, 7, 3.9478, {1.6349, 2.3129}},
      {14, 7, 4.9151, {4.9151}},         {14, 7, 5.1059, {5.1059}},         {11, 5, 5.0203, {5.0203}},
      {11, 6, 4.8043, {4.8043}},         {10, 5, 1.7402, {1.0219, 0.7183}}, {10, 5, 2.1543, {1.4360, 0.7183}},
  };
  EVAFLG.lgexlv = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A " << c.a << " Z " << c.z << " level " << c.level << " MeV");
    const int i = level_of(c.a, c.z, c.level);
    ASSERT_GE(i, 1);
    for (int ev = 0; ev < 5; ++ev) {
      GENSTK.np = 0;
      nucleus(c.a, c.z, c.level * 0.001, 0.0, i);
      evdeex(1.0);
      ASSERT_EQ(GENSTK.np, static_cast<int>(c.lines.size()));
      for (int k = 1; k <= GENSTK.np; ++k) {
        EXPECT_NEAR(GENSTK.tki[k] * 1000.0, c.lines[k - 1], 3e-3) << k;
      }
    }
  }
}

}  // namespace
