// Electronic stopping powers against the published reference tables, and
// the relations between the restricted and unrestricted forms.
#include <cmath>
#include <vector>

#include "dedx_fixture.h"
#include "runtime/abort.h"

namespace zqora::test {
namespace {

class StoppingPower : public DedxFixture {};

struct Case {
  int ij;
  double t;         // kinetic energy, GeV
  int mat;          // -1: air
  double expected;  // MeV cm2/g
  double tol;       // relative
  const char* why;
};

TEST_F(StoppingPower, AgreesWithReferenceTables) {
  const Case cases[] = {
      {1, 0.010, kWater, 45.67, 0.02, "protons, water (I = 75 eV)"},
      {1, 0.100, kWater, 7.289, 0.02, ""},
      {1, 1.000, kWater, 2.211, 0.02, ""},
      {1, 0.001, kWater, 260.8, 0.05, "low-energy coefficients of water"},
      {1, 0.0005, kWater, 418.0, 0.05, ""},
      {1, 0.0001, kWater, 817.0, 0.05, "near the stopping maximum"},
      {-6, 0.005, kWater, 889.0, 0.05, "alphas, water"},
      {-6, 0.002, kWater, 1625.0, 0.05, ""},
      {1, 0.100, -1, 6.443, 0.02, "protons, air"},
      {1, 1.000, -1, 1.97, 0.02, ""},
      {1, 1.000, kLead, 1.184, 0.02, "protons, lead"},
      {10, 1.0, kIron, 1.60, 0.03, "muons, iron, ionisation column"},
      {10, 100.0, kIron, 2.20, 0.03, ""},
  };
  for (const Case& c : cases) {
    const int m = c.mat < 0 ? air : c.mat;
    EXPECT_NEAR(msp(c.ij, c.t, m), c.expected, c.tol * c.expected) << c.why << " ij " << c.ij << " T " << c.t;
  }
}

// Protons and alphas in the heavier elements between 10 and 50 MeV/u,
// against the Bethe formula worked out here: the Barkas-Berger shell
// correction, the Barkas and Bloch terms of an independent evaluation of
// the same forms, and the density effect below x0. (The computed
// coefficient sets had no shell term: the stopping came out as the bare
// Bethe value, 6.5 % high in lead at 10 MeV, 8.0 % at 20 MeV.)
TEST_F(StoppingPower, HeavierElementsCarryTheShellCorrection) {
  constexpr int kAluminium = 10, kCopper = 12, kGold = 15;
  const struct {
    int ij, mat;
    double t;              // MeV
    double z, a, ai;       // target Z, A, I (eV)
    double x0, d0;         // density effect below x0: d0 10^(2 (x - x0))
    double barkas, bloch;  // z L1 and z^2 L2
  } cases[] = {
      {1, kLead, 10.0, 82, 207.2, 823.0, 0.3776, 0.14, 0.04005, -0.00304},
      {1, kLead, 20.0, 82, 207.2, 823.0, 0.3776, 0.14, 0.02046, -0.00155},
      {1, kGold, 50.0, 79, 196.96654, 790.0, 0.2021, 0.14, 0.0077, -0.00065},
      {1, kCopper, 10.0, 29, 63.546, 322.0, -0.0254, 0.08, 0.02267, -0.00304},
      {1, kAluminium, 10.0, 13, 26.981539, 166.0, 0.1708, 0.12, 0.01343, -0.00304},
      {-6, kLead, 80.0, 82, 207.2, 823.0, 0.3776, 0.14, 0.04065, -0.00613},
  };
  const double me = 0.51099906, k = 0.30707491587505772;  // MeV, MeV cm2/g
  for (const auto& c : cases) {
    const double m = 1000.0 * PAPROP.am[c.ij], zp = PAPROP.ichrge[c.ij];
    const double g = 1.0 + c.t / m, eta2 = g * g - 1.0, b2 = eta2 / (g * g);
    const double tmax = 2.0 * me * eta2 / (1.0 + 2.0 * g * me / m + (me / m) * (me / m));
    const double ai = c.ai * 1e-6;
    const double x = 1.0 / eta2;
    const double shell = ((0.422377 * x + 0.0304043 * x * x - 0.00038106 * x * x * x) * 1e-6 * c.ai * c.ai +
                          (3.858019 * x - 0.1667989 * x * x + 0.00157955 * x * x * x) * 1e-9 * c.ai * c.ai * c.ai) /
                         c.z;
    const double density = 0.5 * c.d0 * std::pow(10.0, 2.0 * (0.5 * std::log10(eta2) - c.x0));
    const double l = 0.5 * std::log(2.0 * me * eta2 * tmax / (ai * ai)) - b2 - density - shell + c.barkas + c.bloch;
    const double expected = k * c.z / c.a * zp * zp / b2 * l;
    EXPECT_NEAR(msp(c.ij, 1e-3 * c.t, c.mat), expected, 0.015 * expected) << "ij " << c.ij << " T " << c.t
                                                                           << " MeV, Z " << c.z;
  }
}

// Alphas in air from 1 to 8 MeV: the stopping of its elements added up by
// Bragg's rule, nitrogen and oxygen with their published gas-phase
// coefficients (the low-energy form, evaluated here), argon and carbon
// (1.3 % of the mass) as the program's elements. Air's set computed from
// its mean excitation energy knows no gas phase: it was 12.5 % high at
// 2 MeV, 13.6 % at 3 MeV and 8.4 % at 5 MeV. Towards 10 MeV air's set goes
// over onto its high-energy fit, which lies 1 % above the gas-phase sets
// there (0.85 % at 8 MeV).
TEST_F(StoppingPower, AlphasInAirAddUpTheGasPhaseSetsOfItsElements) {
  // eV per 1e15 atoms/cm2 to MeV cm2/g for atomic weight a.
  auto mass_stopping = [](double s, double a) { return s * 1e-15 * 6.0221367e23 / a * 1e-6; };
  auto gas_form = [](const double (&g)[5], double e) {  // e in MeV
    const double s_low = g[0] * std::pow(1000.0 * e, g[1]);
    const double s_high = g[2] / e * std::log(1.0 + g[3] / e + g[4] * e);
    return s_low * s_high / (s_low + s_high);
  };
  const double nitrogen[5] = {2.0, 0.548, 29.82, 18.11, 4.37}, oxygen[5] = {2.717, 0.4858, 32.88, 25.88, 4.336};
  int argon = 0, carbon = 0;
  for (int i = ZQXMAT.icomp[air]; i < ZQXMAT.icomp[air] + ZQXCMP.icompl[air]; ++i) {
    const int m = ZQXCMP.matnum[i];
    if (ZQXMAT.ztar[m] == 18.0) argon = m;
    if (ZQXMAT.ztar[m] == 6.0) carbon = m;
  }
  ASSERT_GT(argon, 0);
  ASSERT_GT(carbon, 0);
  for (double e : {1.0, 1.5, 2.0, 3.0, 5.0, 8.0}) {
    const double t = 1e-3 * e;
    const double expected = 0.7552677552678 * mass_stopping(gas_form(nitrogen, e), 14.0067) +
                            0.2317812317812 * mass_stopping(gas_form(oxygen, e), 15.9994) +
                            0.012827012827 * msp(-6, t, argon) + 0.000124000124 * msp(-6, t, carbon);
    EXPECT_NEAR(msp(-6, t, air), expected, 0.01 * expected) << e << " MeV";
  }
}

// The low-energy stopping coefficients hand over from one form to the next
// at 1000 keV/u for protons and at 10 MeV for alphas, and the water fits of
// alphas at their lowest energy (1.155 MeV): the stopping power, restricted
// or not, has no step there. (Alphas in lead stepped by 15 % at 10 MeV,
// protons in lead by 1.7 % at 1 MeV, and alphas in water lost nearly all
// their stopping from 0.24 MeV up, where the water fit, extended below its
// range, crosses zero.)
TEST_F(StoppingPower, NoStepWhereTheLowEnergyFormsHandOver) {
  const double proton_1000 = 0.001 * PAPROP.am[1] / 0.93149432;
  const struct {
    int ij;
    double t;  // GeV
    int mat;
  } switches[] = {{-6, 0.01, kLead}, {1, proton_1000, kLead}, {-6, 0.01, kIron}, {1, proton_1000, kIron},
                  {-6, 0.00115544, kWater}, {-6, 0.01, air}};
  for (const auto& c : switches) {
    for (double cut : {1e30, 1e-6}) {
      const double below = dpdxre(c.ij, c.t * (1.0 - 1e-7), cut, c.mat, true);
      const double above = dpdxre(c.ij, c.t * (1.0 + 1e-7), cut, c.mat, true);
      EXPECT_NEAR(above / below, 1.0, 1e-3) << "ij " << c.ij << " T " << c.t << " mat " << c.mat << " cut " << cut;
    }
  }
  // Alphas in water near their stopping maximum change smoothly.
  for (double t = 0.0002; t < 0.0012; t *= 1.05)
    EXPECT_NEAR(msp(-6, t * 1.05, kWater) / msp(-6, t, kWater), 1.0, 0.05) << t;
}

// The coefficient sets built from the mean excitation energies (every
// element but hydrogen, the compounds but water) are continuous where
// their forms hand over.
TEST(LowEnergyCoefficients, BuiltSetsAreContinuousAtTheirSwitches) {
  nuclear_file_tables();
  const double mp = 0.93827231, ma = 3.72738025692891;
  const double tp = 0.001 * mp / 0.93149432;
  std::vector<int> slots = {-22, -24};
  for (int iz = -12; iz <= 92; ++iz)
    if (iz != 0 && iz != -1 && iz != 1) slots.push_back(iz);
  for (int iz : slots) {
    // Condensed targets: the element sets, not the gas-phase ones.
    const double p0 = zgstpw(tp * (1.0 - 1e-9), mp, 1, iz, 10.0, 10.0, 0);
    const double p1 = zgstpw(tp * (1.0 + 1e-9), mp, 1, iz, 10.0, 10.0, 0);
    const double a0 = zgstpw(0.01, ma, 2, iz, 10.0, 10.0, 0);
    const double a1 = zgstpw(0.01 * (1.0 + 1e-9), ma, 2, iz, 10.0, 10.0, 0);
    EXPECT_NEAR(p1 / p0, 1.0, 1e-6) << "protons, slot " << iz;
    EXPECT_NEAR(a1 / a0, 1.0, 1e-6) << "alphas, slot " << iz;
  }
}

TEST_F(StoppingPower, FastAlphaIsFourProtonsAtTheSameVelocity) {
  for (double tp : {0.1, 1.0}) {
    const double ta = tp * PAPROP.am[-6] / PAPROP.am[1];
    EXPECT_NEAR(msp(-6, ta, kWater) / msp(1, tp, kWater), 4.0, 0.04) << tp;
  }
}

TEST_F(StoppingPower, RestrictedAboveTmaxEqualsUnrestrictedExactly) {
  for (int ij : {1, 3, 4, 10, -6}) {
    for (double t : {1e-4, 0.01, 1.0, 100.0}) {
      for (int m : {kWater, kLead, air}) {
        EXPECT_EQ(dpdxre(ij, t, 1e30, m, true), dpdxio(ij, t, m, true)) << ij << " " << t << " " << m;
        EXPECT_EQ(dpdxre(ij, t, 1e3, m, false), dpdxio(ij, t, m, false));
      }
    }
  }
}

TEST_F(StoppingPower, RestrictionLowersTheLossAndGrowsWithTheCut) {
  const double full = dpdxio(10, 10.0, kIron, true);
  const double r1 = dpdxre(10, 10.0, 1e-3, kIron, true);
  const double r2 = dpdxre(10, 10.0, 1e-2, kIron, true);
  EXPECT_LT(-r1, -r2);
  EXPECT_LT(-r2, -full);
  // The restricted loss keeps growing only logarithmically with the cut.
  EXPECT_GT(-r1, 0.6 * -full);
}

TEST_F(StoppingPower, MomentumFormIsEnergyFormTimesEOverP) {
  const double m = PAPROP.am[1];
  const double t = 0.2, p = std::sqrt(t * (t + 2 * m)), e = t + m;
  EXPECT_NEAR(dpdxio(1, p, kWater, false), dpdxio(1, t, kWater, true) * e / p, 1e-12);
}

TEST_F(StoppingPower, BelowTheVelocityFloorFallsWithTheMomentum) {
  DPDXCM.lncddx = false;
  // dE/dx below beta = 0.001 (alphas: 0.000707) is proportional to p, so
  // a quarter of the kinetic energy gives half the loss.
  const double t1 = 0.4e-6 * PAPROP.am[1];
  EXPECT_NEAR(dpdxio(1, t1 / 4, kWater, true) / dpdxio(1, t1, kWater, true), 0.5, 1e-6);
  const double t2 = 0.2e-6 * PAPROP.am[-6];
  EXPECT_NEAR(dpdxio(-6, t2 / 4, kWater, true) / dpdxio(-6, t2, kWater, true), 0.5, 1e-6);
  // Just above the floor the formula itself applies: no jump at the switch.
  const double tf = 0.5e-6 * PAPROP.am[1];
  EXPECT_NEAR(dpdxio(1, tf * 0.9999, kWater, true) / dpdxio(1, tf * 1.0001, kWater, true), 1.0, 1e-3);
}

TEST_F(StoppingPower, NuclearStoppingOnlyBelowAHundredMeVPerChargeUnit) {
  // Below 0.1 |z| GeV per atomic mass unit the nuclear part is added.
  const double lo = dpdxio(1, 0.0001, kLead, true);
  DPDXCM.lncddx = false;
  const double lo_e = dpdxio(1, 0.0001, kLead, true);
  EXPECT_LT(lo, lo_e);
  const double m = PAPROP.am[1] / 0.93149432;
  EXPECT_NEAR(lo - lo_e, denudx(m, 1, kLead, 0.0001, 1), 1e-15);
  // Above it: nothing is added.
  DPDXCM.lncddx = true;
  const double hi = dpdxio(1, 0.2, kLead, true);
  DPDXCM.lncddx = false;
  EXPECT_EQ(hi, dpdxio(1, 0.2, kLead, true));
}

TEST_F(StoppingPower, NegativeDensityEffectAborts) {
  DPDXCM.ccster[kIron] = -4.2911 - 20.0;  // a Cbar that drives delta far below 0
  try {
    dpdxio(10, 100.0, kIron, true);
    FAIL() << "no abort";
  } catch (const RunAborted& a) {
    EXPECT_EQ(a.routine(), "DPDXIO");
    EXPECT_EQ(a.reason(), "NONSENSE DENSITY EFFECT (<0)");
  }
}

TEST_F(StoppingPower, ElectronsAndPositronsHaveTheirOwnMaximumTransfer) {
  // Collision stopping of 1 MeV electrons in water: about 1.85 MeV cm2/g.
  EXPECT_NEAR(msp(3, 0.001, kWater), 1.85, 0.06);
  EXPECT_NEAR(msp(4, 0.001, kWater), 1.80, 0.08);
  // The electron's restricted loss cannot exceed T/2.
  EXPECT_EQ(dpdxre(3, 0.001, 0.0005, kWater, true), dpdxio(3, 0.001, kWater, true));
}

TEST(BlochBarkas, LimitsAndTable) {
  set_particles();
  // Slow projectile: the Bloch term is damped to 0.
  EXPECT_EQ(blchl2(0.0, 1.0), 0.0);
  // Fast: -y^2 (1.20206 - ...) with y = z alpha/beta.
  const double a = 0.00729735307917286, y2 = a * a / 0.81;
  EXPECT_NEAR(blchl2(0.81, 1.0), -y2 * (1.20206 - y2 * (1.042 - 0.8549 * y2 + 0.343 * y2 * y2)), 1e-12);
  // Large y: the logarithmic limit.
  const double z = 92.0, y2b = z * z * a * a / 0.1;
  EXPECT_NEAR(blchl2(0.1, z) * z * z, -0.5772156649015329 - 0.5 * std::log(y2b), 1e-9);
}

// Inside a table build the Barkas terms come from the build's memory: the
// same bits as outside it, for repeated requests, requests that differ only
// in the material, the compound flag or the mass, an element given by its
// charge, a compound, and more requests than the memory has places (the
// later ones replace earlier ones).
TEST_F(StoppingPower, BarkasTermsOfABuildAreTheFreshOnes) {
  struct Request {
    int ij;
    double t;
    int mmat;
    bool lincmp;
  };
  std::vector<Request> requests;
  for (int k = 0; k < 1500; ++k) {
    const double t = 1e-4 * std::pow(1.005, k);
    for (const Request& r : {Request{10, t, -1, true}, Request{10, t, -1, false}, Request{1, t, -1, true},
                             Request{10, t, kOxy, false}, Request{10, t, kHyd, false}, Request{10, t, kWater, false}})
      requests.push_back(r);
  }
  std::vector<double> fresh;
  for (const Request& r : requests) fresh.push_back(brksl1(r.ij, r.t, r.mmat, r.lincmp));
  const BarkasBuildMemo build;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < requests.size(); ++k) {
      const Request& r = requests[k];
      ASSERT_EQ(brksl1(r.ij, r.t, r.mmat, r.lincmp), fresh[k]) << k;
    }
}

TEST(MottCorrection, KinematicFactorOnly) {
  nuclear_file_tables();
  const double beta = 0.8, tmax = 1.0;
  // R = 1 - beta^2 T/Tmax: integral of dT/T from 0 to t1 is -beta^2 t1/Tmax.
  EXPECT_NEAR(tsdmtc(0.0, 0.5, tmax, beta, 10, true, true), -beta * beta * 0.5, 1e-12);
  // At sin(theta/2) = 0.5 the transfer is T = Tmax/4.
  EXPECT_NEAR(emottc(beta, 0.5, 10, true, true), 1.0 - beta * beta * 0.25, 1e-12);
  EXPECT_EQ(emottc(beta, 0.0, 10, true, false), 1.0);
  // t0 times the integral of R/T^2: (1 - t0/t1) - beta^2 (t0/Tmax) ln(t1/t0).
  const double t0 = 0.01, t1 = 0.3;
  EXPECT_NEAR(sgdmtc(t0, t1, tmax, beta, 10, true, true),
              (t1 - t0) / t1 - beta * beta * (t0 / tmax) * std::log(t1 / t0), 1e-12);
  // Reusing the set-up gives the same value.
  EXPECT_EQ(sgdmtc(t0, t1, tmax, beta, 10, true, false), sgdmtc(t0, t1, tmax, beta, 10, true, true));
  EXPECT_THROW(tsdmtc(0.0, 1.1, tmax, beta, 10, true, true), RunAborted);
  try {
    sgdmtc(t0, 1.1, tmax, beta, 10, true, true);
  } catch (const RunAborted& a) {
    EXPECT_EQ(a.routine(), "SGDMTC");
    EXPECT_EQ(a.reason(), "T1>TMAX");
  }
}

}  // namespace
}  // namespace zqora::test

