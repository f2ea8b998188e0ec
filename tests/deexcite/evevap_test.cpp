// The de-excitation driver and its two entries for nuclei from outside the
// residual bookkeeping: the break-up target level, the mass unit per
// convention, a nucleus that evaporates to nothing, fission with its
// fragments stored after the kinds in use, 8Be never left as a fragment,
// the light ions without heavy-fragment transport, the two energy tests
// and their thresholds, a tiny excitation; complete fusion and cascade
// fragments stored as the next kind, with the cascade's residual put back.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "breakup_fixture.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/evaflg.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/higfis.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/rsnclv.h"
#include "nuclear/structure.h"

namespace {

using namespace zqora;

struct Evevap : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    use_shipped();
    saved_options_ = EVAFLG;
    reset_evprtn_state();
    incini();
    clear_event();
  }
  void TearDown() override {
    clear_event();
    PAREVT = Parevt{};
    FHEAVY = Fheavy{};
    FHEAVC = Fheavc{};
    FRBKCM.lncmss = true;
    EVAFLG = saved_options_;
    reset_evprtn_state();
    BreakupTest::TearDown();
  }
  Evaflg saved_options_;

  static void clear_event() {
    RESNUC = Resnuc{};
    RSNCLV = Rsnclv{};
    Genstk& g = GENSTK;
    g.np = g.np0 = 0;
    g.tvcms = g.tvrecl = g.tvheav = 0.0;
    FHEAVY.npheav = 0;
    CMBLNC.lresmp = false;
    CMBLNC.kpprct = 0;
    CMBLNC.llprct = -1;
  }

  // The ground-state nuclear mass of (a, z) in GeV.
  static double mass(int a, int z) { return nuclear_mass(a, z); }

  // The residual (a, z) with excitation u (GeV) at rest, target (ta, tz),
  // as an interaction model leaves it.
  static void residual(int a, int z, double u, int ta = 0, int tz = -1) {
    clear_event();
    Resnuc& r = RESNUC;
    r.ibres = a, r.icres = z;
    r.ibtar = ta > 0 ? ta : a, r.ichtar = tz >= 0 ? tz : z;
    r.amnres = mass(a, z);
    r.ammres = amnama(r.amnres, a, z);
    r.anow = a, r.znow = z;
    GENSTK.tvcms = u;
  }

  // Energy of everything the driver left (GeV): GENSTK, FHEAVY and the
  // residual, nuclear masses.
  static double energy_found() {
    const Genstk& g = GENSTK;
    const Fheavy& f = FHEAVY;
    const Resnuc& r = RESNUC;
    double e = 0.0;
    for (int i = 1; i <= g.np; ++i) e += g.tki[i] + (g.kpart[i] == 7 ? 0.0 : f.amnhea[g.kpart[i] == 8 ? 1 : 2]);
    for (int i = 1; i <= f.npheav; ++i) e += f.tkheav[i] + f.amnhea[f.kheavy[i]];
    if (r.ibres > 0) e += r.amnres + r.ekres + g.tvcms;
    return e;
  }
};

