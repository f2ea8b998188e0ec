// The high-energy hadron-nucleon driver and the converters around it: the
// choice between the chain models and the resonance-model fallback at and
// below the chain threshold, the pseudo-particles of the quark entries,
// the aborts on bad flavours, the turn onto the caller's axis and the boost
// into the laboratory, the conservation check and the resample, the CMSRES
// capacity, and hevhin, hinhev and lorntz.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "chain/chain.h"
#include "chain/chain_fixture.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/corinc.h"
#include "records/finlsp.h"
#include "records/genthr.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {



// The proton mass of the particle table (GeV).
double mp() { return PART.am[1]; }

struct Hhflev : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    chaintest::reset_chain_records();
    resonance_model_ready();  // the resonance model's tables, which hadriv reads
    GENTHR = Genthr{};
    PAREVT = Parevt{};
    CMBLNC = Cmblnc{};
    CMSRES = Cmsres{};
    HADFLG = Hadflg{};
  }
};

// The invariant mass of kp at laboratory momentum p on kt at rest.
double invariant_mass(int kp, int kt, double p) {
  const double mp = PART.am[kp], mt = PART.am[kt];
  return std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(p * p + mp * mp));
}

// The equivalent laboratory momentum the driver derives from umo.
double equivalent_momentum(int kp, int kt, double umo) {
  const double mp = PART.am[kp], mt = PART.am[kt];
  const double e = (umo * umo - mp * mp - mt * mt) / (2.0 * mt);
  return std::sqrt((e - mp) * (e + mp));
}

// One collision in the centre-of-mass frame along +z.
int cms_collision(int kp, int kt, double umo, double dx = 0.0, double dy = 0.0, double dz = 1.0) {
  const double none[4] = {0.0, 0.0, 0.0, 0.0};
  int nhad = -1;
  CMBLNC.lresmp = false;
  hhflev(nhad, kp, kt, 0.0, umo, dx, dy, dz, umo, 0.0, false, none);
  return nhad;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Hhflev, ThresholdChoosesTheChainsOrTheResonanceModel) {
  struct Case {
    const char* what;
    int kp, kt;
    double fraction;  // of the chain threshold
    bool fallback, line;
  };
  const Case cases[] = {
      {"pi+ p exactly at the threshold: chains", 13, 1, 1.0, false, false},
      {"pi+ p at half the threshold: resonance model, silently", 13, 1, 0.5, true, false},
      {"pi+ p at 0.2 the threshold: resonance model with the line", 13, 1, 0.2, true, true},
      {"p n at 0.2 the threshold", 1, 8, 0.2, true, true},
      {"pi+ on a pion between 0.25 and 1 the threshold: chains", 13, 13, 0.5, false, false},
      {"code 30 far below the threshold: chains", 30, 1, 0.05, false, false},
  };
  // No single-chain events here; code 30 stands for a u u-bar system.
  QQUARK.mquark(1, 30) = 1;
  for (const Case& c : cases) {
    SetUp();
    PAREVT.lsngch = false;
    zqtest::Capture local;
    const double pthr = GENTHR.pthrsh[PART.kptoip[c.kp]];
    double umo = invariant_mass(c.kp, c.kt, c.fraction * pthr);
    // "Exactly": the threshold is the momentum the driver finds.
    if (c.fraction == 1.0) GENTHR.pthrsh[PART.kptoip[c.kp]] = equivalent_momentum(c.kp, c.kt, umo);
    const int saved[4] = {5, 6, 7, 8};
    HADFLG.ielflg = saved[0], HADFLG.icxflg = saved[1], HADFLG.istflg = saved[2], HADFLG.ianflg = saved[3];
    const int nhad = cms_collision(c.kp, c.kt, umo);
    EXPECT_FALSE(CMBLNC.lresmp) << c.what;
    if (c.fallback) {
      // The fallback marks its hadrons as children of its two CMSRES
      // states when the resonance model made two.
      ASSERT_GE(nhad, 2) << c.what;
      const bool states = HADFLG.jresoj[2] > 0;
      EXPECT_EQ(HADPAR.infoh[1], !states ? 0 : HADFLG.nreso2 > 0 ? -1 : 1) << c.what;
      EXPECT_EQ(CMSRES.nres, states ? 2 : 0) << c.what;
    } else {
      // The two chains leave their hadrons before decay in CMSRES.
      EXPECT_GE(nhad, 2) << c.what;
      EXPECT_EQ(HADPAR.infoh[1], 0) << c.what;
      EXPECT_EQ(CMSRES.nres, CMSRES.nres1 + CMSRES.nres2) << c.what;
    }
    EXPECT_EQ(has(local.out(), " *** Hhflev: call to Hadriv !! ***"), c.line) << c.what;
    EXPECT_EQ(has(local.err(), " *** Hhflev: call to Hadriv !! ***"), c.line) << c.what;
    EXPECT_EQ(HADFLG.ielflg, 5);  // the four switches are given back
    EXPECT_EQ(HADFLG.icxflg, 6);
    EXPECT_EQ(HADFLG.istflg, 7);
    EXPECT_EQ(HADFLG.ianflg, 8);
  }
  QQUARK.mquark(1, 30) = 0;
}

