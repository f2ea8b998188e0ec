// The shower stack and its entry: the pause rule of kasemf with its edge
// cases and the em2fls round trip, the consistency and capacity stops, the
// discarded-particle balance, the cloning of the top entry; the shower
// importance biasing (roulette, splitting, room, counters); the reflection
// probability at a boundary; the direction check and the safety-distance
// shortcut of the geometry step.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/shower.h"
#include "records/blnkcm.h"
#include "records/cmmdnr.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_standins.h"

namespace {

using namespace zqora;

template <class R>
void reset_record(R& r) {
  static const R fresh{};
  r = fresh;
}

// Photons are discarded at the loop (ijdisc of code 7 set), so that the
// entry's rules can be watched without any transport.
struct ShowerEntry : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    reset_record(EMFSTK);
    reset_shower_entry();
    reset_record(SUMCOU);
    reset_record(TRACKR);
    RDCYCM.lrddcy = false;
    EMFSWT.lemfon = true;
    PAPROP.ijdisc[7] = PAPROP.ijdisc[3] = PAPROP.ijdisc[4] = 1;
    ZQXSTK.npzqxa = 0;
  }
  void TearDown() override {
    PAPROP.ijdisc[7] = PAPROP.ijdisc[3] = PAPROP.ijdisc[4] = 0;
    ZQXSTK.npzqxa = 0;
    EMFSWT.lemfon = false;
  }
  static void give(int ij = 7, double etot = 0.01, double w = 1.0) {
    kasemf(ij, etot, etot, 1.0, 2.0, 3.0, 0.0, 0.0, 1.0, w, 0.0, 5, 0, 2);
  }
  // Entries already waiting on the shower stack, as a paused shower leaves them.
  static void waiting(int depth) {
    for (int i = 0; i < depth; ++i) {
      ZQXSTK.npzqxa = 65000;
      give();
    }
  }
};

TEST_F(ShowerEntry, PauseRuleOfTheMainStackTop) {
  struct Case {
    int top;       // main-stack top at the call
    int before;    // shower entries waiting before the push
    int expected;  // shower entries left when kasemf returns
  };
  const Case cases[] = {
      {58310, 0, 1},   // just above the margin, depth 1: pause at once
      {58309, 0, 0},   // at the margin: no early pause
      {64168, 59, 60},  // nearly full main stack, depth 60 <= 65: pause
      {64168, 65, 0},  // depth 66: no early pause, the shower runs
      {60000, 49, 0},  // depth 50, top above the limit but unchanged by the loop: runs to the end
      {60000, 48, 49},  // depth 49: pause
  };
  for (const Case& c : cases) {
    SetUp();
    waiting(c.before);
    ASSERT_EQ(EMFSTK.npemf, c.before);
    ZQXSTK.npzqxa = c.top;
    give();
    EXPECT_EQ(EMFSTK.npemf, c.expected) << "top " << c.top << " waiting " << c.before;
  }
}

TEST_F(ShowerEntry, HandBackThroughEm2flsAndResume) {
  ZQXSTK.npzqxa = 58310;
  give(7, 0.02, 0.5);
  ASSERT_EQ(EMFSTK.npemf, 1);
  // The main stack empties; the waiting photon goes back to it.
  ZQXSTK.npzqxa = 0;
  const int serial = ZQXSTK.nparma;
  em2fls();
  EXPECT_EQ(EMFSTK.npemf, 0);
  ASSERT_EQ(ZQXSTK.npzqxa, 1);
  EXPECT_EQ(ZQXSTK.ilozqx[1], 7);
  EXPECT_EQ(ZQXSTK.numpar[1], serial + 1);
  EXPECT_DOUBLE_EQ(ZQXSTK.tkezqx[1], 0.02);
  EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], 0.5);
  EXPECT_EQ(ZQXSTK.nrgzqx[1], 5);
  EXPECT_FALSE(ZQXSTK.lchzqx[1]);
  EXPECT_EQ(ZQXSTK.txnor[1], -2.0);
  // The hadron transport pops it and hands it back: npemf = npelst - 1 after a
  // pause is accepted, and the shower resumes (the photon is discarded).
  ZQXSTK.npzqxa = 0;
  give(7, 0.02, 0.5);
  EXPECT_EQ(EMFSTK.npemf, 0);
  EXPECT_NEAR(SUMCOU.edpsco(6, 1), 0.01, 1e-15);
  // em2fls with an empty stack, or with the shower off, changes nothing.
  em2fls();
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
  ZQXSTK.npzqxa = 58310;
  give();
  EMFSWT.lemfon = false;
  ZQXSTK.npzqxa = 0;
  em2fls();
  EXPECT_EQ(EMFSTK.npemf, 1);
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
}

