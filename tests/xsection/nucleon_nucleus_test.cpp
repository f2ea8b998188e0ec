// Nucleon-nucleus cross sections: the low-energy reaction cross sections
// against measured values, the joins of their regimes, the effective
// thresholds of the proton; the charge conversion and the systematics'
// light-target factors; the total and elastic cross sections and their
// joins; the general elastic parametrisation.
#include "nucleus_fixture.h"
#include "records/isotop.h"
#include "records/xsepar.h"
#include "xsection/nucleus_tables.h"

namespace xstest {
namespace {

using namespace zqora;

class NucleonNucleus : public NucleusTest {};

double proton(double t, double z, double a) { return xsepro(t, nucleon_momentum(t), z, a); }
double neutron(double t, double z, double a) { return xseneu(t, momentum_of(8, t), z, a); }

TEST_F(NucleonNucleus, ReactionCrossSectionsNearMeasuredValues) {
  // Standard measured reaction and non-elastic cross sections, within 15 %.
  EXPECT_NEAR(proton(0.03, 6, 12), 430.0, 0.15 * 430.0);
  EXPECT_NEAR(proton(0.2, 6, 12), 215.0, 0.15 * 215.0);
  EXPECT_NEAR(neutron(0.1, 82, 208), 1800.0, 0.15 * 1800.0);
  // The systematics alone at 200 MeV (between the fitted formula and nizl).
  EXPECT_DOUBLE_EQ(proton(0.2, 6, 12), sipash(0.2, 12, 6));
}

TEST_F(NucleonNucleus, RegimesJoinContinuously) {
  struct Case {
    bool proton;
    double z, a;
    double bounds[4];  // ek0low, ek1low, ek0hgh, ek1hgh
  } cases[] = {
      {false, 1, 2, {0.07, 0.1, 0.8, 3.0}},
      {false, 4, 9, {0.06, 0.14, 0.8, 2.0}},
      {false, 26, 56, {0.07, 0.1, 0.8, 2.0}},
      {true, 1, 2, {0.07, 0.1, 0.2, 0.4}},
      {true, 4, 9, {0.06, 0.14, 0.8, 2.0}},
      {true, 26, 56, {0.05 - 0.01 / 1.16, 0.07, 0.8, 2.0}},
      {true, 82, 208, {0.05 - 0.01 / (148.0 * 148.0 / 100 + 1), 0.07, 0.8, 2.0}},
      {true, 92, 238, {0.05 - 0.01 * 8 / 5.0, 0.07, 0.8, 2.0}},
  };
  for (const Case& c : cases)
    for (double b : c.bounds) {
      const auto f = [&](double t) { return c.proton ? proton(t, c.z, c.a) : neutron(t, c.z, c.a); };
      const double lo = f(b * (1 - 1e-9)), hi = f(b * (1 + 1e-9));
      EXPECT_NEAR(lo, hi, 1e-6 * hi) << (c.proton ? "p" : "n") << " Z " << c.z << " at " << b;
    }
}

TEST_F(NucleonNucleus, ProtonThresholds) {
  // Carbon-12: 0.047 (x units) up to x = 0.047, 0.0595 at x = 0.0846.
  EXPECT_EQ(proton(0.0047, 6, 12), 0.0);
  EXPECT_GT(proton(0.0048, 6, 12), 0.0);
  const Xsepar& c = XSEPAR;
  const double x = 0.0846, cm = std::cbrt(12.0 / ISOTOP.amssst[6]);
  double poly = 1.0, xk = 1.0;
  for (double k : {c.bbpxse[6], c.ccpxse[6], c.ddpxse[6], c.eepxse[6], c.ffpxse[6]}) poly += k * (xk *= x);
  EXPECT_NEAR(proton(0.00846, 6, 12), c.aapxse[6] * (x - 0.0595) / x * poly * cm * cm, 1e-6);
  // Carbon-13 (1.1 per cent): its tabulated proton reaction threshold.
  const double t13 = ISOTOP.thrnci(2, 13, 6 - ISOTOP.inwaps[13] + 1) + 1e-5;
  ASSERT_GT(t13, 0.002);
  EXPECT_EQ(proton(t13 * (1 - 1e-6), 6, 13), 0.0);
  EXPECT_GT(proton(t13 * 1.01, 6, 13), 0.0);
  // A non-integer mass number: the scaled threshold of the element.
  const double zh = c.zzpxse[26] / std::cbrt(55.85 / ISOTOP.amssst[26]);
  EXPECT_EQ(proton(zh / 10 * (1 - 1e-6), 26, 55.85), 0.0);
  EXPECT_GT(proton(zh / 10 * 1.01, 26, 55.85), 0.0);
  // Deuterium: nothing below its break-up p + d -> p + p + n (3.3387 MeV in
  // the laboratory from the particle masses), not the Coulomb barrier.
  const double mp = PAPROP.am[1], mn = PAPROP.am[8], md = PAPROP.am[-3];
  const double breakup = ((2 * mp + mn) * (2 * mp + mn) - (mp + md) * (mp + md)) / (2 * md);
  ASSERT_NEAR(breakup, 0.0033387, 1e-7);
  for (double t : {0.001, 0.002, breakup * (1 - 1e-6)}) EXPECT_EQ(proton(t, 1, 2), 0.0) << t;
  EXPECT_GT(proton(breakup * 1.01, 1, 2), 0.0);
  // A neutron has no threshold but the cut at 9.99 MeV.
  EXPECT_EQ(neutron(0.00999, 26, 56), 0.0);
  EXPECT_GT(neutron(0.0101, 26, 56), 0.0);
}

TEST_F(NucleonNucleus, ChargeConversionAndLightTargetFactors) {
  EXPECT_EQ(xcoucr(1, 1, 26, 56, 0.05, 700.0), 1.0);
  EXPECT_EQ(xcoucr(8, 0, 26, 56, 0.05, 700.0), 1.0);
  // A charged value to a neutral projectile just above the lead barrier,
  // where the inverse form has no square root: the factor 2.
  const double b = 82 * 0.69 * 0.00088235 / std::cbrt(208.0);
  EXPECT_EQ(xcoucr(8, 1, 82, 208, 1.05 * b, 1700.0), 2.0);
  // The neutral-to-charged factor lowers the value, never below 0.
  const double f = xcoucr(1, 0, 82, 208, 0.02, 1700.0);
  EXPECT_GT(f, 0.0);
  EXPECT_LT(f, 1.0);
  EXPECT_EQ(xcoucr(1, 0, 82, 208, 0.5 * b, 1700.0), 0.0);
  // Light-target factors of the systematics against an unmodified charge.
  EXPECT_NEAR(sipash(0.1, 7, 3), 0.8 * sipash(0.1, 7, 5), 1e-9);
  EXPECT_NEAR(sipash(0.1, 2, 1), 0.75 * sipash(0.1, 2, 5), 1e-9);
  EXPECT_NEAR(sitsao(50.0, 2, 4), 0.8 * sitsao(50.0, 3, 4), 1e-9);
  EXPECT_NEAR(sitsao(50.0, 4, 9), sitsao(50.0, 3, 9) * (1 + 0.75 * std::exp(-50.0 / 75)), 1e-9);
  EXPECT_NEAR(sinash(0.1, 56, 26), sipash(0.1, 56, 26) * xcoucr(8, 1, 26, 56, 0.1, sipash(0.1, 56, 26)), 1e-9);
}

TEST_F(NucleonNucleus, TotalAndElasticJoinAtTheirBounds) {
  // At 5 and 20 GeV/c (the join with sigelh and nizl) and at the
  // transition energies of the optical model (E0, E1 by mass).
  using Fn = double (*)(double, double, double, int);
  const Fn fns[] = {sneunc, senenc, spronc, seprnc};
  struct Target {
    double a;
    int z;
    double e0, e1;  // MeV
  } targets[] = {{12, 6, 15, 20}, {56, 26, 55, 115}, {208, 82, 25, 45}};
  for (Fn fn : fns)
    for (const Target& t : targets) {
      for (double p : {5.0, 20.0}) {
        const auto at = [&](double q) { return fn(std::hypot(q, PAPROP.am[8]) - PAPROP.am[8], q, t.a, t.z); };
        EXPECT_NEAR(at(p * (1 - 1e-9)), at(p * (1 + 1e-9)), 1e-6 * at(p)) << t.a << " at " << p << " GeV/c";
      }
      if (fn != sneunc) continue;
      for (double e : {t.e0, t.e1}) {
        const auto at = [&](double mev) { return fn(mev / 1000, momentum_of(8, mev / 1000), t.a, t.z); };
        EXPECT_NEAR(at(e * (1 - 1e-9)), at(e * (1 + 1e-9)), 1e-6 * at(e)) << t.a << " at " << e << " MeV";
      }
    }
}

TEST_F(NucleonNucleus, TotalAndElasticCases) {
  // 100 MeV neutrons on carbon: the systematics alone.
  EXPECT_DOUBLE_EQ(sneunc(0.1, momentum_of(8, 0.1), 12, 6), stnash(0.1, 12, 6));
  // Neutrons on helium-4 at 60 MeV: the reduction for charge 2 and the
  // light-target division.
  const double g = std::pow(0.5, 1.5), c = std::cos((0.0675 - 0.06) / 0.0325 * M_PI / 2);
  EXPECT_NEAR(sneunc(0.06, momentum_of(8, 0.06), 4, 2), stnash(0.06, 4, 2) * 0.85 / (1 + g * c * c), 1e-9);
  // Protons on deuterium: the proton-deuteron total minus the reaction.
  const double p = nucleon_momentum(0.3);
  EXPECT_DOUBLE_EQ(spronc(0.3, p, 2, 1), shdtot(1, p));
  EXPECT_DOUBLE_EQ(seprnc(0.3, p, 2, 1), shdtot(1, p) - xsepro(0.3, p, 1, 2));
  // The proton elastic value never exceeds the neutron one.
  for (double a : {12.0, 56.0, 208.0})
    for (double t : {0.012, 0.03, 0.1, 0.5, 2.0}) {
      const int z = a < 20 ? 6 : a < 100 ? 26 : 82;
      EXPECT_LE(seprnc(t, nucleon_momentum(t), a, z), senenc(t, momentum_of(8, t), a, z)) << a << " " << t;
    }
  // No projectile: no systematics.
  EXPECT_EQ(stnash(0.0, 56, 26), 0.0);
}

TEST_F(NucleonNucleus, GeneralElasticParametrisation) {
  double s = 0.0, zl = 0.0;
  const auto el = [&](int ip, double a, double pla) {
    sigelh(ip, 0.0, a, std::hypot(pla, PAPROP.am[ip]) - PAPROP.am[ip], pla, s, zl);
    return s;
  };
  // The telling values on a reference nucleus.
  EXPECT_NEAR(el(1, 55.9, 1.0), 412.0, 1e-9);
  EXPECT_NEAR(el(13, 207.2, 0.3), 2350.0, 1e-9);
  EXPECT_NEAR(zl, 207.2 / (2350.0 * 0.00060221367), 1e-9);
  // 15 GeV/c: halfway between the table at 10 GeV/c and the model at 20.
  EXPECT_NEAR(el(1, 55.9, 15.0), 0.5 * (el(1, 55.9, 10.0) + el(1, 55.9, 20.0)), 1e-9);
  // The antiproton always takes the ratio model, with the proton-proton
  // total: its ratio to nizl is the proton's where the proton takes it too.
  double si = 0.0;
  nizl(2, 56.0, 1e30, 25.0, si, zl);
  const double r2 = el(2, 56.0, 25.0) / si;
  nizl(1, 56.0, 1e30, 25.0, si, zl);
  EXPECT_NEAR(r2, el(1, 56.0, 25.0) / si, 1e-12);
  // A 15 MeV pion on a nucleus: no value.
  sigelh(13, 6, 12, 0.015, momentum_of(13, 0.015), s, zl);
  EXPECT_EQ(s, 1e-30);
  EXPECT_EQ(zl, 1e30);
  // 0.5 GeV/c protons between Al and Ti: the power law of the two columns.
  const double lo = nuctables::sigelh_sig[2][2], hi = nuctables::sigelh_sig[3][2];
  EXPECT_NEAR(el(1, 35.0, 0.5), lo * std::pow(35.0 / 27.0, std::log(hi / lo) / std::log(47.9 / 27.0)), 1e-9);
}

}  // namespace
}  // namespace xstest
