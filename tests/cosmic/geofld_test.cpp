// The geomagnetic field: the dipole of the set-up, the reference-field
// coefficients of a year, the synthesis and the option dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "cosmic/cosmic.h"
#include "records/csmcry.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kR = 6.37814e8;
constexpr double kRef = 6.3712e8;  // reference radius of the field coefficients
constexpr double kPi = 3.14159265358979323846;
using Coef = Array2<int, 1, 6, 0, 6>;

class Field : public ::testing::Test {
 protected:
  void SetUp() override {
    CSMCRY = Csmcry{};
    ATNUCM = Atnucm{};
    Array<double, 1, 6> w{};
    gcrini(w, "");  // centred dipole, 3.12e-5 T on the equator
  }
  Capture cap;
  struct B {
    double u, v, w, b;
  };
  B at(double x, double y, double z) {
    B r{};
    int idisc = 7;
    geofld(x, y, z, r.u, r.v, r.w, r.b, 0, idisc);
    EXPECT_EQ(idisc, 0);
    return r;
  }
};

TEST_F(Field, DipoleOnTheEquatorPoleAndCentre) {
  struct Case {
    double x, y, z, u, v, w, b;
  } cases[] = {
      {kR, 0, 0, 0, 0, 1, 3.12e-5},
      {0, -kR, 0, 0, 0, 1, 3.12e-5},
      {0, 0, kR, 0, 0, -1, 6.24e-5},
      {0, 0, -2 * kR, 0, 0, -1, 6.24e-5 / 8},
      {0.5, 0, 0, 0, 0, 1, 3.12e-5 * kR * kR * kR},  // the centre guard
  };
  for (const Case& c : cases) {
    const B f = at(c.x, c.y, c.z);
    EXPECT_NEAR(f.u, c.u, 1e-12);
    EXPECT_NEAR(f.v, c.v, 1e-12);
    EXPECT_NEAR(f.w, c.w, 1e-12);
    EXPECT_NEAR(f.b, c.b, 1e-12 * c.b);
  }
  // At 45 degrees latitude: |B| = B0 sqrt(1 + 3 sin^2), inclined downwards.
  const double s = std::sqrt(0.5);
  const B f = at(kR * s, 0, kR * s);
  EXPECT_NEAR(f.b, 3.12e-5 * std::sqrt(2.5), 1e-15);
  EXPECT_LT(f.u * s + f.w * s, 0.0);
}

TEST_F(Field, VerticalAxisOptionEvaluatesTheDipoleBelowThePoint) {
  Array<double, 1, 6> w{};
  w[1] = 3;
  w[2] = 90;
  gcrini(w, "");
  // The surface point of the flat geometry is the dipole's centre.
  B f = at(123.0, -45.0, kR);
  EXPECT_EQ(f.w, 1.0);
  EXPECT_DOUBLE_EQ(f.b, ATNUCM.eardip);
  // One planet radius up the vertical axis at latitude 90: the polar field.
  f = at(0, 0, 2 * kR);
  EXPECT_NEAR(f.b, 6.24e-5, 1e-15);
}

TEST_F(Field, UndefinedOptionStops) {
  ATNUCM.imgflg = 2;
  double u, v, w, b;
  int idisc;
  EXPECT_THROW(geofld(kR, 0, 0, u, v, w, b, 0, idisc), RunStopped);
  EXPECT_NE(cap.out().find(" *** Undefined magn. field option !!!!"), std::string::npos);
}

