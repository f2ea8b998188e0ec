// The colliding-beam source in-process: the beam set-up of both forms with
// their perpendicular vectors and refusals, the user's rejection of an
// interaction, the interaction-point cut, and the yield frame of a
// symmetric collision.
#include <gtest/gtest.h>

#include "records/parevt.h"

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/beamcm.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/usryl.h"
#include "records/zqxstk.h"
#include "run/ppsour.h"
#include "run/run.h"
#include "support/event_models.h"
#include "support/capture.h"

namespace zqora {

// The acceptance hook of this test program: rejects the next `rejections`
// interactions.
int rejections = 0;
int lppsok_calls = 0;
bool lppsok(int) {
  ++lppsok_calls;
  return rejections-- <= 0;
}

}  // namespace zqora

namespace {

using namespace zqora;

constexpr double kPi = 3.141592653589793;

struct CollidingBeams : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    prepare_chain_models();
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    SOURCM = Sourcm{};
    CHSOCM = Chsocm{};
    BEAMCM = Beamcm{};
    SUMCOU = Sumcou{};
    USRYL = Usryl{};
    special_source() = SpecialSource{};
    ZQXSTK.npzqxa = 0;
    ZQXSTK.nparma = 0;
    GENSTK.np = GENSTK.np0 = 0;
    rejections = lppsok_calls = 0;
    // The collisions of these tests are not diffractive: the products are
    // the pair of the quasi-elastic stand-in.
    PAREVT = Parevt{};
    for (int k = 1; k <= 64; ++k) PAREVT.ldiffr[k] = false;
  }
  static void source(const char* sdum, std::initializer_list<std::pair<int, double>> whats) {
    CHSOCM.sdusou = sdum;
    for (const auto& [i, v] : whats) SOURCM.whasou[i] = v;
  }
  static void event() {
    int nomore = 1;
    ZQXSTK.npzqxa = 0;
    ppsour(nomore);
    EXPECT_EQ(nomore, 0);
  }
};

TEST_F(CollidingBeams, HeadOnSymmetricBeamsKeepTheCrossingPlaneNormal) {
  source("CROSSSYM", {{1, 100.0}, {2, 0.0}, {3, 30.0}, {14, 1e-4}});
  event();
  const SpecialSource& s = special_source();
  EXPECT_EQ(s.p10[2], 100.0);
  EXPECT_EQ(s.p20[2], -100.0);
  EXPECT_EQ(s.p10[0], 0.0);
  EXPECT_NEAR(s.vecor[0], -std::sin(kPi / 6), 1e-15);
  EXPECT_NEAR(s.vecor[1], std::cos(kPi / 6), 1e-15);
  EXPECT_EQ(s.vecor[2], 0.0);
  EXPECT_TRUE(s.ldive1);
  EXPECT_FALSE(s.ldive2);
  // The diverged beam keeps its momentum.
  EXPECT_NEAR(std::hypot(s.p1[0], s.p1[1], s.p1[2]), 100.0, 1e-10);
  EXPECT_NE(s.p1[0], 0.0);
  // The products of the two chains, each with the event's weight, at the
  // interaction point.
  const int n = ZQXSTK.npzqxa;
  EXPECT_GE(n, 2);
  EXPECT_EQ(SUMCOU.weipri, 1.0);
  EXPECT_EQ(ZQXSTK.lozqx[n], 1);
  EXPECT_EQ(ZQXSTK.numpar[n], n);
  // The products carry what both beams brought in.
  const double m = PAPROP.am[1], e = 2 * (std::sqrt(1e4 + m * m) - m);
  double made = 0.0;
  for (int i = 1; i <= n; ++i) made += ZQXSTK.tkezqx[i] + PAPROP.am[ZQXSTK.ilozqx[i]];
  // Balanced to the transport table's masses of the products.
  EXPECT_NEAR(made, e + 2 * m, 1e-4 * e);
  EXPECT_NEAR(SOURCM.tkesum, e, 1e-4 * e);
  EXPECT_TRUE(SOURCM.lussrc);
  EXPECT_EQ(GENSTK.np, 0);
}

TEST_F(CollidingBeams, AntiparallelVectorBeamsFallBackToTheYAxis) {
  source("PPSOURCE", {{3, 50.0}, {6, -50.0}, {16, 1e-3}});
  event();
  const SpecialSource& s = special_source();
  EXPECT_EQ(s.vecor[0], 0.0);
  EXPECT_EQ(s.vecor[1], 1.0);
  EXPECT_EQ(s.vecor[2], 0.0);
  EXPECT_TRUE(s.ldive2);
}

TEST_F(CollidingBeams, RefusedSetUps) {
  struct Case {
    const char* name;
    const char* sdum;
    std::initializer_list<std::pair<int, double>> whats;
    const char* reason;
  };
  const Case cases[] = {
      {"slow beam", "CROSSSYM", {{1, 0.005}}, "NOT AN IN-FLIGHT EVENT"},
      {"vector form without divergence", "PPSOURCE", {{3, 10.0}, {6, -0.001}}, "NOT AN IN-FLIGHT EVENT"},
      {"vector form with divergence and a zero beam", "PPSOURCE", {{3, 10.0}, {14, 1e-3}}, "NOT AN IN-FLIGHT EVENT"},
      {"projectile code", "CROSSSYM", {{1, 10.0}, {11, 65.0}}, "INVALID PROJECTILE CODE"},
  };
  for (const Case& c : cases) {
    SetUp();
    source(c.sdum, c.whats);
    SCOPED_TRACE(c.name);
    zqtest::expect_abort([] { event(); }, "PPSOUR", c.reason);
  }
}

