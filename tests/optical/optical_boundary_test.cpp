// Fresnel reflection and refraction at an optical boundary, over many
// photons per case: transmission fractions against the Fresnel formulas,
// Snell's law, total internal reflection, metals, sides without optical
// properties, polarisation states and the single pass of a smooth surface.
#include <cmath>

#include "optical_fixture.h"

namespace {

using namespace zqora;
using optest::whats;

constexpr int kPhotons = 100000;
constexpr double kLam = 5e-5;
constexpr double kPi = 3.14159265358979323846;

class OpticalBoundary : public optest::OpticalTest {
 protected:
  void SetUp() override {
    OpticalTest::SetUp();
    // Region 2 holds material 3, region 3 material 4; the photon goes up
    // along z through the plane z = 0, whose normal points back down.
    region_material(2, 3);
    region_material(3, 4);
    MULBOU.lnorml = true;
    MULBOU.unorml = MULBOU.vnorml = 0.0;
    MULBOU.wnorml = -1.0;
  }
  static void index(int m, double n, const char* sdum = "") {
    auto w = whats(n, 0, n > 1e-30 ? 0 : 0.3, m);
    rdoppr(w, sdum);
  }
  static OpticalSide side(int m) {
    OpticalSide s;
    const double om = OP_TWOPIC / kLam;
    cmoppr(om, kLam, m, s.sigmab, s.sigmdf, s.rfindx, s.vgroup);
    return s;
  }

