// The potential-table dispatch and the builders of the antinucleons,
// resonances and strange particles, on the tables of the store fixture's
// calcium block (16 density, 22 potential, 32 Coulomb bins, no folding).
#include <cmath>
#include <vector>

#include "cascade/potentials.h"
#include "cascade/medium_fixture.h"
#include "cascade/nucmod_driver.h"
#include "records/nucpwi.h"
#include "records/paprop.h"
#include "records/part.h"

namespace {

using namespace zqtest;

class Dispatch : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    PNTFLG = Pntflg{};
    NUCPWI = Nucpwi{};
    Paprop& p = PAPROP;
    p.am[1] = 0.93827231, p.am[8] = 0.93956563;
    p.am[13] = p.am[14] = 0.13956995, p.am[23] = 0.1349764;
    PART.am[1] = p.am[1], PART.am[8] = p.am[8];
    PART.am[13] = PART.am[14] = 0.13956995, PART.am[23] = 0.1349764;
    PART.am[53] = 1.232;
    // Charges by generator index and transport code (the same numbers
    // here): proton, antiproton, electron, photon, neutron, antineutron,
    // muon-, pi+, pi-, K+, K-, lambda, sigma-, anti-sigma+... as used below.
    for (auto [k, q] : std::vector<std::pair<int, int>>{{1, 1},   {2, -1}, {3, -1}, {7, 0},  {8, 0},  {9, 0},
                                                        {11, -1}, {13, 1}, {14, -1}, {15, 1}, {16, -1}, {17, 0},
                                                        {20, -1}, {21, 1}, {24, 0},  {25, 0}, {30, 0},  {45, 0}}) {
      PART.ich[k] = q;
      p.ichrge[k] = q;
      PART.kptoip[k] = k;
    }
    for (int k = 1; k <= 2; ++k) NUCSFT.bnvpsf(k, 2) = NUCGEO.bnenrg(k, 2) = 0.008;
    NUCGEO.bnenrg(3, 2) = 0.008;
    NUCGEO.radtot[2] = 8.0;
    NUCGEO.itncmx[2] = 1;
    write_block(1, 40, 20);
    load(2, 1, 40, 20);
    INCPOT.lrhfl2[2] = false;
    NUCGE2.ekecon = 0.1;
    NUCGE2.radpro = 0.875;
  }

  // setvpi for the particle kproj of family jptype.
  void dispatch(int kproj, int jptype, bool lbimsl = false, double vbarmx0 = 0.0) {
    NUCGE3.kprin = kproj;
    vbarmx = vbarmx0;
    lblwbr = lbrblw = false;
    setvpi(kproj, vbarmx, {}, lblwbr, lbrblw, jptype, lbimsl);
  }
  std::string abort_of(int kproj, int jptype, bool lbimsl) {
    return abort_reason([&] { dispatch(kproj, jptype, lbimsl); });
  }
  static double vcosft(int i) { return vcoutb(i); }

  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
};

TEST_F(Dispatch, NucleonBelowTheBarrierReturnsAtOnce) {
  NUCGE2.ekecon = 0.0004;
  dispatch(1, 1, true);
  EXPECT_TRUE(lblwbr);
  EXPECT_EQ(NUCGE2.opacty, 2.0);
  EXPECT_EQ(NUCGE3.opnopa, 2.0);
  EXPECT_EQ(NUCPWI.lllact, 0);
  EXPECT_EQ(vbarmx, 0.0);
  EXPECT_EQ(NUCGE3.ipwell, 1);
  EXPECT_TRUE(PNTFLG.lnclns);
  // Above the barrier the caller's maximum is raised to the new one.
  NUCGE2.ekecon = 0.1;
  NUCGE2.opacty = 0;
  dispatch(8, 1, true);
  EXPECT_FALSE(lblwbr);
  EXPECT_EQ(NUCGE3.ipwell, 2);
  EXPECT_EQ(NUCGE2.opacty, 0.0);
  EXPECT_EQ(vbarmx, NUCSFT.vcoumx[2]);
}

TEST_F(Dispatch, PionBelowTheBarrierKeepsItsTables) {
  NUCGE2.ekecon = 0.0001;
  dispatch(13, 3, true);
  EXPECT_TRUE(lbrblw);
  EXPECT_FALSE(lblwbr);
  EXPECT_TRUE(PNTFLG.lpions);
  EXPECT_GT(NUCSFT.vcoumx[2], 0.0);
  EXPECT_EQ(vbarmx, NUCSFT.vcoumx[2]);
  EXPECT_EQ(NUCPOT.vptbpr[0], NUCPOT.vptbpr[1]);
  EXPECT_EQ(NUCPOT.vptbpr[32], vcosft(32));
  EXPECT_EQ(NUCPOT.vptbpr[33], 0.0);
}

