// The ion-ion model's set-up, event record, radius table and cross
// sections, against values worked out by hand from their formulas.
#include <cmath>

#include "bme_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

struct ThresholdCase {
  double input, expected;
};

TEST_F(BmeTest, SetUpHoldsTheThresholdAtLeastOneMevPerNucleon) {
  for (const ThresholdCase c : {ThresholdCase{1e30, 0.001}, {0.0005, 0.001}, {0.002, 0.002}}) {
    GENTHR.bmeiot = c.input;
    evbmei(Array<double, 1, 6>{}, "");
    EXPECT_EQ(GENTHR.bmeiot, c.expected) << c.input;
  }
  GENTHR = Genthr{};
}

struct UnitCase {
  double what;
  int unit;
  bool print;
};

TEST_F(BmeTest, SetUpRoundsThePrintUnitsHalvesAwayFromZero) {
  for (const UnitCase c : {UnitCase{0.0, 0, false}, {2.5, 3, true}, {-2.5, -3, false}, {0.4, 0, false}}) {
    Array<double, 1, 6> what{};
    what[1] = c.what;
    what[2] = c.what;
    evbmei(what, "");
    EXPECT_EQ(OUTMER.lunbme, c.unit) << c.what;
    EXPECT_EQ(OUTMER.luncfe, c.unit) << c.what;
    EXPECT_EQ(OUTMER.lprbme, c.print) << c.what;
  }
  GENTHR = Genthr{};
}

TEST_F(BmeTest, ClearingStopsAtTheEndOfTheEventRecordAndKeepsTheIdentifiers) {
  Dtevt1& e = DTEVT1;
  for (int k : {249990, 249995, 250000}) {
    e.isthkk[k] = 1001;
    e.phkk(4, k) = 1.0;
    DTEVT2.idres[k] = 12;
    DTEVT2.idbam[k] = 7;
  }
  e.nevhkk = 5;
  e.nhkk = 249995;
  zrbmcm();
  EXPECT_EQ(e.nhkk, 0);
  for (int k : {249990, 249995, 250000}) {
    EXPECT_EQ(e.isthkk[k], 0) << k;
    EXPECT_EQ(e.phkk(4, k), 0.0) << k;
    EXPECT_EQ(DTEVT2.idres[k], 0) << k;
    EXPECT_EQ(DTEVT2.idbam[k], 7) << k;
  }
  EXPECT_EQ(e.nevhkk, 5);
}

TEST_F(BmeTest, RadiusTableIsInterpolatedLinearlyBetweenRows) {
  double r0 = 0, q = 0, rho = 0, t = 0;
  readr0(4, r0, q, rho, t);
  EXPECT_EQ(r0, 0.7);
  EXPECT_EQ(q, 2.75);
  EXPECT_EQ(rho, 0.3838);
  EXPECT_EQ(t, 1.4);
  readr0(7, r0, q, rho, t);
  EXPECT_DOUBLE_EQ(r0, 0.8805);
  EXPECT_DOUBLE_EQ(q, 1.75);
  EXPECT_DOUBLE_EQ(rho, 0.17);
  EXPECT_DOUBLE_EQ(t, 2.4);
  readr0(240, r0, q, rho, t);
  EXPECT_EQ(r0, 1.097);
  EXPECT_EQ(q, 1.306);
  for (int a : {3, 241}) expect_abort([&] { readr0(a, r0, q, rho, t); }, "BME/READR0", "A out of range for proj/target");
}

// The free nucleon-nucleon cross sections as the parameterisation gives them.
void free_cross_sections(double beta, double e, double& spp, double& snp) {
  spp = 13.73 - 15.04 / beta + 8.76 / (beta * beta) + 68.67 * std::pow(beta, 4);
  snp = -70.67 - 18.18 / beta + 25.26 / (beta * beta) + 113.85 * beta;
  const double low = 9424.77796076938 / (std::pow(-1.86 + 94.15 * e + 130.6 * e * e, 2) + 1206 * e) +
                     3141.592653589793 / (1206 * e + std::pow(0.4223 + 130 * e, 2));
  if (e <= 0.04) snp = low;
  if (e < 0.02) spp = low / 3;
}