  struct Tally {
    int crossed = 0, parallel = 0, second = 0;
    double max_snell = 0.0, max_mirror = 0.0;
  };
  // kPhotons photons at angle theta (degrees) to the normal, with the
  // polarisation pol (txpol -2: unpolarised).
  static Tally shoot(double theta, double px, double py, double pz, double n1, double n2) {
    Tally t;
    const double s = std::sin(theta * kPi / 180.0), c = std::cos(theta * kPi / 180.0);
    const OpticalSide here = side(3);
    for (int i = 0; i < kPhotons; ++i) {
      double u = s, v = 0.0, w = c, a = px, b = py, d = pz;
      const BoundaryResult r = opbndx(u, v, w, a, b, d, OP_TWOPIC / kLam, kLam, 2, 3, 3, here);
      if (r.passes > 1) ++t.second;
      if (r.lparpl) ++t.parallel;
      if (r.cross) {
        ++t.crossed;
        t.max_snell = std::max(t.max_snell, std::fabs(n1 * s - n2 * std::hypot(u, v)));
      } else {
        t.max_mirror = std::max(t.max_mirror, std::fabs(u - s) + std::fabs(v) + std::fabs(w + c));
      }
    }
    return t;
  }
};

double fraction(int n) { return static_cast<double>(n) / kPhotons; }
double sigma3(double p) { return 3.0 * std::sqrt(p * (1.0 - p) / kPhotons) + 1e-12; }

TEST_F(OpticalBoundary, FresnelTransmissionAndSnellsLaw) {
  const double c30 = std::cos(kPi / 6), s30 = 0.5;
  struct Case {
    const char* what;
    double n1, n2, theta, px, py, pz, expected;
  } cases[] = {
      {"normal 1.0 to 1.5, s", 1.0, 1.5, 0.0, 0.0, 1.0, 0.0, 0.96},
      {"normal 1.0 to 1.5, unpolarised", 1.0, 1.5, 0.0, -2.0, 0.0, 0.0, 0.96},
      {"water to 1.0", 1.33, 1.0, 0.0, -2.0, 0.0, 0.0, 1.0 - std::pow(0.33 / 2.33, 2)},
      {"1.5 to 1.0 at 30 degrees, s", 1.5, 1.0, 30.0, 0.0, 1.0, 0.0, 0.8942},
      {"1.5 to 1.0 at 30 degrees, p", 1.5, 1.0, 30.0, c30, 0.0, -s30, 0.9954},
      {"1.5 to 1.0 at 45 degrees", 1.5, 1.0, 45.0, -2.0, 0.0, 0.0, 0.0},
      {"equal indices", 1.4, 1.4, 30.0, -2.0, 0.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SetUp();
    index(3, c.n1);
    index(4, c.n2);
    const Tally t = shoot(c.theta, c.px, c.py, c.pz, c.n1, c.n2);
    const double f = fraction(t.crossed);
    const double tol = sigma3(c.expected) + 1e-4;  // the expected values are rounded to 4 digits
    EXPECT_NEAR(f, c.expected, tol) << c.what;
    EXPECT_LT(t.max_snell, 1e-12) << c.what;
    EXPECT_LT(t.max_mirror, 1e-12) << c.what;  // reflections mirror the direction
    EXPECT_EQ(t.second, 0) << c.what;          // a smooth surface makes one pass
  }
}

TEST_F(OpticalBoundary, UnpolarisedPhotonsTakeEitherStateHalfTheTime) {
  index(3, 1.0);
  index(4, 1.5);
  const Tally t = shoot(20.0, -2.0, 0.0, 0.0, 1.0, 1.5);
  EXPECT_NEAR(fraction(t.parallel), 0.5, sigma3(0.5));
}

// A photon polarised at an angle a to the s direction is found in the
// s-state with probability cos^2 a (its intensity share), and crosses with
// the Fresnel transmissions weighted so: at 30 degrees from 1.5 into 1.0,
// Ts = 0.894227 and Tp = 0.995392.
TEST_F(OpticalBoundary, PolarisedPhotonsTakeTheStatesByTheSquareOfTheirProjection) {
  const double ts = 0.8942272088549568, tp = 0.9953924565542914;
  const double c30 = std::cos(kPi / 6), s30 = 0.5;
  for (const double a : {45.0, 60.0}) {
    SetUp();
    index(3, 1.5);
    index(4, 1.0);
    // s along -y (the normal is -z, the tangent +x), p = (cos 30, 0, -sin 30).
    const double cs = std::cos(a * kPi / 180.0), sn = std::sin(a * kPi / 180.0);
    const Tally t = shoot(30.0, sn * c30, -cs, -sn * s30, 1.5, 1.0);
    const double s_share = cs * cs;
    EXPECT_NEAR(1.0 - fraction(t.parallel), s_share, sigma3(s_share)) << a;
    const double expected = s_share * ts + (1.0 - s_share) * tp;
    EXPECT_NEAR(fraction(t.crossed), expected, sigma3(expected)) << a;
  }
}

TEST_F(OpticalBoundary, MetalsAndSidesWithoutProperties) {
  index(3, 1.5);
  auto m = whats(0, 0, 0.3, 4);
  rdoppr(m, "METAL");
  Tally t = shoot(30.0, -2.0, 0.0, 0.0, 1.5, 1.5);
  EXPECT_NEAR(fraction(t.crossed), 0.3, sigma3(0.3));
  EXPECT_LT(t.max_snell, 1e-12);  // into the metal without bending
  SetUp();
  index(3, 1.5);  // material 4 has no optical properties
  t = shoot(30.0, -2.0, 0.0, 0.0, 1.5, 1.5);
  EXPECT_EQ(t.crossed, kPhotons);
  EXPECT_LT(t.max_snell, 1e-12);
}

}  // namespace

namespace {

using namespace zqora;

double roughness = 0.0;   // what this test program's frghns returns
bool kill_special = false;  // this test program's ophbdx kills the photon

class OpticalSurface : public OpticalBoundary {
 protected:
  void SetUp() override {
    OpticalBoundary::SetUp();
    index(3, 1.0);
    index(4, 1.5);
  }
  void TearDown() override {
    roughness = 0.0;
    kill_special = false;
    OpticalBoundary::TearDown();
  }
};

TEST_F(OpticalSurface, RoughNormalsTiltTowardsThePhoton) {
  roughness = 0.2;
  const double s = std::sin(0.5), c = std::cos(0.5);
  double tilt = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double ux = 0.0, uy = 0.0, uz = -1.0;
    bool rough = false;
    srfrgh(s, 0.0, c, ux, uy, uz, 2, 3, 3, 4, rough);
    ASSERT_TRUE(rough);
    ASSERT_NEAR(ux * ux + uy * uy + uz * uz, 1.0, 1e-12);
    ASSERT_LT(ux * s + uz * c, 0.0);  // the photon still meets the surface from the front
    tilt += 1.0 + uz;                 // 1 - cos of the tilt
  }
  EXPECT_GT(tilt / n, 0.01);
  EXPECT_LT(tilt / n, 0.2);
  // Through the rough surface some photons need the second pass.
  int second = 0;
  OpticalSide here;
  cmoppr(OP_TWOPIC / 5e-5, 5e-5, 3, here.sigmab, here.sigmdf, here.rfindx, here.vgroup);
  for (int i = 0; i < n; ++i) {
    double u = std::sin(1.4), v = 0.0, w = std::cos(1.4), px = -2.0, py = 0.0, pz = 0.0;
    if (opbndx(u, v, w, px, py, pz, OP_TWOPIC / 5e-5, 5e-5, 2, 3, 3, here).passes > 1) ++second;
  }
  EXPECT_GT(second, 0);
}

TEST_F(OpticalSurface, SpecialBoundaryAsksTheUserRoutine) {
  auto w = optest::whats(1, 2, 3);
  rdoppr(w, kSpecialBoundaries);
  kill_special = true;
  OpticalSide here;
  double u = 0.0, v = 0.0, ww = 1.0, px = -2.0, py = 0.0, pz = 0.0;
  EXPECT_TRUE(opbndx(u, v, ww, px, py, pz, OP_TWOPIC / 5e-5, 5e-5, 2, 3, 3, here).lphkll);
  kill_special = false;
  const BoundaryResult r = opbndx(u, v, ww, px, py, pz, OP_TWOPIC / 5e-5, 5e-5, 2, 3, 3, here);
  EXPECT_FALSE(r.lphkll);
  EXPECT_EQ(r.beyond.rfindx, 1.5);  // the medium of region 3's material
}

}  // namespace

namespace zqora {
double frghns(double, double, double, double, double, double, int, int, int, int) { return roughness; }
void ophbdx(double omgpho, double wvlngt, int, int newreg, double& siganw, double& sigdnw, double& rfndpr,
            double& vgrpnw, bool& lphkll) {
  lphkll = kill_special;
  cmoppr(omgpho, wvlngt, ZQXMAT.medzqx(newreg, 1), siganw, sigdnw, rfndpr, vgrpnw);
}
}  // namespace zqora