// The level that the break-up may not leave as the second of two
// fragments: the target's ground state when it is light and nothing of the
// event is on GENSTK yet; 0 for a ground state that is not particle-stable.
TEST_F(Evevap, BreakupTargetLevel) {
  struct Case {
    const char* what;
    int ta, tz;
    bool products;
    int expected;  // -2: the target's ground-state level
  } cases[] = {
      {"12C, nothing on GENSTK", 12, 6, false, -2},
      {"12C after products of the event", 12, 6, true, -1},
      {"8Be is not particle-stable", 8, 4, false, 0},
      {"N = 13", 19, 6, false, -1},
      {"Z = 11", 22, 11, false, -1},
      {"lead", 208, 82, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    residual(c.ta, c.tz, 0.0);
    if (c.products) {
      GENSTK.np = 1;
      GENSTK.kpart[1] = 13, GENSTK.tki[1] = GENSTK.plr[1] = 0.0;
    }
    evevap(1.0);
    EXPECT_EQ(FRBKCM.ifbchn, -1);
    EXPECT_EQ(FRBKCM.ifbnc1, -1);
    EXPECT_EQ(FRBKCM.ifbnc2, -1);
    if (c.expected != -2) {
      EXPECT_EQ(FRBKCM.ifbfrb, c.expected);
      continue;
    }
    const int level = FRBKCM.ipsind(c.ta - c.tz, c.tz, 1);
    EXPECT_GT(level, 0);
    EXPECT_EQ(FRBKCM.ifbfrb, level);
  }
}

// The mass unit follows the convention of every call; with atomic masses
// the residual's momentum follows from its nuclear mass.
TEST_F(Evevap, MassUnitAndMomentumPerConvention) {
  for (bool nuclear : {true, false}) {
    SCOPED_TRACE(nuclear);
    FRBKCM.lncmss = nuclear;
    residual(56, 26, 0.0);
    RESNUC.pzres = RESNUC.ptres = 0.1;
    RESNUC.ptres2 = 0.01;
    const double m = nuclear ? RESNUC.amnres : RESNUC.ammres;
    GENSTK.tvrecl = std::sqrt(0.01 + m * m) - m;
    evevap(1.0);
    EXPECT_EQ(EVAPRD.amumev, nuclear ? 931.238906936212 : 931.49432);
    const Resnuc& r = RESNUC;
    EXPECT_EQ(r.ibres, 56);
    EXPECT_DOUBLE_EQ(r.ekres, GENSTK.tvrecl);
    const double mn = r.amnres;
    EXPECT_NEAR(r.ptres, nuclear ? 0.1 : std::sqrt(r.ekres * (r.ekres + 2.0 * mn)), 1e-15);
    EXPECT_DOUBLE_EQ(r.pzres, r.ptres);
    EXPECT_EQ(r.pxres, 0.0);
    EXPECT_NEAR(r.eres, mn + r.ekres, 1e-12);
  }
}

// A deuteron well above its binding splits into a neutron and a proton:
// no residual is left, and the two nucleons carry the whole energy.
TEST_F(Evevap, DeuteronEvaporatesToNothing) {
  residual(2, 1, 0.010);
  const double e_in = RESNUC.amnres + 0.010;
  evevap(0.5);
  const Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  EXPECT_EQ(r.ibres, 0);
  EXPECT_EQ(r.icres, 0);
  for (double v : {r.amnres, r.ammres, r.ptres, r.pxres, r.pyres, r.pzres, r.ekres, r.eres, g.tvcms, g.tvrecl})
    EXPECT_EQ(v, 0.0);
  ASSERT_EQ(g.np, 2);
  EXPECT_EQ(g.kpart[1], 8);
  EXPECT_EQ(g.kpart[2], 1);
  EXPECT_EQ(r.ievneu, 1);
  EXPECT_EQ(r.ievpro, 1);
  EXPECT_EQ(r.ievapl, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(g.wei[i], 0.5);
    EXPECT_EQ(g.cxrpol[i], -2.0);
    const double m = PART.am[g.kpart[i]];
    EXPECT_DOUBLE_EQ(g.plr[i], std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m)));
  }
  EXPECT_NEAR(energy_found(), e_in, 1e-12);
}

