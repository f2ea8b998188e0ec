// The radioactive-decay set-up at START (the mode, the normalised analogue
// profile, the size of the activity tables, the cache reservation, the
// cleared tails), the cooling-time weights of a daughter and the production
// times drawn from the irradiation profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "raddecay_fixture.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "run/setup_services.h"

namespace {

using namespace zqora;
using namespace raddecaytest;

struct DecaySetUp : RadDecayTest {
  void TearDown() override {
    RadDecayTest::TearDown();
    restore_work_area();
  }
  // The set-up on a work area of 2,000,000 words whose first 101 words
  // are taken, in the activity mode (or the analogue one).
  void set_up(bool analogue = false) {
    blnk_reset(2000000);
    ADDRCM.kblnkl = 101;
    RDCYCM.ldordc = true;
    RDCYCM.lardcy = analogue;
    rddcyi();
  }
  void cooling_times(int n) {
    RDCYCM.ntrdcy = n;
    for (int i = 1; i <= n; ++i) RDCYCM.tirdcy[i] = i;
  }
};

// Activity mode: entries of 220 x ntrdcy + 330 words after even words,
// 350,000 words at most; nxidau from the intervals and cooling times.
TEST_F(DecaySetUp, ActivityModeSizesTablesAndCache) {
  set_profile({{3600.0, 1e10}, {600.0, 0.0}, {86400.0, 5e9}});
  set_cooling({-600.0, 0.0, 3600.0, 86400.0});
  RDCYCM.lismpt = true;
  RDCYCM.tirrdt[4] = 5.0;  // left from a removed interval
  set_up();
  const Rddgxb& x = RDDGXB;
  EXPECT_EQ(RDCYCM.nxidau, 110);
  EXPECT_EQ(x.mactxb, 50);
  EXPECT_EQ(x.kactxb[1], 102);
  EXPECT_EQ(x.kactxb[2], 102 + 1210);
  EXPECT_EQ(x.kactxb[50], 102 + 49 * 1210);
  EXPECT_EQ(ADDRCM.kdmbgn, 102);
  EXPECT_EQ(ADDRCM.kdmlst, 102 + 50 * 1210);
  EXPECT_EQ(ADDRCM.kblnkl, ADDRCM.kdmlst);
  EXPECT_EQ(x.nactxb, 0);
  EXPECT_EQ(x.wactmn, 1e30);
  EXPECT_EQ(RDDGTR.iacact, -1);
  EXPECT_EQ(RDDGTR.iscact, -1);
  EXPECT_TRUE(PAREVT.lismrs);
  EXPECT_EQ(RDCYCM.tirrdt[4], 0.0);
  EXPECT_EQ(RDCYCM.werdcy[4], 0.0);
  EXPECT_EQ(RDCYCM.werdcy[5], -1e30);
  EXPECT_EQ(RDCYCM.werdcy[1500], -1e30);
  EXPECT_EQ(RDCYCM.cirrdt[3], 1e10 * 3600.0 + 5e9 * 86400.0);  // as read
}

TEST_F(DecaySetUp, CacheEntriesFollowTheCoolingTimes) {
  struct Case {
    int nirrdt, ntrdcy, nxidau, entries, kmem;
  };
  for (const Case c : {Case{0, 0, 110, 50, 330}, Case{1, 1500, 110, 1, 330330}, Case{2500, 500, 0, 3, 110330},
                       Case{2500, 440, 1, 3, 97130}}) {
    reset_decay_records();
    RDCYCM.nirrdt = c.nirrdt;
    for (int i = 1; i <= c.nirrdt; ++i) RDCYCM.tirrdt[i] = i, RDCYCM.birrdt[i] = 1.0, RDCYCM.cirrdt[i] = i;
    cooling_times(c.ntrdcy);
    set_up();
    EXPECT_EQ(RDCYCM.nxidau, c.nxidau) << c.nirrdt << " x " << c.ntrdcy;
    EXPECT_EQ(RDDGXB.mactxb, c.entries) << c.nirrdt << " x " << c.ntrdcy;
    EXPECT_EQ(ADDRCM.kblnkl, 102 + c.entries * c.kmem) << c.nirrdt << " x " << c.ntrdcy;
  }
}

// No room for any daughter: one warning at set-up on the main output and
// the error log.
TEST_F(DecaySetUp, NoRoomForDaughtersIsWarned) {
  RDCYCM.nirrdt = 2500;
  for (int i = 1; i <= 2500; ++i) RDCYCM.tirrdt[i] = i, RDCYCM.birrdt[i] = 1.0, RDCYCM.cirrdt[i] = i;
  cooling_times(500);
  set_up();
  EXPECT_EQ(RDCYCM.nxidau, 0);
  const std::string warning =
      " *** RDDCYI: irradiation intervals times cooling times exceed 1100000: the activity tables have no room for "
      "any daughter, and the first radioactive decay will stop the run ***\n";
  EXPECT_NE(cap.out().find(warning), std::string::npos);
  EXPECT_EQ(cap.err(), warning);
}

// Short free space: fewer entries, down to none, without a message.
TEST_F(DecaySetUp, ShortSpaceReservesFewerEntries) {
  set_cooling({1.0});
  blnk_reset(101 + 50 + 2 * 550 + 10);
  ADDRCM.kblnkl = 101;
  RDCYCM.ldordc = true;
  rddcyi();
  EXPECT_EQ(RDDGXB.mactxb, 2);
  ADDRCM.kblnkl = 101;
  ADDRCM.ktmbgn = 120;  // a temporary table below the top
  rddcyi();
  EXPECT_LT(RDDGXB.mactxb, 1);
  EXPECT_EQ(ADDRCM.kblnkl, 101);
  const std::string out = cap.out();
  const auto first = out.find("auxiliary decay matrices allocated");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("auxiliary decay matrices allocated", first + 1), std::string::npos);
}

