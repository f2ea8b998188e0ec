// Level densities and inverse cross sections of the exciton stage: the
// options of the single-particle level density and the systematics of its
// parameter, the undefined option, and the neutron and proton inverse cross
// sections at their edges and against the measured neutron non-elastic
// cross section of lead.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/preeq.h"
#include "records/cmshpr.h"
#include "records/isotop.h"
#include "records/xsepar.h"
#include "support/capture.h"
#include "support/nuclear_load.h"
#include "xsection/nucleus.h"

namespace {

using namespace zqora;

constexpr double kSix = 0.6079271018540267;  // 6 / pi^2

class PreeqRates : public ::testing::Test {
 protected:
  void SetUp() override {
    load_nuclear_data();
    reset_fgsnlv();
  }
};

TEST_F(PreeqRates, LevelDensityOptions) {
  // Iron-56 (26 protons, 30 neutrons); Fermi energies 0.030 (p) and 0.035
  // (n), binding 0.008, ekfcen 0.032.
  const double ekp = 0.030, ekn = 0.035, ekf = 0.032, bnd = 0.008;
  const double def = (0.114 * 56 + 0.098 * std::pow(56.0, 2.0 / 3.0)) / 0.001 * kSix;
  const auto root = [&](double eps) { return std::sqrt((bnd + eps + ekf) / ekf); };
  const double share_n = (30 / ekn) / (30 / ekn + 26 / ekp), share_p = (26 / ekp) / (30 / ekn + 26 / ekp);
  struct Case {
    int jp, nodeg, icall;
    double eps, g;
  } cases[] = {
      {1, 1, 0, 0.01, 30 / 0.014},
      {2, 2, 0, 0.01, 1.5 * 26 / ekf},
      {1, 3, 0, 0.01, 1.5 * 30 / ekf * root(0.01)},
      {1, 3, 1, 0.01, 1.5 * 30 / ekf},                  // the bound: no energy dependence
      {1, 13, 1, 0.01, 1.5 * 30 / ekf},                 // the last digit is the option
      {2, 4, 0, 0.01, def * 26 / 56 * (root(0.01) - std::sqrt(0.01 / ekf))},
      {2, 4, 0, -0.005, def * 26 / 56 * root(-0.005)},  // a negative eps counts as 0 in the second root
      {1, 5, 0, 0.01, def * share_n * (root(0.01) - std::sqrt(0.01 / ekf))},
      {1, 6, 0, 0.01, def * 30 / 56 * root(0.01)},
      {1, 6, 1, 0.01, def * 30 / 56},
      {2, 7, 0, 0.01, def * share_p * root(0.01)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(fgsnlv(c.jp, 26, 30, c.eps, ekf, bnd, ekp, ekn, c.nodeg, 0, c.icall), c.g, 1e-12 * c.g)
        << "option " << c.nodeg << " jp " << c.jp;
  // Options 4 and 5 rise with the binding energy at fixed eps.
  EXPECT_GT(fgsnlv(1, 26, 30, 0.01, ekf, 0.012, ekp, ekn, 4, 0, 0), fgsnlv(1, 26, 30, 0.01, ekf, bnd, ekp, ekn, 4, 0, 0));
}

TEST_F(PreeqRates, LevelDensityParameterSystematics) {
  const double ekf = 0.032;
  // With the shell corrections: iron-56 lies 2 from 28 in both Z and N.
  const Cmshpr& c = CMSHPR;
  const double fe = 56 * (0.143 + 0.0091 * (c.sncook[30] + c.szcook[26] - 0.23 * 2)) / 0.001;
  EXPECT_NEAR(fgsnlv(1, 26, 30, 0.0, ekf, 0.0, ekf, ekf, 6, 2, 1), kSix * fe * 30 / 56, 1e-9);
  // A light nucleus (beryllium-9) takes the light-nucleus table with the
  // isospin term.
  const double be = (1 + c.y0evap * (1.0 / 9) * (1.0 / 9)) * c.aprime[9] / 0.001;
  EXPECT_NEAR(fgsnlv(1, 4, 5, 0.0, ekf, 0.0, ekf, ekf, 6, 2, 1), kSix * be * 5 / 9, 1e-9);
  // Systematics 3 reuses the parameter of the previous call (beryllium's)
  // on another nucleus.
  EXPECT_NEAR(fgsnlv(1, 82, 126, 0.0, ekf, 0.0, ekf, ekf, 6, 3, 1), kSix * be * 126 / 208, 1e-9);
  // Outside the tables and before any other call: the default systematics.
  const double u = (0.114 * 260 + 0.098 * std::pow(260.0, 2.0 / 3.0)) / 0.001;
  EXPECT_NEAR(fgsnlv(1, 100, 160, 0.0, ekf, 0.0, ekf, ekf, 6, 2, 1), kSix * u * 160 / 260, 1e-9);
  reset_fgsnlv();
  const double pb = (0.114 * 208 + 0.098 * std::pow(208.0, 2.0 / 3.0)) / 0.001;
  EXPECT_NEAR(fgsnlv(1, 82, 126, 0.0, ekf, 0.0, ekf, ekf, 6, 3, 1), kSix * pb * 126 / 208, 1e-9);
}

TEST_F(PreeqRates, UndefinedLevelDensityOptionAborts) {
  for (int nodeg : {0, 8, 9, -3}) {
    zqtest::Capture cap;
    zqtest::expect_abort([&] { fgsnlv(1, 26, 30, 0.01, 0.032, 0.008, 0.03, 0.035, nodeg, 0, 0); }, "FGSNLV",
                         "FGSNLV");
    const char* line = " *** Undefined single particle level density option ***";
    EXPECT_NE(cap.out().find(line), std::string::npos);
    EXPECT_NE(cap.err().find(line), std::string::npos);
  }
}

TEST_F(PreeqRates, NeutronInverseCrossSection) {
  // Lead-207 at 10 and 14 MeV: the measured non-elastic cross section of
  // neutrons on lead is about 2.5 b.
  const double beta = 1e-5;
  EXPECT_NEAR(xinneu(0.010, 82, 207, 0, beta), 2500.0, 0.15 * 2500.0);
  EXPECT_NEAR(xinneu(0.014, 82, 207, 0, beta), 2500.0, 0.15 * 2500.0);
  // Below the matching energy the Dostrovsky form: sigma (e) ~ 1 + beta/e.
  const double b = 0.002;
  EXPECT_NEAR(xinneu(0.004, 26, 56, 0, b) / xinneu(0.008, 26, 56, 0, b), (1 + b / 0.004) / (1 + b / 0.008), 1e-12);
  // Above 0.1 GeV the systematics without the mass scaling; Z = 0 counts as 1.
  EXPECT_EQ(xinneu(0.15, 26, 55.6, 0, b), sitsao(150.0, 26, 55.6));
  EXPECT_EQ(xinneu(0.05, 0, 3, 0, b), xinneu(0.05, 1, 3, 0, b));
  EXPECT_EQ(xinneu(0.0, 26, 56, 0, b), 0.0);
  EXPECT_EQ(xinneu(-0.01, 26, 56, 0, b), 0.0);
}

TEST_F(PreeqRates, ProtonInverseCrossSection) {
  EXPECT_EQ(xinpro(0.12, 82, 208, 0, 0.012), sitsao(120.0, 82, 208));
  EXPECT_EQ(xinpro(0.03, 0, 3, 0, 0.0), xinpro(0.03, 1, 3, 0, 0.0));
  // Above its barrier a proton is captured; below it the fit is negative,
  // the result 0 and the fit value is kept.
  EXPECT_GT(xinpro(0.03, 82, 208, 0, 0.012), 0.0);
  EXPECT_EQ(xinpro(0.006, 82, 208, 0, 0.012), 0.0);
  EXPECT_LT(xinpro_negxse(), 0.0);
  // The barrier given by the caller moves the threshold: the fit's own one
  // is Z-dependent, a given one replaces it.
  const double s = std::cbrt(208 / ISOTOP.amssst[82]);
  const double x = 0.3, xc = XSEPAR.zzpxse[82] / s;
  EXPECT_NEAR(xinpro(0.03, 82, 208, 0, 0.0), s * s * proton_shape(82, x, xc), 1e-12);
  EXPECT_NEAR(xinpro(0.03, 82, 208, 0, 0.011), s * s * proton_shape(82, x, 0.11), 1e-12);
}

}  // namespace