// Fission of 238U: at least two slots, no residual, fission flagged, and
// with a kind 7 already in use the fragments get the kinds 8, 9, ...
TEST_F(Evevap, FissionFragmentsTakeTheNextKinds) {
  int fissions = 0;
  for (int n = 0; n < 200 && fissions < 3; ++n) {
    residual(238, 92, 0.020);
    Fheavy& f = FHEAVY;
    f.npheav = 1;
    f.kheavy[1] = 7, f.tkheav[1] = 0.0, f.pheavy[1] = 0.0;
    f.amnhea[7] = mass(12, 6), f.ibheav[7] = 12, f.icheav[7] = 6;
    const double e_in = RESNUC.amnres + 0.020 + f.amnhea[7];
    evevap(1.0);
    if (!RESNUC.lrnfss) continue;
    ++fissions;
    EXPECT_GE(HIGFIS.nfiss, 2);
    EXPECT_EQ(RESNUC.ibres, 0);
    EXPECT_EQ(GENSTK.tvcms, 0.0);
    EXPECT_EQ(GENSTK.tvrecl, 0.0);
    int next = 8, a = 0, z = 0;
    for (int i = 2; i <= f.npheav; ++i) {
      if (f.kheavy[i] <= 6) continue;
      EXPECT_EQ(f.kheavy[i], next++);
      a += f.ibheav[f.kheavy[i]], z += f.icheav[f.kheavy[i]];
    }
    EXPECT_GE(next, 10);
    for (int i = 1; i <= GENSTK.np; ++i) a += GENSTK.kpart[i] != 7, z += GENSTK.kpart[i] == 1;
    for (int i = 2; i <= f.npheav; ++i)
      if (f.kheavy[i] <= 6) a += f.ibheav[f.kheavy[i]], z += f.icheav[f.kheavy[i]];
    EXPECT_EQ(a, 238);
    EXPECT_EQ(z, 92);
    EXPECT_NEAR(energy_found(), e_in, 1e-7 * e_in);
  }
  EXPECT_EQ(fissions, 3);
}

// With heavy-fragment evaporation, hot 27Al emits 8Be now and then; such a
// fragment is always processed again (it falls into two alphas), so its
// slot is used up and no 8Be is ever stored.
TEST_F(Evevap, BerylliumEightIsProcessedAgain) {
  EVAFLG.lhvevp = true;
  reset_evprtn_state();
  incini();
  int be8 = 0;
  for (int n = 0; n < 300; ++n) {
    residual(27, 13, 0.100);
    evevap(1.0);
    const Higfis& h = HIGFIS;
    for (int j = 1; j <= h.nfiss; ++j) {
      if (std::lround(h.afiss[j]) != 8 || std::lround(h.zfiss[j]) != 4) continue;
      ++be8;
      EXPECT_EQ(h.atfis[j], 0.0);
      EXPECT_EQ(h.ztfis[j], 0.0);
    }
    const Fheavy& f = FHEAVY;
    for (int i = 1; i <= f.npheav; ++i) EXPECT_FALSE(f.ibheav[f.kheavy[i]] == 8 && f.icheav[f.kheavy[i]] == 4);
  }
  EXPECT_GT(be8, 0);
}

// Without heavy-fragment transport the deuterons to alphas are only
// counted and their kinetic energy goes to tvheav.
TEST_F(Evevap, LightIonsWithoutHeavyTransport) {
  PAREVT.lheavy = false;
  int alphas = 0;
  for (int n = 0; n < 200; ++n) {
    residual(56, 26, 0.060);
    evevap(1.0);
    const Resnuc& r = RESNUC;
    EXPECT_EQ(FHEAVY.npheav, 0);
    alphas += r.ievalp;
    EXPECT_EQ(r.ievaph, r.ievdeu + r.ievtri + r.ievhe3 + r.ievalp);
    if (r.lrnfss || r.lfragm) continue;
    EXPECT_DOUBLE_EQ(GENSTK.tvheav, EVAPRD.hevsum * 0.001);
    for (int i = 1; i <= GENSTK.np; ++i) EXPECT_TRUE(GENSTK.kpart[i] == 7 || GENSTK.kpart[i] == 8 || GENSTK.kpart[i] == 1);
  }
  EXPECT_GT(alphas, 0);
}

