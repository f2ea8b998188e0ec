// The intermediate-energy hadron-nucleus model in-process: the grey-yield
// factors and the nuclear cache, the budgets and their fallback, the store
// of pre-drawn nucleons and its angles, the collision on a bound nucleon,
// the edge cases of the event, and the grey multiplicities through the
// dispatcher with the cascade off.
#include <gtest/gtest.h>

#include "events/chain_checks.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "events/events.h"
#include "events/voskel.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/finlsp.h"
#include "records/genstk.h"
#include "records/hadflg.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucfrh.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {

constexpr double kAmu = 0.9312389069362119;

double mass_of(int a, int z) {
  int izz = 0;
  return kAmu * a + 0.001 * exmsaz(a, z, true, izz);
}

class Voskel : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_event_models();
    resonance_model_ready();
    zq64in(7654321, 0, 0, 0);
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
  }
  void TearDown() override {
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
  }
  // The records as the dispatcher leaves them before corrin and voskev, for
  // projectile it of kinetic energy t along +z on (A, Z).
  static void prepare(int it, double t, int a, int z) {
    Resnuc& r = RESNUC;
    Cmblnc& b = CMBLNC;
    const double m = PART.am[it], p = std::sqrt(t * (t + 2.0 * m));
    r.ibtar = a, r.ichtar = z;
    r.amntar = mass_of(a, z);
    r.ammtar = amnama(r.amntar, a, z);
    r.anow = a, r.znow = z;
    r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
    b = Cmblnc{};
    b.ettot = t + m + r.amntar;
    b.pttot = b.pzttot = p;
    GENSTK.np0 = GENSTK.np = 0;
    GENSTK.tv = 0.0;
    FINLSP.ir = -1;  // tells whether a leading collision was made
    corrin(z, a, it, p, t);
  }
  static void run(int it, double t, int a, int z) {
    prepare(it, t, a, z);
    voskev(it, t + PART.am[it], 0.0, 0.0, 1.0, a, z, 1.0);
  }
};

TEST_F(Voskel, YieldFactorsAndTheNuclearCache) {
  EXPECT_NEAR(corrin_yield_factor(63, 63.0, 0), 0.5625 * (1.0 + 28.0 * 0.1333 / 28.0), 1e-15);
  EXPECT_NEAR(corrin_yield_factor(63, 63.0, 0), 0.6375, 1e-4);
  EXPECT_NEAR(corrin_yield_factor(64, 64.0, 0), 0.64175, 1e-15);
  EXPECT_EQ(corrin_yield_factor(107, 107.0, 1), 0.874);
  EXPECT_NEAR(corrin_yield_factor(150, 150.0, 1), 0.00126 * 150 + 0.739, 1e-15);
  EXPECT_EQ(corrin_yield_factor(208, 208.0, -1), 1.0);
  EXPECT_EQ(corrin_yield_factor(208, 208.0, 0), 0.85);
  // A new nucleus sets every per-kind member; the same nucleus again
  // leaves them as they are.
  prepare(1, 1.0, 56, 26);
  const Nucdat first = NUCDAT;
  EXPECT_NEAR(NUCDAT.ato1o3, std::cbrt(56.0), 1e-15);
  EXPECT_NEAR(NUCDAT.v0well[1], NUCDAT.efrmmx[1] + NUCDAT.ebndng[1], 1e-17);
  EXPECT_GT(NUCDAT.veffnu[1], NUCDAT.v0well[1]);  // the Coulomb barrier of protons
  EXPECT_EQ(NUCDAT.veffnu[2], NUCDAT.v0well[2]);
  EXPECT_EQ(NUCOLD.bbold, 56.0);
  NUCDAT.eslope[1] = 0.0;  // what a budget call changes is not set-up
  prepare(13, 0.5, 56, 26);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(NUCDAT.v0well[k], first.v0well[k]);
    EXPECT_EQ(NUCDAT.ekmnnu[k], first.ekmnnu[k]);
    EXPECT_EQ(NUCDAT.eswell[k], first.eswell[k]);
    EXPECT_EQ(NUCDAT.pfrmmx[k], first.pfrmmx[k]);
  }
  EXPECT_EQ(NUCDAT.eslope[1], 0.0);
  prepare(1, 1.0, 208, 82);
  EXPECT_GT(NUCDAT.pfrmmx[2], NUCDAT.pfrmmx[1]);  // more neutrons: a larger neutron Fermi momentum
}

