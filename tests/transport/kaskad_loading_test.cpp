// The driver's loading pass: secondaries of GENSTK onto the main stack, the
// repairs of unusable secondaries, discards, production accounting and the
// full stack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/partbl.h"
#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_state.h"

namespace {

using namespace zqora;

// First generator code above 64 with the given charge sign and baryon number.
int generator_code(int charge_sign, int baryon) {
  for (int kp = 65; kp <= 410; ++kp) {
    const int ich = igpart(kp, 1, false), ibar = igpart(kp, 2, false);
    if (rgpart(kp, 1, false) <= 0.0) continue;
    if ((ich > 0) - (ich < 0) == charge_sign && ibar == baryon) return kp;
  }
  return 0;
}

class Loading : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  KaskadState s;
  void SetUp() override {
    derive_paprop();
    SUMCOU = Sumcou{};
    rsevfl();
    ZQXSTK.npzqxa = 0;
    ZQXSTK.nparma = 0;
    GENSTK.np = GENSTK.np0 = 0;
    s = KaskadState{};
    s.xx = 1.0;
    s.yy = 2.0;
    s.zz = 3.0;
    s.mreg = 2;
    s.llo = 1;
    s.ageevt = 1e-9;
    s.dunear = -0.5;
  }
  // Secondary n of GENSTK, along +z.
  void secondary(int n, int kpart, double tki, double wei, double agesec = -1.0) {
    Genstk& g = GENSTK;
    g.kpart[n] = kpart;
    g.tki[n] = tki;
    const double am = kpart >= -6 && kpart <= 64 ? PAPROP.am[kpart] : rgpart(kpart, 1, false);
    g.plr[n] = tki > 0.0 ? std::sqrt(tki * (tki + 2.0 * am)) : 0.0;
    g.cxr[n] = g.cyr[n] = 0.0;
    g.czr[n] = 1.0;
    g.wei[n] = wei;
    g.agesec[n] = agesec;
    g.np = std::max(g.np, n);
  }
};

TEST_F(Loading, RepairsDropsAndDiscardsOneSecondaryEach) {
  const int meson_plus = generator_code(1, 0), antibaryon_charged = generator_code(-1, -1),
            baryon_neutral = generator_code(0, 1);
  ASSERT_GT(meson_plus, 64);
  ASSERT_GT(antibaryon_charged, 64);
  ASSERT_GT(baryon_neutral, 64);
  struct Case {
    const char* what;
    int kpart;
    double tki, wei;
    bool loaded;
    int code;        // code on the stack
    const char* msg;  // start of the warning on the main output, "" none
  } cases[] = {
      {"weight at the floor", 1, 0.1, 5e-16, false, 0, ""},
      {"weight above the floor", 1, 0.1, 6e-16, true, 1, ""},
      {"small negative energy", 1, -0.01, 1.0, true, 1, " Kaskad: negative kinetic energy!!!"},
      {"large negative energy", 1, -0.05, 1.0, false, 0, " Kaskad: negative kinetic energy!!!"},
      {"positive generator meson", meson_plus, 0.3, 1.0, true, 4, " *** Kaskad: particle n."},
      {"charged generator antibaryon", antibaryon_charged, 0.3, 1.0, true, 2, " *** Kaskad: particle n."},
      {"neutral generator baryon", baryon_neutral, 0.3, 1.0, true, 17, " *** Kaskad: particle n."},
      {"code 26", 26, 0.3, 1.0, true, 23, " *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr"},
      {"discarded neutrino", 5, 0.3, 2.0, false, 0, ""},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SetUp();
    secondary(1, c.kpart, c.tki, c.wei);
    const double etot_before = std::sqrt(GENSTK.plr[1] * GENSTK.plr[1] +
                                         std::pow(c.kpart > 64 ? rgpart(c.kpart, 1, false) : 0.0, 2));
    s.npsecn = 1;
    EXPECT_EQ(kaskad_load(s), KaskadNext::pop) << c.what;
    EXPECT_EQ(s.npsecn, 0) << c.what;
    ASSERT_EQ(ZQXSTK.npzqxa, c.loaded ? 1 : 0) << c.what;
    const std::string all = cap.out();
    const std::string out = all.substr(seen);
    seen = all.size();
    if (*c.msg) {
      EXPECT_NE(out.find(c.msg), std::string::npos) << c.what << "\n" << out;
    } else {
      EXPECT_EQ(out.find("Kaskad"), std::string::npos) << c.what << "\n" << out;
    }
    if (c.loaded) {
      EXPECT_EQ(ZQXSTK.ilozqx[1], c.code) << c.what;
      const double am = PAPROP.am[c.code];
      const double ek = ZQXSTK.tkezqx[1], p = ZQXSTK.pmozqx[1];
      EXPECT_NEAR(p * p, ek * (ek + 2 * am), 1e-12) << c.what;
      if (c.tki < 0.0) {
        EXPECT_EQ(ek, 0.0) << c.what;
      }
      if (c.kpart > 64) {
        EXPECT_NEAR(ek + am, etot_before, 1e-12) << c.what;  // same total energy
      }
    }
    if (c.kpart == 5) {
      EXPECT_NEAR(SUMCOU.edpsco(6, 1), 2.0 * (0.3 + PAPROP.amdisc[5]), 1e-15);
    }
    // The slot is cleared behind the loading.
    EXPECT_EQ(GENSTK.cxrpol[1], -2.0) << c.what;
    EXPECT_EQ(GENSTK.agesec[1], 0.0) << c.what;
  }
}