TEST_F(Hhflev, FallbackFillsCmsresAndHadparInTheCentreOfMassFrame) {
  const double umo = invariant_mass(13, 1, 1.0);
  int nhad = 0;
  // A collision of two first-generation particles.
  for (int k = 0; k < 100 && !(nhad >= 2 && HADFLG.jresoj[2] > 0); ++k) {
    CMSRES.nres = 0;
    nhad = cms_collision(13, 1, umo);
  }
  ASSERT_GT(HADFLG.jresoj[2], 0);
  const Cmsres& c = CMSRES;
  const Hadpar& h = HADPAR;
  ASSERT_EQ(c.nres, 2);
  double e = 0, pz = 0, ec = 0, pzc = 0;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(c.ichnr(1, i), -10000);
    EXPECT_EQ(c.ichnr(2, i), -10);
    EXPECT_EQ(c.ichnr(3, i), i);
    EXPECT_EQ(c.nrer[i], HADFLG.jresoj[i] > 94 ? PART.iatokp[HADFLG.jresoj[i]] : HADFLG.jresoj[i]);
    EXPECT_EQ(c.amr[i], HADFLG.aresoj[i]);
    ec += c.her[i], pzc += c.pzr[i];
  }
  // The hadrons of each state (the resonance model lists the second
  // state's first) add up to it.
  double es[3] = {0, 0, 0}, pzs[3] = {0, 0, 0};
  for (int i = 1; i <= nhad; ++i) {
    const int j = i > HADFLG.nreso2 ? 1 : 2;
    EXPECT_EQ(h.ichnh(3, i), j);
    EXPECT_EQ(h.infoh[i], j == 1 ? 1 : -1);
    es[j] += h.heph[i], pzs[j] += h.pzh[i];
    e += h.heph[i], pz += h.pzh[i];
  }
  for (int j = 1; j <= 2; ++j) {
    EXPECT_NEAR(es[j], c.her[j], 1e-12) << j;
    EXPECT_NEAR(pzs[j], c.pzr[j], 1e-12) << j;
  }
  EXPECT_NEAR(ec, umo, 1e-12);
  EXPECT_NEAR(pzc, 0.0, 1e-12);
  EXPECT_NEAR(e, umo, 1e-12);
  EXPECT_NEAR(pz, 0.0, 1e-12);
}

TEST_F(Hhflev, NonNucleonTargetFarBelowTheThresholdStops) {
  const double umo = invariant_mass(13, 13, 0.2 * 3.5);
  zqtest::expect_abort([&] { cms_collision(13, 13, umo); }, "HHFLEV", "STOP:HHFLEV-HADRIV");
  EXPECT_TRUE(has(cap.out(), " *** Hhflev: call to Hadriv not possible !! ***"));
  EXPECT_TRUE(has(cap.err(), " *** Hhflev: call to Hadriv not possible !! ***"));
}

TEST_F(Hhflev, BadQuarkEntriesAbort) {
  const double p4[4] = {0, 0, 0, mp()};
  int n = 0;
  struct Case {
    int iq1, iq2, iq3;
    bool sea;
    const char* routine;
    const char* reason;
  };
  const Case cases[] = {
      {0, -1, 0, true, "HHFLEV", "IQSEA1<=0"},
      {1, 2, 0, true, "HHFLEV", "IQSEA2>0"},
      {1, 0, 2, false, "SCFLEV", "IQVAL1=0 || IQVAL2=0"},
      {1, -2, -1, false, "SCFLEV", "IQVAL1*IQVAL2<0 && IQVAL3!=0"},
      {1, 2, -1, false, "SCFLEV", "IQVAL1,IQVAL2,IQVAL3 NOT SAME SIGN!"},
      {5, 1, 2, false, "SCFLEV", "UNKNOWN QUARK"},
  };
  for (const Case& c : cases) {
    if (c.sea)
      zqtest::expect_abort(
          [&] { svflev(n, c.iq1, c.iq2, 1, 5, 0, 0, 5, 5, 0, 0, 4, 10.0, 1.0, 0.0, false, false, p4); }, c.routine,
          c.reason);
    else
      zqtest::expect_abort([&] { scflev(n, c.iq1, c.iq2, c.iq3, 5, 0, 0, 5, 10.0, 1.0, 0.0, false, false, p4); },
                           c.routine, c.reason);
  }
}