TEST_F(Dispatch, NeutrinoGetsNoPotentialAndThePhotonStopsAtEntry) {
  PNTFLG.llepph = PNTFLG.lneulp = true;
  NUCPOT.vptbpr[5] = 1.0;
  for (const bool entry : {false, true}) {
    dispatch(5, 0, entry);
    EXPECT_TRUE(PNTFLG.lntrno);
    for (int i = 0; i <= 33; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], 0.0) << i;
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(NUCPOT.rhoeff(i, 2), rhotne(i)) << i;
    EXPECT_EQ(NUCPOT.radeff, 8.0);
    EXPECT_EQ(NUCGE2.wllred, 0.0);
  }
  EXPECT_EQ(abort_of(7, 0, true), "STOP:Setvpi_photon/neutrino");
  EXPECT_EQ(abort_of(7, 0, false), "");
  EXPECT_FALSE(PNTFLG.lntrno);
}

TEST_F(Dispatch, NegativeMuonFeelsItsCoulombEnergyAndNoBarrier) {
  PNTFLG.llepph = true;
  dispatch(11, 0, true, -1.0);
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], -vcosft(i)) << i;
  EXPECT_EQ(NUCPOT.vptbpr[0], -vcosft(1));
  EXPECT_EQ(NUCPOT.vptbpr[33], 0.0);
  EXPECT_EQ(NUCSFT.vcoumx[2], 0.0);
  EXPECT_EQ(vbarmx, 0.0);
  EXPECT_EQ(NUCGE3.bndpot, 0.0);
}

TEST_F(Dispatch, FamiliesAndTheirFlags) {
  PART.ibar[45] = 1;
  QQUARK.mquark(1, 30) = 1, QQUARK.mquark(2, 30) = -2;
  struct Case {
    int kproj, jptype;
    bool Pntflg::*flag;
  };
  for (const Case c : {Case{2, -2, &Pntflg::lancls}, Case{9, 2, &Pntflg::lancls}, Case{14, 3, &Pntflg::lpions},
                       Case{15, 4, &Pntflg::lkaons}, Case{12, -4, &Pntflg::lkaons}, Case{16, 5, &Pntflg::lkbars},
                       Case{17, 6, &Pntflg::lhyper}, Case{21, -9, &Pntflg::lahype}, Case{20, 12, &Pntflg::lchrmd},
                       Case{30, 1000, &Pntflg::lmsres}, Case{45, 1000, &Pntflg::lbrres}}) {
    dispatch(c.kproj, c.jptype, true);
    EXPECT_TRUE(PNTFLG.*c.flag) << c.kproj << " " << c.jptype;
    int set = 0;
    for (bool Pntflg::*m : {&Pntflg::lnclns, &Pntflg::lancls, &Pntflg::lpions, &Pntflg::lkaons, &Pntflg::lkbars,
                            &Pntflg::lhyper, &Pntflg::lahype, &Pntflg::lchrmd, &Pntflg::lntrno, &Pntflg::lmsres,
                            &Pntflg::lbrres})
      set += PNTFLG.*m;
    EXPECT_EQ(set, 1) << c.kproj;
    EXPECT_EQ(NUCGE3.bndpot, c.jptype == 12 ? 0.0 : 0.008);
    EXPECT_GE(vbarmx, NUCSFT.vcoumx[2]);
  }
}

TEST_F(Dispatch, Aborts) {
  QQUARK.mquark(1, 30) = 3, QQUARK.mquark(2, 30) = -3;
  struct Case {
    int kproj, jptype;
    double ekecon;
    const char* reason;
  };
  for (const Case c : {Case{1, 23, 0.1, "INVALID JPTYPE"}, Case{1, 999, 0.1, "INVALID JPTYPE"},
                       Case{1, -1, 2e-6, "STOP:SETVPI-NUCDCY-EKECON"}, Case{1, -1, 1e-6, ""},
                       Case{45, 12, 0.1, "STOP:Setvpi_neutral_charmed"}, Case{31, 1000, 0.1, "UNKNOWN RESONANCE"},
                       Case{30, 1000, 0.1, ""}, Case{17, 4, 0.1, "UNKNOWN KAON CODE"},
                       Case{17, -5, 0.1, "UNKNOWN KAON CODE"}}) {
    NUCGE2.ekecon = c.ekecon;
    EXPECT_EQ(abort_of(c.kproj, c.jptype, true), c.reason) << c.kproj << " " << c.jptype;
  }
  PART.ich[30] = 1;
  EXPECT_EQ(abort_of(30, 1000, true), "IMPOSSIBLE PHI RESONANCE");
  QQUARK.mquark(2, 30) = -2;
  EXPECT_EQ(abort_of(30, 1000, true), "??? RESONANCE");
  // Light quarks pass with any charge.
  QQUARK.mquark(1, 30) = 2, QQUARK.mquark(2, 30) = -1;
  EXPECT_EQ(abort_of(30, 1000, true), "");
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], vcosft(i)) << i;
  // A neutral charmed hadron during transport is accepted with no potential.
  EXPECT_EQ(abort_of(45, 12, false), "");
  EXPECT_EQ(NUCPOT.vptbpr[3], 0.0);
}

