// The overlap of two nuclei (the middle source) and the parameterisations
// of the mechanism stage.
#include <cmath>

#include "bme_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kPi = 3.141592653589793;

// Nucleons of the Fermi density (rho0, c, a) centred at distance b from the
// centre of a sphere of radius r, inside that sphere, by the midpoint rule
// in spherical coordinates about the sphere's centre.
double fermi_inside_sphere(double rho0, double c, double a, double b, double r) {
  const int nr = 300, nx = 300;
  double sum = 0.0;
  for (int i = 0; i < nr; ++i) {
    const double s = (i + 0.5) * r / nr;
    for (int j = 0; j < nx; ++j) {
      const double x = -1.0 + (j + 0.5) * 2.0 / nx;
      const double d = std::sqrt(b * b + s * s - 2 * b * s * x);
      sum += s * s / (1.0 + std::exp((d - c) / a)) * (r / nr) * (2.0 / nx);
    }
  }
  return 2 * kPi * rho0 * sum;
}

TEST_F(BmeTest, TouchingSpheresDoNotOverlap) {
  zqbme::describe_pair(12, 6, 16, 8, 40.0);
  OUTMER.lprbme = true;
  OUTMER.lunbme = 11;
  DENOVE.bimpar = DENOVE.gerpro + DENOVE.gertar;
  midsou();
  EXPECT_EQ(DENOVE.daproj, -1.0);
  EXPECT_EQ(DENOVE.datarg, -1.0);
  EXPECT_NE(cap.out().find(" no overlapping!"), std::string::npos);
}

// Nucleons of a Fermi density (rho0, c, a) centred at the origin inside the
// lens where the spheres of radius rp (at the origin) and rt (at distance b
// along z) overlap, on a grid of cubes.
double fermi_in_lens(double rho0, double c, double a, double rp, double rt, double b) {
  const int n = 160;
  const double h = 2 * rp / n;
  double sum = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double x = -rp + (i + 0.5) * h, y = -rp + (j + 0.5) * h, z = -rp + (k + 0.5) * h;
        const double r2 = x * x + y * y + z * z;
        if (r2 > rp * rp || x * x + y * y + (z - b) * (z - b) > rt * rt) continue;
        sum += 1.0 / (1.0 + std::exp((std::sqrt(r2) - c) / a));
      }
  return rho0 * sum * h * h * h;
}

TEST_F(BmeTest, NormalOverlapCountsTheNucleonsInTheLens) {
  zqbme::describe_pair(12, 6, 27, 13, 40.0);
  const Denove& d = DENOVE;
  DENOVE.bimpar = 4.5;
  midsou();
  ASSERT_EQ(d.ibigge, 0);
  EXPECT_NEAR(d.daproj, fermi_in_lens(d.rho0pr, d.hdrpro, d.sstpro / 4.4, d.gerpro, d.gertar, 4.5), 0.01 * d.daproj);
  EXPECT_NEAR(d.datarg, fermi_in_lens(d.rho0tg, d.hdrtar, d.ssttar / 4.4, d.gertar, d.gerpro, 4.5), 0.01 * d.datarg);
}

TEST_F(BmeTest, EqualNucleiShareTheOverlapEqually) {
  zqbme::describe_pair(16, 8, 16, 8, 40.0);
  for (double b : {1.0, 3.0, 5.0}) {
    DENOVE.bimpar = b;
    midsou();
    EXPECT_EQ(DENOVE.ibigge, 0) << b;
    EXPECT_NEAR(DENOVE.daproj, DENOVE.datarg, 1e-9 * DENOVE.datarg) << b;
    EXPECT_GT(DENOVE.daproj, 0.0) << b;
    EXPECT_LT(DENOVE.daproj, 16.0) << b;
  }
}

TEST_F(BmeTest, SmallNucleusInsideTheBigOneCountsAsAThousand) {
  zqbme::describe_pair(12, 6, 208, 82, 40.0);
  const Denove& d = DENOVE;
  DENOVE.bimpar = 0.5;
  midsou();
  EXPECT_EQ(d.ibigge, 2);
  EXPECT_EQ(d.daproj, 1000.0);
  // The lead nucleons inside the carbon sphere, counted independently.
  const double expected = fermi_inside_sphere(d.rho0tg, d.hdrtar, d.ssttar / 4.4, 0.5, d.gerpro);
  EXPECT_NEAR(d.datarg, expected, 0.01 * expected);
  // Reaching out of the big sphere: fewer than all carbon nucleons inside.
  DENOVE.bimpar = 6.0;
  midsou();
  EXPECT_EQ(d.ibigge, 2);
  EXPECT_NEAR(d.datarg, fermi_in_lens(d.rho0tg, d.hdrtar, d.ssttar / 4.4, d.gertar, d.gerpro, 6.0), 0.01 * d.datarg);
  const double inside = fermi_inside_sphere(d.rho0pr, d.hdrpro, d.sstpro / 4.4, 0.0, d.gerpro);
  const double lens = fermi_in_lens(d.rho0pr, d.hdrpro, d.sstpro / 4.4, d.gerpro, d.gertar, 6.0);
  // 1000 minus the carbon nucleons of its sphere outside the overlap.
  EXPECT_NEAR(d.daproj, 1000.0 - (inside - lens), 0.01 * (inside - lens));
  // The same with the roles exchanged: the projectile is the big nucleus.
  zqbme::describe_pair(208, 82, 12, 6, 40.0);
  DENOVE.bimpar = 0.5;
  midsou();
  EXPECT_EQ(d.ibigge, 1);
  EXPECT_EQ(d.datarg, 1000.0);
  EXPECT_NEAR(d.daproj, expected, 0.01 * expected);
}