// A relative energy error of 5e-8 (the emitted nucleons' masses off by
// that share of the energy) is silent after fission and reported without
// it; 5e-7 is reported after fission too. Each event is run twice from
// the same seed: first to learn its nucleons, then with the masses off.
TEST_F(Evevap, EnergyTestThresholds) {
  struct Case {
    const char* what;
    int a, z;
    double u, error;
    bool fragments;
    const char* line;  // the report expected, nullptr for none
  } cases[] = {
      {"no fragments, exact", 2, 1, 0.010, 0.0, false, nullptr},
      {"no fragments, 5e-8", 2, 1, 0.010, 5e-8, false, " Evevap: failure in energy conservation!!"},
      {"fission, 5e-8", 238, 92, 0.020, 5e-8, true, nullptr},
      {"fission, 5e-7", 238, 92, 0.020, 5e-7, true, " Evevap_fis: failure in energy conservation!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool found = false;
    for (int seed = 1; seed <= 200 && !found; ++seed) {
      zq64in(seed, 0, 0, 0);
      residual(c.a, c.z, c.u);
      evevap(1.0);
      const int nucleons = RESNUC.ievapl;
      found = (RESNUC.lrnfss || RESNUC.lfragm) == c.fragments && nucleons > 0;
      if (!found) continue;
      zqtest::Capture cap;
      zq64in(seed, 0, 0, 0);
      residual(c.a, c.z, c.u);
      const double shift = c.error * (RESNUC.amnres + c.u) / nucleons;
      FHEAVY.amnhea[1] += shift, FHEAVY.amnhea[2] += shift;
      evevap(1.0);
      FHEAVY.amnhea[1] -= shift, FHEAVY.amnhea[2] -= shift;
      EXPECT_EQ(RESNUC.ievapl, nucleons);
      const std::string out = cap.out(), err = cap.err();
      EXPECT_EQ(out.find("failure in energy conservation") != std::string::npos, c.line != nullptr) << out;
      if (c.line) {
        EXPECT_NE(out.find(c.line), std::string::npos);
        EXPECT_NE(err.find(c.line), std::string::npos);
      }
      if (c.line && !c.fragments) {
        EXPECT_NE(out.find(" Nfiss,Ibres,Icres,(Nprtev(i),i=0,Nevprd)"), std::string::npos);
        EXPECT_NE(err.find(" Nfiss,Ibres,Icres,(Nprtev(i),i=0,KEVPRD)"), std::string::npos);
      }
    }
    EXPECT_TRUE(found);
  }
}

// A call without a nucleus and without energy changes nothing and reports
// nothing (no division by the zero energy).
TEST_F(Evevap, NothingToDeexcite) {
  zqtest::Capture cap;
  residual(1, 0, 0.0);
  RESNUC.ibres = RESNUC.icres = 0;
  RESNUC.amnres = RESNUC.ammres = 0.0;
  std::feclearexcept(FE_ALL_EXCEPT);
  evevap(1.0);
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(RESNUC.ibres, 0);
  EXPECT_EQ(RESNUC.eres, 0.0);
  EXPECT_EQ(cap.out().find("failure"), std::string::npos);
}

// An excitation of 5e-7 GeV is too small for a photon: dropped, with the
// kinetic energy kept.
TEST_F(Evevap, TinyExcitationIsDropped) {
  residual(56, 26, 5e-7);
  evevap(1.0);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_EQ(GENSTK.tvcms, 0.0);
  EXPECT_EQ(RESNUC.ibres, 56);
  EXPECT_NEAR(RESNUC.eres, RESNUC.amnres, 1e-15);
}

// The per-event model variants from where the event comes from and the
// coalescence and heavy-fragment switches.
TEST_F(Evevap, PerEventModelVariants) {
  struct Case {
    bool cascade, ions, coalescence, heavy;
    int itmcrr, iexctf;
    bool lagoes, lfprdc;
    int iafflg;
  } cases[] = {
      {false, false, false, false, 0, 5, true, false, 3},
      {false, false, true, true, 0, 5, true, false, 0},
      {true, false, false, false, 0, 5, false, false, 3},
      {true, false, true, false, 0, 5, false, true, 2},
      {false, true, true, true, 101, 5, false, false, 0},
      {false, true, true, true, 102, 6, false, true, 10},
      {true, false, false, true, 0, 220007, false, false, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cascade << c.ions << c.coalescence << c.heavy << " " << c.itmcrr);
    PAREVT.lviknu = c.cascade, PAREVT.levbme = c.ions;
    CLSCCM.lclscn = c.coalescence;
    EVAFLG.lhvevp = c.heavy, EVAFLG.itmcrr = c.itmcrr;
    NUCFLG.iexctf = c.iexctf;
    staefl();
    EXPECT_EQ(HIGFIS.lagoes, c.lagoes);
    EXPECT_EQ(HIGFIS.lfprdc, c.lfprdc);
    EXPECT_EQ(HIGFIS.iafflg, c.iafflg);
  }
  CLSCCM = Clsccm{};
  NUCFLG = Nucflg{};
}

// The driver stops the run with `reason` in one of `tries` events, each
// set up by `prepare`.
void expect_eventual_abort(int tries, const char* reason, const std::function<void()>& prepare) {
  for (int n = 0; n < tries; ++n) {
    prepare();
    try {
      evevap(1.0);
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "EVEVAP");
      EXPECT_EQ(e.reason(), reason);
      return;
    }
  }
  ADD_FAILURE() << "no abort: " << reason;
}

