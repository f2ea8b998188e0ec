// The hadron-nucleon event inside the nucleus: the resonance model below
// the switching mass with the target nucleon moving, the chain model above
// it, the products in the frame of the nucleus with exact conservation, the
// bookkeeping of the hit list, the caller's resonance-model switches kept,
// the empty and the unsupported hit lists, and an event that never fits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/inelastic.h"
#include "chain/chain_fixture.h"
#include "records/chnglb.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/genthr.h"
#include "records/hadflg.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {

struct Hncnev : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    chaintest::reset_chain_records();
    resonance_model_ready();
    GENTHR = Genthr{};
    PAREVT = Parevt{};
    CMBLNC = Cmblnc{};
    CMSRES = Cmsres{};
    HADFLG = Hadflg{};
    CHNGLB = Chnglb{};
    reset_hncnev_for_tests();
    zq64in(4711, 0, 0, 0);
  }
  void TearDown() override { resonance_model_ready(); }

  // One projectile kp of kinetic energy t along z on the nucleon kt with
  // Fermi momentum (fx, fy, fz).
  static void hit(int kp, double t, int kt, double fx, double fy, double fz) {
    Chnglb& c = CHNGLB;
    c.nhtprj = 1, c.nhttrg = 1;
    const double mp = PART.am[kp], mt = PART.am[kt];
    c.ihtprj[1] = kp;
    c.ehtprj[1] = t + mp;
    c.phprjx[1] = 0, c.phprjy[1] = 0, c.phprjz[1] = std::sqrt(t * (t + 2 * mp));
    c.rhprjp[1] = 0.08, c.rhprjn[1] = 0.09;
    c.ihttrg[1] = kt;
    c.ehttrg[1] = std::sqrt(mt * mt + fx * fx + fy * fy + fz * fz);
    c.phtrgx[1] = fx, c.phtrgy[1] = fy, c.phtrgz[1] = fz;
    c.rhtrgp[1] = 0.07, c.rhtrgn[1] = 0.06;
  }
  static bool run(int& nhadrn, bool lchexc = true, bool lstexc = true, bool lannih = true, bool lannly = false) {
    int one = 1, one2 = 1, one3 = 1, one4 = 1;
    return hncnev(one, one2, one3, one4, lchexc, lstexc, lannih, lannly, nhadrn);
  }
};

// The sums of NUCPAR entries first..last against the hit list's pair.
struct Balance {
  double e = 0, px = 0, py = 0, pz = 0;
  int charge = 0, baryon = 0;
};
Balance nucpar_sum(int first, int last) {
  Balance b;
  const Nucpar& n = NUCPAR;
  for (int i = first; i <= last; ++i) {
    b.e += n.hepnu[i], b.px += n.pxnu[i], b.py += n.pynu[i], b.pz += n.pznu[i];
    b.charge += n.ichnu[i], b.baryon += n.ibarnu[i];
  }
  return b;
}

void expect_conserved(int kp, int kt, int first, int last) {
  const Chnglb& c = CHNGLB;
  const Balance b = nucpar_sum(first, last);
  const double tol = 1e-9 * (c.ehtprj[1] + c.ehttrg[1]);
  EXPECT_NEAR(b.e, c.ehtprj[1] + c.ehttrg[1], tol);
  EXPECT_NEAR(b.px, c.phprjx[1] + c.phtrgx[1], tol);
  EXPECT_NEAR(b.py, c.phprjy[1] + c.phtrgy[1], tol);
  EXPECT_NEAR(b.pz, c.phprjz[1] + c.phtrgz[1], tol);
  EXPECT_EQ(b.charge, PART.ich[kp] + PART.ich[kt]);
  EXPECT_EQ(b.baryon, PART.ibar[kp] + PART.ibar[kt]);
}

