// The evaporation's start-up: the options it normalises with and without
// a card, its state, the ejectile table's light rows, and the heavy rows
// sthvev builds from level lists (skipped levels, spins, radii, index
// tables, the row limit and the aborts of levels out of order).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "breakup_fixture.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evaprd.h"

namespace {

using namespace zqora;
using zqtest::Level;

// The option record, the pairing constant and the evprtn state are globals shared by the whole
// test program, so both SetUp and TearDown put them back. Otherwise a test that clamps an option
// or builds heavy rows would change the result of the next one.
struct EvaporationSetup : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    EVAFLG = loaded();
    CMSHPR.gamfss = Cmshpr{}.gamfss;
    reset_evprtn_state();
  }
  // The options as the nuclear data file left them (its mass formula).
  static const Evaflg& loaded() {
    // Copied once, on the first call. That call comes from SetUp after the base fixture's own and
    // before a test body touches EVAFLG, so the copy holds the unmodified options.
    static const Evaflg e = EVAFLG;
    return e;
  }
  void TearDown() override {
    EVAFLG = loaded();
    CMSHPR.gamfss = Cmshpr{}.gamfss;
    reset_evprtn_state();
    BreakupTest::TearDown();
  }
  // evprtn takes the nucleus and its kinematics as variables, hence the row of zeroed locals. Only
  // A and Z differ between the calls made here: (-1, -1) requests the start-up, and the other
  // values are probes that must do nothing.
  static void call(int a, int z) {
    int ia = a, iz = z, ist = 0, ism = 0, ihy = 0;
    double am = 0, u = 0, ek = 0, p = 0, px = 0, py = 0, pz = 0, an = 0, ax = 0, ay = 0, az = 0;
    Array<int, 1, 5> khy{};
    Array<double, 1, 5> bhy{};
    evprtn(ia, iz, am, u, ek, p, px, py, pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, 0, 0, 0, 0, 0);
  }
  static void start() { call(-1, -1); }
};

TEST_F(EvaporationSetup, LoadValuesOfTheLightRows) {
  const Evaprd e{};
  // The arrays start at row -1, hence the index k + 1: row 3 reads jj[4] = 2 and g[4] = 3. From
  // row 1 on g is jj + 1, but row 0 has 2 for both.
  const int tkp[8] = {-2, 7, 8, 1, -3, -4, -5, -6}, jj[8] = {0, 2, 1, 1, 2, 1, 1, 0};
  const double g[8] = {0, 2, 2, 2, 3, 2, 2, 1}, rho[8] = {0, 0, 0, 0, 0.70588, 0.70588, 0.70588, 0.70588};
  for (int k = -1; k <= 6; ++k) {
    EXPECT_EQ(e.ievtkp[k], tkp[k + 1]) << k;
    EXPECT_EQ(e.jjsevp[k], jj[k + 1]) << k;
    EXPECT_EQ(e.gspinj[k], g[k + 1]) << k;
    EXPECT_EQ(e.rhoevp[k], rho[k + 1]) << k;
  }
  EXPECT_EQ(e.iprevp[0], -1);
  // The first heavy row is empty until sthvev fills it.
  EXPECT_EQ(e.ievtkp[7], 0);
  EXPECT_TRUE(Evaflg{}.leexlv && Evaflg{}.lgexlv);
}

