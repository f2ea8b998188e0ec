// The absorption and break-up routines in process: their stops and aborts,
// the number of draws a Pauli-blocked pair gets at rest and in flight, the
// pion potential under labvpr, the muon's momentum before the radiative
// stop, the refused break-up, and the internal-momentum sampler.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "cascade/absorption.h"
#include "cascade/cascade.h"
#include "incoll/absorb.h"
#include "records/cmblnc.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/fp_environment.h"

namespace zqtest {
namespace {

using zqora::incoll_probe::AbsorbChannel;
using Routine = zqora::incoll_probe::Routine;

void expect_stop(const std::function<void()>& f, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no stop: " << text;
  } catch (const zqora::RunAborted&) {
    ADD_FAILURE() << "aborted instead of stopping: " << text;
  } catch (const zqora::RunStopped& s) {
    EXPECT_EQ(s.text(), text);
    EXPECT_EQ(s.status(), 1);
  }
}

struct Call {
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  void operator()(Routine r) { r(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt); }
};

class Absorption : public ::testing::Test {
 protected:
  zqtest::KeptFpEnvironment fp_env_;  // the set-up switches the run's traps on
  void build(int a, int z) {
    int inseed = 1;
    zqora::rninit(inseed, 1, 0, 0);
    zqora::build_target(a, z);
    zqora::dflgft();
    incpot_ = zqora::INCPOT;
    nucgeo_ = zqora::NUCGEO;
  }
  void TearDown() override {
    zqora::INCPOT = incpot_;
    zqora::NUCGEO = nucgeo_;
    zqora::NUCFLG.clear_channels();
    zqora::NUCFLG.lftcur = false;
  }
  // One fresh event with projectile kp of kinetic energy t and the given
  // partners at the centre, the routine's channel flag set.
  Routine prepare(int kp, std::initializer_list<int> targ, double t, AbsorbChannel ch) {
    o_ = {};
    o_.proj = kp, o_.ekin = t, o_.radius = 0;
    a_ = {};
    a_.channel = ch;
    a_.ntarg = 0;
    for (int k : targ) a_.targ[a_.ntarg++] = k;
    point_ = zqora::set_collision_point(kp, t, 0.0);
    bool placed = false;
    for (int i = 0; i < 100 && !placed; ++i) {
      zqora::incoll_probe::fresh_event(false);
      placed = zqora::incoll_probe::set_absorption(o_, a_, point_);
    }
    EXPECT_TRUE(placed);
    if (tweak_) tweak_();
    return zqora::incoll_probe::absorption_routine(o_, a_);
  }
  // The fraction of n fresh calls that are refused.
  double refused(int kp, std::initializer_list<int> targ, double t, AbsorbChannel ch, int n) {
    int r = 0;
    for (int i = 0; i < n; ++i) {
      Routine f = prepare(kp, targ, t, ch);
      Call c;
      c(f);
      r += c.ltrnxt;
    }
    return static_cast<double>(r) / n;
  }