TEST_F(Voskel, BudgetsFallBackAtLowEnergyAndStayMeanAfterCorstp) {
  prepare(1, 1.0, 56, 26);
  for (int n = 0; n < 20; ++n) {
    CMBLNC.ngreyp = 77;
    corrnc(0.009);
    EXPECT_EQ(CMBLNC.eincp, 0.0);
    EXPECT_EQ(CMBLNC.eincn, 0.0);
    EXPECT_GE(CMBLNC.tvgre0, 0.0);
    EXPECT_LE(CMBLNC.tvgre0, NUCDAT.av0wel - 0.007680063063788101);
    EXPECT_EQ(CMBLNC.ngreyp, 77);
  }
  // A sampled share at 1 GeV, then the mean one after corstp.
  corrnc(1.0);
  EXPECT_GT(CMBLNC.eincp + CMBLNC.eincn, 0.0);
  corstp(1.0);
  const double ep = CMBLNC.eincp, en = CMBLNC.eincn;
  EXPECT_EQ(ep, NUCOLD.ekpold[1]);
  CMBLNC.tvgre0 = -3.0, CMBLNC.ngreyp = -4, CMBLNC.ngreyn = -5;
  corrnc(1.0);
  EXPECT_EQ(CMBLNC.eincp, ep);
  EXPECT_EQ(CMBLNC.eincn, en);
  EXPECT_EQ(CMBLNC.tvgre0, -3.0);
  EXPECT_EQ(CMBLNC.ngreyp + CMBLNC.ngreyn, -9);
}

TEST_F(Voskel, StoreGivesBackLastFirstAndAnglesKeepTheirHemispheres) {
  prepare(1, 1.5, 56, 26);
  corstp(1.5);
  Exsop ex{};
  double tk[4], ts, ps = 0.0, tr;
  rbkini(1, true, ex, tk[0], ts, ps, 55.0, tr);
  for (int i = 1; i <= 3; ++i) rbkini(1, false, ex, tk[i], ts, ps, 55.0 - i, tr);
  EXPECT_EQ(rbkekv_stored(1), 3);
  for (int i = 3; i >= 1; --i) {
    double tkin, tstrck, pstrck, tkrecl, cod, sid;
    ex[1] = 9.0;
    rbkekv(1, ex, 0.0, 0.0, tkin, tstrck, pstrck, 50.0, tkrecl, cod, sid);
    EXPECT_EQ(tkin, tk[i]);
    EXPECT_EQ(ex[1], 0.0);
    EXPECT_NEAR(pstrck * pstrck, tstrck * (tstrck + 2.0 * NUCDAT.amnucl[1]), 1e-14);
    EXPECT_GE(tkin, NUCDAT.ekmnnu[1]);
    EXPECT_LE(tkin, NUCDAT.ekupnu[1]);
  }
  EXPECT_EQ(rbkekv_stored(1), 0);
  // Forward draws stay within pi/2, backward ones give cod in (-1, 0].
  double cmin = 1.0, cmax = -1.0;
  for (int n = 0; n < 20000; ++n) {
    double tkin, tstrck, pstrck, tkrecl, cod, sid;
    rbkekv(2, ex, 0.0, 0.0, tkin, tstrck, pstrck, 50.0, tkrecl, cod, sid);
    ASSERT_GT(cod, -1.0);
    ASSERT_NEAR(cod * cod + sid * sid, 1.0, 1e-12);
    ASSERT_GE(sid, 0.0);
    cmin = std::min(cmin, cod), cmax = std::max(cmax, cod);
  }
  EXPECT_LT(cmin, -0.9);
  EXPECT_GT(cmax, 0.99);
  const double forward[] = {0.0, 0.999999};  // first number below an1: the forward Gaussian
  rbkini(1, false, ex, tk[0], ts, ps, 50.0, tr);
  zqrndm_script(forward);
  double tkin, tstrck, pstrck, tkrecl, cod, sid;
  rbkekv(1, ex, 0.0, 0.0, tkin, tstrck, pstrck, 50.0, tkrecl, cod, sid);
  EXPECT_GE(cod, 0.0);
  const double backward[] = {0.9999999999, 0.0};
  rbkini(1, false, ex, tk[0], ts, ps, 50.0, tr);
  zqrndm_script(backward);
  rbkekv(1, ex, 0.0, 0.0, tkin, tstrck, pstrck, 50.0, tkrecl, cod, sid);
  EXPECT_EQ(cod, 0.0);
  EXPECT_EQ(sid, 1.0);
  // The store refuses a 51st set and a take-back from an empty store.
  rbkini(1, true, ex, tk[0], ts, ps, 50.0, tr);
  for (int i = 0; i < MXGREY; ++i) rbkini(2, false, ex, tk[0], ts, ps, 50.0, tr);
  zqtest::Capture cap;
  zqtest::expect_abort([&] { rbkini(2, false, ex, tk[0], ts, ps, 50.0, tr); }, "RBKEKV", "STORE LIMIT");
  zqtest::expect_abort([] { rbkmin(1); }, "RBKEKV", "STORE LIMIT");
  rbkini(1, true, ex, tk[0], ts, ps, 50.0, tr);
}

