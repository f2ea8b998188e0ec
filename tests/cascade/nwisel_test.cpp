// Tracking to the next collision: nwisel/nwinxt run through the test driver
// (zqintra track) on a sharp sphere with fixed cross sections and on the
// real tables, and in process on carbon for the aborts and the refusal
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "cascade/cascade.h"
#include "cascade/nucmod_driver.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "intra/collision_point.h"
#include "intra/projectile.h"
#include "support/fp_environment.h"
#include "records/ncsfta.h"
#include "records/nucpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/lbrctr.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/tmplev.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqtest {
namespace {

std::map<std::string, double> track(const std::string& args) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "track " + args);
  EXPECT_EQ(r.status, 0) << r.err;
  return values_of(r.out);
}

double outcomes(std::map<std::string, double>& v) {
  return v.at("collisions") + v.at("left") + v.at("trapped") + v.at("captured") + v.at("decays");
}

TEST(Nwisel, MeanFreePathInNuclearMatter) {
  const std::string base = "--uniform --A 208 --Z 82 --code 8 --ekin 0.1 --start centre --events 20000 --sigma ";
  auto v40 = track(base + "40");
  EXPECT_NEAR(v40.at("expected_free_path_fm"), 10.0 / (0.16 * 40.0), 1e-12);
  EXPECT_NEAR(v40.at("mean_free_path_fm") / 1.5625, 1.0, 0.03);
  EXPECT_EQ(outcomes(v40), 20000);
  auto v20 = track(base + "20");
  EXPECT_NEAR(v20.at("mean_free_path_fm") / 3.125, 1.0, 0.03);
  EXPECT_EQ(v20.at("bound_hits"), 0);
}

// Protons and neutrons of 0.1 GeV on the tables of three nuclei: every event
// ends in one outcome, E + V holds along the paths, leavers are outside.
TEST(Nwisel, NucleonsEndEveryEventOnRealTables) {
  const char* nuclei[] = {"--A 12 --Z 6", "--A 56 --Z 26", "--A 208 --Z 82"};
  for (const char* n : nuclei) {
    for (const char* code : {"1", "8"}) {
      for (const char* extra : {"", " --refuse"}) {
        SCOPED_TRACE(std::string(n) + " code " + code + extra);
        auto v = track(std::string(n) + " --code " + code + " --ekin 0.1 --start random --events 400" + extra);
        EXPECT_EQ(outcomes(v), 400);
        EXPECT_GT(v.at("collisions"), 0);
        EXPECT_GT(v.at("left"), 0);
        EXPECT_LE(v.at("max_energy_drift"), 1e-12);
        EXPECT_EQ(v.at("exit_outside"), 1);
        EXPECT_EQ(v.at("bound_hits"), 0);
        EXPECT_LE(v.at("max_sigmar"), 1.0);
      }
    }
  }
}

// Pions of 20 MeV and less start in carbon where the repulsive potential
// leaves them little or no kinetic energy: every event still ends in one
// outcome (seeds 1 and 2 once stopped on the outward turning search or a
// floating-point trap).
TEST(Nwisel, SlowPionsEndEveryEventOnCarbon) {
  for (const char* code : {"13", "14", "23"}) {
    for (const char* t : {"0.02", "0.01", "0.005"}) {
      for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(std::string("code ") + code + " T " + t + " seed " + seed);
        auto v = track(std::string("--A 12 --Z 6 --code ") + code + " --ekin " + t + " --events 300 --seed " + seed);
        EXPECT_EQ(outcomes(v), 300);
        EXPECT_LE(v.at("max_energy_drift"), 1e-12);
        EXPECT_EQ(v.at("exit_outside"), 1);
      }
    }
  }
}

TEST(Nwisel, CaptureAtRest) {
  const std::string base = "--A 12 --Z 6 --rest --events 300 --code ";
  auto pip = track(base + "13");
  EXPECT_EQ(pip.at("captured"), 300);
  EXPECT_EQ(pip.at("two_nucleon"), 300);
  EXPECT_EQ(pip.at("partner_neutron_first"), 1);
  auto pim = track(base + "14");
  EXPECT_EQ(pim.at("captured"), 300);
  EXPECT_EQ(pim.at("proton_free_capture_bins"), 0);
  auto kminus = track(base + "16");
  EXPECT_EQ(kminus.at("captured"), 300);
  EXPECT_EQ(kminus.at("one_nucleon"), 300);
  EXPECT_EQ(kminus.at("strangeness_exchange"), 300);
  auto pbar = track(base + "2");
  EXPECT_EQ(pbar.at("captured"), 300);
  EXPECT_EQ(pbar.at("annihilation"), 300);
}

TEST(Nwisel, TrackUsageErrors) {
  TempDir dir;
  for (const char* bad : {"track --A 12 --Z 6 --code 8 --events 10", "track --A 12 --Z 6 --code 8 --ekin 0.1",
                          "track --A 12 --Z 6 --code 8 --ekin 0.1 --rest --events 5",
                          "track --A 12 --Z 6 --code 8 --ekin 0.1 --events 5 --start edge"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, bad).status, 1);
  }
}

