// Rotations and Lorentz transformations against hand-worked values and
// their invariants; the Kallen function and two-body phase space.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "runtime/abort.h"
#include "runtime/numerics.h"

using namespace zqora;

namespace {

constexpr double pi = std::numbers::pi;

TEST(Rotation, AlongTheZAxis) {
  double x, y, z;
  ttrans(0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, x, y, z);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  ttrans(0.0, 0.0, -1.0, 0.0, 1.0, 0.0, 1.0, x, y, z);  // only z changes sign
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  ttrans(0.0, 0.0, -1.0, 0.6, 0.8, 1.0, 0.0, x, y, z);
  EXPECT_DOUBLE_EQ(y, 0.8);
  EXPECT_DOUBLE_EQ(z, -0.6);
}

TEST(Rotation, HandWorkedTurnOfTheXAxis) {
  // Old direction +x (theta0 = 90 deg, phi0 = 0): a 90-degree turn with
  // azimuth 0 goes to -z, with azimuth 90 degrees to +y.
  double x, y, z;
  ttrans(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, x, y, z);
  EXPECT_NEAR(x, 0.0, 1.0e-16);
  EXPECT_NEAR(y, 0.0, 1.0e-16);
  EXPECT_NEAR(z, -1.0, 1.0e-16);
  ttrans(1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, x, y, z);
  EXPECT_NEAR(y, 1.0, 1.0e-16);
  // cos theta = 1 returns the old direction for any azimuth.
  const double u = 0.48, v = -0.6, w = 0.64;
  ttrans(u, v, w, 1.0, 0.0, std::sin(2.1), std::cos(2.1), x, y, z);
  EXPECT_NEAR(x, u, 1.0e-15);
  EXPECT_NEAR(y, v, 1.0e-15);
  EXPECT_NEAR(z, w, 1.0e-15);
}

TEST(Rotation, KeepsUnitLengthAndThePolarAngle) {
  const double u = 0.48, v = -0.6, w = 0.64;
  for (double theta : {0.1, 1.0, 2.5, pi}) {
    for (double phi : {0.0, 0.7, 3.0, 5.9}) {
      double x, y, z;
      trans(u, v, w, theta, std::sin(phi), std::cos(phi), x, y, z);
      EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1.0e-15);
      EXPECT_NEAR(x * u + y * v + z * w, std::cos(theta), 1.0e-15);
    }
  }
  double x = u, y = v, z = w;  // outputs may be the inputs
  trans(x, y, z, pi, 0.0, 1.0, x, y, z);
  EXPECT_NEAR(x, -u, 1.0e-15);
  EXPECT_NEAR(y, -v, 1.0e-15);
  EXPECT_NEAR(z, -w, 1.0e-15);
}

TEST(Lorentz, RestFrameAndBack) {
  const double sys[4] = {3.0, -4.0, 12.0, 14.0};  // |P| = 13, mass sqrt(27)
  const double m = std::sqrt(27.0);
  double out[4];
  lrnitr(sys, sys, out);
  EXPECT_NEAR(out[0], 0.0, 1.0e-14);
  EXPECT_NEAR(out[1], 0.0, 1.0e-14);
  EXPECT_NEAR(out[2], 0.0, 1.0e-14);
  EXPECT_NEAR(out[3], m, 1.0e-14);
  const double p[4] = {0.3, 1.1, -2.0, 2.5};
  double back[4];
  lrnitr(sys, p, out);
  lrndtr(sys, out, back);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], p[i], 1.0e-13) << i;
  const double m2 = p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
  EXPECT_NEAR(out[3] * out[3] - out[0] * out[0] - out[1] * out[1] - out[2] * out[2], m2, 1.0e-12);
  // A particle at rest in the system moves with the system's velocity.
  const double rest[4] = {0.0, 0.0, 0.0, 1.0};
  lrndtr(sys, rest, out);
  EXPECT_NEAR(out[3], 14.0 / m, 1.0e-14);
  EXPECT_NEAR(out[2], 12.0 / m, 1.0e-14);
  // Same storage for input and output.
  double q[4] = {0.3, 1.1, -2.0, 2.5};
  lrnitr(sys, q, q);
  lrnitr(sys, p, out);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], out[i]);
  // Hand-worked boost along z with gamma = 5/4, beta gamma = 3/4.
  const double zsys[4] = {0.0, 0.0, 3.0, 5.0};
  const double photon[4] = {0.0, 0.0, 1.0, 1.0};
  lrnitr(zsys, photon, out);
  EXPECT_NEAR(out[3], 0.5, 1.0e-15);
  EXPECT_NEAR(out[2], 0.5, 1.0e-15);
}

TEST(Lorentz, NoRestFrameForALightlikeSystem) {
  const double sys[4] = {0.0, 0.0, 2.0, 2.0};
  const double p[4] = {0.0, 0.0, 0.0, 1.0};
  double out[4];
  EXPECT_THROW(lrnitr(sys, p, out), RunAborted);
  EXPECT_THROW(lrndtr(sys, p, out), RunAborted);
}

TEST(PhaseSpace, KallenFunctionAndTwoBodyFactor) {
  EXPECT_EQ(pslamd(1.0, 0.0, 0.0), 1.0);
  EXPECT_EQ(pslamd(1.0, 0.25, 0.25), 0.0);
  EXPECT_DOUBLE_EQ(pslamd(9.0, 4.0, 1.0), std::sqrt(81.0 + 16.0 + 1.0 - 2.0 * (36.0 + 9.0 + 4.0)));
  EXPECT_EQ(ps2bdy(2.0, 1.0, 1.0), 0.0);
  EXPECT_EQ(ps2bdy(2.0 * (1.0 + 5.0e-16), 1.0, 1.0), 0.0);
  EXPECT_EQ(ps2bdy(0.0, 0.0, 0.0), 0.0);
  EXPECT_EQ(ps2bdy(1.0, 2.0, 0.0), 0.0);
  // Above threshold: p* / (4 pi sqrt(s)).
  const double s = 5.0, m1 = 1.2, m2 = 2.1;
  const double pstar = std::sqrt((s * s - (m1 + m2) * (m1 + m2)) * (s * s - (m1 - m2) * (m1 - m2))) / (2.0 * s);
  EXPECT_NEAR(ps2bdy(s, m1, m2), pstar / (4.0 * pi * s), 1.0e-16);
}

}  // namespace