// What stops the run: the old evaporation model, a full GENSTK before a
// product, a full FHEAVY before a light ion, and a 25th heavier kind.
TEST_F(Evevap, Stops) {
  zqtest::Capture cap;
  EVAFLG.loldev = true;
  residual(56, 26, 0.010);
  zqtest::expect_abort([] { evevap(1.0); }, "ERUP", "OLD EVAPORATION NO LONGER SUPPORTED");
  EXPECT_NE(cap.out().find(" *** Old evaporation model no longer supported ***\n"), std::string::npos);
  EVAFLG.loldev = false;

  residual(2, 1, 0.010);
  GENSTK.np = GENSTK.np0 = MXP - 1;
  zqtest::expect_abort([] { evevap(1.0); }, "EVEVAP", "GENSTK STACK EXCEEDED");
  EXPECT_NE(cap.out().find(" Evevap: GENSTK stack exceeded, entries: 60000"), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(" Evevap: GENSTK stack exceeded, entries: 60000"), std::string::npos);

  // 4He far above its break-up into two deuterons.
  expect_eventual_abort(100, " MXHEAV TOO SMALL!!", [] {
    residual(4, 2, 0.030);
    FHEAVY.npheav = 100;
    for (int i = 1; i <= 100; ++i) FHEAVY.kheavy[i] = 2;
  });
  // Kinds 7 to 30 in use, then a fission.
  expect_eventual_abort(200, " KXHEAV TOO SMALL ", [] {
    residual(238, 92, 0.020);
    FHEAVY.npheav = 24;
    for (int i = 1; i <= 24; ++i) FHEAVY.kheavy[i] = 6 + i;
  });
}

// --- Complete fusion ---------------------------------------------------------

// A projectile of transport code ij with `ekin` GeV along z fused with the
// target (ta, tz); FHEAVY is left as it is.
void fuse(int ij, int ta, int tz, double ekin) {
  RESNUC = Resnuc{};
  RESNUC.ibtar = ta, RESNUC.ichtar = tz;
  RESNUC.amntar = nuclear_mass(ta, tz);
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tvcms = g.tvrecl = g.tvheav = 0.0;
  CMBLNC.lresmp = false;
  CMBLNC.kpprct = ij;
  CMBLNC.llprct = -1;
  const double m = PART.am[PART.iptokp[ij]];
  cmfusn(ij, std::sqrt(ekin * (ekin + 2.0 * m)), ekin, 0.0, 0.0, 1.0, 0.25, 1);
}
void fuse_alpha(int ta, int tz, double ekin) { fuse(-6, ta, tz, ekin); }