TEST_F(EvaporationSetup, OptionsWithoutACard) {
  EVAFLG.lgmcmp = true, EVAFLG.ifkymx = 7;  // overwritten by the fixed switches
  start();
  const Evaflg& e = EVAFLG;
  const EvprtnState& s = evprtn_state();
  EXPECT_EQ(e.ievfss, 2);
  // 202 splits from the right into 02, 02 and 0, which gives the three state values below.
  EXPECT_EQ(e.ifssbr, 202);
  EXPECT_EQ(s.jfssbr, 2);
  EXPECT_EQ(s.kfssbr, 2);
  EXPECT_EQ(s.lfssbr, 0);
  EXPECT_EQ(e.ifsbcr, 6000100);
  EXPECT_EQ(e.itmcrr, 0);
  EXPECT_EQ(e.iasycr, 1);
  EXPECT_EQ(s.jevprd, 6);
  EXPECT_FALSE(e.lhvevp || e.ltmcrr || e.lgmcmp || e.lmnjpr);
  EXPECT_TRUE(e.lufull && e.lasmen && e.lbrpen && e.lnwbrp && e.lhvcal && e.lzqxco);
  EXPECT_EQ(e.ifkymx, 1);
  EXPECT_EQ(e.emvbrp[3], 3.0);
  EXPECT_EQ(s.semmin, 2.5);
  // This is exp(2.5), the exponential of semmin, and the two must change together.
  EXPECT_EQ(s.expsmn, 12.1824939607035);
  // The sum spells out the decimal fields of one packed number, 171131306.
  EXPECT_EQ(s.ilvflg[1], 17 * 10000000 + 1000000 + 13 * 10000 + 13 * 100 + 6);
  EXPECT_EQ(s.ilvflg[2], 0);
  EXPECT_EQ(std::vector<double>({s.hbomep, s.hbomh3, s.hbome3, s.hbomea, s.hbomeh}),
            std::vector<double>({6, 6, 7, 6, 5}));
  EXPECT_TRUE(s.lnwpbr && s.lnwome && s.lmsccr);
  EXPECT_EQ(CMSHPR.gamfss, Cmshpr{}.gamfss);  // non-zero: kept
  // The light rows: nuclear masses, the proton at 931.238906936212 MeV plus its excess.
  const Evaprd& p = EVAPRD;
  EXPECT_EQ(p.amumev, 931.238906936212);
  EXPECT_DOUBLE_EQ(p.amevpr[2], 931.238906936212 + p.exmsev[2]);
  EXPECT_NEAR(p.amevpr[2], 938.272, 0.001);
  EXPECT_NEAR(p.bnmass[6], 28.296, 0.001);
  EXPECT_NEAR(p.bnmass[3], 2.2246, 0.001);
  EXPECT_EQ(p.bnmass[2], 0.0);
  EXPECT_DOUBLE_EQ(p.amevsq[6], p.amevpr[6] * p.amevpr[6]);
  EXPECT_NEAR(p.qbrbe8, 0.0918, 0.001);
  // The last index of jaevpr and jzevpr selects the first row (1), the last row (2) or the row of
  // lowest mass excess (3). Mass 3 thus spans rows 4 and 5, and charge 2 has its lowest excess in
  // row 6, not row 5. In inzevp, indexed by N and Z, 1 and 2 are again first and last.
  EXPECT_EQ(p.jaevpr(3, 1), 4);
  EXPECT_EQ(p.jaevpr(3, 2), 5);
  EXPECT_EQ(p.jzevpr(2, 3), 6);
  EXPECT_EQ(p.inzevp(1, 2, 1), 5);
  EXPECT_EQ(p.inzevp(2, 2, 2), 6);
  EXPECT_EQ(cap.out().find("Heavy"), std::string::npos);
}

TEST_F(EvaporationSetup, ClampsDigitsAndOnlyOnce) {
  Evaflg& e = EVAFLG;
  // Values below the range rise to its lower end, which is 0 for most of these but 1 for mumode.
  e.ifssbr = -5, e.itmcrr = -2, e.msmode = -1, e.mumode = -4, e.mfmode = -3, e.memode = -1, e.mrmode = 0;
  e.ifsbcr = -7, e.iasycr = 3, e.jsipfl = 1;
  // Small enough to count as zero, so the start-up puts in 1/30; a value that is really set is
  // kept.
  CMSHPR.gamfss = 1e-17;
  // Without nuclear masses the table is built on the atomic mass unit, 931.49432 MeV.
  FRBKCM.lncmss = false;
  start();
  EXPECT_EQ(e.ifssbr, 1);  // ievfss 2 keeps a barrier
  EXPECT_EQ(e.itmcrr, 0);
  EXPECT_EQ(e.msmode, 0);
  EXPECT_EQ(e.mumode, 1);
  EXPECT_EQ(e.mfmode, 0);
  EXPECT_EQ(e.memode, 0);
  EXPECT_EQ(e.ifsbcr, 0);
  EXPECT_EQ(e.iasycr, 1);
  EXPECT_TRUE(e.lmnjpr);
  EXPECT_DOUBLE_EQ(CMSHPR.gamfss, 1.0 / 30.0);
  EXPECT_EQ(evprtn_state().ilvflg[1], 1000000 + 13 * 100 + 6);
  EXPECT_EQ(EVAPRD.amumev, 931.49432);
  EXPECT_DOUBLE_EQ(EVAPRD.amevpr[2], 931.49432 + EVAPRD.exmsev[2]);
  // A second start-up call changes nothing, nor does any A <= 0 or Z < 0.
  e.iasycr = 5;
  start();
  call(0, 0);
  call(4, -1);
  // A start-up would have brought 5 back to 1, as it did with 3 above, so the surviving 5 shows
  // that none of the three calls ran it again.
  EXPECT_EQ(e.iasycr, 5);

  // Needed before each further start in this test, because the start-up acts only once per state.
  reset_evprtn_state();
  e = loaded();
  // Read in pairs from the right, 1230507 gives 07, 05 and 23; the leading 1 reaches none of the
  // three. Of 113 only the last digit goes to jtmcrr.
  e.ifssbr = 1230507, e.itmcrr = 113;
  start();
  const EvprtnState& s = evprtn_state();
  EXPECT_EQ(s.jfssbr, 7);
  EXPECT_EQ(s.kfssbr, 5);
  EXPECT_EQ(s.lfssbr, 23);
  EXPECT_EQ(s.ilvflg[2], 23);
  EXPECT_EQ(s.jtmcrr, 3);
  reset_evprtn_state();
  e = loaded();
  // With ievfss 1 a zero ifssbr is accepted, whereas ievfss 2 raised it to 1 above.
  e.ievfss = 1, e.ifssbr = 0;
  start();
  EXPECT_EQ(e.ifssbr, 0);
}

