// Single Coulomb scattering of hadrons: coefficient and bound, fictitious
// events, the accepted scattering, and the nuclear form factor with the
// user hook.
#include <cmath>

#include "records/multmp.h"
#include "transport/mcs_fixture.h"

namespace zqtest {
double formfu_answer = -1.0;  // what the user form factor of this test binary answers
}

namespace zqora {
// The user form-factor hook, replaced for these tests.
double formfu(int, double, double, double) { return zqtest::formfu_answer; }
}  // namespace zqora

namespace {

using namespace zqora;
using zqtest::kCopper;
using zqtest::kWater;

struct Single : zqtest::McsFixture {
  void SetUp() override {
    McsFixture::SetUp();
    mulini();
    zqtest::formfu_answer = -1.0;
  }
};

TEST_F(Single, BoundExceedsTheCoefficient) {
  const double e = 2.0, m = PAPROP.am[1], beta2 = 1 - m * m / (e * e);
  double sig, sigx;
  smlhad(1, 1.0, kCopper, e, beta2, sig, false);
  smlhad(1, 1.0, kCopper, e, beta2, sigx, true);
  EXPECT_GT(sig, 0.0);
  EXPECT_GE(sigx, sig);
  EXPECT_TRUE(MULTMP.lmltmp);
  // The coefficient is the screened Rutherford total: b_c/beta^2 over
  // exp(1 - 2 gamma) and the screening angle.
  EXPECT_NEAR(sig * beta2 * 0.8569023337737541, MULTMP.efblcc, 0.01 * MULTMP.efblcc);
}

TEST_F(Single, SlowParticlesAreNotScattered) {
  double u = 0, v = 0, w = 1, cossct = 0;
  bool ok = true;
  hmsnsc(1, 1.0, kCopper, PAPROP.am[1] * 1.00000001, 5e-8, 1e6, u, v, w, cossct, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(cossct, 1.0);
  EXPECT_EQ(w, 1.0);
}

TEST_F(Single, TrialsAgainstTheBoundAreThinnedByItsRatio) {
  const double e = 2.0, m = PAPROP.am[1], beta2 = 1 - m * m / (e * e);
  double sig;
  smlhad(1, 1.0, kCopper, e, beta2, sig, false);
  const double h0 = MULHD.hmsngl;
  int real = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double u = 0.6, v = 0, w = 0.8, cossct;
    bool ok;
    hmsnsc(1, 1.0, kCopper, e, beta2, 2.0 * sig, u, v, w, cossct, ok);
    if (ok) {
      ++real;
      EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
      EXPECT_NEAR(0.6 * u + 0.8 * w, cossct, 1e-12);
    } else {
      EXPECT_EQ(cossct, 1.0);
    }
  }
  EXPECT_EQ(MULHD.hmsngl - h0, real);
  // Half the trials are fictitious; the form factor rejects a few more.
  EXPECT_NEAR(real / double(n), 0.5, 0.03);
  EXPECT_LE(real / double(n), 0.51);
}

TEST_F(Single, OneScatteringAlongTheAxisTurnsWithoutTheFrame) {
  const double e = 1.0, m = PAPROP.am[1], beta2 = 1 - m * m / (e * e);
  double u = 0, v = 0, w = -1;
  hmsnbk(1, 1.0, kCopper, e, beta2, u, v, w, true);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
  EXPECT_LT(w, -0.5);
  EXPECT_NE(w, -1.0);
  double a = 0, b = 0, c = 1;
  hmsnbk(1, 1.0, kCopper, e, beta2, a, b, c, false);  // false leaves it alone
  EXPECT_EQ(c, 1.0);
}

TEST_F(Single, FormFactorOfHydrogenIsTheProtonOneAndTheHookWins) {
  // Hydrogen (material 3) as a target of a proton.
  ZQXMAT.icomp[3] = 0;
  MULHD.ae1o3[3] = 1.0;
  const double e = 3.0, beta2 = 0.9, nu = 0.05;
  const double q2 = 102.72750291719062 * nu * nu * beta2 * e * e;
  const double want = std::exp(-2 * 0.21333333333333337 * q2) * (1 + q2 / 2 * 0.04422984937090106);
  EXPECT_NEAR(formfh(1, 3, e, beta2, nu), want, 1e-14);
  // A muon sees only the target factor.
  const double wantmu = std::exp(-0.21333333333333337 * q2) * (1 + q2 / 2 * 0.04422984937090106);
  EXPECT_NEAR(formfh(10, 3, e, beta2, nu), wantmu, 1e-14);
  // The user's answer of exactly -5e-16 is still taken, a smaller one is not.
  zqtest::formfu_answer = -5e-16;
  EXPECT_DOUBLE_EQ(formfh(10, 3, e, beta2, nu), -5e-16);
  zqtest::formfu_answer = -5.000001e-16;
  EXPECT_NEAR(formfh(10, 3, e, beta2, nu), wantmu, 1e-14);
}

TEST_F(Single, FormFactorInACompoundSamplesAnElement) {
  const double e = 5.0, beta2 = 0.97, nu = 0.02;
  int oxygen_like = 0;
  for (int i = 0; i < 2000; ++i) {
    const double f = formfh(10, kWater, e, beta2, nu);  // a muon: no projectile factor
    ASSERT_GT(f, 0.0);
    ASSERT_LE(f, 1.0);
    oxygen_like += f < 0.5;  // hydrogen about 0.83, oxygen about 0.16
  }
  // Oxygen carries 64 of the 66 units of Z(Z + xi).
  EXPECT_NEAR(oxygen_like / 2000.0, 64.0 / 66.0, 0.03);
}

}  // namespace