// The compound's survivor is the next kind after those in use: 7 in an
// event without any, 8 after a kind 7; its momentum counts the excitation
// left, and RESNUC holds no residual afterwards.
TEST_F(Evevap, FusionStoresTheNextKind) {
  for (int used : {0, 1}) {
    SCOPED_TRACE(used);
    Fheavy& f = FHEAVY;
    f.npheav = used;
    f.kheavy[1] = 7;
    fuse_alpha(56, 26, 0.040);
    ASSERT_FALSE(CMBLNC.lresmp);
    int stored = 0;
    for (int i = 1; i <= f.npheav; ++i) {
      if (f.kheavy[i] <= 6 || (used && i == 1)) continue;
      ++stored;
      const int k = f.kheavy[i];
      EXPECT_EQ(k, 7 + used);
      EXPECT_EQ(FHEAVC.anheav[k].view(), "FUS  AZ ");
      EXPECT_GT(f.ibheav[k], 50);
      EXPECT_EQ(f.wheavy[i], 0.25);
      EXPECT_NEAR(f.pheavy[i], std::sqrt(f.tkheav[i] * (f.tkheav[i] + 2.0 * f.amnhea[k])), 1e-12);
      EXPECT_GT(f.czheav[i], 0.0);
    }
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(RESNUC.ibres, 0);
    EXPECT_EQ(GENSTK.tvrecl, 0.0);
  }
}

// A compound 3He far above its break-up leaves nothing but light
// particles: no residual and no fused kind.
TEST_F(Evevap, FusionThatEvaporatesToNothing) {
  int empty = 0;
  for (int n = 0; n < 50; ++n) {
    FHEAVY.npheav = 0;
    fuse(1, 2, 1, 0.05);
    if (RESNUC.ibres != 0) continue;
    ++empty;
    for (int i = 1; i <= FHEAVY.npheav; ++i) EXPECT_LE(FHEAVY.kheavy[i], 6);
    EXPECT_EQ(GENSTK.tvcms, 0.0);
  }
  EXPECT_GT(empty, 0);
}

// A full FHEAVY asks for the event again and stores nothing; a kind list
// with a gap stops the run; fusion needs evaporation.
TEST_F(Evevap, FusionRefusals) {
  zqtest::Capture cap;
  FHEAVY.npheav = 100;
  for (int i = 1; i <= 100; ++i) FHEAVY.kheavy[i] = 2;
  fuse_alpha(56, 26, 0.010);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_GT(RESNUC.ibres, 0);
  EXPECT_EQ(FHEAVY.npheav, 100);
  EXPECT_NE(cap.err().find(" ---> too many secondaries FHEAVY\n      should ignore this event\n"), std::string::npos);
  zqtest::expect_abort(
      [] {
        FHEAVY.npheav = 1;
        FHEAVY.kheavy[1] = 9;
        fuse_alpha(56, 26, 0.010);
      },
      "CMFUSN", " MXCTR NCTR MISMATCH");
  PAREVT.levprt = false;
  zqtest::expect_abort([] { fuse_alpha(56, 26, 0.040); }, "CMFUSN", "!LEVPRT");
}

// --- Cascade fragments -------------------------------------------------------

struct Hvfrev : Evevap {
  int code = 0;
  int ibar = 0, ich = 0;
  double am = 0.0;
  void SetUp() override {
    Evevap::SetUp();
    code = PART.iptokp[-2];
    ibar = PART.ibar[code], ich = PART.ich[code], am = PART.am[code];
  }
  void TearDown() override {
    PART.ibar[code] = ibar, PART.ich[code] = ich, PART.am[code] = am;
    Evevap::TearDown();
  }