// --- in process, on carbon -----------------------------------------------------

class NwiselCarbon : public ::testing::Test {
 protected:
  zqtest::KeptFpEnvironment fp_env_;  // the set-up switches the run's traps on
  void SetUp() override {
    int inseed = 1;
    zqora::rninit(inseed, 1, 0, 0);
    zqora::build_target(12, 6);
    zqora::dflgft();
  }
  void TearDown() override { zqora::nwisel_fixed_sigma(-1.0); }

  // Slot 1: particle kp of kinetic energy t at radius r along +x moving along dir.
  void place(int kp, double t, double r, const double (&dir)[3]) {
    zqora::projectile_tables(kp, t);
    zqora::nclvin();
    zqora::NUCGII.nuscin[2] = 0;
    zqora::NUCGII.nncexi(0, 2) = zqora::NUCGII.nncexi(1, 2) = 0;
    zqora::NUCFLG.clear_channels();
    zqora::Parnuc& s = zqora::PARNUC;
    s.kpnucl[1] = kp;
    s.xstnuc[1] = r, s.ystnuc[1] = s.zstnuc[1] = 0, s.rstnuc[1] = r;
    int bin = 1;
    while (bin < zqora::NCSFTA.mcsfbn[2] && zqora::radtbb(bin) < r) ++bin;
    s.isfnuc[1] = bin;
    // The momentum in the potential of the bin.
    const double m = zqora::PART.am[kp], e = m + t - zqora::NUCPOT.vptbpr[bin];
    const double p = std::sqrt(std::max(e * e - m * m, 1e-10));
    s.pnucl[1] = p, s.pxnucl[1] = p * dir[0], s.pynucl[1] = p * dir[1], s.pznucl[1] = p * dir[2];
    s.ennuc[1] = e;
    s.freepa[1] = s.taufpa[1] = 0, s.crrpap[1] = s.crrpan[1] = 100, s.agenuc[1] = 0;
    s.ilinuc(1, 2) = 0;
    s.bstnuc[1] = zqora::NUCGE3.bndpot;
    zqora::NUCGE2.ekecon = t, zqora::NUCGE2.pnucco = p, zqora::NUCGE2.wllred = 1.0;
  }
};

constexpr double kOut[3] = {1, 0, 0};
constexpr double kSide[3] = {0, 1, 0};

TEST_F(NwiselCarbon, CheckModeInsideAborts) {
  place(1, 0.1, 1.0, kSide);
  bool check = true, trapped = false;
  expect_abort([&] { zqora::nwisel(1, check, trapped, 0.0); }, "NWISEL", "NWISEL:RADOUT");
}

// Without any cross section the particle passes by: it walks out, and a
// refusal of it afterwards is a fault of the caller.
TEST_F(NwiselCarbon, NothingToHitPassesByAndCannotBeRefused) {
  zqora::nwisel_fixed_sigma(0.0);
  place(8, 0.1, 1.0, kSide);
  bool check = false, trapped = false;
  auto& d = zqora::nwisel_diagnostics();
  const long left = d.leaves;
  zqora::nwisel(1, check, trapped, 0.0);
  EXPECT_FALSE(trapped);
  EXPECT_EQ(d.leaves, left + 1);
  EXPECT_GT(zqora::NUCGE2.bimpct, zqora::NUCPOT.radeff);
  expect_abort([&] { zqora::nwinxt(check, trapped); }, "NWISEL", "NWINXT_LESCFR");
}

// A neutral particle beyond the nucleus moving outwards leaves at once.
TEST_F(NwiselCarbon, OutwardBeyondTheBinsLeaves) {
  place(8, 0.1, 1.0, kOut);
  const double r = zqora::radtbb(zqora::NCSFTA.mvsfbn[2]) - 0.01;
  zqora::PARNUC.xstnuc[1] = zqora::PARNUC.rstnuc[1] = r;
  zqora::PARNUC.isfnuc[1] = zqora::NCSFTA.mvsfbn[2];
  zqora::nwisel_fixed_sigma(0.0);
  bool check = false, trapped = false;
  zqora::nwisel(1, check, trapped, 0.0);
  EXPECT_FALSE(trapped);
  EXPECT_GE(zqora::NUCGE2.bimpct, zqora::NUCPOT.radeff);
}