TEST_F(ShowerEntry, DiscardedParticlesEnterTheBalance) {
  give(7, 0.01, 0.5);
  EXPECT_NEAR(SUMCOU.edpsco(6, 1), 0.005, 1e-15);
  SUMCOU.edpsco(6, 1) = 0.0;
  // A positron of total energy 2 MeV: its kinetic energy and both masses.
  give(4, 0.002, 1.0);
  EXPECT_NEAR(SUMCOU.edpsco(6, 1), (2.0 + 0.51099906) * 0.001, 1e-15);
}

TEST_F(ShowerEntry, PhaseChangePausesTheLoop) {
  // A decay-radiation entry waits below a prompt shower.
  RDCYCM.lrddcy = true;
  ZQXSTK.npzqxa = 58310;
  give();
  RDCYCM.lrddcy = false;
  ZQXSTK.npzqxa = 0;
  give();
  // The prompt photon was discarded, then the decay entry reached the top.
  EXPECT_EQ(EMFSTK.npemf, 1);
  EXPECT_TRUE(EMFSTK.lrdemf[1]);
}

TEST_F(ShowerEntry, StopsOfTheEntry) {
  zqtest::expect_abort([] {
    EMFSTK.npemf = 3;  // entries nobody left there
    give();
  }, "KASEMF", "NPEMF != NPELST");
  // A full stack left by a pause.
  SetUp();
  EMFSTK.npemf = MXEMST;
  reset_shower_entry(MXEMST);
  zqtest::expect_abort([] { give(); }, "KASEMF", "SHOWER STACK FULL (100 ENTRIES)");
  SetUp();
  EXPECT_THROW(give(1), RunStopped);
  EXPECT_NE(cap.out().find(" Stopped in Kasemf with IJ =  1 which is not an electron (IJ = 3), positron (IJ=4), or "
                           "photon (IJ=7) "),
            std::string::npos);
}

TEST_F(ShowerEntry, CloningTheTopEntry) {
  Emfstk& s = EMFSTK;
  s.npemf = 98;
  s.etemf[98] = 5.0;
  s.iremf[98] = 3;
  s.cmpemf[99] = 7.0;  // left from an earlier use of the slot
  s.lchemf[99] = true;
  zqtest::expect_abort([] { emnwnp(2, 0.5, 4, 0, false); }, "EMNWNP", " STOP: EMNWNP-INSUFFICIENT-EMF-STACK");
  emnwnp(1, 0.5, 4, 0, true);
  ASSERT_EQ(s.npemf, 99);
  EXPECT_EQ(s.etemf[99], 5.0);
  EXPECT_EQ(s.wtemf[99], 0.5);
  EXPECT_EQ(s.iremf[99], 4);
  EXPECT_EQ(s.iremf[98], -3);  // marked: copied from with lrsign
  EXPECT_EQ(s.cmpemf[99], 0.0);
  EXPECT_FALSE(s.lchemf[99]);
}

// --- scoring -----------------------------------------------------------------

TEST(ShowerScoring, ObsoleteHadronProductionOptionsStop) {
  struct Case {
    int charge;
    bool photohadron;
    const char* text;
    const char* stop;
  };
  for (const Case& c : {Case{0, true, "*** Old style photohadron", "EMFSCO: STOP LEMFPH"},
                        Case{-1, false, "*** Old style electrohadron", "EMFSCO: STOP LEMFEH"}}) {
    zqtest::Capture cap;
    reset_record(EMFSTK);
    EMFSTK.npemf = 1;
    EMFSTK.ichemf[1] = c.charge;
    EMFSTK.etemf[1] = 5.0;
    EMFSTK.iremf[1] = 2;
    EMFTRN.irold = EMFTRN.irnew = 2;
    EMFSWT.lemfph = c.photohadron;
    EMFSWT.lemfeh = !c.photohadron;
    try {
      emfsco(5);
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.text(), c.stop);
      EXPECT_EQ(e.status(), 1);
    }
    EMFSWT.lemfph = EMFSWT.lemfeh = false;
    EXPECT_NE(cap.out().find(c.text), std::string::npos);
    EXPECT_NE(cap.err().find("*** Execution terminated ***"), std::string::npos);
    // The other kind of particle passes.
    EMFSWT.lemfph = !c.photohadron;
    EMFSWT.lemfeh = c.photohadron;
    emfsco(5);
    EMFSWT.lemfph = EMFSWT.lemfeh = false;
  }
}