  // The cascade's residual (56Fe, moving, atomic masses, excited), and on
  // GENSTK a proton, then an excited 12C of 0.1 GeV kinetic energy (code
  // -2) at position kp, then, unless kp is last, a neutron.
  void cascade_state(int kp, bool last) {
    residual(56, 26, 0.003);
    Resnuc& r = RESNUC;
    r.ekres = 0.002, r.pxres = 0.3, r.ptres = 0.3, r.ptres2 = 0.09, r.eres = 52.1, r.istres = 3;
    r.anow = 56.5, r.znow = 26.5;
    FRBKCM.lncmss = false;
    PART.ibar[code] = 12, PART.ich[code] = 6, PART.am[code] = nuclear_mass(12, 6) + 0.015;
    Genstk& g = GENSTK;
    g.np = last ? kp : kp + 1;
    for (int i = 1; i <= g.np; ++i) {
      g.kpart[i] = i == kp ? -2 : i < kp ? 1 : 8;
      const double m = i == kp ? PART.am[code] : PART.am[g.kpart[i]];
      g.tki[i] = 0.1 * i;
      g.plr[i] = std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m));
      g.cxr[i] = 0.0, g.cyr[i] = 0.6, g.czr[i] = 0.8;
      g.wei[i] = 1.0, g.agesec[i] = 0.0, g.infext[i] = i;
      g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
    }
  }
  // The residual state hvfrev puts back.
  static std::vector<double> state() {
    const Resnuc& r = RESNUC;
    return {double(r.ibres), double(r.icres), double(r.istres), r.anow, r.znow, r.amnres, r.ammres, r.eres,
            r.ekres, r.ptres, r.ptres2, r.pxres, r.pyres, r.pzres, double(FRBKCM.lncmss), GENSTK.tvcms};
  }
};

// The fragment leaves GENSTK (later entries move down; the last one only
// shortens the list) and becomes kind 7, named "ionAZ   ", returned in kp;
// the cascade's residual, its mass convention and excitation are put back,
// also when the event has to be generated again.
TEST_F(Hvfrev, StoresTheFragmentAndPutsTheResidualBack) {
  struct Case {
    const char* what;
    int kp;
    bool last, full, levprt;
  } cases[] = {
      {"in the middle", 2, false, false, true},
      {"last", 2, true, false, true},
      {"FHEAVY full", 2, false, true, true},
      {"evaporation off", 2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::Capture cap;
    PAREVT.levprt = c.levprt;
    cascade_state(c.kp, c.last);
    Fheavy& f = FHEAVY;
    if (c.full) {
      f.npheav = 100;
      for (int i = 1; i <= 100; ++i) f.kheavy[i] = 2;
    }
    const std::vector<double> before = state();
    const int np = GENSTK.np;
    const double tki = GENSTK.tki[c.kp], plr = GENSTK.plr[c.kp];
    int kp = c.kp;
    hvfrev(kp, 0.5);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(GENSTK.kpart[1], 1);
    if (!c.last) {
      EXPECT_EQ(GENSTK.kpart[c.kp], 8);
      EXPECT_EQ(GENSTK.infext[c.kp], c.kp + 1);
      EXPECT_EQ(GENSTK.tki[c.kp], 0.1 * (c.kp + 1));
    }
    if (c.full) {
      EXPECT_EQ(GENSTK.np, np - 1);
      EXPECT_TRUE(CMBLNC.lresmp);
      EXPECT_NE(cap.err().find(" HVFREV: too many secondaries (FHEAVY)\n         should ignore this event\n"),
                std::string::npos);
      EXPECT_EQ(kp, c.kp);
      continue;
    }
    EXPECT_FALSE(CMBLNC.lresmp);
    EXPECT_GE(GENSTK.np, np - 1);
    if (c.levprt && kp == c.kp) continue;  // nothing left to store
    EXPECT_EQ(kp, 7);
    EXPECT_EQ(FHEAVC.anheav[7].view(), "ionAZ   ");
    int i = 1;
    while (f.kheavy[i] != 7) ++i;
    EXPECT_EQ(f.wheavy[i], 0.5);
    if (!c.levprt) {
      EXPECT_EQ(f.ibheav[7], 12);
      EXPECT_EQ(f.tkheav[i], tki);
      EXPECT_NEAR(f.pheavy[i], plr, 1e-12);
    }
    EXPECT_EQ(GENSTK.tvrecl, 0.0);
  }
}

}  // namespace
