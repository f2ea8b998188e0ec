// Cherenkov and scintillation photons of a charged step set up in TRACKR,
// produced in-process and read off the optical-photon stack.
#include <algorithm>
#include <cmath>

#include "optical_fixture.h"
#include "records/cmmdnr.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;
using optest::whats;

constexpr double kMuMass = 0.1056583755;

class OpticalProduction : public optest::OpticalTest {
 protected:
  void SetUp() override {
    OpticalTest::SetUp();
    region_material(2, 3);
    PAPROP.am[10] = kMuMass;
    PAPROP.ichrge[10] = 1;
  }
  // A straight step of a muon of momentum p along z from the origin, in
  // nseg equal segments with the deposits dep; the muon has no time cut-off.
  static void muon_step(double p, double length, int nseg, const double* dep = nullptr) {
    CMTIME.tcutof = 1e30;
    Trackr& t = TRACKR;
    t.jtrack = 10;
    t.ptrack = p;
    t.etrack = std::sqrt(p * p + kMuMass * kMuMass);
    t.wtrack = t.wscrng = 1.0;
    t.atrack = 0.0;
    t.ctrack = length;
    t.ntrack = t.mtrack = nseg;
    t.lt1trk = t.lt2trk = 0;
    t.xtrack[0] = t.ytrack[0] = t.ztrack[0] = 0.0;
    for (int i = 1; i <= nseg; ++i) {
      t.xtrack[i] = t.ytrack[i] = 0.0;
      t.ztrack[i] = length * i / nseg;
      t.ttrack[i] = length / nseg;
      t.dtrack[i] = dep ? dep[i - 1] : 0.0;
    }
    MULBOU.nulttc = 0;
    MULBOU.multtc[0] = 0;
  }
  // One point deposit of 3 keV by a 10 GeV/c muon: the scintillation
  // photons it makes, with the deposit and the light's energy it reports.
  static int point_deposit_photons(double& dedxsc, double& avddsc) {
    muon_step(10.0, 1.0, 1);
    TRACKR.ntrack = 0;
    TRACKR.dtrack[1] = 3e-6;
    OPPHST.lstopp = 0;
    dedxsc = avddsc = 0.0;
    scntlp(2, 2, 0.0, false, dedxsc, avddsc);
    return OPPHST.lstopp;
  }
};

TEST_F(OpticalProduction, CherenkovYieldAngleAndPolarisation) {
  auto p = whats(1.33, 0, 0, 3);
  rdoppr(p, "");
  auto c = whats(4e-5, 7e-5, 0, 3);
  rdcrtr(c, "CEREN-WV");
  double total = 0.0, dedxck = 0.0;
  const int steps = 20;
  double cos_max_dev = 0.0, pol_max = 0.0, emean = 0.0;
  const double beta = 10.0 / std::sqrt(100.0 + kMuMass * kMuMass);
  for (int i = 0; i < steps; ++i) {
    muon_step(10.0, 4.0, 2);
    OPPHST.lstopp = 0;
    crnkvp(2, 2, 0.0, false, dedxck);
    const Opphst& s = OPPHST;
    total += s.lstopp;
    double esum = 0.0;
    for (int k = 1; k <= s.lstopp; ++k) {
      // The photon's angle to the track is fixed by the particle's speed.
      cos_max_dev = std::max(cos_max_dev, std::fabs(s.tzopph[k] - 1.0 / (beta * 1.33)));
      pol_max = std::max(pol_max, std::fabs(s.txpopp[k] * s.txopph[k] + s.typopp[k] * s.tyopph[k] +
                                            s.tzpopp[k] * s.tzopph[k]));
      esum += s.poptph[k];
      emean += s.poptph[k];
    }
    EXPECT_NEAR(dedxck, esum, 1e-15);
  }
  const double bn = beta * 1.33;
  const double expected = 369810071977.6781 * (1.0 - 1.0 / (bn * bn)) * (OP_HC / 4e-5 - OP_HC / 7e-5);
  EXPECT_NEAR(expected, 213.5, 0.5);
  EXPECT_NEAR(total / (steps * 4.0), expected, 3.0 * std::sqrt(expected / (steps * 4.0)));
  EXPECT_LT(cos_max_dev, 1e-6);  // the momentum hardly changes over the step
  EXPECT_LT(pol_max, 2e-13);
  EXPECT_NEAR(emean / total, 0.5 * (OP_HC / 4e-5 + OP_HC / 7e-5), 0.02 * OP_HC / 4e-5);
  EXPECT_NEAR(std::acos(1.0 / bn) * 180.0 / 3.14159265358979, 41.24, 0.01);
  EXPECT_EQ(SUMCOU.numoph, static_cast<int>(total));
}