// --- importance biasing ------------------------------------------------------

struct ShowerImportance : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(20000);
    ADDRCM.kiebgn = 101;
    RRCOUN = Rrcoun{};
    RRCOUN.limpco = true;
    RRCOUN.icebgn = 1001;
    RRCOUN.extimp.fill(1.0);
    EMFSWT.limpre = true;
    ZQXMAT.nregs = 4;
    for (int r = 1; r <= 4; ++r) set(r, 1.0);
    reset_record(EMFSTK);
    TRACKR.ltrack = 2;
    TRACKR.jtrack = 7;
    zq64in(1234, 5678, 0, 0);
  }
  // The work area of the start-up size again: a run started later in the
  // same process keeps the size it finds.
  void TearDown() override {
    EMFSWT.limpre = false;
    blnk_reset(kBlnkWords);
  }
  static void set(int r, double imp) { BLNKCM.nstor(ADDRCM.kiebgn + r) = static_cast<int>(std::lround(imp * 10000)); }
  static double counter(int block, int r) { return BLNKCM.gmstor(RRCOUN.icebgn + block * ZQXMAT.nregs + r); }
  // One photon of weight 1 on an otherwise empty stack, leaving region 1 for region 2.
  static void cross(int depth = 1) {
    EMFSTK.npemf = depth;
    EMFSTK.wtemf[depth] = 1.0;
    EMFSTK.ichemf[depth] = 0;
    EMFSTK.iremf[depth] = 1;
    EMFTRN.irold = 1;
    EMFTRN.irnew = 2;
    doeimb();
  }
};

TEST_F(ShowerImportance, SplittingIntoAMoreImportantRegion) {
  set(2, 4.0);
  cross();
  ASSERT_EQ(EMFSTK.npemf, 4);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(EMFSTK.wtemf[k], 0.25);
    EXPECT_EQ(EMFSTK.iremf[k], 2);
  }
  EXPECT_EQ(counter(3, 2), 1.0);
  EXPECT_EQ(counter(4, 2), 1.0);
  EXPECT_EQ(counter(5, 2), 0.25);
  // At most five particles out of one split.
  set(2, 12.0);
  cross();
  EXPECT_EQ(EMFSTK.npemf, 5);
}

TEST_F(ShowerImportance, RouletteSurvivalAndWeights) {
  struct Case {
    double imp2;      // importance of the region entered (region left: 4 or 10)
    double imp1;
    double survival;  // expected survival probability
  };
  for (const Case& c : {Case{1.0, 4.0, 0.25}, Case{1.0, 10.0, 0.2}}) {
    set(1, c.imp1);
    set(2, c.imp2);
    const int n = 20000;
    int alive = 0;
    for (int i = 0; i < n; ++i) {
      cross();
      if (EMFSTK.wtemf[1] > 0.0) {
        ++alive;
        EXPECT_DOUBLE_EQ(EMFSTK.wtemf[1], 1.0 / c.survival);
      }
    }
    const double sd = std::sqrt(c.survival * (1 - c.survival) / n);
    EXPECT_NEAR(alive / double(n), c.survival, 4 * sd) << c.imp1;
  }
}

TEST_F(ShowerImportance, FractionalRatioSplitsIntoTwoOrThree) {
  set(2, 2.5);
  const int n = 20000;
  int three = 0;
  for (int i = 0; i < n; ++i) {
    cross();
    ASSERT_TRUE(EMFSTK.npemf == 2 || EMFSTK.npemf == 3);
    EXPECT_DOUBLE_EQ(EMFSTK.wtemf[1], 1.0 / EMFSTK.npemf);
    three += EMFSTK.npemf == 3;
  }
  EXPECT_NEAR(three / double(n), 0.5, 4 * std::sqrt(0.25 / n));
}

TEST_F(ShowerImportance, RoomOnTheStackAndPrimaries) {
  set(2, 3.0);
  cross(88);
  EXPECT_EQ(EMFSTK.npemf, 88);
  EXPECT_DOUBLE_EQ(EMFSTK.wtemf[88], 1.0);
  EXPECT_NE(cap.err().find("*** Doeimb: importance splitting not performed for missing room"), std::string::npos)
      << cap.err();
  set(2, 2.0);
  cross(88);
  EXPECT_EQ(EMFSTK.npemf, 89);
  // A primary is left alone unless primaries are biased.
  RRCOUN.limppr = false;
  TRACKR.ltrack = 1;
  cross();
  EXPECT_EQ(EMFSTK.npemf, 1);
}

