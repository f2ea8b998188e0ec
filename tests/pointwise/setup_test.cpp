// Set-up of the built-in point-wise media and the free-gas Doppler
// broadening: a 1/v cross section comes back unchanged, a constant one as
// the free-gas formula; the hydrogen-1 thermal tables of free and bound
// hydrogen; lithium-6's range; repeated and refused requests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"

namespace {

using namespace zqora;

constexpr double kBoltzmann = 8.617385e-14;

std::vector<double> log_grid(double lo, double hi, int n) {
  std::vector<double> e(n);
  for (int i = 0; i < n; ++i) e[i] = std::exp(std::log(lo) + i * (std::log(hi) - std::log(lo)) / (n - 1));
  return e;
}

TEST(Xsbrdn, OneOverVComesBackUnchanged) {
  for (bool equal : {true, false}) {
    std::vector<double> e = log_grid(1e-12, 1e-6, 60);
    if (!equal) e[30] *= 1.01;  // no longer equally spaced
    std::vector<double> xs(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) xs[i] = 3.0 / std::sqrt(e[i]);
    const std::vector<double> cold = xs;
    xsbrdn(e.data(), xs.data(), static_cast<int>(e.size()), 293, 0.93827231, equal, 1e-6);
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(xs[i] / cold[i], 1.0, 1e-10) << e[i] << " " << equal;
  }
}

// sigma_eff / sigma of a constant cross section on a free gas, x^2 = A E / kT.
double free_gas(double x) {
  return (1.0 + 1.0 / (2.0 * x * x)) * std::erf(x) + std::exp(-x * x) / (std::sqrt(M_PI) * x);
}

TEST(Xsbrdn, ConstantCrossSectionRisesToTheFreeGasValue) {
  const double t = 293, mass = 0.93827231, kt = t * kBoltzmann;
  std::vector<double> e = log_grid(1e-13, 1e-5, 161);
  std::vector<double> xs(e.size(), 4.0);
  const double ekmax = 1e-6;
  xsbrdn(e.data(), xs.data(), static_cast<int>(e.size()), t, mass, true, ekmax);
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i] > ekmax) {
      EXPECT_EQ(xs[i], 4.0) << "above ekmax untouched";
      continue;
    }
    const double x = std::sqrt(mass / 0.93956563 * e[i] / kt);
    if (x < 0.3 || x > 6) continue;  // where the 10 kT integration holds 1 %
    EXPECT_NEAR(xs[i] / (4.0 * free_gas(x)), 1.0, 0.01) << e[i];
  }
  EXPECT_GT(xs[0], 4.0 * 5);  // far below kT the gas's own speed dominates
}

// Two tables broadened in one pass come out bit for bit as each alone, on
// an equally spaced grid and on one that is not.
TEST(Xsbrdn, SharedPassMatchesSeparateOnes) {
  for (bool equal : {true, false}) {
    std::vector<double> e = log_grid(1e-13, 1e-5, 90);
    if (!equal) e[40] *= 1.02;
    std::vector<double> a(e.size()), b(e.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
      a[i] = 20.0 + 1e-3 / std::sqrt(e[i]);
      b[i] = 0.3 / std::sqrt(e[i]) * (1.0 + 0.1 * std::sin(static_cast<double>(i)));
    }
    std::vector<double> a1 = a, b1 = b;
    const int n = static_cast<int>(e.size());
    xsbrdn(e.data(), a1.data(), n, 293, 0.93827231, equal, 2e-7);
    xsbrdn(e.data(), b1.data(), n, 293, 0.93827231, equal, 2e-7);
    double* const both[] = {a.data(), b.data()};
    xsbrdn_shared(e.data(), both, n, 293, 0.93827231, equal, 2e-7);
    for (std::size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(a[i], a1[i]) << i << " " << equal;
      EXPECT_EQ(b[i], b1[i]) << i << " " << equal;
    }
  }
}

TEST(Xsbrdn, TooManyPointsAbort) {
  zqtest::Capture cap;
  std::vector<double> e = log_grid(1e-12, 1e-6, 1001), xs(1001, 1.0);
  zqtest::expect_abort([&] { xsbrdn(e.data(), xs.data(), 1001, 293, 1.0, true, 1.0); }, "XSBRDN", "NP > MXHLPT");
}

class Pwxsst : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::fresh_records();
    LOWNEU.nmgp = 260;
  }
  int setup(int za, int t, int bound, int kind, int medium = 4) {
    int k = kind;
    pwxsst(za, t, bound, medium, 0, k);
    return k;
  }
  zqtest::Capture cap;
};