TEST_F(Loading, EntriesTakeThePointAgeGenerationAndAccounting) {
  EVTFLG.linevt = true;
  GENSTK.np0 = 1;
  s.npprmr = 1;
  secondary(1, 1, 0.2, 0.5);         // continues the projectile
  secondary(2, 13, 0.1, 0.25, 3e-9);  // a new pion with its own age
  s.npsecn = 2;
  ASSERT_EQ(kaskad_load(s), KaskadNext::pop);
  ASSERT_EQ(ZQXSTK.npzqxa, 2);
  const Zqxstk& z = ZQXSTK;
  EXPECT_EQ(z.lozqx[1], 1);  // same generation as the projectile
  EXPECT_EQ(z.lozqx[2], 2);
  EXPECT_EQ(z.numpar[2], 1);
  EXPECT_DOUBLE_EQ(z.agestk[1], 1e-9);
  EXPECT_DOUBLE_EQ(z.agestk[2], 4e-9);
  EXPECT_EQ(z.dfnear[1], 0.0);  // a negative safety is not kept
  EXPECT_EQ(z.xzqx[2], 1.0);
  EXPECT_EQ(z.zzqx[2], 3.0);
  EXPECT_EQ(z.nrgzqx[2], 2);
  EXPECT_FALSE(z.lraddc[2]);
  // Only the secondaries beyond the leading ones count as produced.
  EXPECT_EQ(SUMCOU.weprdc(1, 1), 0.0);
  EXPECT_EQ(SUMCOU.weprdc(13, 1), 0.25);
}

TEST_F(Loading, RadioactiveDecayProductsArePhaseTwo) {
  EVTFLG.lrdcay = true;
  s.nrdcys = 0;
  secondary(1, 7, 0.001, 1.0, 5.0);
  s.npsecn = 1;
  ASSERT_EQ(kaskad_load(s), KaskadNext::pop);
  EXPECT_TRUE(ZQXSTK.lraddc[1]);
  EXPECT_EQ(ZQXSTK.raddly[1], 5.0);
  EXPECT_EQ(SUMCOU.weprdc(7, 2), 1.0);
}

TEST_F(Loading, AFullStackEndsTheHistoryWithCodeFour) {
  ZQXSTK.npzqxa = MFSTCK - 1;
  secondary(1, 1, 0.1, 1.0);
  secondary(2, 1, 0.1, 1.0);
  secondary(3, 1, 0.1, 1.0);
  s.npsecn = 3;
  EXPECT_EQ(kaskad_load(s), KaskadNext::return_history);
  EXPECT_EQ(s.ierr, 4);
  EXPECT_EQ(ZQXSTK.npzqxa, MFSTCK);  // the 70,000th push went through
  ZQXSTK.npzqxa = 0;
}

// The multiplicity factor of the region where the interaction happened
// acts on the secondaries of inelastic interactions, for the phase whose
// biasing is on, and with RRPRONLY only at interactions of primaries.
TEST_F(Loading, MultiplicityBiasingOfTheRegion) {
  struct Case {
    const char* what;
    double factor;
    bool inelastic, phase_on;
    int llo;
    bool primaries_only;
    int loaded;  // -1: fewer than 5
  } cases[] = {
      {"splitting", 3.0, true, true, 1, false, 15},
      {"not inelastic", 3.0, false, true, 1, false, 5},
      {"biasing off for the phase", 3.0, true, false, 1, false, 5},
      {"secondary generation with RRPRONLY", 3.0, true, true, 2, true, 5},
      {"secondary generation", 3.0, true, true, 2, false, 15},
      {"factor 1", 1.0, true, true, 1, false, 5},
      {"roulette", 0.1, true, true, 1, false, -1},
  };
  zq64in(1, 2, 0, 0);
  for (const Case& c : cases) {
    SetUp();
    blnk_reset(20000);
    RRCOUN = Rrcoun{};
    RRCOUN.lrroul = true;
    RRCOUN.irrbgn = 100;
    RRCOUN.lrrprm = c.primaries_only;
    BLNKCM.gmstor(100 + s.mreg) = c.factor;
    PRVSDC.lpvdhm(2, 1) = c.phase_on;
    EVTFLG.linevt = c.inelastic;
    s.llo = c.llo;
    for (int n = 1; n <= 5; ++n) secondary(n, 13, 0.1 * n, 1.0);
    s.npsecn = 5;
    ASSERT_EQ(kaskad_load(s), KaskadNext::pop) << c.what;
    if (c.loaded > 0) {
      EXPECT_EQ(ZQXSTK.npzqxa, c.loaded) << c.what;
      EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], 5.0 / c.loaded) << c.what;
    } else {
      EXPECT_LT(ZQXSTK.npzqxa, 5) << c.what;
      EXPECT_GE(ZQXSTK.npzqxa, 2) << c.what;  // the leader and one survivor at least
      EXPECT_EQ(BLNKCM.gmstor(100 + s.mreg), c.factor) << c.what;  // raised in a copy only
    }
  }
  PRVSDC = Prvsdc{};
  blnk_reset(170000000);
}

// A generic heavy-ion secondary is loaded with the full code of the
// current heavy ion.
TEST_F(Loading, GenericHeavyIonGetsItsFullCode) {
  PAPROP.ichrge[-2] = 6;
  PAPROP.ibarch[-2] = 12;
  PAPROP.am[-2] = 11.1748;
  secondary(1, 13, 0.1, 1.0);
  GENSTK.kpart[1] = -2;
  s.npsecn = 1;
  ASSERT_EQ(kaskad_load(s), KaskadNext::pop);
  ASSERT_EQ(ZQXSTK.npzqxa, 1);
  EXPECT_EQ(ZQXSTK.ilozqx[1], -601230);
}

}  // namespace
