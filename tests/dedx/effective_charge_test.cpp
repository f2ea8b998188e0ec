// Effective charge of ions at the switch points of its formulas, and the
// width of the charge-state distribution.
#include <cmath>

#include "dedx_fixture.h"

namespace zqora::test {
namespace {

constexpr double kEtaHigh = 0.09158090052145346;
constexpr double kEtaLow = 0.05494854031287208;

TEST(EffectiveCharge, FullChargeWhenFastAndOneForSinglyCharged) {
  DPDXCM = Dpdxcm{};
  EXPECT_EQ(zffctv(26, 4.0001, 29.0), 26.0);
  EXPECT_EQ(zffctv(-3, 5.0, 29.0), -3.0);
  EXPECT_EQ(zffctv(1, 0.01, 29.0), 1.0);
  EXPECT_EQ(zffctv(-1, 0.01, 29.0), 1.0);
  // Helium at rest is neutral, and approaches 2 with the velocity.
  EXPECT_EQ(zffctv(2, 0.0, 8.0), 0.0);
  EXPECT_NEAR(zffctv(2, 0.3, 8.0), 2.0, 1e-6);
  EXPECT_LT(zffctv(2, 0.01, 8.0), zffctv(2, 0.05, 8.0));
}

TEST(EffectiveCharge, HeavyIonBranchesJoinAtTheirSwitchPoints) {
  for (bool barkas : {true, false}) {
    DPDXCM = Dpdxcm{};
    DPDXCM.lzl1bk = barkas;
    for (int z1 : {6, 26, 92}) {
      for (double z2 : {1.0, 8.0, 82.0}) {
        // Upper switch: the blend starts with weight 0 on the low formula.
        const double up = zffctv(z1, kEtaHigh * (1 + 1e-12), z2);
        const double at = zffctv(z1, kEtaHigh, z2);
        EXPECT_NEAR(up, at, 1e-9 * z1) << z1 << " " << z2;
        // Between the switches the result is a blend: within the span of
        // its two ends' formulas, and it grows with the velocity.
        const double mid = zffctv(z1, 0.5 * (kEtaHigh + kEtaLow), z2);
        EXPECT_GT(mid, 0.0);
        EXPECT_LE(mid, z1);
        EXPECT_LE(zffctv(z1, kEtaLow, z2), mid + 1e-12);
        EXPECT_LE(mid, up + 1e-12);
        // Slow ions keep a fraction of their charge, with its sign.
        const double slow = zffctv(-z1, 0.01, z2);
        EXPECT_LT(slow, 0.0);
        EXPECT_GT(slow, -z1);
      }
    }
  }
}

TEST(EffectiveCharge, LowVelocityBranchBelowTheLowerSwitch) {
  DPDXCM = Dpdxcm{};
  DPDXCM.lzl1bk = false;
  // Without the Barkas parameters: max of the Ziegler fraction and the
  // velocity-scaled fraction.
  const int z1 = 10;
  const double eta = 0.04, vb = 218769141.64991003, v = eta * 2.99792458e10;
  const double z23 = std::pow(z1, 2.0 / 3.0);
  const double b = 0.886 * v / vb / z23;
  const double a = b < 1 ? b + 0.0378 * std::sin(M_PI * b / 2) : b + 0.0378;
  const double gz = 1 - std::exp(-a) * (1.034 - 0.17777 * std::exp(-0.08114 * z1));
  const double vp = v / (1 + v / vb);
  const double gn = 1 - std::exp(-vp / (vb * z23));
  EXPECT_NEAR(zffctv(z1, eta, 13.0), z1 * std::max(gz, gn), 1e-12);
}

TEST(EffectiveCharge, ChargeStateWidthKeepsTheMeanSquare) {
  for (double zf : {1.5, 5.0, 19.0}) {
    double zav, smax;
    const double sig = zffsgm(20, zf, zav, smax);
    EXPECT_LE(sig, 0.95 * zf);
    EXPECT_NEAR(zav * zav + sig * sig, zf * zf, 1e-9);
    EXPECT_GE(smax, 0.0);
  }
}

TEST(EffectiveCharge, IonStoppingUsesTheEffectiveCharge) {
  // A slow carbon ion stops less than 36 protons at the same velocity.
  set_particles();
  DPDXCM = Dpdxcm{};
  ZQXMAT = Zqxmat{};
  ZQXCMP = Zqxcmp{};
  nuclear_file_tables();
  element(6, 82, 207.2, 11.35, "LEAD", false);
  dpdx_material_constants(6);
  PAPROP.am[-2] = 11.174862;
  PAPROP.ichrge[-2] = 6;
  const double ratio_fast = dpdxio(-2, PAPROP.am[-2] * 0.1, 6, true) / dpdxio(1, PAPROP.am[1] * 0.1, 6, true);
  EXPECT_NEAR(ratio_fast, 36.0, 36.0 * 0.03);  // gamma - 1 = 0.1: fully stripped
  const double ratio_slow = dpdxio(-2, PAPROP.am[-2] * 1e-4, 6, true) / dpdxio(1, PAPROP.am[1] * 1e-4, 6, true);
  EXPECT_LT(ratio_slow, 0.8 * 36.0);
}

}  // namespace
}  // namespace zqora::test

namespace zqora::test {
namespace {

TEST(ChargeState, IntegerStatesAroundTheEffectiveCharge) {
  // Within 0.002 Z of the nuclear charge: fully stripped, returned unchanged.
  EXPECT_EQ(zffcrt(26, 25.99), 25.99);
  EXPECT_EQ(zffcrt(-26, -25.99), -25.99);
  double sum2 = 0.0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const double q = zffcrt(-20, -12.3);
    EXPECT_EQ(q, std::trunc(q));
    EXPECT_LE(q, 0.0);
    EXPECT_GE(q, -20.0);
    sum2 += q * q;
  }
  // The drawn states keep the mean square charge.
  EXPECT_NEAR(std::sqrt(sum2 / n), 12.3, 0.15);
  // A narrow distribution (zsgmax <= 0.5) is sampled uniformly, never from the tails.
  double zav, smax;
  const double sig = zffsgm(2, 1.999, zav, smax);
  ASSERT_LE(smax, 0.5);
  for (int i = 0; i < 100; ++i) {
    const double q = zffrnd(zav, sig, smax);
    EXPECT_LE(std::fabs(q - zav), smax * sig + 1e-12);
  }
}

}  // namespace
}  // namespace zqora::test