  std::function<void()> tweak_;  // applied after every prepare
  zqora::incoll_probe::CollideOptions o_;
  zqora::incoll_probe::AbsorbOptions a_;
  zqora::CollisionPoint point_;
  zqora::Incpot incpot_;
  zqora::Nucgeo nucgeo_;
};

class AbsorptionCarbon : public Absorption {
 protected:
  void SetUp() override { build(12, 6); }
};

class AbsorptionProton : public Absorption {
 protected:
  void SetUp() override { build(1, 1); }
};

TEST_F(AbsorptionCarbon, StopsAndAborts) {
  Call c;
  prepare(14, {1, 8}, 0, AbsorbChannel::abrst);
  zqora::NUCFLG.labrst = false;
  expect_stop([&] { c(zqora::pioabs); }, " STOP:PIOABS-NOT-LABRST-LABSRP");
  prepare(14, {1}, 0.1, AbsorbChannel::absrp);
  expect_stop([&] { c(zqora::pioabs); }, "???_rad_flight_abs");
  prepare(14, {1, 1, 8}, 0, AbsorbChannel::absrp);
  expect_stop([&] { c(zqora::piabth); }, " STOP:PIABTH-NOT-LABSTH");
  prepare(11, {1}, 0, AbsorbChannel::absrp);
  expect_abort([&] { c(zqora::muoabs); }, "MUOABS", " STOP:MUOABS-NOT-LABRST");
  prepare(14, {1}, 0.2, AbsorbChannel::deust);
  expect_abort([&] { c(zqora::deustr); }, "DEUSTR", "DEUSTR-NOT-A-DEUTERON!");
  prepare(-3, {1}, 0.2, AbsorbChannel::abrst);
  c.ltrnxt = true;
  expect_abort([&] { c(zqora::deustr); }, "DEUSTR", "DEUSTR-NOT-LDEUST");
  EXPECT_FALSE(c.ltrnxt);
}

// Radiative muon capture is not provided: with no partner the run stops,
// after the muon's momentum has been brought to its energy in the well
// less the atomic binding.
TEST_F(AbsorptionCarbon, MuonWithoutPartnerStopsAfterTheRescale) {
  Routine f = prepare(11, {1}, 0, AbsorbChannel::abrst);
  zqora::NUCGEO.ntargt[2] = 0;
  const double w = zqora::NUCGE2.vprwll, m = zqora::PART.am[11];
  const double e1s = 0.5 * 36 * 0.0014399651731164017 / (52917.72545476467 * 0.00051099906 / m);
  Call c;
  expect_abort([&] { c(f); }, "MUOABS", "STOP:MUON-RMC");
  const double t = w - e1s;
  ASSERT_GT(t, 0);
  EXPECT_NEAR(zqora::NUCGE2.ekewll, t, 1e-15);
  EXPECT_NEAR(zqora::NUCGE2.pprwll, std::sqrt(t * (t + 2 * m)), 1e-14);
  EXPECT_NEAR(zqora::NUCGE2.pzproj, zqora::NUCGE2.pprwll, 1e-14);
  EXPECT_FALSE(zqora::NUCFLG.labrst);
}

// Partners at rest on one level of the nucleus, so that the draws of one
// call are alike: the system is the pion and the two partner masses.
void partners_at_rest() {
  zqora::Nucgeo& n = zqora::NUCGEO;
  zqora::Resnuc& r = zqora::RESNUC;
  const zqora::Nucge2& g = zqora::NUCGE2;
  r.eres = zqora::PART.am[zqora::NUCGE3.kprin] + g.ekewll;
  for (int j = 1; j <= n.ntargt[2]; ++j) {
    n.pxferj(j, 2) = n.pyferj(j, 2) = n.pzferj(j, 2) = n.ekferj(j, 2) = n.ekfexj(j, 2) = 0;
    zqora::NUCPOT.efabun(j, 2) = 0;
    r.eres += zqora::PART.am[n.knucij(j, 2)];
  }
  r.pxres = g.pxproj, r.pyres = g.pyproj, r.pzres = g.pzproj;
  r.ptres2 = r.pzres * r.pzres;
}

// The one-proton mode draws one number for the choice of ordinary capture
// before the neutrino's direction: with the numbers 0.3, 0.9 scripted the
// neutrino leaves at cos(theta) = 2 x 0.9 - 1 in the system frame.
TEST_F(AbsorptionCarbon, OneProtonCaptureDrawsTheModeFirst) {
  Routine f = prepare(11, {1}, 0, AbsorbChannel::abrst);
  const double script[] = {0.3, 0.9};
  zqora::zqrndm_script(script);
  Call c;
  c(f);
  EXPECT_EQ(zqora::zqrndm_script_left(), 0);
  const zqora::Resnuc& r = zqora::RESNUC;
  const zqora::Parnuc& p = zqora::PARNUC;
  ASSERT_EQ(p.kpnucl[1], 27);
  const double m = std::sqrt(r.eres * r.eres - r.ptres2);
  const double gam = r.eres / m, ex = r.pxres / m, ey = r.pyres / m, ez = r.pzres / m;
  const double e = p.ennuc[1], ep = ex * p.pxnucl[1] + ey * p.pynucl[1] + ez * p.pznucl[1];
  const double f1 = ep / (gam + 1) - e;
  const double qx = p.pxnucl[1] + ex * f1, qy = p.pynucl[1] + ey * f1, qz = p.pznucl[1] + ez * f1;
  EXPECT_NEAR(qz / std::sqrt(qx * qx + qy * qy + qz * qz), 0.8, 1e-9);
}

// A pair blocked in part of the draws: at rest (with the angular law, as
// in flight) one draw decides, in flight up to ten.
TEST_F(AbsorptionCarbon, BlockedPairDrawsAtRestAndInFlight) {
  tweak_ = [] {
    zqora::NUCGEO.defnuc(1, 2) = zqora::NUCGEO.defnuc(2, 2) = 0.045;
    partners_at_rest();
  };
  const int n = 20000;
  const double rest = refused(14, {1, 8}, 0.05, AbsorbChannel::abrst, n);
  const double flight = refused(14, {1, 8}, 0.05, AbsorbChannel::absrp, n);
  ASSERT_GT(rest, 0.6);
  ASSERT_LT(rest, 0.85);
  const double expect = std::pow(rest, 10);
  const double sigma = std::sqrt(expect * (1 - expect) / n) + 10 * std::pow(rest, 9) * std::sqrt(rest * (1 - rest) / n);
  EXPECT_NEAR(flight, expect, 3 * sigma) << "rest " << rest;
  EXPECT_GT(std::abs(flight - std::pow(rest, 9)), 3 * sigma);
  EXPECT_GT(std::abs(flight - std::pow(rest, 11)), 3 * sigma);
}

TEST_F(AbsorptionCarbon, PairBlockedEveryTimeLeavesNothing) {
  tweak_ = [] { zqora::NUCGEO.defnuc(1, 2) = zqora::NUCGEO.defnuc(2, 2) = 1.0; };
  for (AbsorbChannel ch : {AbsorbChannel::abrst, AbsorbChannel::absrp, AbsorbChannel::absth}) {
    Routine f = ch == AbsorbChannel::absth ? prepare(14, {1, 1, 8}, 0.1, ch) : prepare(14, {1, 8}, 0.1, ch);
    zqora::PARNUC.npnuc = 3;
    Call c;
    c(f);
    EXPECT_TRUE(c.ltrnxt);
    EXPECT_EQ(zqora::PARNUC.npnuc, 3);
    EXPECT_EQ(c.icycl + c.nhole, 0);
    EXPECT_TRUE(c.lbimpc);
    EXPECT_EQ(zqora::NUCGII.nuscin[2], 0);
    EXPECT_FALSE(zqora::NUCFLG.labrst || zqora::NUCFLG.labsrp || zqora::NUCFLG.labsth);
  }
}

// Both nucleons below the Fermi level in every sampling (the wells take an
// energy excess far above what the pair carries): five samplings, then the
// refusal with the list as on entry.
TEST_F(AbsorptionCarbon, BlockedBreakUpIsRefused) {
  Routine f = prepare(-3, {1}, 0.2, AbsorbChannel::deust);
  zqora::NUCGE2.ekewll = 1000.0;
  zqora::PARNUC.npnuc = 2;
  Call c;
  c(f);
  EXPECT_TRUE(c.ltrnxt);
  EXPECT_EQ(zqora::PARNUC.npnuc, 2);
  EXPECT_FALSE(zqora::NUCFLG.ldeust);
  EXPECT_EQ(zqora::NUCGII.nuscin[2], 0);
}

TEST_F(AbsorptionCarbon, BreakUpEntersProtonThenNeutron) {
  Routine f = prepare(-3, {1}, 0.2, AbsorbChannel::deust);
  zqora::PARNUC.npnuc = 4;
  const int ndeust = zqora::NUCGII.ndeust;
  Call c;
  c(f);
  ASSERT_FALSE(c.ltrnxt);
  const zqora::Parnuc& p = zqora::PARNUC;
  ASSERT_EQ(p.npnuc, 6);
  EXPECT_EQ(p.kpnucl[5], 1);
  EXPECT_EQ(p.kpnucl[6], 8);
  EXPECT_EQ(zqora::NUCGII.ndeust, ndeust + 1);
  EXPECT_EQ(c.icycl + c.nhole, 0);
  EXPECT_FALSE(c.lbimpc);
  for (int k = 5; k <= 6; ++k) EXPECT_EQ(p.crrpap[k] + p.crrpan[k], 200);
}

// A stopped pi- on a free proton at rest: with labvpr the pion's potential
// w leaves the system before the decay and the photon keeps all it gets;
// without, the photon gives up its share w Eg/(E - m_n).
TEST_F(AbsorptionProton, PionPotentialAndThePhoton) {
  const double w = 0.01, mn = 0.93956563;
  for (bool labvpr : {true, false}) {
    SCOPED_TRACE(labvpr);
    zqora::INCPOT.labvpr = labvpr;
    Routine f = prepare(14, {1}, 0, AbsorbChannel::abrst);
    zqora::Nucge2& g = zqora::NUCGE2;
    zqora::Resnuc& r = zqora::RESNUC;
    g.vprwll = w, g.ekewll = w, g.pzproj = g.pprwll = 0;
    r.pzres = 0, r.ptres2 = 0;
    r.eres = zqora::PART.am[14] + w + zqora::PART.am[1];
    const double e0 = r.eres;
    zqora::CMBLNC.ettot = e0, zqora::CMBLNC.pzttot = 0;
    Call c;
    c(f);
    ASSERT_FALSE(c.ltrnxt);
    const zqora::Parnuc& p = zqora::PARNUC;
    ASSERT_EQ(p.kpnucl[1], 7);
    double eg = 0;
    if (labvpr) {
      eg = ((e0 - w) * (e0 - w) - mn * mn) / (2 * (e0 - w));
    } else {
      const double full = (e0 * e0 - mn * mn) / (2 * e0);
      eg = full - w * full / (e0 - mn);
    }
    EXPECT_NEAR(p.ennuc[1], eg, 1e-14);
    EXPECT_NEAR(p.pnucl[1], eg, 1e-14);
    EXPECT_NEAR(p.ennuc[1] + p.ennuc[2], e0 - w, 1e-14);
  }
}

TEST(Pincmp, MomentumDistributionOfTheBoundPair) {
  int inseed = 1;
  zqora::rninit(inseed, 7, 0, 0);
  const double b = 0.00222455, m = 0.9389185, alpha = std::sqrt(b * m);
  const int n = 1000000;
  int below = 0, above = 0, negative = 0;
  for (int i = 0; i < n; ++i) {
    const double p = zqora::pincmp(b, m);
    below += p < 0.0457, above += p > 1.0, negative += p < 0;
  }
  // Cumulative share of p^2/(p^2 + a^2)^2: (2/pi)(atan x - x/(1 + x^2)), x = p/a.
  auto cdf = [](double x) { return 2 / std::numbers::pi * (std::atan(x) - x / (1 + x * x)); };
  EXPECT_NEAR(static_cast<double>(below) / n, cdf(0.0457 / alpha), 0.003);
  EXPECT_NEAR(static_cast<double>(below) / n, 0.1817, 0.003);
  EXPECT_NEAR(static_cast<double>(above) / n, 1 - cdf(1 / alpha), 0.003);
  EXPECT_NEAR(static_cast<double>(above) / n, 0.058, 0.003);
  EXPECT_EQ(negative, 0);
}

// The first number on either side of the split gives a proposal close to
// the scale, from the core and from the tail.
TEST(Pincmp, EitherSideOfTheSplit) {
  const double alpha = std::sqrt(0.00222455 * 0.9389185);
  for (double u : {0.1816901138162093 - 1e-12, 0.1816901138162093 + 1e-12}) {
    const double draws[] = {u, 0.0};
    zqora::zqrndm_script(draws);
    EXPECT_NEAR(zqora::pincmp(0.00222455, 0.9389185) / alpha, 1.0, 1e-9) << u;
    EXPECT_EQ(zqora::zqrndm_script_left(), 0);
  }
}

}  // namespace
}  // namespace zqtest