TEST_F(Voskel, RakekvSmearsInProportionToTheOpeningAngle) {
  prepare(1, 1.5, 56, 26);
  corstp(1.5);
  NUCOLD.fex0rd = 1.0;
  // Without Fermi motion the axial direction is exact (sde0 at its floor
  // 5e-16) and the smearing, at most 3.5 sde0 A^(1/3), leaves it.
  const double pf = NUCDAT.pfrmmx[1];
  NUCDAT.pfrmmx[1] = 0.0;
  Exsop ex{};
  for (int n = 0; n < 200; ++n) {
    double tkin, tstrck, pstrck, tkrecl, ef, cde, sde;
    rakekv(1, ex, 56.0, tkin, tstrck, pstrck, 55.0, tkrecl, ef, cde, sde);
    ASSERT_GT(cde, 1.0 - 1e-13);
    ASSERT_EQ(ef, NUCDAT.amnucl[1]);
  }
  NUCDAT.pfrmmx[1] = pf;
  // With Fermi motion and no grey nucleon yet, the spread of 1 - cde about
  // sde0 stays within a width of A^(1/3) x 0.1.
  RESNUC.igreyp = RESNUC.igreyn = 0;
  double s = 0.0, s2 = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double tkin, tstrck, pstrck, tkrecl, ef, cde, sde;
    rakekv(1, ex, 56.0, tkin, tstrck, pstrck, 55.0, tkrecl, ef, cde, sde);
    ASSERT_LT(std::abs(cde), 1.0);
    ASSERT_NEAR(sde, std::sqrt((1.0 - cde) * (1.0 + cde)), 1e-15);
    ASSERT_GT(tstrck, NUCDAT.veffnu[1] - NUCDAT.v0well[1]);
    s += cde, s2 += cde * cde;
  }
  const double mean = s / n, var = s2 / n - mean * mean;
  EXPECT_GT(mean, 0.0);  // forward on average
  EXPECT_LT(std::sqrt(var), 0.1 * NUCDAT.ato1o3 + 0.3);
}