TEST_F(CollidingBeams, SecondAngleBeyondHalfPiStopsAtTheFirstEvent) {
  source("CROSSASY", {{1, 10.0}, {4, 10.0}, {5, kPi / 2 + 1e-9}});
  try {
    event();
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
    EXPECT_EQ(e.text(), "");
  }
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
  EXPECT_EQ(SUMCOU.weipri, 0.0);
  for (const std::string& log : {cap.out(), cap.err()})
    EXPECT_NE(log.find(" THETA2 = "), std::string::npos) << log;
  EXPECT_NE(cap.err().find("must lie between 0 and PI/2"), std::string::npos);
}

TEST_F(CollidingBeams, RejectedInteractionsLeaveNoTrace) {
  source("CROSSSYM", {{1, 20.0}});
  rejections = 3;
  event();
  const SpecialSource& s = special_source();
  EXPECT_EQ(lppsok_calls, 4);
  EXPECT_EQ(s.ievent, 1);
  EXPECT_EQ(SUMCOU.weipri, 1.0);
  const int n = ZQXSTK.npzqxa;
  EXPECT_GE(n, 2);
  EXPECT_EQ(s.wsctot, n);
  EXPECT_EQ(s.wsc2tt, n * n);
  EXPECT_EQ(ZQXSTK.nparma, n);
}

TEST_F(CollidingBeams, InteractionPointResampledOnlyWithAPositiveCut) {
  source("CROSSSYM", {{1, 20.0}, {7, 1.0}, {8, 1.0}, {9, 1.0}, {10, 0.0}});
  for (int i = 0; i < 500; ++i) event();
  EXPECT_EQ(cap.err().find("Resampling!"), std::string::npos);
  SetUp();
  source("CROSSSYM", {{1, 20.0}, {7, 1.0}, {8, 1.0}, {9, 1.0}, {10, 1.0}});
  double worst = 0.0;
  for (int i = 0; i < 500; ++i) {
    event();
    const SpecialSource& s = special_source();
    worst = std::max({worst, std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  }
  EXPECT_LE(worst, 1.0);
  EXPECT_NE(cap.err().find(" WARNING! Interaction position sampled beyond "), std::string::npos);
}

TEST_F(CollidingBeams, SymmetricCollisionFrameForTheYields) {
  USRYL.lusryl = true;
  USRYL.nusryl = 2;
  USRYL.ixusyl[1] = 1;    // normalised to the interaction cross section
  USRYL.ixusyl[2] = 20;   // not
  USRYL.sgusyl[1] = USRYL.sgusyl[2] = 7.0;
  source("CROSSSYM", {{1, 100.0}});
  event();
  const Usryl& u = USRYL;
  const double m = PAPROP.am[1];
  EXPECT_NEAR(u.sqsuyl, 2 * std::sqrt(1e4 + m * m), 1e-9);
  EXPECT_NEAR(u.sqsuyl, 200.0088, 1e-4);
  EXPECT_NEAR(u.gamuyl, 1.0, 1e-14);
  EXPECT_EQ(u.etxuyl, 0.0);
  EXPECT_EQ(u.etyuyl, 0.0);
  EXPECT_EQ(u.etzuyl, 0.0);
  EXPECT_GT(u.sgusyl[1], 20.0);  // the generator's reaction cross section, mb
  EXPECT_LT(u.sgusyl[1], 60.0);
  EXPECT_EQ(u.sgusyl[2], 7.0);
  EXPECT_EQ(u.ijusyl, 1);
  EXPECT_EQ(u.jtusyl, 1);
  EXPECT_NEAR(u.pcmuyl, 100.0, 1e-9);
  EXPECT_NEAR(u.wcmuyl, 1.0, 1e-14);
  // The energy of the equivalent fixed-target collision.
  EXPECT_NEAR(u.eusryl, (u.sqsuyl * u.sqsuyl - 2 * m * m) / (2 * m), 1e-6);
}

TEST_F(CollidingBeams, StatisticsEveryThousandEvents) {
  source("CROSSSYM", {{1, 20.0}});
  for (int i = 0; i < 1000; ++i) event();
  for (const std::string& log : {cap.out(), cap.err()}) {
    EXPECT_NE(log.find("  N. of events :  1000\n"), std::string::npos) << log;
    // Two chains at sqrt(s) = 40 GeV: many more than the two protons.
    const std::size_t at = log.find("  <N_sec>      :");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(std::stod(log.substr(at + 16)), 6.0) << log;
    EXPECT_NE(log.find("  <N_sec> since last printout :"), std::string::npos) << log;
    EXPECT_NE(log.find("  Sigma_N_sec  :"), std::string::npos) << log;
  }
}

}  // namespace