// A muon whose time cut-off falls 1.5 cm into its 4 cm step shines only
// that far, with the yield of the whole step (213.5 photons per cm);
// what scintillation it makes is limited alike.
TEST_F(OpticalProduction, NoLightBeyondTheParticlesTimeCutOff) {
  auto p = whats(1.33, 0, 0, 3);
  rdoppr(p, "");
  auto c = whats(4e-5, 7e-5, 0, 3);
  rdcrtr(c, "CEREN-WV");
  const double beta = 10.0 / std::sqrt(100.0 + kMuMass * kMuMass);
  const double dep[2] = {4e-3, 4e-3};
  double photons = 0.0, zmax = 0.0;
  const int steps = 20;
  for (int i = 0; i < steps; ++i) {
    muon_step(10.0, 4.0, 2, dep);
    TRACKR.atrack = 1e-9;
    CMTIME.tcutof = 1e-9 + 1.5 / (beta * 29.9792458e9);
    OPPHST.lstopp = 0;
    double dedxck = 0.0;
    crnkvp(2, 2, 0.0, false, dedxck);
    photons += OPPHST.lstopp;
    for (int k = 1; k <= OPPHST.lstopp; ++k) zmax = std::max(zmax, OPPHST.zoptph[k]);
  }
  EXPECT_LE(zmax, 1.5 + 1e-9);
  EXPECT_GT(zmax, 1.45);
  EXPECT_NEAR(photons / steps, 213.5 * 1.5, 3.0 * std::sqrt(213.5 * 1.5 / steps));
  auto sc = whats(3e-9, 5e-4, 0, 3);
  rdcrtr(sc, "SCINTILL");
  muon_step(10.0, 4.0, 2, dep);
  TRACKR.atrack = 1e-9;
  CMTIME.tcutof = 1e-9 + 1.5 / (beta * 29.9792458e9);
  OPPHST.lstopp = 0;
  double dedxsc = 0.0, avddsc = 0.0;
  scntlp(2, 2, 0.0, false, dedxsc, avddsc);
  zmax = 0.0;
  for (int k = 1; k <= OPPHST.lstopp; ++k) zmax = std::max(zmax, OPPHST.zoptph[k]);
  EXPECT_LE(zmax, 1.5 + 1e-9);
  // 0.05 % of the 3 MeV deposited up to the cut-off, 3 eV photons: 500.
  EXPECT_NEAR(OPPHST.lstopp, 500.0, 5.0 * std::sqrt(500.0));
}

// The photons of a step start with the safety the caller hands over (the
// shower engine keeps its own, not the one of CMMDNR), less the way the
// particle still went after emitting them: a muon stepping 4 cm along z
// with 0.5 cm of safety left at the end of the step.
TEST_F(OpticalProduction, PhotonsStartWithTheCallersSafety) {
  auto p = whats(1.33, 0, 0, 3);
  rdoppr(p, "");
  auto c = whats(4e-5, 7e-5, 0, 3);
  rdcrtr(c, "CEREN-WV");
  muon_step(10.0, 4.0, 2);
  CMMDNR.ddnear = 1e10;
  double dedxck = 0.0, dedxsc = 0.0, avddsc = 0.0;
  propph(2, 2, 0.5, false, dedxck, dedxsc, avddsc, 0, 0.0, 0.0, 0.0);
  const Opphst& s = OPPHST;
  ASSERT_GT(s.lstopp, 100);
  double worst = 0.0;
  for (int k = 1; k <= s.lstopp; ++k) worst = std::max(worst, std::fabs(s.donear[k] - std::max(0.0, s.zoptph[k] - 3.5)));
  EXPECT_LT(worst, 1e-12);
  EXPECT_EQ(CMMDNR.ddnear, 1e10);
}

TEST_F(OpticalProduction, NoCherenkovLightAtThreshold) {
  auto p = whats(2.0, 0, 0, 3);
  rdoppr(p, "");
  auto c = whats(0, 0, 0, 3);
  rdcrtr(c, "CERENKOV");
  // beta * n = 1 exactly: p/E = 0.5.
  muon_step(0.5, 1.0, 1);
  TRACKR.etrack = 1.0;
  PAPROP.am[10] = std::sqrt(0.75);
  double dedxck = 1.0;
  crnkvp(2, 2, 0.0, false, dedxck);
  EXPECT_EQ(OPPHST.lstopp, 0);
  EXPECT_EQ(dedxck, 0.0);
}