namespace zqora::test {
namespace {

class StoppingPowerPaths : public DedxFixture {};

TEST_F(StoppingPowerPaths, UnmatchedWaterByAdditivityIsCloseToTheKnownOne) {
  const double known10 = msp(1, 0.01, kWater), known100 = msp(1, 0.1, kWater);
  // Same water at a density the table does not accept: mixture rule.
  water(kWater, 1.3);
  DPDXCM.avionp[kWater] = DPDXCM.aviont[kWater] = DPDXCM.ccster[kWater] = 0.0;
  dpdx_material_constants(kWater);
  ASSERT_EQ(DPDXCM.kwdpdx[kWater], 104);
  EXPECT_NEAR(msp(1, 0.01, kWater), known10, 0.03 * known10);
  EXPECT_NEAR(msp(1, 0.1, kWater), known100, 0.03 * known100);
}

TEST_F(StoppingPowerPaths, ElementsAboveUraniumExtrapolate) {
  const int pu = ZQXMAT.nmat + 1, u = ZQXMAT.nmat + 2;
  ZQXMAT.nmat += 2;
  element(pu, 94, 244.064, 19.84, "PLUTONIU", false);
  element(u, 92, 238.02891, 18.95, "URANIUM", false);
  dpdx_material_constants(pu);
  dpdx_material_constants(u);
  for (double t : {1e-3, 0.01, 0.1}) {
    const double spu = msp(1, t, pu), su = msp(1, t, u);
    EXPECT_NEAR(spu / su, 1.0, 0.1) << t;
  }
  // Below the lowest reference velocity (eta^2 = 0.0002) the stopping power
  // is carried down in proportion to the velocity, without a jump.
  DPDXCM.lncddx = false;
  const double tc = (std::sqrt(1.0002) - 1.0) * PAPROP.am[1];
  EXPECT_NEAR(msp(1, tc * 0.999, pu) / msp(1, tc * 1.001, pu), 1.0, 0.005);
  EXPECT_NEAR(msp(1, tc / 8, pu) / msp(1, tc / 2, pu), 0.5, 1e-3);
}

}  // namespace
}  // namespace zqora::test