// A fixture list: the light ground states, an excited 4He, 6Li with an
// unstable level, 6He, 7Li with a level of 2J = -1.
std::vector<Level> heavy_list() {
  // The six light ground states are levels 1 to 6, so the entries below are levels 7 to 13. Their
  // order matters, since kfbevp records these numbers.
  std::vector<Level> v = zqtest::light_levels();
  v.push_back({4, 2, 0, 1, 0, 20.21});
  v.push_back({6, 3, 2, 1, 0, 0.0});
  v.push_back({6, 3, 6, 1, -1, 2.186});
  v.push_back({6, 3, 0, 1, 0, 3.563, 0.5});
  v.push_back({6, 2, 0, 1, 0, 0.0});
  v.push_back({7, 3, 3, -1, 0, 0.0});
  v.push_back({7, 3, -1, -1, 0, 0.4776});
  return v;
}

TEST_F(EvaporationSetup, HeavyRowsFromALevelList) {
  use_levels(heavy_list());
  EVAFLG.lhvevp = true;
  start();
  const Evaprd& p = EVAPRD;
  const int jevprd = evprtn_state().jevprd;
  ASSERT_EQ(jevprd, 11);
  // Level 7 is missing because 4He is not heavier than A = 4, and level 9 because its fifth field
  // is -1. The 13 levels thus give 6 light and 5 heavy rows.
  const int a[5] = {6, 6, 6, 7, 7}, z[5] = {3, 3, 2, 3, 3}, level[5] = {8, 10, 11, 12, 13};
  for (int k = 7; k <= 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(p.iaevpr[k], a[k - 7]);
    EXPECT_EQ(p.izevpr[k], z[k - 7]);
    EXPECT_EQ(p.kfbevp[k], level[k - 7]);
    EXPECT_EQ(p.ievtkp[k], -2);
    EXPECT_EQ(p.flaevp[k], a[k - 7]);
    EXPECT_DOUBLE_EQ(p.rhoevp[k], std::cbrt(a[k - 7]));
    EXPECT_DOUBLE_EQ(p.amevpr[k], a[k - 7] * p.amumev + p.exmsev[k]);
    EXPECT_DOUBLE_EQ(p.amevsq[k], p.amevpr[k] * p.amevpr[k]);
  }
  EXPECT_EQ(p.gspinj[7], 3.0);
  EXPECT_EQ(p.gspinj[8], 0.5);  // 2J = 0 with weight 0.5
  EXPECT_EQ(p.gspinj[11], 0.0);  // 2J = -1
  // The excitation energy is part of the row's mass excess, so an excited ejectile is also heavier
  // in amevpr.
  EXPECT_NEAR(p.exmsev[8] - p.exmsev[7], 3.563, 1e-12);
  EXPECT_NEAR(p.bnmass[7], 31.99, 0.01);  // 6Li
  // Index tables: A = 6 rows 7..9, lowest excess 6Li ground (6He lies higher).
  EXPECT_EQ(p.jaevpr(6, 1), 7);
  EXPECT_EQ(p.jaevpr(6, 2), 9);
  EXPECT_EQ(p.jaevpr(6, 3), 7);
  EXPECT_EQ(p.jaevpr(7, 1), 10);
  EXPECT_EQ(p.jaevpr(7, 3), 10);
  EXPECT_EQ(p.jzevpr(3, 3), 7);  // 6Li lies below 7Li in excess
  EXPECT_EQ(p.jzevpr(2, 3), 6);
  EXPECT_EQ(p.inzevp(3, 3, 1), 7);
  EXPECT_EQ(p.inzevp(3, 3, 2), 8);
  EXPECT_EQ(p.inzevp(4, 2, 1), 9);
  EXPECT_EQ(p.inzevp(4, 3, 2), 11);
  const std::string want =
      "  *** Heavy fragment evaporation activated ***\n\n"
      " Heavy fragmentation requested and activated. \n"
      " Total number of evaporation states considered:     11\n"
      " A and Z of the last one:    7   3\n\n";
  EXPECT_NE(cap.out().find(want), std::string::npos) << cap.out();
  // Off after a start without heavy fragments, so it is the heavy table that turns it on.
  EXPECT_TRUE(EVAFLG.ltmcrr);
}