TEST_F(OpticalProduction, PointDepositIsCorrectedTowardsItsEnergy) {
  auto s = whats(3e-9, 0.1, 0, 3);
  rdcrtr(s, "SCINTILL");
  double sum_n = 0.0;
  const int n = 200;
  for (int i = 0; i < n; ++i) {
    double dedxsc = 0.0, avddsc = 0.0;
    sum_n += point_deposit_photons(dedxsc, avddsc);
    EXPECT_NEAR(dedxsc, 3e-9 * OPPHST.lstopp, 1e-12 * dedxsc);
    EXPECT_EQ(avddsc, dedxsc);  // the deposit is well above the window
    EXPECT_LE(dedxsc, 3e-7 + 3.3e-7 + 1e-20);
    EXPECT_EQ(OPPHST.txpopp[1], -2.0);
  }
  EXPECT_NEAR(sum_n / n, 100.0, 3.0 * std::sqrt(100.0 / n));
  TRACKR.dtrack[1] = 1e-31;
  double dedxsc = 1.0, avddsc = 1.0;
  OPPHST.lstopp = 0;
  scntlp(2, 2, 0.0, false, dedxsc, avddsc);
  EXPECT_EQ(OPPHST.lstopp, 0);
  EXPECT_EQ(avddsc, 0.0);
}

// With a detection sensitivity below 1 a point deposit gives the light of
// a track deposit: sensitivity x fraction x deposit / line energy photons
// (0.1 x 3e-6 / 3e-9 = 100 at sensitivity 1), not a count pulled back
// towards the light of sensitivity 1.
TEST_F(OpticalProduction, PointDepositLightFollowsTheSensitivity) {
  for (const double sens : {1.0, 0.5, 0.25}) {
    SetUp();
    auto q = whats(sens, 0, 0, 0, sens);
    rdoppr(q, "SENSITIV");
    auto s = whats(3e-9, 0.1, 0, 3);
    rdcrtr(s, "SCINTILL");
    double sum_n = 0.0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
      double dedxsc = 0.0, avddsc = 0.0;
      sum_n += point_deposit_photons(dedxsc, avddsc);
    }
    const double mean = 100.0 * sens;
    EXPECT_NEAR(sum_n / n, mean, 4.0 * std::sqrt(mean / n)) << sens;
  }
}

TEST_F(OpticalProduction, ScintillationAlongATrackFollowsTheDeposit) {
  auto s = whats(3e-9, 0.03, 1e-8, 3);
  rdcrtr(s, "SCINTILL");
  auto off = whats(1e-6, 0.01, 0, 3);  // 1e-6 GeV: outside the sensitivity window
  rdcrtr(off, "SCINTILL");
  const double dep[2] = {0.0, 2e-6};
  double count = 0.0, age = 0.0;
  const int n = 20;
  for (int i = 0; i < n; ++i) {
    muon_step(10.0, 1.0, 2, dep);
    OPPHST.lstopp = 0;
    double dedxsc = 0.0, avddsc = 0.0;
    scntlp(2, 2, 0.0, false, dedxsc, avddsc);
    EXPECT_DOUBLE_EQ(avddsc, 0.03 * 2e-6);
    for (int k = 1; k <= OPPHST.lstopp; ++k) {
      EXPECT_GT(OPPHST.zoptph[k], 0.5);  // none on the first segment
      EXPECT_EQ(OPPHST.poptph[k], 3e-9);
      age += OPPHST.agopph[k] - OPPHST.apropp[k];
    }
    count += OPPHST.lstopp;
  }
  EXPECT_EQ(OPPHCM.sscint(2, 3), 0.0);
  EXPECT_NEAR(count / n, 20.0, 3.0 * std::sqrt(20.0 / n));  // 0.03 * 2e-6 / 3e-9
  EXPECT_NEAR(age / count, 1e-8, 0.1e-8);
}

TEST_F(OpticalProduction, ScintillationAbortsInAFieldAndAcrossCells) {
  auto s = whats(3e-9, 0.03, 0, 3);
  rdcrtr(s, "SCINTILL");
  muon_step(10.0, 1.0, 1);
  double a = 0.0, b = 0.0;
  EXPECT_THROW(scntlp(2, 2, 0.0, true, a, b), RunAborted);
  TRACKR.lt2trk = 4;
  EXPECT_THROW(scntlp(2, 2, 0.0, false, a, b), RunAborted);
}

}  // namespace