TEST(ReferenceField, CoefficientsOfAYear) {
  Coef g, h;
  igrfdt(1999, g, h);
  EXPECT_EQ(g(1, 0), -29613);
  EXPECT_EQ(g(2, 0), -2252);
  EXPECT_EQ(g(1, 1), -1851 + 95);
  EXPECT_EQ(h(1, 1), 5411 - 144);
  EXPECT_EQ(h(2, 0), 0);
  // The dipole of 1999: 30.13 microtesla, its north pole near 79.4 N, 71.6 W.
  const double b0 = std::sqrt(double(g(1, 0)) * g(1, 0) + double(g(1, 1)) * g(1, 1) + double(h(1, 1)) * h(1, 1));
  EXPECT_NEAR(b0, 30130.0, 5.0);
  EXPECT_NEAR(90.0 - std::acos(-g(1, 0) / b0) * 180 / kPi, 79.4, 0.3);
  EXPECT_NEAR(std::atan2(-double(h(1, 1)), -double(g(1, 1))) * 180 / kPi, -71.6, 0.3);

  igrfdt(1945, g, h);
  EXPECT_EQ(g(1, 0), -30594);
  EXPECT_EQ(g(1, 1), -2285);
  EXPECT_EQ(h(1, 1), 5810);
  Coef g65, h65, g70, h70, g67, h67;
  igrfdt(1965, g65, h65);
  igrfdt(1970, g70, h70);
  igrfdt(1967, g67, h67);
  for (int n = 1; n <= 6; ++n)
    for (int m = 0; m <= n; ++m) {
      EXPECT_EQ(g67(n, m), g65(n, m) + 2 * (g70(n, m) - g65(n, m)) / 5) << n << m;
      EXPECT_EQ(h67(n, m), h65(n, m) + 2 * (h70(n, m) - h65(n, m)) / 5) << n << m;
    }
  igrfdt(1990, g, h);
  EXPECT_EQ(g(1, 0), -29775);
  EXPECT_EQ(g(2, 0), -2136);
}

// The synthesis against the closed form of a pure axial dipole and a pure
// degree-2 zonal term, and its pole guard.
TEST(ReferenceField, SynthesisOfSingleTerms) {
  Coef g{}, h{};
  g(1, 0) = -30000;
  double theta = 60.0, bx, by, bz, br, bt, bp;
  figrf(6, g, h, 2.0, theta, 30.0, bx, by, bz, br, bt, bp);
  const double c = 0.5, s = std::sqrt(0.75);
  EXPECT_NEAR(br, 2 * -30000 * c / 8, 1e-9);
  EXPECT_NEAR(bt, -30000 * s / 8, 1e-9);
  EXPECT_NEAR(bp, 0.0, 1e-12);
  g(1, 0) = 0;
  g(2, 0) = 1000;
  theta = 60.0;
  figrf(6, g, h, 1.0, theta, 0.0, bx, by, bz, br, bt, bp);
  EXPECT_NEAR(br, 3 * 1000 * 0.5 * (3 * c * c - 1), 1e-9);
  EXPECT_NEAR(bt, -1000 * (-3 * c * s), 1e-9);
  // A sectoral term gives its longitude component.
  g(2, 0) = 0;
  h(2, 2) = 500;
  theta = 90.0;
  figrf(6, g, h, 1.0, theta, 45.0 / 2, bx, by, bz, br, bt, bp);
  EXPECT_NEAR(bp, -2 * 500 * (std::sqrt(3.0) / 2) * std::cos(kPi / 4), 1e-9);
  // The pole: theta clamped and written back.
  theta = 0.0;
  figrf(2, g, h, 1.0, theta, 0.0, bx, by, bz, br, bt, bp);
  EXPECT_EQ(theta, 1e-8);
}

TEST_F(Field, ReferenceFieldAtThePoleAndFarOut) {
  Array<double, 1, 6> w{};
  w[1] = 1;
  gcrini(w, "");
  // Near the north pole the field points down (the geographic frame).
  B f = at(0, 0, kR);
  EXPECT_LT(f.w, -0.99);
  EXPECT_GT(f.b, 5e-5);
  EXPECT_LT(f.b, 6.5e-5);
  // Beyond ten radii only degrees 1 and 2 count.
  Coef g, h;
  igrfdt(1999, g, h);
  double theta = std::acos(0.3 / std::sqrt(0.3 * 0.3 + 144.0 + 4.0)) * 180 / kPi;
  const double phi = std::acos(12.0 / std::sqrt(148.0)) * 180 / kPi;
  double bx, by, bz, br, bt, bp;
  figrf(2, g, h, std::sqrt(148.09) * kR / kRef, theta, phi, bx, by, bz, br, bt, bp);
  f = at(12 * kR, 2 * kR, 0.3 * kR);
  // (Within the continuation between syntheses; the third degree would add
  // some 1e-4 there.)
  EXPECT_NEAR(f.b, std::sqrt(bx * bx + by * by + bz * bz) / 1e9, 1e-10 * f.b);
  EXPECT_NEAR(f.w, bz / std::sqrt(bx * bx + by * by + bz * bz), 1e-10);
}

