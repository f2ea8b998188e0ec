// The services the collision routines of the cascade call: absorption
// angles, Pauli factors, correlation and formation lengths.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "input/paprop.h"
#include "pointwise/pointwise.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/paprop.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct IntraServices : ::testing::Test {
  void SetUp() override {
    derive_paprop();
    INCPOT = Incpot{};
    NUCFLG = Nucflg{};
    PARNUC = Parnuc{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    NUCGII.inindx = 0;
    CURRPT = Currpt{};
    dflgft();
    reset_intra_services();
    int seed = 1;
    rninit(seed, 1, 0, 0);
  }
  // Reset the options after changing the packed words.
  static void split(int iflgft, int iflgnc) {
    INCPOT.iflgft = iflgft;
    INCPOT.iflgnc = iflgnc;
    dflgft();
  }
};

// --- fpauco ---------------------------------------------------------------

TEST_F(IntraServices, FermiGasCorrelationHasItsLimitsAndNeverExceedsOne) {
  EXPECT_EQ(fpauco(0.0), 0.5);
  EXPECT_NEAR(fpauco(1e-8), 0.5 * (1.0 + 2e-17), 1e-16);  // the expansion, not 0/0
  EXPECT_NEAR(fpauco(4.493409457909064), 1.0, 1e-12);     // first zero of j1
  EXPECT_NEAR(fpauco(7.725251836937707), 1.0, 1e-12);     // second zero
  EXPECT_NEAR(fpauco(1e4), 1.0, 1e-7);
  for (double x = 0.0; x < 30.0; x += 0.01) EXPECT_LE(fpauco(x), 1.0) << x;
}