// The pair's energy and momentum before the collision, from the same
// quantities ferhav starts from.
struct Pair {
  double e, px, py, pz;
};
Pair pair_before(double eproj, double pproj) {
  const Cmblnc& b = CMBLNC;
  const int j = NUCFRH.itj;
  return {b.efrm + eproj - NUCDAT.v0well[j] - NUCFRH.ekrecl - NUCDAT.ebndng[j], b.pxfrm, b.pyfrm, b.pzfrm + pproj};
}

TEST_F(Voskel, BoundCollisionBalancesAndGivesBackTheLoan) {
  struct Case {
    const char* what;
    int kp;
    double t;
  };
  const Case cases[] = {{"1.5 GeV proton", 1, 1.5}, {"0.6 GeV positive pion", 13, 0.6}, {"1 GeV positive kaon", 15, 1.0},
                        {"8 GeV proton: the chain model", 1, 8.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.kp, c.t, 56, 26);
    const double m = PART.am[c.kp], e = c.t + m, p = std::sqrt(c.t * (c.t + 2.0 * m));
    for (int n = 0; n < 300; ++n) {
      NUCFRH.itta = n % 2 ? 1 : 8, NUCFRH.itj = n % 2 ? 1 : 2;
      NUCFRH.lvmass = false;
      const double v0 = NUCDAT.v0well[NUCFRH.itj];
      ferset();
      const Pair q = pair_before(e, p);
      CMBLNC.lresmp = false;
      NUCDAT.frmrfc = 0.5;
      ferhav(c.kp, e, p, 0.0, 0.0, 1.0);
      EXPECT_EQ(NUCDAT.frmrfc, 1.0);
      ASSERT_EQ(NUCDAT.v0well[NUCFRH.itj], v0);
      if (CMBLNC.lresmp) continue;
      const Finlsp& f = FINLSP;
      double es = 0.0, px = 0.0, py = 0.0, pz = 0.0;
      int s = 0;
      for (int i = 1; i <= f.ir; ++i) {
        es += f.elr[i];
        px += f.plr[i] * f.cxr[i], py += f.plr[i] * f.cyr[i], pz += f.plr[i] * f.czr[i];
        s += valence_strangeness(f.itr[i]);
      }
      ASSERT_GE(f.ir, 2);
      ASSERT_NEAR(es, q.e, 1e-11 * e);
      ASSERT_NEAR(px, q.px, 1e-11 * p);
      ASSERT_NEAR(py, q.py, 1e-11 * p);
      ASSERT_NEAR(pz, q.pz, 1e-11 * p);
      ASSERT_EQ(s, valence_strangeness(PART.kptoip[c.kp]));
    }
  }
  // A negative nuclear account is lifted to 5e-15 by a loan to v0well,
  // which ferhav takes back.
  prepare(1, 1.5, 56, 26);
  NUCFRH.itta = 1, NUCFRH.itj = 1;
  const double v0 = NUCDAT.v0well[1];
  NUCDAT.v0well[1] = v0 - 0.5;
  ferset();
  EXPECT_NEAR(CMBLNC.tveuz, 5e-15, 1e-16);
  EXPECT_GT(NUCFRH.v0extr, 0.4);
  EXPECT_EQ(NUCDAT.v0well[1], v0 - 0.5 + NUCFRH.v0extr);
  ferhav(1, 2.43827231, std::sqrt(1.5 * (1.5 + 2.0 * PART.am[1])), 0.0, 0.0, 1.0);
  EXPECT_NEAR(NUCDAT.v0well[1], v0 - 0.5, 1e-15);
  NUCDAT.v0well[1] = v0;
}