// The pseudo-particles of the quark entries, as the failure block of an
// energy imbalance (a system whose energy does not match its mass) shows them.
TEST_F(Hhflev, SingleChainEntryUsesPseudoParticles) {
  struct Case {
    int iq1, iq2, iq3;
    int kproj, charge, baryon;  // pseudo-projectile, the pseudo-target's charge and baryon number
  };
  const Case cases[] = {{1, 1, 2, 23, 1, 1}, {-3, -2, -2, 29, 1, -1}, {2, 2, 2, 26, -1, 1}};
  for (const Case& c : cases) {
    SetUp();
    zqtest::Capture local;
    const double p4[4] = {0, 0, 0, 1.0};
    int nhad = 0;
    // Energy 11 and momentum 5 with mass 10: the boost is not a Lorentz
    // one, and the mass shell then moves the momenta.
    scflev(nhad, c.iq1, c.iq2, c.iq3, 10.0, 0, 0, 5.0, 10.0, 1.0, 0.0, true, false, p4);
    EXPECT_FALSE(CMBLNC.lresmp);  // an imbalance alone is accepted
    EXPECT_GE(nhad, 1);
    std::string head;
    for (const auto& l : zqtest::lines_of(local.err()))
      if (has(l, " *** Hhflev: failure!!!: NHAD, KPROJ, KTARG, UMO: ")) head = l;
    ASSERT_FALSE(head.empty()) << local.err();
    std::istringstream s(head.substr(head.find("UMO:") + 4));
    int n = 0, kproj = 0, ktarg = 0;
    s >> n >> kproj >> ktarg;
    EXPECT_EQ(kproj, c.kproj);
    EXPECT_EQ(PART.ich[ktarg], c.charge);
    EXPECT_EQ(PART.ibar[ktarg], c.baryon);
    EXPECT_FALSE(has(local.out(), "failure!!!"));  // the block is on the error log only
  }
}

