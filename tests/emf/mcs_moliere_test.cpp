// The Moliere density and sampling, the turning of a direction by a stored
// deflection and the chord midpoint of a displaced step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emf/emfmcs.h"
#include "records/lomgel.h"
#include "records/mcshlp.h"
#include "records/mulbou.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

TEST(Fmolie, ValuesAtZeroAndAtTheZerosOfTheCorrections) {
  double f0, f1, f2;
  for (double b : {1.5, 4.0, 12.0}) {
    EXPECT_DOUBLE_EQ(fmolie(0.0, b, f0, f1, f2), 2.0 + 0.8455686701969428 / b + 2.492929991902718 / (b * b));
  }
  struct Zero {
    double x;
    int term;  // which correction vanishes there
  } zeros[] = {{0.561473506213897, 1}, {1.80111776435842, 1}, {0.599001558908515, 2},
               {1.36605368744244, 2},  {2.24507686413876, 2}, {3.79457420245024, 2}};
  for (const Zero& z : zeros) {
    fmolie(z.x, 5.0, f0, f1, f2);
    EXPECT_NEAR(z.term == 1 ? f1 : f2, 0.0, 1e-12) << z.x;
  }
  fmolie(40.0, 5.0, f0, f1, f2);
  EXPECT_EQ(f2, 0.0);
  // Each correction integrates to zero against x dx: the density stays normalised.
  double s1 = 0, s2 = 0;
  const double h = 1e-3;
  for (double x = h / 2; x < 32.05; x += h) {
    fmolie(x, 5.0, f0, f1, f2);
    s1 += f1 * x * h;
    s2 += f2 * x * h;
  }
  EXPECT_NEAR(s1, 0.0, 2e-3);
  EXPECT_NEAR(s2, 0.0, 2e-3);
}

// Probability of the reduced-angle interval [a, b] under the Moliere density.
double moliere_probability(double a, double b, double buc) {
  const int n = 40;
  const double h = (b - a) / n;
  double s = 0;
  for (int i = 0; i <= n; ++i) {
    const double x = a + i * h, w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    s += w * fmolie(x, buc) * x;
  }
  return s * h / 3;
}

TEST(Themol, HistogramFollowsTheMoliereDensity) {
  reset_random_generator();
  zq64in(4711, 815, 0, 0);
  const double xr = 1e-3;
  for (double buc : {4.5, 10.0}) {
    // The sampler's fitted inverse functions follow the fitted density to a
    // few per cent locally (largest near reduced angles 2.5 to 3.5 for small
    // B); this sample size tests the shape at that level.
    const int nbin = 20, n = 100000;
    const double xmax = 5.0;
    std::vector<double> count(nbin + 1, 0.0);
    double sinthe;
    for (int i = 0; i < n; ++i) {
      const double th = themol(true, 1, 1.0, 1.0, buc, xr, xr * xr, sinthe, false);
      const int k = std::min(nbin, static_cast<int>(th / xr / (xmax / nbin)));
      count[k] += 1;
    }
    double chi2 = 0, pin = 0;
    for (int k = 0; k < nbin; ++k) {
      const double p = moliere_probability(k * xmax / nbin, (k + 1) * xmax / nbin, buc);
      pin += p;
      chi2 += (count[k] - n * p) * (count[k] - n * p) / (n * p);
    }
    const double pout = 1.0 - pin;
    chi2 += (count[nbin] - n * pout) * (count[nbin] - n * pout) / (n * pout);
    // 20 degrees of freedom: the 0.1 % critical value is 45.3.
    EXPECT_LT(chi2, 45.3) << "B = " << buc;
  }
}

TEST(Themol, ReusedNumbersGiveTheSameQuantile) {
  double s1, s2;
  const double a = themol(true, 1, 1.0, 1.0, 6.0, 0.01, 1e-4, s1, false);
  const double b = themol(false, 1, 1.0, 1.0, 6.0, 0.01, 1e-4, s2, false);
  EXPECT_DOUBLE_EQ(a, b);
  const double c = themol(false, 1, 1.0, 1.0, 6.0, 0.02, 4e-4, s2, false);
  EXPECT_NEAR(c, 2 * a, 1e-12);
  EXPECT_DOUBLE_EQ(s2, std::sin(c));
}