// The coefficients of the reference field belong to the radius 6371.2 km:
// a point is measured in that radius, not in the planet's 6378.14 km
// (which would make the field 0.33 % too strong in its dipole part and up
// to 0.9 % in its sixth degree). Over the north pole at twelve reference
// radii (degrees 1 and 2, the point on the axis synthesised directly) the
// Schmidt functions reduce to P(n,0) = 1, dP(1,1) = 1, dP(2,1) = sqrt 3 and
// P(n,m)/sin -> the same, so with f_n = 12^-(n+2):
//   B_r = 2 f1 g10 + 3 f2 g20, B_theta = -(f1 g11 + sqrt3 f2 g21),
//   B_phi = -(f1 h11 + sqrt3 f2 h21).
// On the equator at one reference radius, longitude 0, it is the degree-6
// synthesis at r = 1.
TEST_F(Field, ReferenceFieldIsMeasuredInTheRadiusOfItsCoefficients) {
  Array<double, 1, 6> w{};
  w[1] = 1;
  gcrini(w, "");
  Coef g, h;
  igrfdt(1999, g, h);
  const double f1 = std::pow(12.0, -3), f2 = std::pow(12.0, -4), s3 = std::sqrt(3.0);
  const double br = 2 * f1 * g(1, 0) + 3 * f2 * g(2, 0);
  const double bt = -(f1 * g(1, 1) + s3 * f2 * g(2, 1));
  const double bp = -(f1 * h(1, 1) + s3 * f2 * h(2, 1));
  const B pole = at(0, 0, 12 * kRef);
  EXPECT_NEAR(pole.b, std::sqrt(br * br + bt * bt + bp * bp) / 1e9, 1e-6 * pole.b);
  EXPECT_NEAR(pole.w, br / std::sqrt(br * br + bt * bt + bp * bp), 1e-6);

  double theta = 90.0, bx, by, bz, r1, t1, p1;
  figrf(6, g, h, 1.0, theta, 0.0, bx, by, bz, r1, t1, p1);
  const B equator = at(kRef, 0, 0);
  EXPECT_NEAR(equator.b, std::sqrt(bx * bx + by * by + bz * bz) / 1e9, 1e-7 * equator.b);
}

// The reference field as the synthesis gives it at a point (cm): the
// same steps as the field routine, through figrf.
struct Dir {
  double u, v, w, b;
};
Dir synthesised(double xf, double yf, double zf) {
  Coef g, h;
  igrfdt(1999, g, h);
  const double x = xf / kRef, y = yf / kRef, z = zf / kRef;
  const double r = std::sqrt(x * x + y * y + z * z);
  double theta = std::acos(z / r) * 180 / kPi;
  const double rho = std::sqrt(x * x + y * y);
  double phi = std::acos(x / rho);
  if (y <= 0.0) phi = 2 * kPi - phi;
  phi *= 180 / kPi;
  const double rp = r * kRef / kR;  // the degree goes by planet radii
  const int mdg = rp < 2.5 ? 6 : rp < 3 ? 5 : rp < 5.4 ? 4 : rp < 10 ? 3 : 2;
  double bx, by, bz, br, bt, bp;
  figrf(mdg, g, h, r, theta, phi, bx, by, bz, br, bt, bp);
  const double b = std::sqrt(bx * bx + by * by + bz * bz);
  return {bx / b, by / b, bz / b, b / 1e9};
}