TEST_F(BmeTest, SpheresSmallerThanTheHalfDensityRadiusAreReported) {
  zqbme::describe_pair(12, 6, 16, 8, 40.0);
  DENOVE.gerpro = DENOVE.hdrpro;
  DENOVE.gertar = 0.5 * DENOVE.hdrtar;
  DENOVE.bimpar = 100.0;
  midsou();
  const std::string err = cap.err();
  EXPECT_NE(err.find(" You are taking into account a projectile"), std::string::npos);
  EXPECT_NE(err.find(" having radius smaller than the half density radius"), std::string::npos);
}

TEST_F(BmeTest, SpectatorMomentumAfterEnergyLoss) {
  const double e = 40.0, par1 = 0.0053 * e + 0.082;
  struct Case {
    double ap;
    int imech;
    double totpar;
  };
  for (const Case c : {Case{4, 0, 0.00062 * e * std::exp(1 - e / 140) + 0.913},
                       {12, 0, 0.00082 * e * std::exp(1 - e / 150) + 0.875},
                       {12, 1, 0.00705 * e * std::exp(1 - 1.12 * e / 150) + 0.0525},
                       {12, 2, 0.0049 * e * std::exp(1 - e / 150) + 0.25}}) {
    EXPECT_NEAR(feloss(c.ap, c.ap, e, 0.0, c.imech), c.totpar, 1e-14) << c.imech;
    // An unknown option keeps the last totpar.
    EXPECT_NEAR(feloss(c.ap, c.ap, e, 0.0, 7), c.totpar, 1e-14) << c.imech;
    EXPECT_NEAR(feloss(c.ap, 1e-12, e, 0.0, c.imech), par1, 1e-9) << c.imech;
  }
}

TEST_F(BmeTest, MomentumWidthsOfTheSpectators) {
  const double e = 30.0;
  EXPECT_EQ(fsigma(12, 12, 12, e, 1), 0.0);
  EXPECT_NEAR(fsigma(12, 4, 12, e, 1), 0.001 * (60 * std::exp(-e / 20) + 42) * std::sqrt(4.0 * 8 / 11), 1e-15);
  EXPECT_NEAR(fsigma(12, 4, 12, e, -1), 0.001 * (330 * std::exp(-e / 20) + 23) * std::sqrt(4.0 * 8 / 11), 1e-15);
  EXPECT_NEAR(fsigma(12, 4, 12, e, 2), 0.001 * (std::exp(-0.5 * e) + 4.64) * std::sqrt(4.0 * 8 / 11), 1e-15);
  const double s2 = 100 * std::exp(-e / 26) + 47.4;
  EXPECT_NEAR(fsigma(4, 1, 16, e, -2), 0.001 * s2 * (6 * 4 - 16.75) * 1.0, 1e-12);
  // Helium on lithium: the factor stays at its value for a partner of 8.
  EXPECT_NEAR(fsigma(4, 1, 6, e, -2), 0.001 * s2 * (6 * std::sqrt(8.0) - 16.75), 1e-12);
  EXPECT_GT(fsigma(4, 1, 6, e, -2), 0.0);
  expect_abort([] { fsigma(12, 4, 12, 30, 0); }, "BME/FSIGMA", "option not supported");
}

TEST_F(BmeTest, EnergyLeftAfterSharingTheExcitation) {
  Excsha& s = EXCSHA;
  s.etotcm = 30.0;
  s.fmfirs = 11.0, s.fmseco = 14.0, s.fmthir = 0.9;
  s.p2firs = 0.04, s.p2seco = 0.09, s.p2thir = 0.01;
  s.eesha1 = 0.25, s.eesha2 = 0.4;
  const double x = 0.08;
  s.iicase = 1;
  EXPECT_NEAR(enecon(x), 30 - std::hypot(x * 0.6 * 0.75 + 11, 0.2) - std::hypot(x * 0.4 * 0.75 + 14, 0.3) -
                             std::hypot(x * 0.25 + 0.9, 0.1), 1e-12);
  s.iicase = 2;
  EXPECT_NEAR(enecon(x), 30 - std::hypot(0.75 * x + 11, 0.2) - std::hypot(0.25 * x + 14, 0.2), 1e-12);
  s.iicase = 3;
  EXPECT_NEAR(enecon(x), 30 - std::hypot(0.75 * x + 11, 0.2) - std::hypot(14.0, 0.3) - std::hypot(0.25 * x + 0.9, 0.1),
              1e-12);
  s.iicase = 4;
  expect_abort([] { enecon(0.0); }, "BME/ENECON", "IICASE value not supported");
}

TEST_F(BmeTest, ProbabilitiesOfTheInelasticAndThreeBodyForms) {
  double w = 0.0;
  ontpro(5.0, w);
  EXPECT_EQ(w, 100.0);
  ontpro(12.0, w);
  EXPECT_NEAR(w, 1.0 + 0.1 * std::exp(-64.0 / 9800), 1e-15);
  oninfu(40.0, 0.0, w);
  EXPECT_NEAR(w, std::exp(-0.5), 1e-15);
  double f1 = 0.0, f2 = 0.0;
  msinfu(25.0, 4.0, 12.0, f1, f2);
  EXPECT_NEAR(f2, std::exp(-1.0), 1e-15);
  EXPECT_NEAR(f1, std::exp(-1.0) / 4, 1e-15);
}

}  // namespace
}  // namespace zqtest