// Large phases (1e30 marks an uncorrelated pair) give exactly what the
// formula gives there, 1; a phase that is not finite stays not a number.
TEST_F(IntraServices, FermiGasCorrelationOfLargePhasesIsExactlyTheFormula) {
  for (const double x : {2.0e5, 1.0e6, 12345678.9, 1.0e12, 1.0e30, 1.0e300}) {
    const double a = 3.0 * (std::sin(x) / x - std::cos(x)) / (x * x);
    EXPECT_EQ(fpauco(x), 1.0 - a * a / 2.0) << x;
    EXPECT_EQ(fpauco(x), 1.0) << x;
  }
  EXPECT_TRUE(std::isnan(fpauco(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(fpauco(std::numeric_limits<double>::quiet_NaN())));
}

// The floor the candidate tests compare their number with before they form
// the factor: never above the factor as computed, from x = 2 (including
// the zeros of j1 and the bound's own worst points) to the large phases;
// no floor below 2 or for a phase that is not finite.
TEST_F(IntraServices, FermiGasCorrelationFloorNeverExceedsTheFactor) {
  for (double x = 2.0; x < 60.0; x += 0.000731) ASSERT_LE(fpauco_floor(x), fpauco(x)) << x;
  for (const double x : {2.0, std::nextafter(2.0, 3.0), 4.493409457909064, 7.725251836937707, 999999.9, 1.0e6, 1.0e30,
                         std::numeric_limits<double>::max()})
    EXPECT_LE(fpauco_floor(x), fpauco(x)) << x;
  EXPECT_GT(fpauco_floor(10.0), 0.99);
  for (const double x : {std::nextafter(2.0, 1.0), 1.0, 0.0, -3.0, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(fpauco_floor(x), -1.0) << x;
}

// --- paufnp ---------------------------------------------------------------

// The outside share of f(mu) = 1/2 + sum c_l P_l(mu) by quadrature.
double outside_share(double e, double x1, double x2) {
  int ie = -1, ip = -1, n = 0;
  double c[14] = {};
  lg1hpw(e, std::log(e), ie, ip, n, c);
  auto f = [&](double mu) {
    double s = 0.5;
    for (int l = 1; l <= std::min(n, 8); ++l) s += c[l - 1] * std::legendre(l, mu);
    return s;
  };
  auto simpson = [&](double a, double b) {
    const int m = 2000;
    const double h = (b - a) / m;
    double s = f(a) + f(b);
    for (int i = 1; i < m; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
    return s * h / 3.0;
  };
  return simpson(-1.0, x1) + simpson(x2, 1.0);
}

TEST_F(IntraServices, PauliShareMatchesTheIntegralOfTheDistribution) {
  struct Case {
    double e, x1, x2;
  } cases[] = {{0.1, -0.3, 0.5}, {0.05, 0.1, 0.9}, {0.02, -0.9, -0.2}, {0.1, -0.6, 0.6}, {0.08, -0.4, 0.41}};
  for (const Case& c : cases) EXPECT_NEAR(paufnp(c.e, c.x1, c.x2), outside_share(c.e, c.x1, c.x2), 1e-10) << c.e;
}

TEST_F(IntraServices, PauliShareEdgeCases) {
  for (double e : {1e-3, 0.03, 0.1}) {
    EXPECT_NEAR(paufnp(e, -1.0, 1.0), 0.0, 1e-14) << e;
    for (double c : {-0.7, 0.0, 0.3, 1.0}) EXPECT_NEAR(paufnp(e, c, c), 1.0, 1e-14) << e << " " << c;
  }
  EXPECT_EQ(paufnp(0.5, -0.2, 0.7), paufnp(0.1, -0.2, 0.7));
  // Below the first energy of the hydrogen data: isotropic.
  EXPECT_NEAR(paufnp(1e-14, -0.2, 0.4), (2.0 - 0.4 - 0.2) / 2.0, 1e-14);
  // Edges of nearly equal magnitude count as a symmetric window (odd orders
  // dropped); a difference of 0.01 does not.
  const double sym = paufnp(0.1, -0.5, 0.5);
  EXPECT_EQ(paufnp(0.1, -0.5 + 5e-7, 0.5), sym);
  EXPECT_NEAR(paufnp(0.1, -0.51, 0.5), outside_share(0.1, -0.51, 0.5), 1e-10);
}

// --- cstabs ---------------------------------------------------------------

double mean_cosine(int kp, int kt2, int ko1, double ekin) {
  const double m = PAPROP.am[kp], md = 1.87561;
  const double e = m + ekin;
  const double umo = std::sqrt(m * m + md * md + 2.0 * md * e);
  double s = 0.0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) s += cstabs(kp, 1, kt2, ko1, umo, md);
  return s / n;
}

TEST_F(IntraServices, AbsorptionAngleOddTermsFollowChargeAndNucleon) {
  const double t = 100.0;
  const double a1 = std::exp(-1.0004403762 / t) * (1.0 + 1.583565e-10 * t * t) / (1.0 + 2.83579e-05 * t * t);
  struct Case {
    int kp, kt2, ko1;
    double mean;
  } cases[] = {{13, 8, 1, a1 / 3}, {14, 8, 1, -a1 / 3}, {13, 1, 8, -a1 / 3}, {14, 1, 8, a1 / 3},
               {23, 8, 1, 0.0},    {13, 8, 8, 0.0},     {14, 1, 1, 0.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(mean_cosine(c.kp, c.kt2, c.ko1, 0.1), c.mean, 0.006) << c.kp << " " << c.kt2 << " " << c.ko1;
}

TEST_F(IntraServices, AbsorptionAngleAtRestIsIsotropicForAnyParticle) {
  zqtest::Capture cap;
  const double md = 1.87561;
  double s = 0.0;
  for (int i = 0; i < 20000; ++i) s += cstabs(1, 1, 8, 1, PAPROP.am[1] + md, md);
  EXPECT_NEAR(s / 20000, 0.0, 0.02);
  EXPECT_EQ(cap.out(), "");
}

TEST_F(IntraServices, AbsorptionAngleOfANonPionAborts) {
  zqtest::Capture cap;
  const double md = 1.87561;
  zqtest::expect_abort([&] { cstabs(15, 1, 8, 1, PAPROP.am[15] + md + 0.1, md); }, "CSTABS",
                       " STOP:CSTABS-UNKNOWN-PARTICLE");
  const std::string lines =
      " *** Two body absorption angular distribution not yet implementd ***\n *** for particle KAON+    ***\n";
  EXPECT_NE(cap.out().find(lines), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(lines), std::string::npos) << cap.err();
}

// --- rnccrr ---------------------------------------------------------------

TEST_F(IntraServices, CorrelationLengthByCodeAndHardCore) {
  struct Case {
    int iflgnc;
    double rhonow, rhocmp, harcsg, r;
  } cases[] = {
      {-1, 0.01, 0.16, 0.0, 0.56},   {2, 0.02, 0.16, 0.0, 2.24},    {1, 0.0, 0.16, 0.0, 0.56 * std::cbrt(200.0)},
      {-101, 0.1, 0.16, 4 * kPi, 2}, {-201, 0.1, 0.16, 8 * kPi, 2}, {-4, 0.1, 0.16, 0.0, 2.24},
      {-5, 0.1, 0.16, 0.0, 0.0},     {7, 0.1, 0.16, 0.0, 1.12},     {9, 0.1, 0.16, 0.0, 0.0},
      {-6, 0.1, 0.16, 0.0, 0.0},     {4, 0.16, 0.16, 0.0, 2.24},
  };
  for (const Case& c : cases) {
    split(-695, c.iflgnc);
    EXPECT_NEAR(rnccrr(1, c.rhonow, c.rhocmp, c.harcsg, false), c.r, 1e-12) << c.iflgnc;
  }
  // The exciton stage reads its own code: still the initial one.
  EXPECT_NEAR(rnccrr(1, 0.02, 0.16, 0.0, true), 0.56, 1e-12);
}

TEST_F(IntraServices, CorrelationLengthWidenedByTheWavelength) {
  split(-695, -301);
  NUCGE2.pcmsbg = 0.5;
  EXPECT_NEAR(rnccrr(1, 0.1, 0.16, 0.0, false), 0.56 + 0.197327053 / 0.5, 1e-12);
  NUCGE2.pcmsbg = -1e30;  // no collision frame: the wavelength vanishes
  EXPECT_NEAR(rnccrr(1, 0.1, 0.16, 0.0, false), 0.56 + 0.197327053 / 1e30, 1e-12);
}

TEST_F(IntraServices, CorrelationLengthOfAnUnknownHardCoreModeAborts) {
  split(-695, -401);
  zqtest::expect_abort([] { rnccrr(1, 0.1, 0.16, 0.0, false); }, "RNCCRR", "UNKNOWN MMFLGN");
}

// --- rtaufr, ftexal, frexal -------------------------------------------------

TEST_F(IntraServices, ScaleFactors) {
  EXPECT_EQ(frexal(13, 0.1, 0.16, true), 1.0);
  EXPECT_EQ(ftexal(13, 0.14, 0.1, 1.0, -1.0), 0.5);
  EXPECT_EQ(ftexal(13, 0.14, 0.1, 1.0, -1e-9), 0.5);
  PARNUC.texqel = 0.3, PARNUC.texres = 0.7;
  EXPECT_EQ(ftexal(13, 0.14, 0.1, 1.0, 2.0), 0.3);
  NUCFLG.linels = true;
  EXPECT_EQ(ftexal(13, 0.14, 0.1, 1.0, 2.0), 0.7);
}

double mean_length(double taucms) {
  NUCGE2.pcmsbg = -1e30;
  double s = 0.0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) s += rtaufr(13, PAPROP.am[13], 0.1, 1.0, PARNUC.taufor, taucms, 0.0, 0.0, false);
  return s / n;
}

TEST_F(IntraServices, FormationLengthOfTheInitialOptions) {
  const double m = PAPROP.am[13];
  EXPECT_NEAR(mean_length(2.0) / (2.0 / m), 1.0, 0.01);
  // No generator time: the fallback -7, a fixed part and a tail, times 0.5.
  const double u = 0.93827231 / m;
  EXPECT_NEAR(mean_length(-1.0) / (0.5 * u / m), 1.0, 0.01);
}

// Options set digit by digit: rule, fallback, randomness (> 0 none).
void options(int rule, int fallback, int random) {
  INCPOT.jflgft(1, 1) = rule;
  INCPOT.jflgft(2, 1) = fallback;
  INCPOT.jflgft(3, 1) = random;
}

TEST_F(IntraServices, FormationLengthDeterministicRules) {
  const double m = PAPROP.am[13], hc = 0.197327053;
  const double big = 1.2, amno = m * (big - m) / big;
  const double wdecay = 2.0 * big / (big * big + m * m - amno * amno);
  struct Case {
    int rule, fallback;
    double taucms, ptrans, amrsft, t;
  } cases[] = {
      {5, -7, 2.0, 0.0, 0.0, 2.0 / m},                                        // generator time, l/h
      {6, -7, 2.0, 0.0, 0.0, 4.0 / m},                                        //
      {7, -7, 2.0, 0.0, 0.0, kPi * 2.0 / m},                                  //
      {5, 1, -1.0, 0.0, 0.0, 0.5 * hc},                                       // fallback, times textau
      {0, 1, 2.0, 0.0, 0.0, 0.5 / m},                                         // 0.5 taufor m_pi / g
      {-7, 1, 2.0, 0.3, 0.0, 0.93827231 * m / (m * m + 0.09) / m},            // transverse momentum
      {-2, 1, 2.0, 0.0, big, wdecay},                                         // inside a heavier parent
      {-2, 1, 2.0, 0.0, 0.1, 1.0 / m},                                        // parent lighter: l/h
      {5, 6, -1.0, 0.0, 0.0, 0.0},                                            // fallback needs a time too
      {-9, 1, 2.0, 0.0, 0.0, 0.0},                                            //
      {12, 1, 2.0, 0.0, 0.0, 0.0},                                            // outside the table
  };
  for (const Case& c : cases) {
    options(c.rule, c.fallback, 1);
    EXPECT_NEAR(rtaufr(13, m, 0.1, 1.0, 1.0, c.taucms, c.ptrans, c.amrsft, false), c.t, 1e-12 * (1 + c.t))
        << c.rule << " " << c.fallback;
  }
}

// A nucleon that an absorption leaves at rest, with the initial options and
// no generator time: the fallback rule needs no momentum, and the length
// is the Lorentz factor 0 times the proper time.
TEST_F(IntraServices, FormationLengthOfAProductAtRest) {
  const double m = PART.am[8];
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(rtaufr(-8, m, 0.1, 0.0, PARNUC.tfrabs, -1.0, 0.0, 0.0, false), 0.0);
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
}

TEST_F(IntraServices, FormationLengthInThePartnersFrame) {
  options(5, -7, 2);
  NUCGE2.pxproj = 0.3, NUCGE2.pyproj = 0.4;
  NUCGE3.akprin = 0.938;
  EXPECT_NEAR(rtaufr(13, PAPROP.am[13], 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false), 0.5 / 0.938 * 2.0, 1e-12);
  NUCGEO.pnfrmj(1, 2) = 0.2;
  NUCGEO.knucij(1, 2) = 1;
  EXPECT_NEAR(rtaufr(-13, PAPROP.am[13], 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false), 0.2 / PART.am[1] * 2.0, 1e-12);
  // The exciton stage keeps the particle's own frame.
  INCPOT.jflgft(1, 2) = 5, INCPOT.jflgft(3, 2) = 2;
  EXPECT_NEAR(rtaufr(13, PAPROP.am[13], 0.1, 1.0, 1.0, 2.0), 2.0 / PAPROP.am[13], 1e-12);
}

TEST_F(IntraServices, FormationLengthGlauberDamping) {
  const double m = PAPROP.am[13], hc = 0.197327053;
  Nucge2& n = NUCGE2;
  n.pcmsbg = 0.5, n.pprwll = 1.2, n.ekewll = 0.6;
  NUCGE3.akprin = 0.938;
  const double dz = hc * 1.2 / 0.25, dt = (0.938 + 0.6) * dz / 1.2;
  const double u = 2.0, w = 1.0 / m;
  const double x3 = u * std::sqrt(m * m + 1.0) / m, x1 = u * (0.938 + 0.6) / m;
  struct Case {
    int iftctf, inindx;
    double factor;
  } cases[] = {
      {3, 9, dt * (1.0 - std::exp(-x3 / dt)) / x3},
      {2, 9, dz * (1.0 - std::exp(-u * w / dz)) / (u * w)},
      {1, 9, dt * (1.0 - std::exp(-x1 / dt)) / x1},
      {13, 3, dt * (1.0 - std::exp(-x3 / dt)) / x3},
      {13, 4, 1.0},
      {0, 0, 1.0},
  };
  for (const Case& c : cases) {
    options(5, -7, 1);
    NUCFLG.iftctf = c.iftctf;
    NUCGII.inindx = c.inindx;
    EXPECT_NEAR(rtaufr(13, m, 0.1, 1.0, 1.0, u, 0.0, 0.0, false), u * w * c.factor, 1e-12) << c.iftctf;
  }
}

TEST_F(IntraServices, LaterProductsShareTheFirstProductsNumber) {
  options(5, -7, 0);
  const double m = PAPROP.am[13];
  const double first = rtaufr(-13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false);  // a run's first call draws
  EXPECT_LT(first, 1e3);
  const double a = rtaufr(13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false);
  EXPECT_EQ(rtaufr(-13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false), a);
  EXPECT_EQ(rtaufr(-13, m, 0.1, 2.0, 1.0, 2.0, 0.0, 0.0, false), 2.0 * a);
  EXPECT_NE(rtaufr(13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false), a);
  options(5, -7, -1);  // a negative digit draws for every product
  const double b = rtaufr(13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false);
  EXPECT_NE(rtaufr(-13, m, 0.1, 1.0, 1.0, 2.0, 0.0, 0.0, false), b);
}

}  // namespace
}  // namespace zqora