TEST(Themol, AnglesStayBelowPiForAHugeScale) {
  double s;
  for (int i = 0; i < 2000; ++i) {
    const double th = themol(true, 1, 1.0, 1.0, 4.0, 3.0, 9.0, s, true);
    ASSERT_LE(th, M_PI);
    ASSERT_GE(th, 0.0);
  }
}

struct Turning : ::testing::Test {
  void SetUp() override {
    MCSHLP = Mcshlp{};
    EMGTRN = Emgtrn{};
    LOMGEL = Lomgel{};
    const double th = 0.3, ph = 1.1;
    MCSHLP.costhe = std::cos(th);
    MCSHLP.uprime = std::sin(th) * std::cos(ph);
    MCSHLP.vprime = std::sin(th) * std::sin(ph);
  }
};

TEST_F(Turning, AlongTheAxisTheDeflectionIsUsedDirectly) {
  double u = 0, v = 0, w = 1;
  mcsfam(false, u, v, w);
  EXPECT_DOUBLE_EQ(u, MCSHLP.uprime);
  EXPECT_DOUBLE_EQ(v, MCSHLP.vprime);
  EXPECT_DOUBLE_EQ(w, MCSHLP.costhe);
}

TEST_F(Turning, RotationKeepsTheDeflectionAngle) {
  const double d[3] = {0.48, -0.6, 0.64};
  MCSHLP.uold = d[0], MCSHLP.vold = d[1], MCSHLP.wold = d[2];
  MCSHLP.lsmpan = false;
  MCSHLP.sinth0 = std::hypot(d[0], d[1]);
  MCSHLP.cosph0 = d[0] / MCSHLP.sinth0;
  MCSHLP.sinph0 = d[1] / MCSHLP.sinth0;
  double u, v, w;
  mcsfan(false, u, v, w);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
  EXPECT_NEAR(u * d[0] + v * d[1] + w * d[2], MCSHLP.costhe, 1e-12);
  double a = d[0], b = d[1], c = d[2];
  mcsfam(false, a, b, c);
  EXPECT_NEAR(a, u, 1e-12);
  EXPECT_NEAR(b, v, 1e-12);
  EXPECT_NEAR(c, w, 1e-12);
  // A stored final direction wins.
  EMGTRN = {0.0, 1.0, 0.0, true};
  mcsfan(false, u, v, w);
  EXPECT_EQ(v, 1.0);
}

TEST_F(Turning, FieldAwareFormAlongTheFieldIsThePlainRotationRenormalised) {
  LOMGEL.btz = 1.0;
  double u = 0, v = 0, w = 1;
  mcsfam(true, u, v, w);
  EXPECT_NEAR(u, MCSHLP.uprime, 1e-12);
  EXPECT_NEAR(v, MCSHLP.vprime, 1e-12);
  EXPECT_NEAR(w, MCSHLP.costhe, 1e-12);
}

TEST(Splgnl, UndeflectedStepMeetsHalfWay) {
  MULBOU = Mulbou{};
  MULBOU.wold = 1;
  splgnl(3.0, 2.0, 2.0, 0, 0, 1);
  EXPECT_TRUE(MULBOU.lplgnl);
  EXPECT_DOUBLE_EQ(MULBOU.pstep1, 2.5);
  EXPECT_DOUBLE_EQ(MULBOU.pstep2, 0.5);
  // A displaced step: the two legs add up to the true length.
  splgnl(3.0, 2.0, 1.6, 0.6, 0, 0.8);
  EXPECT_NEAR(MULBOU.pstep1 + MULBOU.pstep2, 3.0, 1e-12);
}

}  // namespace