TEST_F(Hncnev, ResonanceModelBelowTheSwitchInTheFrameOfTheNucleus) {
  // p, pi+, anti-p on a moving nucleon, below the switching momentum;
  // the event is appended behind three entries already in NUCPAR.
  struct Case {
    int kp, kt;
    double t;
  };
  for (const Case& k : {Case{1, 1, 1.0}, Case{13, 8, 1.0}, Case{2, 1, 1.5}, Case{1, 8, 2.0}}) {
    SCOPED_TRACE(k.kp);
    HADFLG.ielflg = 0, HADFLG.icxflg = 0, HADFLG.istflg = 0, HADFLG.ianflg = 0;
    HADFLG.rhresp = 0.5, HADFLG.rhresn = 0.25;
    for (int ev = 0; ev < 50; ++ev) {
      hit(k.kp, k.t, k.kt, 0.12, -0.08, 0.15);
      int nhadrn = 3;
      ASSERT_TRUE(run(nhadrn));
      EXPECT_TRUE(PAREVT.lhadri);
      ASSERT_GE(nhadrn, 5);
      EXPECT_EQ(CHNGLB.nhtcll, 1);
      EXPECT_EQ(CHNGLB.nhtrpr(1, 1, 1), 4);
      EXPECT_EQ(CHNGLB.nhtrpr(2, 1, 1), nhadrn);
      expect_conserved(k.kp, k.kt, 4, nhadrn);
      EXPECT_EQ(HADFLG.nreso1 + HADFLG.nreso2, nhadrn - 3);
      for (int i = 4; i <= nhadrn; ++i) {
        EXPECT_EQ(NUCPAR.infonu[i], 0);
        EXPECT_EQ(NUCPAR.ichnnu(1, i), -10000);
        EXPECT_EQ(NUCPAR.ichnnu(2, i), -10);
        EXPECT_EQ(NUCPAR.ichnnu(3, i), -10000);
        EXPECT_NEAR(NUCPAR.amnu[i], PART.am[NUCPAR.nrenu[i]], 1e-12);
      }
    }
    // The caller's switches and densities survive.
    EXPECT_EQ(HADFLG.ielflg, 0);
    EXPECT_EQ(HADFLG.icxflg, 0);
    EXPECT_EQ(HADFLG.ianflg, 0);
    EXPECT_EQ(HADFLG.rhresp, 0.5);
    EXPECT_EQ(HADFLG.rhresn, 0.25);
  }
}

TEST_F(Hncnev, ChainModelAboveTheSwitchKeepsNoResonances) {
  for (int ev = 0; ev < 20; ++ev) {
    hit(1, 20.0, 8, 0.1, 0.1, -0.2);
    HADFLG.jresoj[1] = 5, HADFLG.nreso1 = 3;
    int nhadrn = 0;
    ASSERT_TRUE(run(nhadrn));
    EXPECT_FALSE(PAREVT.lhadri);
    ASSERT_GE(nhadrn, 2);
    expect_conserved(1, 8, 1, nhadrn);
    EXPECT_EQ(HADFLG.jresoj[1], 0);
    EXPECT_EQ(HADFLG.nreso1, 0);
    EXPECT_EQ(CHNGLB.nhtrpr(1, 1, 1), 1);
    EXPECT_EQ(CHNGLB.nhtrpr(2, 1, 1), nhadrn);
  }
}

TEST_F(Hncnev, SwitchSitsAtTheGeneratorMomentumOnANucleonAtRest) {
  // Just below and just above the switching momentum of the proton.
  const double p0 = GENTHR.pthrsh[PART.kptoip[1]], m = PART.am[1];
  for (const auto& [p, resonance] : {std::pair{p0 - 0.01, true}, std::pair{p0 + 0.01, false}}) {
    hit(1, std::sqrt(p * p + m * m) - m, 1, 0, 0, 0);
    int nhadrn = 0;
    ASSERT_TRUE(run(nhadrn));
    EXPECT_EQ(PAREVT.lhadri, resonance);
  }
}

TEST_F(Hncnev, EmptyHitListProducesNothingAndSeveralProjectilesAbort) {
  CHNGLB.nhtprj = 0, CHNGLB.nhttrg = 1;
  int nhadrn = 7;
  EXPECT_TRUE(run(nhadrn));
  EXPECT_EQ(nhadrn, 7);
  CHNGLB.nhtprj = 2, CHNGLB.nhttrg = 2;
  zqtest::expect_abort([&] { run(nhadrn); }, "HNCNEV", "MULT.PROJ MULT.TARG NOT IMPLEMENTED");
}

TEST_F(Hncnev, AnEventThatNeverFitsIsGivenUpAfterTheRestartLimit) {
  // With 799 entries taken no event of two or more products fits.
  for (int call = 1; call <= 21; ++call) {
    hit(1, 1.0, 1, 0, 0, 0);
    int nhadrn = MXFINP - 1;
    EXPECT_FALSE(run(nhadrn));
    EXPECT_EQ(nhadrn, MXFINP - 1);
    EXPECT_FALSE(CMBLNC.lresmp);
  }
  const std::string line = " *** HNCNEV: 1000 resamplings, collision refused";
  for (const std::string& text : {cap.out(), cap.err()}) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    EXPECT_EQ(n, 20u);
  }
}

}  // namespace
}  // namespace zqora