TEST(Antinucleon, WorkedPoints) {
  PAPROP.ichrge[2] = -1, PAPROP.ichrge[9] = 0;
  NUCFLG.lpnncl[2] = false;
  CURRPT.iptcur = 2;
  EXPECT_NEAR(vpoanc(9, 0.1, 0.08, 0.09, 0.012, 0, 0), -0.09, 1e-15);
  EXPECT_NEAR(vpoanc(2, 0.1, 0.08, 0.09, 0.012, 0, 0), -0.102, 1e-15);
  EXPECT_EQ(vpoanc(2, 0.1, 0.0, 0.0, 0.012, 0, 0), -0.012);
  EXPECT_EQ(vpoanc(9, 0.1, 0.0, 0.0, 0.012, 0, 0), 0.0);
  NUCFLG.lpnncl[2] = true;
  EXPECT_EQ(vpoanc(2, 0.1, 0.08, 0.09, 0.012, 0, 0), 0.0);
  NUCFLG.lpnncl[2] = false;
}

TEST_F(Dispatch, AntinucleonTablesFadeTheBindingInWithTheNuclearPart) {
  for (const double bnddff : {0.0, -0.002}) {
    NUCGEO.bnenrg(3, 2) = 0.008 + bnddff;  // bndpot stays 0.008
    NUCGE3.kprin = 2;
    NUCGE3.bndpot = NUCGE3.bndnuc = 0.008;
    ancvpi(builder_tables(), {});
    for (int i = 1; i <= 22; ++i) {
      const double vn = vpoanc(2, 0, rhotpr(i), rhotne(i), vcosft(i), 0, 0) + vcosft(i);
      const double want = -vcosft(i) + (bnddff == 0 ? vn : vn * (1 + vn * bnddff / (vn * vn + bnddff * bnddff)));
      EXPECT_NEAR(NUCPOT.vptbpr[i], want, 1e-15) << i;
    }
    EXPECT_EQ(NUCPOT.vprnuc, 0.0);
    EXPECT_EQ(NUCPOT.vptbpr[30], -vcosft(30));
  }
}

// The worked bin of the strange particles: a Coulomb potential 0.004 GeV
// above that of the first bin beyond the potential region, bnddff -0.002.
TEST_F(Dispatch, StrangeWorkedBin) {
  BuilderTables t = builder_tables();
  std::vector<double> coulomb(t.vcosft, t.vcosft + t.mcsfbn);
  coulomb[0] = coulomb[t.mvsfbn] + 0.004;
  t.vcosft = coulomb.data();
  NUCGE3.bndpot = NUCGE3.bndnuc = NUCGEO.bnenrg(3, 2) + 0.002;
  struct Case {
    int kprin;
    void (*builder)(const BuilderTables&, const Array<double, 1, 2>&);
    double charge;
    int ipwell;
  };
  for (const Case c : {Case{24, kaovpi, 0, 2}, Case{15, kaovpi, 1, 1}, Case{16, kbavpi, -1, 7},
                       Case{25, kbavpi, 0, 7}, Case{12, kaovpi, 0, 7}, Case{20, hypvpi, -1, 7},
                       Case{21, ahyvpi, 1, 7}}) {
    NUCGE3.kprin = c.kprin;
    NUCGE3.ipwell = 7;
    c.builder(t, {});
    EXPECT_NEAR(NUCPOT.vptbpr[1] - c.charge * coulomb[0], -0.0016, 1e-12) << c.kprin;
    EXPECT_EQ(NUCGE3.ipwell, c.ipwell) << c.kprin;
    EXPECT_EQ(NUCPOT.vptbpr[30], c.charge * coulomb[29]) << c.kprin;
    if (c.charge <= 0) {
      EXPECT_EQ(NUCSFT.vcoumx[2], 0.0) << c.kprin;
    }
  }
  // Without the binding term the tables are the Coulomb energy alone.
  NUCGE3.bndpot = NUCGEO.bnenrg(3, 2);
  NUCGE3.kprin = 15;
  kaovpi(t, {});
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], coulomb[i - 1]) << i;
  // The barrier is taken from the potential region on: its first bin.
  EXPECT_EQ(NUCSFT.ivcomx[2], 17);
  NUCFLG.lpnncl[2] = true;
  EXPECT_EQ(vpokao(15, 0.1, 0.1, 0.1, 0.01, 0, 0), 0.0);
  EXPECT_EQ(vpohyp(20, 0.1, 0.1, 0.1, 0.01, 0, 0), 0.0);
}