TEST_F(Voskel, BoundCollisionAtThresholdAndUnderPseudoMasses) {
  zqtest::Capture cap;
  prepare(1, 1.5, 56, 26);
  const Nucdat saved = NUCDAT;
  // A proton at rest on a proton without Fermi motion, well or binding:
  // the pair sits exactly at threshold.
  NUCDAT.pfrmmx[1] = 0.0, NUCDAT.v0well[1] = 0.0, NUCDAT.ebndng[1] = 0.0;
  NUCFRH.itta = 1, NUCFRH.itj = 1, NUCFRH.lvmass = false;
  ferset();
  NUCFRH.ekrecl = -NUCFRH.v0extr;  // the loan cancelled, as a caller may adjust the recoil
  const double mp = ABLTIS.am[1];
  CMBLNC.lresmp = false;
  ferhav(1, mp, 0.0, 0.0, 0.0, 1.0);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_NE(cap.err().find(" Ferhav: kp,plabs,elabs,pprox,y,z,pfrmix,y,z"), std::string::npos);
  // The resonance model leaves a projectile at rest unchanged on the
  // target at rest.
  ASSERT_GE(FINLSP.ir, 1);
  double sum = FINLSP.ir == 1 ? mp : 0.0;
  for (int i = 1; i <= FINLSP.ir; ++i) sum += FINLSP.elr[i];
  EXPECT_NEAR(sum, 2.0 * mp, 1e-14);
  EXPECT_NEAR(FINLSP.plr[1], 0.0, 1e-7);
  NUCDAT = saved;
  // Under pseudo-masses the resonance model is repeated for a baryon-free
  // state (at most 6 times; a proton pair never gives one), no mass-shell
  // test is made, and the option word of the old model is cleared.
  const double true_mass = ABLTIS.am[1];
  ABLTIS.am[1] = 0.6;
  NUCFRH.lvmass = true;
  HADFLG.ioldhd = 3;
  ferset();
  CMBLNC.lresmp = false;
  ferhav(1, 1.0, 0.8, 0.0, 0.0, 1.0);
  EXPECT_EQ(HADFLG.ioldhd, 0);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_GE(FINLSP.ir, 1);
  ABLTIS.am[1] = true_mass;
  NUCFRH.lvmass = false;
  NUCDAT = saved;
}

TEST_F(Voskel, EdgeCasesOfTheEvent) {
  // Absorption probabilities: a slow neutral pion and antiproton always,
  // a 0.2 GeV antiproton never.
  struct Absorption {
    const char* what;
    int it;
    double t;
    bool always;
  };
  const Absorption abs[] = {{"pi0 0.04 GeV", 23, 0.04, true},
                            {"antiproton 0.05 GeV", 2, 0.05, true},
                            {"antiproton 0.2 GeV", 2, 0.2, false}};
  for (const Absorption& a : abs) {
    SCOPED_TRACE(a.what);
    const double m = PART.am[a.it];
    for (double bb : {12.0, 56.0, 208.0}) {
      const double pr = voskev_absorption(a.it, a.t, a.t + m, std::sqrt(a.t * (a.t + 2 * m)), bb);
      if (a.always) EXPECT_GE(pr, 1.0);
      else EXPECT_LT(pr, 0.0);
    }
  }
  zqtest::Capture cap;
  // The absorbed neutral pion never makes a leading collision.
  for (int n = 0; n < 200; ++n) {
    run(23, 0.04, 56, 26);
    ASSERT_EQ(FINLSP.ir, -1);
    ASSERT_FALSE(CMBLNC.lresmp);
  }
  // A 5 MeV proton is merged: no secondaries, the excitation of (A+1, Z+1).
  run(1, 0.005, 56, 26);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_NEAR(GENSTK.tv, CMBLNC.ettot - mass_of(57, 27), 1e-12);
  EXPECT_EQ(RESNUC.anow, 57.0);
  EXPECT_EQ(RESNUC.znow, 27.0);
  // 10 GeV/c is outside the model's window.
  const double m = PART.am[1];
  run(1, std::sqrt(100.0 + m * m) - m, 56, 26);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_NE(cap.out().find(" ****\n ****\n ****\n Voskel: projectile momentum outside of the allowed region, "
                           "plab, kproj:    1.00000E+01     1\n ****\n ****\n ****\n"),
            std::string::npos)
      << cap.out();
  zqtest::expect_abort([] { run(17, 1.0, 56, 26); }, "VOSKEV", "HYPERON PROJECTILE");
  zqtest::expect_abort([] { run(121, 1.0, 56, 26); }, "VOSKEV", "PROJECTILE WITHOUT RESONANCE-MODEL INDEX");
}