TEST_F(ShowerImportance, ZeroImportanceOfTheRegionLeftStops) {
  BLNKCM.nstor(ADDRCM.kiebgn + 1) = 0;
  zqtest::expect_abort([] { cross(); }, "DOEIMB", "ZERO IMPORTANCE OF THE REGION LEFT");
  EMFSWT.limpre = false;
  zqtest::expect_abort([] { cross(); }, "DOEIMB", ".NOT.LIMPRE");
}

// --- reflection probability --------------------------------------------------

TEST(ShowerReflection, LimitsOfTheFormula) {
  // Zero energy: p0 = 0.5, so 0.5 (1 - 0.5 + 0.25) for equal media, whatever the cosine.
  EXPECT_NEAR(peprfl(0.0, 0.7, 29.0, 29.0), 0.375, 1e-15);
  // Grazing incidence: 0.5 off each medium.
  EXPECT_NEAR(peprfl(0.001, 0.0, 8.0, 8.0), 0.375, 1e-15);
  EXPECT_NEAR(peprfl(0.001, 1e-16, 8.0, 8.0), 0.375, 1e-15);
  // Far above the energy scale p0 underflows to 0: no reflection off the
  // normal, still 0.375 at grazing incidence; never a division by 0.
  EXPECT_EQ(peprfl(50.0, 0.5, 8.0, 8.0), 0.0);
  EXPECT_NEAR(peprfl(50.0, 0.0, 8.0, 8.0), 0.375, 1e-15);
  // Normal incidence off two media, against p0 worked out by hand:
  // pn (1 - po + pn po).
  const auto p0 = [](double e, double z) {
    const double x = e / (1e-4 * std::pow(z / 13.0, 2.2) + 1e-4), q = 0.4 * std::exp(-z / 33.0);
    return (0.5 - q) * std::exp(-e / 0.004) / (1.0 + std::pow(x, 0.25)) + q * std::exp(-20.0 * x);
  };
  const double pn = p0(0.001, 82.0), po = p0(0.001, 8.0);
  EXPECT_NEAR(peprfl(0.001, -1.0, 8.0, 82.0), pn * (1.0 - po + pn * po), 1e-14);
  const double p8 = p0(0.001, 8.005);  // within 0.01 of the old medium: the new one for both
  EXPECT_NEAR(peprfl(0.001, 1.0, 8.0, 8.005), p8 * (1.0 - p8 + p8 * p8), 1e-14);
}

// --- geometry step ----------------------------------------------------------

TEST(ShowerGeometry, DirectionCheckAndSafetyShortcut) {
  struct Case {
    double drift;   // squared length of the direction minus 1
    bool reported;
  };
  for (const Case& c : {Case{1e-13, false}, Case{1e-11, true}}) {
    zqtest::Capture cap;
    reset_record(EMFSTK);
    Emfstk& s = EMFSTK;
    s.npemf = 1;
    s.ichemf[1] = 0;
    s.iremf[1] = 3;
    s.etemf[1] = s.pmemf[1] = 1.0;
    s.uemf[1] = s.vemf[1] = 0.0;
    s.wemf[1] = std::sqrt(1.0 + c.drift);
    s.dnear[1] = 2.0;
    TRACKR.iprodc = 1;
    LTCLCM.mlattc = 7;
    LTCLCM.newlat = LTCLCM.mlatm1 = 0;
    MULBOU.nulttc = 0;
    MULBOU.tslttc[0] = 0.0;
    EMFAUX.ustep = 1.0;  // inside the safety distance: no geometry search
    emfgeo();
    EXPECT_NEAR(s.wemf[1], 1.0, 1e-15) << c.drift;
    EXPECT_EQ(cap.err().find(" EMFGEO, NCOUN:") != std::string::npos, c.reported) << c.drift;
    EXPECT_EQ(EMFTRN.irnew, 3);
    EXPECT_FALSE(EMFTRN.lemagn);
    EXPECT_EQ(LTCLCM.newlat, 7);
    EXPECT_EQ(LTCLCM.mlatm1, 7);
    EXPECT_EQ(MULBOU.tslttc[0], 1.0);
    EXPECT_EQ(EMFAUX.ustep, 1.0);
  }
}

}  // namespace