// Every refusal counts; the 401st of a bound particle starts a ghost path,
// the next one comes 151 refusals later.
TEST_F(NwiselCarbon, RefusalsStartGhostPaths) {
  place(8, -0.004, 1.0, kSide);
  bool check = false, trapped = false;
  auto& d = zqora::nwisel_diagnostics();
  zqora::nwisel(1, check, trapped, -1.0);
  ASSERT_FALSE(trapped);
  ASSERT_LT(zqora::NUCGE2.bimptr, 1e29);
  const long r0 = d.refusals, g0 = d.ghosts_from_refusals;
  for (int i = 0; i < 2000 && d.refusals - r0 < 600 && !trapped && zqora::NUCGEO.ntargt[2] >= 0; ++i) {
    zqora::NUCFLG.clear_channels();
    zqora::nwinxt(check, trapped);
  }
  const long refusals = d.refusals - r0, ghosts = d.ghosts_from_refusals - g0;
  ASSERT_GE(refusals, 560) << "trapped " << trapped << " ntargt " << zqora::NUCGEO.ntargt[2] << " bound "
                           << d.bound_hits << " leaves " << d.leaves;
  EXPECT_EQ(ghosts, 1 + (refusals - 401) / 151);
}


// A slow pion placed in the repulsive core, where its energy is below the
// bin's potential, is walked to a bin it can move in. The walk must rescale
// the slot's momentum vector with its magnitude: the plane, the angular
// momentum and the direction of the path are formed from that vector, and a
// stale one gave an angular momentum larger than r p (the outward turning
// search then stopped on a falling potential, or a chord divided by a
// vanishing momentum).
TEST_F(NwiselCarbon, SlowPionWalkedOutOfTheCoreKeepsItsMomentumVector) {
  for (const int kp : {13, 14, 23}) {
    for (const double t : {0.005, 0.01}) {
      SCOPED_TRACE("code " + std::to_string(kp) + " T " + std::to_string(t));
      place(kp, t, 0.3, kSide);
      zqora::Parnuc& s = zqora::PARNUC;
      ASSERT_LT(t, zqora::NUCPOT.vptbpr[s.isfnuc[1]]) << "the start must be forbidden";
      const double p_free = std::sqrt(t * (t + 2.0 * zqora::PART.am[kp]));
      s.pnucl[1] = p_free, s.pxnucl[1] = 0, s.pynucl[1] = p_free, s.pznucl[1] = 0;
      zqora::nwisel_fixed_sigma(0.0);
      bool check = false, trapped = false;
      zqora::nwisel(1, check, trapped, 0.0);
      const zqora::Lbrctr& b = zqora::LBRCTR;
      EXPECT_LE(std::abs(b.pphgvn), b.pgiven * (1.0 + 1e-12));
      EXPECT_NEAR(b.angmom, b.rgiven * std::abs(b.pphgvn), 1e-9 * b.angmom);
      const double pv = std::hypot(s.pxnucl[1], s.pynucl[1], s.pznucl[1]);
      EXPECT_NEAR(pv, s.pnucl[1], 1e-12 * pv);
    }
  }
}

// A bound proton whose path enters the nucleons below its escape threshold
// is handed back trapped by nwisel.
TEST_F(NwiselCarbon, BoundNucleonBelowThresholdIsTrapped) {
  place(1, -0.002, 1.0, kSide);
  bool check = false, trapped = false;
  zqora::nwisel(1, check, trapped, 0.0);
  EXPECT_TRUE(trapped);
}

// In fast-cascade mode a continuation that reaches the age limit stops the
// tracking with ntargt -1000 and keeps the limit below the age.
TEST_F(NwiselCarbon, FastCascadeAgeLimit) {
  place(8, 0.1, 1.0, kSide);
  bool check = false, trapped = false;
  zqora::nwisel(1, check, trapped, 0.0);
  ASSERT_FALSE(trapped);
  ASSERT_GE(zqora::NUCGEO.ntargt[2], 1);
  zqora::NUCFLG.lftcac = true;
  zqora::TMPNUC.agtrgt = 1e-6;
  zqora::nwinxt(check, trapped);
  EXPECT_EQ(zqora::NUCGEO.ntargt[2], -1000);
  EXPECT_LE(zqora::TMPNUC.agtrgt, 0.999999999999999 * zqora::PARNUC.agenuc[1]);
  zqora::NUCFLG.lftcac = false;
  zqora::TMPNUC.agtrgt = 1e30;
}

// A photon on the outermost Coulomb bin with a long free path leaves at
// once, 0.001 fm beyond the bin.
TEST_F(NwiselCarbon, NeutralParticleFarOutLeavesAtOnce) {
  place(8, 0.1, 1.0, kOut);
  zqora::Parnuc& s = zqora::PARNUC;
  const int nc = zqora::NCSFTA.mcsfbn[2];
  s.kpnucl[1] = 7;
  zqora::NUCGE3.kprin = 7;
  s.isfnuc[1] = nc;
  s.xstnuc[1] = s.rstnuc[1] = zqora::radtbb(nc) - 0.01;
  s.freepa[1] = 200.0;
  bool check = false, trapped = false;
  zqora::nwisel(1, check, trapped, 0.0);
  EXPECT_FALSE(trapped);
  EXPECT_DOUBLE_EQ(zqora::NUCGE2.bimpct, zqora::radtbb(nc) + 0.001);
}

}  // namespace
}  // namespace zqtest
