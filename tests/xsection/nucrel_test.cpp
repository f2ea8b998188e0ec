// Elastic events: energy and momentum balance of every branch (free proton,
// deuterium and lead with their recoils stacked, a nucleus whose recoil
// stays local, an alpha on hydrogen in the swapped frame), the hemisphere
// of identical protons, the coherent slope on carbon, and the aborts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/random.h"
#include "nucleus_fixture.h"
#include "xsection/elastic.h"

namespace {

using namespace zqora;
using xstest::kCarbon;
using xstest::kHydrogen;
using xstest::kLead;

constexpr int kDeuterium = 30;  // a spare material made single-isotope deuterium

struct Nucrel : xstest::NucleusTest {
  void SetUp() override {
    NucleusTest::SetUp();
    THRSCM = Thrscm{};
    zq64in(4321, 8765, 0, 0);
    ZQXMAT.ztar[kDeuterium] = 1;
    ZQXMAT.amss[kDeuterium] = 2.014;
    ZQXMAT.rho[kDeuterium] = 0.16;
    ZQXMAT.mssnum[kDeuterium] = 2;
  }
};

double mass_of(int code) {
  if (code >= -6 && code <= 64) return PAPROP.am[code];
  return RESNUC.amnres;
}

struct Totals {
  double e = 0, p[3] = {0, 0, 0};
};

// What the event holds: the GENSTK entries and the recoil left in RESNUC.
Totals final_state() {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  Totals t;
  for (int n = 1; n <= g.np; ++n) {
    t.e += g.tki[n] + mass_of(g.kpart[n]);
    t.p[0] += g.plr[n] * g.cxr[n];
    t.p[1] += g.plr[n] * g.cyr[n];
    t.p[2] += g.plr[n] * g.czr[n];
  }
  if (r.ibres > 0) {
    t.e += r.amnres + r.ekres;
    t.p[0] += r.pxres;
    t.p[1] += r.pyres;
    t.p[2] += r.pzres;
  }
  return t;
}

struct Branch {
  const char* name;
  int ip;
  double p;
  int mat;
  bool liontr;
  int np;     // entries expected
  int code2;  // code of entry 2 (0: A-dependent heavy recoil)
};

TEST_F(Nucrel, EveryBranchBalancesEnergyAndMomentum) {
  const Branch cases[] = {
      {"proton on hydrogen", 1, 1.7, kHydrogen, false, 2, 1},
      {"pi- on hydrogen", 14, 0.8, kHydrogen, false, 2, 1},
      {"lambda on hydrogen", 17, 3.0, kHydrogen, false, 2, 1},
      {"K+ at 1.5 GeV/c on hydrogen", 15, 1.5, kHydrogen, false, 2, 1},
      {"proton on deuterium", 1, 2.0, kDeuterium, false, 2, -3},
      {"proton on lead, ion transport", 1, 10.0, kLead, true, 2, 0},
      {"pi+ on carbon, recoil local", 13, 5.0, kCarbon, false, 1, 0},
      {"alpha on hydrogen", -6, 8.0, kHydrogen, false, 2, 1},
  };
  for (const Branch& b : cases) {
    THRSCM.liontr = b.liontr;
    const double m = PAPROP.am[b.ip];
    for (int i = 0; i < 200; ++i) {
      double p = b.p, t = std::hypot(b.p, m) - m, cx = 0.6, cy = 0.0, cz = 0.8, px = 0, py = 0, pz = 0;
      nucrel(b.ip, p, t, cx, cy, cz, px, py, pz, b.mat, 0.5);
      const Genstk& g = GENSTK;
      ASSERT_EQ(g.np, b.np) << b.name;
      if (b.code2 != 0) {
        EXPECT_EQ(g.kpart[2], b.code2) << b.name;
      } else if (b.np == 2) {
        EXPECT_EQ(g.kpart[2], -(8200000 + 100 * RESNUC.ibtar)) << b.name;
      }
      EXPECT_EQ(g.kpart[1], b.ip) << b.name;
      EXPECT_EQ(g.wei[1], 0.5);
      const double mt = b.mat == kHydrogen ? PAPROP.am[1] : RESNUC.amntar;
      const double ein = std::hypot(b.p, m) + mt;
      const Totals f = final_state();
      ASSERT_NEAR(f.e, ein, 1e-10 * ein) << b.name << " event " << i;
      EXPECT_NEAR(f.p[0], 0.6 * b.p, 1e-10 * b.p) << b.name;
      EXPECT_NEAR(f.p[1], 0.0, 1e-10 * b.p) << b.name;
      EXPECT_NEAR(f.p[2], 0.8 * b.p, 1e-10 * b.p) << b.name;
      for (int n = 1; n <= g.np; ++n)
        EXPECT_NEAR(std::hypot(g.cxr[n], g.cyr[n], g.czr[n]), 1.0, 1e-14) << b.name;
      if (b.ip < 0) {  // the caller's values describe the scattered ion
        EXPECT_EQ(t, g.tki[1]);
        EXPECT_EQ(cx, g.cxr[1]);
      }
    }
  }
}

// Identical protons: the scattered one keeps the forward centre-of-mass
// hemisphere, so it never has less than half the kinetic energy.
TEST_F(Nucrel, ScatteredProtonKeepsTheForwardHemisphere) {
  const double t0 = 1.0, p0 = std::sqrt(t0 * (t0 + 2 * PAPROP.am[1]));
  for (int i = 0; i < 5000; ++i) {
    double p = p0, t = t0, cx = 0, cy = 0, cz = 1, px = 0, py = 0, pz = 0;
    nucrel(1, p, t, cx, cy, cz, px, py, pz, kHydrogen, 1.0);
    ASSERT_GE(GENSTK.tki[1], 0.5 * t0 * (1 - 1e-12));
    EXPECT_EQ(t, t0);  // the caller's values are left as they were
  }
}

// A 10 GeV/c proton on carbon: the coherent slope 14.5 A^(2/3) beta^-0.4,
// measured from the mean momentum transfer with the incoherent term known.
TEST_F(Nucrel, CoherentSlopeOnCarbon) {
  const double p0 = 10.0, m = PAPROP.am[1], t0 = std::hypot(p0, m) - m, a = 12.0;
  const int n = 60000;
  double sum = 0, anuc = 0;
  for (int i = 0; i < n; ++i) {
    double p = p0, t = t0, cx = 0, cy = 0, cz = 1, px = 0, py = 0, pz = 0;
    nucrel(1, p, t, cx, cy, cz, px, py, pz, kCarbon, 1.0);
    sum += 2 * p0 * p0 * (1 - GENSTK.czr[1]);
    anuc = RESNUC.amntar / 0.9312389069;
  }
  // Fractions of the two terms c/ds and e/fs (fcor is 1 at 10 GeV), in t = 2 p^2 x.
  const double beta = p0 / std::hypot(p0, m), a3 = std::cbrt(anuc);
  const double bcoh = 14.5 * a3 * a3 / std::pow(beta, 0.4), binc = 10.0 / std::cbrt(beta);
  const double c = 12.5 * std::pow(anuc, 1.63), e = 17.5 * a3;
  const double wc = c / bcoh / (c / bcoh + e / binc), wi = 1 - wc;
  const double measured = wc / (sum / n - wi / binc);
  EXPECT_NEAR(measured, bcoh, 0.05 * bcoh);
  EXPECT_GT(measured, 60.0);
  EXPECT_LT(measured, 80.0);
  EXPECT_NEAR(14.5 * std::pow(a, 2.0 / 3.0), 76.0, 0.5);
}

TEST_F(Nucrel, RefusalsAbort) {
  double p = 2.0, t = 1.2, cx = 0, cy = 0, cz = 1, px = 0, py = 0, pz = 0;
  zqtest::expect_abort([&] { nucrel(-3, p, t, cx, cy, cz, px, py, pz, kCarbon, 1.0); }, "NUCREL",
                       "ION ELASTIC ON A>1");
  zqtest::expect_abort([&] { nucrel(7, p, t, cx, cy, cz, px, py, pz, kCarbon, 1.0); }, "NUCREL", "NO ELASTIC CLASS");
  zqtest::expect_abort([&] { nuprel(17, t, p, 0, 0, 1, px, py, pz, 1.0); }, "NUPREL", "UNSUPPORTED-PROJECTILE");
  EXPECT_NE(cap.out().find(" *** Nuprel called with an unsupported projectile:"), std::string::npos);
  zqtest::expect_abort([&] { elnnuc(8, 1, 1, 1, 0, 0, 1, -2, 0, 0, 1, kCarbon, false); }, "ELNNUC",
                       "NOT YET IMPLEMENTED");
  try {
    nucrel(30, p, t, cx, cy, cz, px, py, pz, kCarbon, 1.0);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(cap.out().find(" *** No heavy ion elastic scattering implemented ***"), std::string::npos);
}

// The recoil of deuterium is stacked only from its transport threshold on,
// and only while light ions are transported; otherwise it stays local.
TEST_F(Nucrel, DeuteronRecoilFollowsTheTransportSwitches) {
  struct Case {
    bool lhvtrn;
    int khvtrn;
    double threshold;
    int np;
  } cases[] = {{true, 6, 0.0, 2}, {true, 2, 0.0, 1}, {false, 6, 0.0, 1}, {true, 6, 10.0, 1}};
  for (const Case& k : cases) {
    THRSCM.lhvtrn = k.lhvtrn;
    THRSCM.khvtrn = k.khvtrn;
    THRSCM.ethrij[-3] = k.threshold;
    double p = 3.0, t = std::hypot(3.0, PAPROP.am[1]) - PAPROP.am[1], cx = 0, cy = 0, cz = 1, px = 0, py = 0,
           pz = 0;
    do {
      nucrel(1, p, t, cx, cy, cz, px, py, pz, kDeuterium, 1.0);
    } while (k.np == 2 && GENSTK.np == 1 && RESNUC.ptres <= 0.0);
    EXPECT_EQ(GENSTK.np, k.np) << k.khvtrn << " " << k.threshold;
    if (k.np == 1) {
      EXPECT_EQ(RESNUC.ibres, 2);
      EXPECT_EQ(GENSTK.tv, RESNUC.ekres);
    } else {
      EXPECT_EQ(RESNUC.ibres, 0);
      EXPECT_EQ(GENSTK.tv, 0.0);
    }
  }
}

}  // namespace