// 14C on 14C: the pp and np cross sections weigh 100 and 96 of 196 pairs.
TEST_F(BmeTest, NucleonCrossSectionsSwitchToTheirLowEnergyFormsAt40And20Mev) {
  for (double e : {0.05, 0.03, 0.015}) {
    // The energy per nucleon whose energy per mass unit is e.
    const double fm = 14 * kBmeAmu + 0.001 * zqbme::mass_excess(14, 6);
    zqbme::describe_pair(14, 6, 14, 6, 1000.0 * e * fm / (14 * kBmeAmu));
    ASSERT_NEAR(IONPBM.tlanmu, e, 1e-12);
    const double beta = IONPBM.betala, epm = IONPBM.tlanmu;
    double spp = 0, snp = 0, signn = 0, pauli = 0;
    free_cross_sections(beta, epm, spp, snp);
    sgpbme_last(signn, pauli);
    EXPECT_NEAR(signn, pauli * (100 * spp + 96 * snp) / 196, 1e-9 * signn) << e;
  }
}

TEST_F(BmeTest, CoulombBarrierAboveTheCentreOfMassEnergyGivesNoReaction) {
  zqbme::describe_pair(208, 82, 208, 82, 3.0);
  EXPECT_EQ(sigmrn(0, 0, 0), 0.0);
  EXPECT_EQ(sigmrn(1, 1.0, 5.0), 0.0);
  double s = 1.0;
  dsirdb(4.0, s);
  EXPECT_EQ(s, 0.0);
  zqbme::describe_pair(208, 82, 208, 82, 30.0);
  EXPECT_GT(sigmrn(0, 0, 0), 1000.0);
}

// The partial cross sections add up to nearly the total within twice the
// impact parameter of the largest differential cross section, and the
// differential one integrates to the partial one.
TEST_F(BmeTest, PartialCrossSectionsAddUpToTheTotal) {
  zqbme::describe_pair(16, 8, 27, 13, 40.0);
  double bmax = 0.0;
  dsrdbm(bmax);
  const double total = sigmrn(0, 0, 0);
  const double inner = sigmrn(1, 0.0, 4.0), outer = sigmrn(1, 4.0, 2.0 * bmax);
  EXPECT_LT(inner + outer, total);
  EXPECT_GT(inner + outer, 0.99 * total);
  double sum = 0.0;
  for (int i = 0; i < 4000; ++i) {
    double s = 0.0;
    dsirdb((i + 0.5) * 0.001, s);
    sum += s * 0.001;
  }
  EXPECT_NEAR(sum, inner, 1e-3 * inner);
  // The largest differential cross section lies at bmax.
  double at = 0.0, below = 0.0, above = 0.0;
  dsirdb(bmax, at);
  dsirdb(bmax - 0.05, below);
  dsirdb(bmax + 0.05, above);
  EXPECT_GT(at, below);
  EXPECT_GT(at, above);
}

TEST_F(BmeTest, FusionAngularMomentumAndCrossSectionTurnIntoEachOther) {
  zqbme::describe_pair(12, 6, 40, 20, 20.0);
  double l = 21.5, sigma = 0.0;
  sigmcf(0, l, sigma);
  double back = 0.0;
  sigmcf(1, back, sigma);
  EXPECT_NEAR(back, 21.5, 1e-12);
  // Fusion impact parameter: gbrecf changes sign between 0.001 fm and 2 bmax.
  KAWIXS.cofucs = 0.5 * sigmrn(0, 0, 0);
  EXPECT_LT(gbrecf(0.001), 0.0);
  double bmax = 0.0;
  dsrdbm(bmax);
  EXPECT_GT(gbrecf(2.0 * bmax), 0.0);
}

TEST_F(BmeTest, CriticalAngularMomentumOfCarbonOnCarbon) {
  zqbme::describe_pair(12, 6, 12, 6, 30.0);
  double l = 0.0;
  critlw(l);
  EXPECT_NEAR(l, 17.05, 0.005);
  // Uranium on uranium: the Coulomb force beats the proximity force, no pocket.
  zqbme::describe_pair(238, 92, 238, 92, 30.0);
  critlw(l);
  EXPECT_EQ(l, -1.0);
}

TEST_F(BmeTest, RootFunctionsOfTheMechanismStage) {
  MECMAN.themea = 0.3;
  // pangcm at xx = 0 is pi/2 - themea; it falls to -themea for large xx.
  EXPECT_NEAR(pangcm(0.0), 3.141592653589793 / 2 - 0.3, 1e-15);
  EXPECT_NEAR(pangcm(1e6), -0.3, 1e-5);
  EXPECT_EQ(pangcm(1e4), pangcm(1e4));  // no overflow far out
  EXPECT_NEAR(e1inte(1.0), std::exp(-1.0), 1e-15);
}

}  // namespace
}  // namespace zqtest