// Between syntheses the field is continued from nearby ones: along tracks
// of 10 cm steps near the planet and at points out to twelve radii it
// stays within 5e-9 of the synthesis in direction and strength, ten times
// below the field's change over one such step near the surface.
TEST_F(Field, ReferenceFieldContinuedBetweenSynthesesStaysOnIt) {
  Array<double, 1, 6> w{};
  w[1] = 1;
  gcrini(w, "");
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> U(-1, 1);
  double worst = 0;
  auto compare = [&](double x, double y, double z) {
    const auto f = at(x, y, z);
    const Dir e = synthesised(x, y, z);
    worst = std::max({worst, std::fabs(f.u - e.u), std::fabs(f.v - e.v), std::fabs(f.w - e.w),
                      std::fabs(f.b - e.b) / e.b});
  };
  for (int track = 0; track < 20; ++track) {
    const double r = kR * (1.0 + 0.02 * (U(rng) + 1)), ct = U(rng), ph = kPi * U(rng);
    double x = r * std::sqrt(1 - ct * ct) * std::cos(ph), y = r * std::sqrt(1 - ct * ct) * std::sin(ph), z = r * ct;
    double u = U(rng), v = U(rng), s = U(rng);
    const double n = std::sqrt(u * u + v * v + s * s);
    for (int i = 0; i < 2000; ++i) {
      x += 10 * u / n;
      y += 10 * v / n;
      z += 10 * s / n;
      compare(x, y, z);
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const double x = 12 * kR * U(rng), y = 12 * kR * U(rng), z = 12 * kR * U(rng);
    if (x * x + y * y + z * z > kR * kR) compare(x, y, z);
  }
  EXPECT_LT(worst, 5e-9);
}

// The field at a point is the same whatever was asked before it.
TEST_F(Field, ReferenceFieldAtAPointDoesNotDependOnThePointsBefore) {
  Array<double, 1, 6> w{};
  w[1] = 1;
  gcrini(w, "");
  const double p[3] = {0.3 * kR, -0.5 * kR, 0.85 * kR};
  const B first = at(p[0], p[1], p[2]);
  at(p[0] + 700, p[1] - 300, p[2] + 50);  // the same neighbourhood
  at(-2 * kR, 3 * kR, 0.1 * kR);          // far away
  const B again = at(p[0], p[1], p[2]);
  EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
}

// Near the faces of the cubes of the continuation and across a change of
// synthesis degree, a point asked right after a point of the same or the
// neighbouring cube (where the cube last used may be taken at once) gets
// bit for bit the field it gets when asked afresh, after a far point.
TEST_F(Field, ReferenceFieldNearCubeFacesAndDegreeShellsIsTheFreshOne) {
  Array<double, 1, 6> w{};
  w[1] = 1;
  gcrini(w, "");
  constexpr double kCube = 20000.0;
  auto fresh = [&](const double* q) {
    at(-2 * kR, 3 * kR, 0.1 * kR);
    return at(q[0], q[1], q[2]);
  };
  // p asked right after q, then q after p and again.
  auto check = [&](const double* p, const double* q) {
    const B ep = fresh(p), eq = fresh(q);
    const B p_after_q = at(p[0], p[1], p[2]);
    const B q_after_p = at(q[0], q[1], q[2]);
    const B q_again = at(q[0], q[1], q[2]);
    EXPECT_EQ(std::memcmp(&p_after_q, &ep, sizeof ep), 0) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(std::memcmp(&q_after_p, &eq, sizeof eq), 0) << q[0] << " " << q[1] << " " << q[2];
    EXPECT_EQ(std::memcmp(&q_again, &eq, sizeof eq), 0) << q[0] << " " << q[1] << " " << q[2];
  };
  // Offsets from a face of the point asked first and of the point compared:
  // across the face either way, within the margin the box keeps from the
  // face and just beyond it.
  const double faces[][2] = {{-30, 0.5}, {30, -0.5}, {-5000, -19.99}, {-5000, -20.01}, {5000, 20.01}, {-1, 1e-6}};
  const double base[3] = {1.2 * kR, 0.5 * kR, 0.4 * kR};
  for (int d = 0; d < 3; ++d) {
    const double face = std::floor(base[d] / kCube) * kCube;
    for (const auto& o : faces) {
      double p[3] = {base[0], base[1], base[2]}, q[3] = {base[0], base[1], base[2]};
      p[d] = face + o[0];
      q[d] = face + o[1];
      check(p, q);
    }
  }
  // Across the radii where the degree changes, off the axis.
  const double shells[] = {2.5, 3.0, 5.4, 10.0};
  const double moves[][2] = {{-3000, 3000}, {3000, -3000}, {-30000, 30000}, {-1, 1}};
  for (double rs : shells)
    for (const auto& o : moves) {
      const double a = rs * kR + o[0], b = rs * kR + o[1];
      const double p[3] = {0.48 * a, 0.6 * a, 0.64 * a}, q[3] = {0.48 * b, 0.6 * b, 0.64 * b};
      check(p, q);
    }
}

}  // namespace
}  // namespace zqtest