TEST_F(Dispatch, ResonanceTables) {
  // A neutral meson resonance has no potential at all; a charged one its
  // Coulomb energy.
  QQUARK.mquark(1, 30) = 1, QQUARK.mquark(2, 30) = -2;
  NUCGE3.bndpot = NUCGE3.bndnuc = 0.008;
  NUCGE3.kprin = 30;
  mrsvpi(30, builder_tables(), {});
  for (int i = 0; i <= 33; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], 0.0) << i;
  PART.ich[30] = -1;
  mrsvpi(30, builder_tables(), {});
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(NUCPOT.vptbpr[i], -vcosft(i)) << i;
  // A neutral baryon resonance uses the neutron well: 0.035 of it at a
  // point of the centre's Fermi energy, with no Coulomb part.
  NUCGEO.ekfcen(2, 2) = 0.03;
  const double v = vpobrs(45, 0.1, 0.03, 0.01, 1.0);
  const double full = -fednuc(2, 0.108, 0.03, 0.0) * (0.03 + 0.008);
  EXPECT_NEAR(v, 0.035 * full, 1e-15);
  NUCFLG.lpnncl[2] = true;
  EXPECT_EQ(vpobrs(13, 0.1, 0.03, 0.01, 1.0), 0.0);
  EXPECT_EQ(vpomrs(30, 0.1, 0.03, 0.01, 1.0), 0.0);
}

}  // namespace

namespace {

// The driver on lead: a 100 MeV proton enters above the barrier, a 0.4 MeV
// one below it; the barrier lies between the mean Coulomb energy of the
// first Coulomb bin (about 6 MeV) and that at the nuclear edge (about
// 12.4 MeV); the collisions find partners whose momenta spread about the
// Fermi-gas value of lead, sqrt(3/5) 0.265 = 0.205 GeV/c, widened by the
// momentum spread; unfolded points stay inside; the worked values of the
// antinucleon and kaon potentials; no second proton of 2H in one event;
// the last nucleon of 4He balances the momentum removed before it.
TEST(MediumDriver, LeadProtonCollisionsAndWorkedValues) {
  struct Case {
    const char* ekin;
    double below;
  };
  const std::string args = "medium --a 208 --z 82 --proj 1 --collisions 20000 --seed 1 --ekin ";
  for (const Case c : {Case{"0.1", 0}, Case{"0.0004", 1}}) {
    zqtest::TempDir dir;
    const auto r = zqtest::driver(dir, args + c.ekin);
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["below_barrier"], c.below);
    EXPECT_GE(v["vcoumx"], 0.005);
    EXPECT_LE(v["vcoumx"], 0.013);
    EXPECT_EQ(v["vptbpr_last"], 0.0);
    EXPECT_GT(v["partner_fraction"], 0.9);
    EXPECT_GE(v["pf_rms"], 0.15);
    EXPECT_LE(v["pf_rms"], 0.30);
    EXPECT_LE(v["pf_mean"], v["pf_rms"]);
    EXPECT_LE(v["unfold_max_r"], 1.0);
    EXPECT_GT(v["unfold_mean_shift"], 0.0);
    EXPECT_NEAR(v["vpoanc_nbar"], -0.09, 1e-12);
    EXPECT_NEAR(v["vpoanc_pbar"], -0.102, 1e-12);
    EXPECT_NEAR(v["k0_worked"], -0.0016, 1e-12);
    EXPECT_NEAR(v["kplus_worked_minus_coulomb"], -0.0016, 1e-12);
    EXPECT_LT(v["proton_exhausted"], -100);
    EXPECT_LT(v["last_nucleon_balance"], 1e-12);
  }
  // The same seed gives the same collisions, another seed others.
  zqtest::TempDir a, b, c;
  const std::string out = zqtest::driver(a, args + "0.1").out;
  EXPECT_EQ(zqtest::driver(b, args + "0.1").out, out);
  EXPECT_NE(zqtest::driver(c, "medium --a 208 --z 82 --proj 1 --collisions 20000 --seed 2 --ekin 0.1").out, out);
  zqtest::TempDir dir;
  EXPECT_EQ(zqtest::driver(dir, "medium --a 208 --z 82 --proj 1").status, 1);
}

}  // namespace
