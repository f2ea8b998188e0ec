// Shell corrections, pairing energies, the level-density parameter and the
// Coulomb-barrier factors on the committed nuclear data.
#include <cmath>

#include "nuclear/structure.h"
#include "nuclear_fixture.h"
#include "records/cmshpr.h"
#include "records/higfis.h"

namespace zqora {
namespace {

// Records a test changes, put back afterwards.
struct Restore {
  Cmshpr c = CMSHPR;
  Evaflg e = EVAFLG;
  Higfis h = HIGFIS;
  ~Restore() {
    CMSHPR = c;
    EVAFLG = e;
    HIGFIS = h;
  }
};

double tf_pairing(int z, int n) {
  const bool zo = z % 2, no = n % 2;
  if (!zo && !no) return 4.8 / std::cbrt(z) + 4.8 / std::cbrt(n);
  if (zo && !no) return 4.8 / std::cbrt(z);
  if (!zo) return 4.8 / std::cbrt(n);
  double p = 6.6 / std::pow(z + n, 2.0 / 3.0) - (z == n ? 30.0 / (z + n) : 0.0);
  return std::max(p, 0.0);
}

TEST_F(NuclearData, ShellAndPairingOptions) {
  Restore keep;
  // Mode 4 beyond the droplet sets (Z = 99) is mode 2 throughout.
  double p4 = -1000, p2 = -1000;
  bool m4 = false, m2 = false;
  EXPECT_EQ(shlltr(99, 150, p4, 4, m4), shlltr(99, 150, p2, 2, m2));
  EXPECT_EQ(p4, p2);
  EXPECT_TRUE(m4 && m2);
  EXPECT_EQ(p2, CMSHPR.cmppae[99] + CMSHPR.cmnpae[150]);

  // Mode 12: the Thomas-Fermi shell energy, the measured excess against
  // formula 6, and the Thomas-Fermi pairing, given back or replaced.
  const int z = 50, n = 70, a = 120;
  const Cmshpr& c = CMSHPR;
  const double h = std::pow(a, 2.0 / 3.0) / std::cbrt(4.0);
  const double v = c.szmysw[z] * std::pow(z, 2.0 / 3.0) / h + c.snmysw[n] * std::pow(n, 2.0 / 3.0) / h +
                   excess(a, z) - enrgms(a, z);
  double pairus = -1000;
  bool lmssdr = false;
  EXPECT_NEAR(shlltr(z, n, pairus, 12, lmssdr), v, 1e-9);
  EXPECT_TRUE(lmssdr);
  EXPECT_NEAR(pairus, tf_pairing(z, n), 1e-12);
  pairus = 1.5;
  EXPECT_NEAR(shlltr(z, n, pairus, 12, lmssdr), v - tf_pairing(z, n) + 1.5, 1e-9);
  EXPECT_EQ(pairus, 1.5);

  // Mode 13 for carbon-12: the light-nucleus terms and the measured excess
  // (0 by definition) against the systematic one; Z or N = 0 gives 0.
  const double s12 = 2 * -0.693 * std::pow(0.5, 2.0 / 3.0);
  EXPECT_NEAR(shlltr(6, 6, pairus, 13, lmssdr), s12 - ISOTOP.tfexms(12, slot(12, 6)), 1e-12);
  EXPECT_FALSE(lmssdr);
  for (int mode : {13, 14}) {
    EXPECT_EQ(shlltr(0, 5, pairus, mode, lmssdr), 0.0);
    EXPECT_FALSE(lmssdr);
  }

  // Pairing: the sign of the option is ignored; Thomas-Fermi pairing of
  // N = Z odd-odd nuclei loses 30/A and stops at 0; option 11 counts the
  // even kinds.
  EXPECT_EQ(pairng(40, 52, -5), pairng(40, 52, 5));
  EXPECT_EQ(pairng(29, 29, 12), 0.0);
  EXPECT_NEAR(pairng(49, 49, 12), 6.6 / std::pow(98, 2.0 / 3.0) - 30.0 / 98, 1e-12);
  EXPECT_GT(pairng(49, 49, 12), 0.0);
  EXPECT_NEAR(pairng(50, 70, 11), 24.0 / std::sqrt(120.0), 1e-12);
  double e1, e2, con;
  eexlvl(120, 50, e1, e2, con);
  EXPECT_NEAR(pairng(50, 70, -13), 1000 * con, 1e-12);

  // The saddle shift.
  EVAFLG.memode = 0;
  EXPECT_EQ(pai4fs(51, 71, 0.8), 1.25 * 0.8);
  EVAFLG.memode = 1;
  EXPECT_EQ(pai4fs(51, 71, 0.8), 0.0);
  EXPECT_NEAR(pai4fs(50, 70, 0.8), 0.4, 1e-15);
  EVAFLG.memode = 3;
  zqtest::expect_abort([] { pai4fs(50, 70, 0.8); }, "PAI4FS", "UNKNOWN OPTION");

  // Unknown options and nuclei beyond the tables end the run.
  zqtest::expect_abort([&] { shlltr(50, 70, pairus, 15, lmssdr); }, "SHLLTR", "OPTION NOT YET IMPLEMENTED");
  zqtest::expect_abort([] { pairng(50, 70, 14); }, "PAIRNG", "OPTION NOT YET IMPLEMENTED");
  zqtest::expect_abort([&] { shlltr(131, 200, pairus, 1, lmssdr); }, "SHLLTR", "Z=131 N=200 OUTSIDE THE SHELL TABLES");
}

LevelDensityMode word(int m) { return LevelDensityMode{{m, 0}}; }

TEST_F(NuclearData, LevelDensityParameter) {
  Restore keep;
  double ax = 0, an = 0;
  // No protons or no neutrons: A / b0evap.
  EXPECT_EQ(geta(10.0, 0, 12, word(1131306), 0, ax, an), 12 / 8.0);
  EXPECT_EQ(ax, an);

  // Default damping: at high excitation the asymptotic value
  // A (|alpha| + beta A) of the default set.
  const double atilde = 208 * (0.1125 + 0.000122 * 208);
  const double high = geta(1e6, 82, 126, word(1131306), 0, ax, an);
  EXPECT_NEAR(ax, atilde, 1e-12);
  EXPECT_NEAR(high, atilde, 1e-4 * atilde);
  // At zero excitation x is held at 1e-5: the damped form, 5e-6 of the way.
  const double low = geta(0.0, 82, 126, word(6), 0, ax, an);
  const double g = (1 - std::exp(-1e-5)) / 1e-5;
  EXPECT_LT(g, 0.999999999999999);
  EXPECT_NEAR(low, an * g + (1 - g) * ax, 1e-12);
  EXPECT_NE(low, an);

  // Damping off: the outputs equal the result at any excitation; option 0
  // gives (A/8)(1 + 1.5 I^2).
  CMSHPR.gamign = 0;
  for (double u : {0.0, 50.0}) {
    EXPECT_NEAR(geta(u, 82, 126, word(0), 0, ax, an), 27.745, 5e-4);
    EXPECT_EQ(ax, an);
  }
  EXPECT_NEAR(geta(5.0, 82, 126, word(0), 0, ax, an), 26.0 * (1 + 1.5 * std::pow(44.0 / 208, 2)), 1e-12);
  // Option 2 for a light nucleus takes the aprime table; option 3 beyond
  // A = 250 the standard one.
  EXPECT_NEAR(geta(5.0, 8, 8, word(10002), 0, ax, an), CMSHPR.aprime[16], 1e-12);
  const double i = (251 - 200.0) / 251;
  EXPECT_NEAR(geta(5.0, 100, 151, word(3), 0, ax, an), 251 / 8.0 * (1 + 1.5 * i * i), 1e-12);
  EXPECT_NEAR(getg(5.0, 100, 151, word(3), 0, ax, an), 0.6079271018540267 * 251 / 8.0 * (1 + 1.5 * i * i), 1e-12);

  // Option 6 with a large negative shell correction: S gamma + 1 stops at 0.05.
  CMSHPR = keep.c;
  CMSHPR.cmpspp[50] = -1000;
  geta(0.0, 50, 70, word(10006), 0, ax, an);
  EXPECT_NEAR(an, 0.05 * ax, 1e-12);
}

TEST_F(NuclearData, SaddleLevelDensity) {
  Restore keep;
  double ax = 0, an = 0;
  // Barrier option 1 below 10 on Z = 80: blend 0.77 + 3 (0.23) / 3.75.
  HIGFIS.iafflg = 1;
  const double acncur = 20.0;
  EXPECT_NEAR(getaf(10.0, 80, 120, acncur, 25.0, word(20000000), 0, ax, an), acncur * (1 + 0.3 * 0.954), 1e-12);
  EXPECT_EQ(ax, an);
  // Odd fission digit: damped from the saddle value at low excitation to
  // a0 (here acninf, kfmode 1) at high excitation.
  HIGFIS.iafflg = 0;
  const double af = getaf(10.0, 80, 120, acncur, 25.0, word(120000000), 0, ax, an);
  const double low = getaf(0.0, 80, 120, acncur, 25.0, word(130000000), 0, ax, an);
  EXPECT_NEAR(an, 1.3 * 25.0, 1e-12);
  EXPECT_NEAR(ax, 25.0, 1e-12);
  EXPECT_NEAR(low, an, 1e-4 * an);
  EXPECT_NEAR(getaf(1e7, 80, 120, acncur, 25.0, word(130000000), 0, ax, an), 25.0, 1e-3);
  EXPECT_NEAR(af, 1.3 * 25.0, 1e-12);
}

TEST(CoulombBarrier, FactorsAndBarriers) {
  struct Case {
    int i;
    double z, k, c;
  };
  const Case cases[] = {
      {1, 10, 0.36, 0.08}, {1, 70, 0.69, -0.1},  {1, 5, 0.36, 0.08},    {1, 92, 0.69, -0.1},
      {1, 25, 0.555, -0.03}, {2, 69.9, 0.01 * 0.97 + 0.99 * 1.0, 0.0}, {2, 50, 0.93, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(bpdost(c.i, c.z), c.k, 1e-14) << c.i << " " << c.z;
    EXPECT_NEAR(cedost(c.i, c.z), c.c, 1e-14) << c.i << " " << c.z;
  }
  const double e2 = 0.0008834142166358293, rho = 1.2 / 1.63;
  EXPECT_NEAR(cbrdst(2, 4, 50, 120, true), e2 * 0.93 * 2 * 50 / (std::cbrt(120.0) + rho), 1e-15);
  EXPECT_NEAR(cbrdst(1, 3, 50, 120, true), e2 * (0.68 + 0.12) * 50 / (std::cbrt(120.0) + rho), 1e-15);
  EXPECT_NEAR(cbrdst(1, 1, 1, 1, true), e2 * 0.36 / 1.0, 1e-15);
  EXPECT_NEAR(cbrdst(6, 12, 50, 120, true), e2 * 0.93 * 6 * 50 / (std::cbrt(120.0) + std::cbrt(12.0)), 1e-15);
  EXPECT_EQ(cbrdst(1, 1, 0, 5, true), 0.0);
  // The bare barrier of a proton, after a call for another particle.
  EXPECT_NEAR(cbrdst(1, 1, 50, 120, false), e2 * 50 / (std::cbrt(120.0) + rho), 1e-15);
}

}  // namespace
}  // namespace zqora