TEST_F(EvaporationSetup, RowLimitEndsTheTable) {
  // A full list of 700 usable levels of 7Li: 694 fit in rows 7..700, the
  // 6 after the 694th are not examined.
  std::vector<Level> v;
  // No light levels here, so level i lands in row i + 6 and row 700 holds level 694.
  for (int i = 0; i < 700; ++i) v.push_back({7, 3, 3, -1, 0, 0.01 * i});
  use_levels(v);
  EVAFLG.lhvevp = true;
  int jevprd = 0;
  sthvev(jevprd);
  EXPECT_EQ(jevprd, 700);
  EXPECT_EQ(EVAPRD.kfbevp[700], 694);
  EXPECT_EQ(EVAPRD.jaevpr(7, 2), 700);
  const std::string msg =
      "\n !!! Not enough space in the evaporation product common !!! \n\n !!!        6 locations missing !!!\n\n";
  const std::string out = cap.out();
  EXPECT_NE(out.find(msg + "\n Heavy fragmentation requested and activated. \n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Total number of evaporation states considered:    700\n"), std::string::npos);
  // The warning goes to both streams, and nothing else may reach the error stream.
  EXPECT_EQ(cap.err(), msg);
  // 6 light ground states and 694 usable heavy levels: the list ends there.
  v = zqtest::light_levels();
  // Levels 7 to 700 fill rows 7 to 700 exactly. The warning still appears, with 0 missing, because
  // it is tied to the table being full.
  for (int i = 0; i < 694; ++i) v.push_back({7, 3, 3, -1, 0, 0.01 * i});
  use_levels(v);
  sthvev(jevprd);
  EXPECT_EQ(jevprd, 700);
  EXPECT_NE(cap.err().find(" !!!        0 locations missing !!!\n"), std::string::npos);
}

TEST_F(EvaporationSetup, LevelsOutOfOrderAbort) {
  struct Case {
    std::vector<Level> extra;
    const char* reason;
  };
  // In turn: A falls from 7 back to 6; 6Li returns after 6He has closed its rows; no level is
  // heavier than 4He; a nuclide lies outside the index tables. The first two would break the index
  // tables, which keep only a first and a last row and so need the rows of one nuclide, and of one
  // mass, to be adjacent.
  const Case cases[] = {
      {{{6, 3, 2, 1, 0}, {7, 3, 3, -1, 0}, {6, 2, 0, 1, 0}}, "STOP:JEVPRD-IA"},
      {{{6, 3, 2, 1, 0}, {6, 2, 0, 1, 0}, {6, 3, 6, 1, 0, 2.186}}, "STOP:JEVPRD-IN-IZ"},
      {{{4, 2, 0, 1, 0, 20.21}}, "NO A>4 FOUND"},
      {{{26, 12, 0, 1, 0}}, "IN OR IZ OR IA OUT OF BOUNDS"},
  };
  for (const Case& c : cases) {
    std::vector<Level> v = zqtest::light_levels();
    v.insert(v.end(), c.extra.begin(), c.extra.end());
    use_levels(v);
    EVAFLG.lhvevp = true;
    int jevprd = 0;
    zqtest::expect_abort([&] { sthvev(jevprd); }, "STHVEV", c.reason);
  }
  EXPECT_NE(cap.out().find(" **** Sthvev: Z: 12 A: 26 **** not recorded because of max. levels ****\n"),
            std::string::npos)
      << cap.out();
}

}  // namespace