TEST_F(Pwxsst, FreeHydrogenAt293Kelvin) {
  ADDRCM.kblnkl = 51;  // odd: the tables start on the next even word
  ASSERT_EQ(setup(10010, 293, 0, 1), 1000);
  const Lwnpwx& p = LWNPWX;
  const int m = p.mthpwx(1, 1);
  EXPECT_EQ(m, 112);
  EXPECT_EQ(p.kbgpwx[1], 52);
  EXPECT_EQ(ADDRCM.kblnkl, 52 + 12 * 112);
  EXPECT_NEAR(p.thmxpw(1, 1), 1.00996e-7, 5e-12);
  EXPECT_EQ(p.thmnpw(1, 1), 1e-14);
  EXPECT_EQ(p.emnpwx[1], 1e-14);
  EXPECT_EQ(p.emxpwx[1], 0.02);
  EXPECT_EQ(p.nthpwx[1], 3);
  EXPECT_EQ(p.kmdpwx[1], 4);
  const int channels[] = {1, 2, 6};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(p.ithpwx(j, 1), channels[j - 1]);
    EXPECT_EQ(p.kthpwx(j, 1), (52 + 4 * m * (j - 1)) / 2);
    EXPECT_EQ(p.mthpwx(j, 1), m);
    EXPECT_EQ(p.dlthpw(j, 1), p.dlthpw(1, 1));
  }
  // The total is elastic plus capture at every point; the grid runs to the top.
  for (int i = 1; i <= m; ++i) {
    auto v = [&](int j, int k) { return BLNKCM.gmstor(p.kthpwx(j, 1) + k); };
    EXPECT_NEAR(std::exp(v(1, m + i)), std::exp(v(2, m + i)) + std::exp(v(3, m + i)), 1e-12 * std::exp(v(1, m + i)));
    EXPECT_EQ(v(1, i), v(2, i));
  }
  EXPECT_NEAR(std::exp(BLNKCM.gmstor(p.kthpwx(1, 1) + m)), p.thmxpw(1, 1), 1e-20);
  // Broadened capture stays 1/v; the elastic rises well above its cold value.
  int ie = 0, ip = 0, flag = 1000;
  double tot, el, capture;
  const double e = 1e-12;
  sg1hpw(e, std::log(e), ie, ip, tot, el, capture, flag, 1);
  EXPECT_NEAR(capture * std::sqrt(e / 2.53e-11), 0.3326, 0.003);
  EXPECT_GT(el, 20.478 * 5);
  EXPECT_EQ(cap.out(), "");
  // The same request returns the set; the other bound code opens another.
  EXPECT_EQ(setup(10010, 293, 0, 1), 1000);
  EXPECT_EQ(setup(10010, 293, 1, 1), 2000);
}

TEST_F(Pwxsst, BoundHydrogenSaysWhereItsDataEnd) {
  ASSERT_EQ(setup(10010, 296, 1, 1), 1000);
  const Lwnpwx& p = LWNPWX;
  EXPECT_EQ(p.emnpwx[1], 3.059023e-9);
  EXPECT_EQ(p.thmnpw(1, 1), 1e-14);
  EXPECT_EQ(p.thmnpw(3, 1), 1e-14);
  EXPECT_EQ(p.mthpwx(1, 1), 112);
  EXPECT_EQ(cap.out(), "\n  **** No bound pointwise H cross sections below  3.059E-09 GeV ****\n\n");
  LOWNEU.nmgp = 72;
  ASSERT_EQ(setup(10010, 296, 2, 1), 2000);
  EXPECT_NE(cap.out().find("below  4.140E-10 GeV ****"), std::string::npos);
}

TEST_F(Pwxsst, LithiumSixTakesAnIndexAndNoWords) {
  ADDRCM.kblnkl = 77;
  ASSERT_EQ(setup(30060, 296, 0, 6), 1000);
  EXPECT_EQ(ADDRCM.kblnkl, 77);
  EXPECT_EQ(LWNPWX.emnpwx[1], 1e-14);
  EXPECT_EQ(LWNPWX.emxpwx[1], 0.02);
  EXPECT_EQ(LWNPWX.nthpwx[1], 0);
}

TEST_F(Pwxsst, RefusedRequests) {
  zqtest::expect_abort([&] { setup(20040, 293, 0, 3); }, "PWXSST", "??? UNKNOWN SPECIAL INDEX");
  LWNPWX.nmpwxs = 710;
  zqtest::expect_abort([&] { setup(30060, 293, 0, 6); }, "PWXSST", "?????");
}

TEST_F(Pwxsst, WorkAreaTooSmallStopsWithStatusOne) {
  pwtest::fresh_records(1000);
  try {
    setup(10010, 293, 0, 1);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  for (const std::string& text : {cap.out(), cap.err()})
    EXPECT_EQ(text, "\n  **** Blank common exhausted in Pwxsst ****\n");
}

}  // namespace