// Analogue mode: the intensities become fractions of all particles, the
// cooling times go, the activity tables hold 110 daughters and no cache is
// reserved. A profile without particles stays as it is.
TEST_F(DecaySetUp, AnalogueModeNormalisesTheProfile) {
  set_profile({{3600.0, 1e10}, {600.0, 0.0}, {86400.0, 5e9}});
  set_cooling({-600.0, 0.0});
  set_up(true);
  const Rdcycm& r = RDCYCM;
  EXPECT_DOUBLE_EQ(r.cirrdt[3], 1.0);
  EXPECT_DOUBLE_EQ(r.birrdt[1], 1e10 / (3.6e13 + 4.32e14));
  EXPECT_EQ(r.ntrdcy, 0);
  EXPECT_EQ(r.tirdcy[1], 0.0);
  EXPECT_EQ(r.werdcy[1], -1e30);
  EXPECT_EQ(r.nxidau, 110);
  EXPECT_EQ(RDDGXB.mactxb, 0);
  EXPECT_EQ(ADDRCM.kblnkl, 101);
  EXPECT_FALSE(PAREVT.lismrs);

  reset_decay_records();
  set_profile({{3600.0, 0.0}, {600.0, 0.0}});
  set_up(true);
  EXPECT_EQ(RDCYCM.cirrdt[2], 0.0);
  EXPECT_EQ(RDCYCM.birrdt[1], 0.0);
  EXPECT_EQ(rntirr(0.0), 0.0);
}

// Without decays only the tails are cleared.
TEST_F(DecaySetUp, NoDecaysTouchesNoTables) {
  set_profile({{10.0, 1.0}});
  RDCYCM.ldordc = false;
  blnk_reset(2000000);
  ADDRCM.kblnkl = 101;
  rddcyi();
  EXPECT_EQ(RDDGXB.mactxb, 0);
  EXPECT_EQ(ADDRCM.kblnkl, 101);
  EXPECT_EQ(RDDGTR.iacact, 0);
  EXPECT_EQ(RDCYCM.cirrdt[1], 10.0);
  EXPECT_EQ(RDCYCM.werdcy[1], -1e30);
}

// The weights of a daughter are its activities per unit of its branching,
// loaded once per daughter; a daughter without branching weighs nothing.
TEST_F(RadDecayTest, CoolingTimeWeightsOfADaughter) {
  Rddgtr& t = RDDGTR;
  Rdcycm& r = RDCYCM;
  r.ntrdcy = 2;
  t.idausv = -1;
  t.brctot[2] = 0.5;
  t.actxbm(1, 2) = 3.0;
  t.actxbm(2, 2) = 1.0;
  stdcyw(2, 0);
  EXPECT_EQ(r.wbrdcy, 0.5);
  EXPECT_EQ(r.werdcy[1], 6.0);
  EXPECT_EQ(r.werdcy[2], 2.0);
  EXPECT_EQ(t.idausv, 2);
  t.actxbm(1, 2) = 100.0;
  stdcyw(2, 1);
  EXPECT_EQ(r.werdcy[1], 6.0);
  t.brctot[3] = 4e-16;
  t.actxbm(1, 3) = 1.0;
  stdcyw(3, 0);
  EXPECT_EQ(r.wbrdcy, 0.0);
  EXPECT_EQ(r.werdcy[1], 0.0);
  EXPECT_EQ(r.werdcy[2], 0.0);
}

// Production times: with one interval xi times its length; with no
// particles in the first of two intervals always inside the second.
TEST_F(RadDecayTest, ProductionTimesFollowTheProfile) {
  EXPECT_EQ(rntirr(0.0), 0.0);  // no interval
  set_profile({{250.0, 3.0}});
  const double xi = zqrndm();
  reset_random_generator();
  zq64in(2718, 3141, 0, 0);
  EXPECT_NEAR(rntirr(0.0), xi * 250.0, 1e-12);

  set_profile({{100.0, 0.0}, {50.0, 1.0}});
  double lo = 1e30, hi = -1.0;
  for (int i = 0; i < 2000; ++i) {
    const double t = rntirr(0.0);
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  EXPECT_GE(lo, 100.0);
  EXPECT_LT(lo, 100.5);
  EXPECT_LE(hi, 150.0);
  EXPECT_GT(hi, 149.5);
}

// A radioactive-isotope primary of the analogue mode starts at its
// production time; in the activity mode at 0.
TEST_F(RadDecayTest, IsotopePrimaryAgeIsItsProductionTime) {
  BEAMCM.lrdbea = true;
  ZQXSTK.npzqxa = 1;
  set_profile({{1000.0, 1.0}});
  for (bool analogue : {true, false}) {
    RDCYCM.lardcy = analogue;
    ZQXSTK.agestk[1] = 0.0;
    reset_random_generator();
    zq64in(2718, 3141, 0, 0);
    const double xi = zqrndm();
    reset_random_generator();
    zq64in(2718, 3141, 0, 0);
    stisbm(60, 27, 0);
    EXPECT_NEAR(ZQXSTK.agestk[1], analogue ? 1000.0 * xi : 0.0, 1e-12);
  }
  BEAMCM.lrdbea = false;
  ZQXSTK.npzqxa = 0;
}

}  // namespace