void interact(int ij, double eke, int a, int z) { interact_on_nucleus(ij, eke, a, z); }

TEST_F(Voskel, GreyMultiplicitiesRiseWithTheTargetMass) {
  NUCFLG.lpreeq = false;
  struct Target {
    const char* what;
    int a, z;
    double np, nn, ep, en;
  };
  Target ts[] = {{"C", 12, 6, 0, 0, 0, 0}, {"Fe", 56, 26, 0, 0, 0, 0}, {"Pb", 208, 82, 0, 0, 0, 0}};
  const int n = 10000;
  for (Target& t : ts) {
    int gp = 0, gn = 0;
    double ep = 0.0, en = 0.0;
    for (int i = 0; i < n; ++i) {
      interact(1, 1.5, t.a, t.z);
      ASSERT_TRUE(PAREVT.lvoske);
      gp += RESNUC.igreyp, gn += RESNUC.igreyn;
      ep += CMBLNC.eincp, en += CMBLNC.eincn;
    }
    t.np = double(gp) / n, t.nn = double(gn) / n;
    t.ep = ep / std::max(gp, 1), t.en = en / std::max(gn, 1);
    std::printf("grey %s: protons %.4f (mean energy %.5f GeV), neutrons %.4f (mean energy %.5f GeV)\n", t.what, t.np,
                t.ep, t.nn, t.en);
    // The budget energy of a grey nucleon is drawn between the spectrum's limits.
    EXPECT_GT(t.ep, NUCDAT.ekmnnu[1]);
    EXPECT_LT(t.ep, NUCDAT.ekupnu[1]);
    EXPECT_GT(t.en, NUCDAT.ekmnnu[2]);
    EXPECT_LT(t.en, NUCDAT.ekupnu[2]);
  }
  // The kinds' budgets come from multiplicities that depend on the energy
  // and on A alone (neutrons 4/3 x 1.22 times the protons at 1.5 GeV), so
  // the neutron-to-proton ratio stays near 1.6 to 1.7 on every nucleus.
  for (int k = 1; k < 3; ++k) {
    EXPECT_GT(ts[k].np, ts[k - 1].np);
    EXPECT_GT(ts[k].nn, ts[k - 1].nn);
  }
  // On carbon the leading collisions, from the resonance model, bring the
  // ratio down to about 1.1.
  for (const Target& t : ts) {
    EXPECT_GT(t.nn / t.np, t.a > 12 ? 1.4 : 1.0) << t.what;
    EXPECT_LT(t.nn / t.np, 2.0) << t.what;
  }
}

TEST_F(Voskel, TablesAndWellDepthsComeBackAfterEveryEvent) {
  NUCFLG.lpreeq = false;
  const Abltis saved = ABLTIS;
  interact(1, 1.0, 56, 26);
  const double v1 = NUCDAT.v0well[1], v2 = NUCDAT.v0well[2];
  const int projectiles[] = {1, 2, 8, 9, 13, 14, 15, 16};
  const double energies[] = {0.003, 0.03, 0.2, 1.0, 2.5};
  for (int i = 0; i < 10000; ++i) {
    interact(projectiles[i % 8], energies[(i / 8) % 5], 56, 26);
    ASSERT_EQ(NUCDAT.v0well[1], v1) << i;
    ASSERT_EQ(NUCDAT.v0well[2], v2) << i;
    ASSERT_EQ(std::memcmp(&ABLTIS.am, &saved.am, sizeof saved.am), 0) << i;
  }
}

}  // namespace
}  // namespace zqora