namespace zqora::test {
namespace {

class ExcitationBlend : public DedxFixture {};

TEST_F(ExcitationBlend, LowVelocityTakesTheTableEnergyHighVelocityTheMaterialOne) {
  // Hydrogen: 19.2 eV for the logarithm, 18.8 eV from its low-energy set.
  ASSERT_GT(std::fabs(DPDXCM.avionp[kHyd] - DPDXCM.aviont[kHyd]), 1e-5 * DPDXCM.avionp[kHyd]);
  DPDXCM.lncddx = false;
  const double fast = dpdxio(1, 1.0, kHyd, true), slow = dpdxio(1, 2e-6, kHyd, true);
  const double it = DPDXCM.aviont[kHyd], ip = DPDXCM.avionp[kHyd];
  // Fast: as if both were the material's energy in the logarithm.
  DPDXCM.aviont[kHyd] = ip;
  const double fast_p = dpdxio(1, 1.0, kHyd, true);
  // Slow: as if both were the low-energy set's.
  DPDXCM.aviont[kHyd] = it;
  DPDXCM.avionp[kHyd] = it;
  const double slow_t = dpdxio(1, 2e-6, kHyd, true);
  EXPECT_NEAR(fast, fast_p, 1e-12 * std::fabs(fast));
  EXPECT_NEAR(slow, slow_t, 1e-12 * std::fabs(slow));
}

}  // namespace
}  // namespace zqora::test