TEST_F(Hhflev, SeaPairOfDownQuarksUsesTheSecondNeutralPion) {
  const double p4[4] = {0, 0, 0, mp()};
  // Just above the threshold of pi0 p: far below any chain threshold.
  const double umo = PART.am[26] + mp() + 1e-7;
  int n = 0;
  zqtest::expect_abort(
      [&] { svflev(n, 2, 0, 1, umo / 2, 0, 0, 0.1, umo / 2, 0, 0, -0.1, umo, 0.0, 0.0, false, false, p4); }, "HHFLEV",
      "STOP:HHFLEV-HADRIV");
  const auto lines = zqtest::lines_of(cap.out());
  bool found = false;
  for (const auto& l : lines)
    if (has(l, "call to Hadriv not possible")) {
      std::istringstream s(l.substr(l.find("!! ***") + 6));
      double p = 0, thr = 0;
      int kproj = 0;
      s >> p >> thr >> kproj;
      EXPECT_EQ(kproj, 26);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(Hhflev, StrangeSeaPairNeverFallsBack) {
  const double p4[4] = {0, 0, 0, mp()};
  int n = 0;
  // Far below every chain threshold, yet generated by the chain models.
  svflev(n, 3, 0, 1, 1.5, 0, 0, 0.1, 1.5, 0, 0, -0.1, 3.0, 0.0, 0.0, false, false, p4);
  EXPECT_FALSE(CMBLNC.lresmp);
  ASSERT_GE(n, 2);
  EXPECT_FALSE(has(cap.out(), "Hadriv"));
  double e = 0.0;
  for (int i = 1; i <= n; ++i) e += HADPAR.heph[i];
  EXPECT_NEAR(e, 3.0, 1e-12);
}

TEST_F(Hhflev, AxisAlongMinusZFlipsOnlyPz) {
  const double umo = invariant_mass(1, 1, 20.0);
  const int n = cms_collision(1, 1, umo);
  ASSERT_GE(n, 2);
  const Hadpar up = HADPAR;
  SetUp();
  ASSERT_EQ(cms_collision(1, 1, umo, 0.0, 0.0, -2.0), n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(HADPAR.pxh[i], up.pxh[i]);
    EXPECT_EQ(HADPAR.pyh[i], up.pyh[i]);
    EXPECT_EQ(HADPAR.pzh[i], -up.pzh[i]);
    EXPECT_EQ(HADPAR.heph[i], up.heph[i]);
  }
}

TEST_F(Hhflev, LaboratoryFrameConservesAlongATiltedAxis) {
  // p p at 20 GeV/c along a tilted axis, target at rest.
  const double p = 20.0, cx = 0.6, cy = -0.48, cz = 0.64;
  const double e = std::sqrt(p * p + mp() * mp()) + mp();
  const double umo = invariant_mass(1, 1, p);
  const double p4[4] = {0.0, 0.0, 0.0, mp()};
  for (int ev = 0; ev < 50; ++ev) {
    int nhad = 0;
    CMSRES.nres = 0;
    hhflev(nhad, 1, 1, p, e, p * cx, p * cy, p * cz, umo, 0.0, true, p4);
    ASSERT_FALSE(CMBLNC.lresmp);
    ASSERT_GE(nhad, 2);
    double se = 0, sx = 0, sy = 0, sz = 0;
    for (int i = 1; i <= nhad; ++i) {
      const Hadpar& h = HADPAR;
      se += h.heph[i], sx += h.pxh[i], sy += h.pyh[i], sz += h.pzh[i];
      const double m2 = h.heph[i] * h.heph[i] - h.pxh[i] * h.pxh[i] - h.pyh[i] * h.pyh[i] - h.pzh[i] * h.pzh[i];
      EXPECT_NEAR(m2, h.amh[i] * h.amh[i], 1e-9 * h.heph[i] * h.heph[i]);
    }
    // CMSRES holds the chain hadrons before their decays, in the same
    // frame (a diffractive event records only part of its system there).
    double re = 0, rz = 0;
    for (int j = 1; j <= CMSRES.nres; ++j) re += CMSRES.her[j], rz += CMSRES.pzr[j];
    if (!CMBLNC.levdif) {
      EXPECT_NEAR(re, e, 1e-6);
      EXPECT_NEAR(rz, p * cz, 1e-6);
    }
    EXPECT_NEAR(se, e, 1e-9);
    EXPECT_NEAR(sx, p * cx, 1e-9);
    EXPECT_NEAR(sy, p * cy, 1e-9);
    EXPECT_NEAR(sz, p * cz, 1e-9);
  }
  EXPECT_FALSE(has(cap.err(), "failure"));
}

TEST_F(Hhflev, ChargeOrBaryonImbalanceResamplesAndDropsTheBlock) {
  const double p4[4] = {0, 0, 0, mp()};
  CMSRES.nres = 5;
  int nhad = 0;
  // u and anti-d (charge 1) given as the valence quarks of a neutral pion
  // below the threshold: the resonance model makes pi0 p.
  const double umo = invariant_mass(23, 1, 1.0);
  vvflev(nhad, 1, -2, 0, 23, 1, 1, 0, 0, 0.5, 1, 0, 0, 0.5, umo, 0.0, false, p4);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(nhad, 0);
  EXPECT_EQ(CMSRES.nres, 5);
  EXPECT_TRUE(has(cap.err(), " *** Vvflev: failure!!!: NHAD, KPROJ, KTARG, UMO: "));
  EXPECT_TRUE(has(cap.err(), "  ICHTOT, ICUU, IBTOT, IBUU, LHDCLL:  2 1 1 1 T"));
  const std::string line = " *** Something not conserved in HHFLEV the event will be resampled ***";
  EXPECT_TRUE(has(cap.out(), line));
  EXPECT_TRUE(has(cap.err(), line));
}

TEST_F(Hhflev, SystemAtRestPassesTheCheck) {
  // The laboratory frame is the centre-of-mass frame: psyst = 0.
  const double umo = invariant_mass(1, 1, 20.0);
  const double pc = std::sqrt(umo * umo / 4.0 - mp() * mp());
  const double p4[4] = {0.0, 0.0, -pc, umo / 2.0};
  int nhad = 0;
  hhflev(nhad, 1, 1, 0.0, umo, 0.0, 0.0, 0.0, umo, 0.0, true, p4);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_GE(nhad, 2);
  EXPECT_FALSE(has(cap.err(), "failure"));
}

TEST_F(Hhflev, FullCmsresResamplesTheEvent) {
  CMSRES.nres = 799;
  const int nhad = cms_collision(1, 1, invariant_mass(1, 1, 20.0));
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(nhad, 0);
  EXPECT_EQ(CMSRES.nres, 799);
  EXPECT_TRUE(has(cap.out(), " *** Hdhdev: more than 800 hadrons, the event will be resampled ***"));
  EXPECT_TRUE(has(cap.out(), " *** Hhflev: something went wrong into ...evv: resample "));
}

TEST_F(Hhflev, HinhevDeliversUnitDirectionsOnTheMassShell) {
  const double p = 20.0, e = std::sqrt(p * p + mp() * mp());
  CORINC.nsea = 3;
  hinhev(1, p, e, 1);
  EXPECT_EQ(CORINC.nsea, 0);
  const Finlsp& f = FINLSP;
  ASSERT_GE(f.ir, 2);
  double se = 0, sz = 0;
  for (int i = 1; i <= f.ir; ++i) {
    EXPECT_NEAR(f.cxr[i] * f.cxr[i] + f.cyr[i] * f.cyr[i] + f.czr[i] * f.czr[i], 1.0, 1e-14);
    const double m = PART.am[f.itr[i]];
    EXPECT_NEAR(f.elr[i] * f.elr[i] - f.plr[i] * f.plr[i], m * m, 1e-9);
    se += f.elr[i], sz += f.plr[i] * f.czr[i];
  }
  EXPECT_NEAR(se, e + mp(), 1e-9);
  EXPECT_NEAR(sz, p, 1e-9);
}

TEST_F(Hhflev, HevhinCopiesTheResonanceModelIntoHadpar) {
  const double p = 1.0, e = std::sqrt(p * p + PART.am[13] * PART.am[13]);
  int nhad = 0;
  HADPAR.infoh[1] = 77;
  hevhin(nhad, 13, 1, p, e, 0.0);
  ASSERT_EQ(nhad, FINLSP.ir);
  for (int i = 1; i <= nhad; ++i) {
    const Hadpar& h = HADPAR;
    const Finlsp& f = FINLSP;
    EXPECT_EQ(h.ichnh(1, i), -10000);
    EXPECT_EQ(h.ichnh(2, i), -10);
    EXPECT_EQ(h.ichnh(3, i), -10000);
    EXPECT_EQ(h.heph[i], f.elr[i]);
    EXPECT_NEAR(std::sqrt(h.pxh[i] * h.pxh[i] + h.pyh[i] * h.pyh[i] + h.pzh[i] * h.pzh[i]), f.plr[i], 1e-14);
    EXPECT_EQ(h.nreh[i], f.itr[i]);
    EXPECT_EQ(h.amh[i], PART.am[f.itr[i]]);
  }
  EXPECT_EQ(HADPAR.infoh[1], 77);  // not written
}

TEST(Lorntz, ForwardThenBackAndTheLimits) {
  struct Case {
    double gam, ex, ey, ez, px, py, pz, e;
  };
  const double b = std::sqrt(1.0 + 0.3 * 0.3 + 2.0 * 2.0 + 0.7 * 0.7);
  const Case cases[] = {{1.0, 0, 0, 0, 0.1, -0.2, 0.3, 1.0}, {b, 0.3, 2.0, -0.7, 0.4, 0.5, -3.0, 5.0}};
  for (const Case& c : cases) {
    double po, x, y, z, e, po2, x2, y2, z2, e2;
    lorntz(c.gam, c.ex, c.ey, c.ez, c.px, c.py, c.pz, c.e, po, x, y, z, e, true);
    EXPECT_NEAR(po, std::sqrt(x * x + y * y + z * z), 1e-14);
    lorntz(c.gam, c.ex, c.ey, c.ez, x, y, z, e, po2, x2, y2, z2, e2, false);
    EXPECT_NEAR(x2, c.px, 1e-14 * (1 + e));
    EXPECT_NEAR(y2, c.py, 1e-14 * (1 + e));
    EXPECT_NEAR(z2, c.pz, 1e-14 * (1 + e));
    EXPECT_NEAR(e2, c.e, 1e-14 * (1 + e));
  }
  double po, x, y, z, e;
  lorntz(1.0, 0, 0, 0, 1e31, -1e31, 2.0, 1e32, po, x, y, z, e, true);
  EXPECT_EQ(x, 1e30);
  EXPECT_EQ(y, -1e30);
  EXPECT_EQ(z, 2.0);
  EXPECT_EQ(e, 1e32);  // the energy is not limited
  EXPECT_DOUBLE_EQ(po, std::sqrt(2e60 + 4.0));
  lorntz(1.0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 1.0, po, x, y, z, e, false);
  EXPECT_EQ(x, -1e30);
}

}  // namespace
}  // namespace zqora
