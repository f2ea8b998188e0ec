// Nucleus-nucleus reaction cross sections: values against published ones,
// the energy regimes and their blend, the default masses, the nucleon
// partners, the analytic parametrisation's coefficient rows worked out by
// hand, the high-energy table's telling rows, interpolation, scaling and
// symmetry, and the equivalent sharp radii.
#include "nucleus_fixture.h"

namespace xstest {
namespace {

using namespace zqora;

class NucleusNucleus : public NucleusTest {};

constexpr double kU = 0.9312389069362119;

double sigma_aa(int zp, int ap, int zt, int at, double ek) {
  double mp = 0.0, mt = 0.0, s = 0.0;
  sigiaa(zp, ap, mp, zt, at, mt, ek, s);
  return s;
}

// Kinetic energy per nucleon (GeV) at which sqrt(s) of a nucleon pair is q.
double per_nucleon_at(double q) { return (q * q - 3.5262753289034436) / 1.87783794; }

TEST_F(NucleusNucleus, CarbonOnCarbonNearPublishedValues) {
  EXPECT_NEAR(sigma_aa(6, 12, 6, 12, 12 * 1.0), 850.0, 0.15 * 850.0);
  EXPECT_NEAR(sigma_aa(6, 12, 6, 12, 12 * 0.1), 950.0, 0.15 * 950.0);
}

TEST_F(NucleusNucleus, RegimesAndBlend) {
  const double m = 12 * kU;
  const auto low = [&](double ek) { return aalexs(6, 12, m, 26, 56, 56 * kU, ek); };
  for (double q : {2.0, 3.0, 4.5, 6.0, 20.0}) {
    const double ek = 12 * per_nucleon_at(q);
    const double sq = std::sqrt(1.87783794 * ek / 12 + 3.5262753289034436);
    double expected;
    if (sq < 3.0) expected = low(ek);
    else if (sq < 6.0) expected = low(ek) * (6 - sq) / 3 + dpmxs(56, 12, sq) * (sq - 3) / 3;
    else expected = dpmxs(56, 12, sq);
    EXPECT_NEAR(sigma_aa(6, 12, 26, 56, ek), expected, 1e-9 * expected) << q;
  }
  // At 3 and 6 GeV the pure formulas, up to the rounding of sqrt(s).
  EXPECT_NEAR(sigma_aa(6, 12, 26, 56, 12 * per_nucleon_at(3.0)), low(12 * per_nucleon_at(3.0)), 1e-6);
  EXPECT_NEAR(sigma_aa(6, 12, 26, 56, 12 * per_nucleon_at(6.0)), dpmxs(56, 12, 6.0), 1e-6);
}

TEST_F(NucleusNucleus, DefaultMassesAndNucleonPartners) {
  double mp = 0.0, mt = 0.0, s = 0.0;
  sigiaa(1, 1, mp, 6, 12, mt, 1.0, s);
  EXPECT_EQ(mt, 11.174866883234543);
  EXPECT_EQ(mp, 0.93827231);
  // A proton on a nucleus: the hadron-nucleus cross section.
  double si = 0.0, zl = 0.0;
  nizlnw(1, 6, 12, 1.0, std::sqrt(1.0 * (2 * 0.93827231 + 1.0)), si, zl);
  EXPECT_EQ(s, si);
  // A neutron (charge 0) gets the neutron code.
  mp = mt = 0.0;
  sigiaa(0, 1, mp, 26, 56, mt, 0.5, s);
  EXPECT_EQ(mp, 0.93956563);
  nizlnw(8, 26, 56, 0.5, std::sqrt(0.5 * (2 * 0.93956563 + 0.5)), si, zl);
  EXPECT_EQ(s, si);
  // An ion on hydrogen: the proton-on-ion cross section at the same
  // Lorentz factor.
  mp = 12 * kU, mt = 0.0;
  sigiaa(6, 12, mp, 1, 1, mt, 2.4, s);
  const double t = 2.4 * 0.93827231 / mp;
  nizlnw(1, 6, 12, t, std::sqrt(t * (2 * 0.93827231 + t)), si, zl);
  EXPECT_EQ(s, si);
}

// The analytic parametrisation worked out for one coefficient row: the
// lighter partner (zp, ap) on (zt, at), D as a function of the energy per
// nucleon E (MeV), the transparency t1, the isospin term scaled above
// 200 MeV or not, the Coulomb radius parameter rc.
struct RowCase {
  int zp, ap, zt, at;
  double t1;
  double (*d)(double e, double at);
  bool scaled;
  double rc;
};

double by_hand(const RowCase& c, double ek) {
  const double mp = c.ap * kU, mt = c.at * kU;
  const double s = (mp + mt) * (mp + mt) + 2 * ek * mt;
  const double ecm = (std::sqrt(s) - mp - mt) * 1000, e = 1000 * kU * ek / mp;
  const auto radius = [](int a) { return rdaaxs(a); };
  const double ap3 = std::cbrt(c.ap), at3 = std::cbrt(c.at), sa = std::cbrt(c.ap * c.at) / (ap3 + at3);
  double m = 0.91 * (c.at - 2.0 * c.zt) * c.zp / c.at / c.ap;
  if (c.scaled && e > 200) m *= 200 / e;
  const double r = radius(c.ap) + radius(c.at) + 1.2 * (ap3 + at3) / std::cbrt(ecm);
  const double ce = c.d(e, c.at) * (1 - std::exp(-e / c.t1)) - 0.292 * std::exp(-e / 792) * std::cos(0.229 * std::pow(e, 0.453));
  const double delta = 1.85 * sa + 0.16 * sa / std::cbrt(ecm) - ce + m;
  const double b = 1 - 1.439965177813656 * c.zp * c.zt * c.rc / r / ecm;
  return 38.013271108436506 * (ap3 + at3 + delta) * (ap3 + at3 + delta) * b;
}

double alpha_d(double e, double at) {
  const double da = 2.77 - 0.008 * at + 0.000018 * at * at - 0.8 / (1 + std::exp((250 - e) / 400));
  return da * (1 + 0.0020557 * at - 0.19159 - 8.6154e-7 * at * at) + 0.35;
}
double fermi500(double e) { return 1 / (1 + std::exp((500 - e) / 200)); }
double x1(double at) { return 0.243387 - 0.0101584 * at; }
double deuteron_on_deuteron(double e, double at) { return (1.47 + 0.05 * fermi500(e)) / (1 - 0.65 * x1(at)); }
double deuteron_on_light(double e, double at) { return (1.6 + 0.1 * fermi500(e)) / (1 - 0.65 * x1(at)); }
constexpr double t1d(double at) { return 46.8837 + 0.257195 * at + 0.0144158 * at * at; }

TEST_F(NucleusNucleus, AnalyticRowsWorkedOutByHand) {
  const RowCase cases[] = {
      {2, 4, 79, 197, 70, alpha_d, false, 0.6},     // helium-4 on gold-197
      {2, 4, 79, 196, 70, alpha_d, false, 1.0},     // on another gold mass
      {1, 2, 1, 2, t1d(2), deuteron_on_deuteron, true, 13.5},
      {1, 2, 2, 3, t1d(3), deuteron_on_light, true, 1.0},
  };
  for (const RowCase& c : cases)
    for (double en : {0.03, 0.3}) {
      const double ek = c.ap * en;
      EXPECT_NEAR(aalexs(c.zp, c.ap, c.ap * kU, c.zt, c.at, c.at * kU, ek), std::max(by_hand(c, ek), 0.0),
                  1e-9 * by_hand(c, ek))
          << c.ap << " on " << c.at << " at " << en;
    }
  // The lighter partner plays the projectile: the same collision seen from
  // either nucleus.
  EXPECT_NEAR(aalexs(6, 12, 12 * kU, 82, 208, 208 * kU, 12 * 0.2), aalexs(82, 208, 208 * kU, 6, 12, 12 * kU, 208 * 0.2),
              1e-9);
  EXPECT_EQ(aalexs(6, 12, 12 * kU, 82, 208, 208 * kU, 0.0), 0.0);
}

double shape(const double (&c)[5], double x) { return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))); }

TEST_F(NucleusNucleus, HighEnergyTable) {
  // Telling rows at sqrt(s) = 10 and 1000 GeV.
  constexpr double s1[5] = {0.08167670944, -0.2217893991, 0.1805090518, -0.03113210362, 0.001889443385};
  constexpr double s21[5] = {0.1064459754, -0.277774707, 0.2069186795, -0.03582335387, 0.002172203264};
  constexpr double s54[5] = {0.1020034649, -0.2320826321, 0.1416565494, -0.01771873338, 0.0007506536145};
  for (double q : {10.0, 1000.0}) {
    const double x = std::log10(q);
    EXPECT_NEAR(dpmxs(246, 246, q), 7827.416 + 1487.318 * shape(s1, x), 1e-9);
    EXPECT_NEAR(dpmxs(12, 12, q), 831.6586 + 505.9972 * shape(s21, x), 1e-9);
    EXPECT_NEAR(dpmxs(1, 1, q), 30.5585 + 92.3273 * shape(s54, x), 1e-9);
  }
  // Symmetric after the first call.
  for (auto [a, b] : {std::pair{12, 1}, {246, 1}, {56, 12}, {19, 4}})
    EXPECT_DOUBLE_EQ(dpmxs(a, b, 50.0), dpmxs(b, a, 50.0)) << a << " " << b;
  // Target 19 between the references 18 and 21, linear in sqrt(A).
  const double d18 = dpmxs(18, 12, 50.0), d21 = dpmxs(21, 12, 50.0);
  EXPECT_NEAR(dpmxs(19, 12, 50.0), d18 + (d21 - d18) * (std::sqrt(19.0) - std::sqrt(18.0)) / (std::sqrt(21.0) - std::sqrt(18.0)),
              1e-9);
  // Above 246: the 246 value scaled by the geometric factor.
  const double c = std::pow((std::cbrt(250.0) + std::cbrt(12.0)) / (std::cbrt(246.0) + std::cbrt(12.0)), 2);
  EXPECT_NEAR(dpmxs(250, 12, 50.0), c * dpmxs(246, 12, 50.0), 1e-9);
  // Heavier pairs react more, at every energy of the table.
  for (double q : {3.0, 30.0, 3000.0}) {
    double last = 0.0;
    for (int a : {1, 2, 4, 12, 40, 100, 208}) {
      EXPECT_GT(dpmxs(a, 12, q), last) << a << " at " << q;
      last = dpmxs(a, 12, q);
    }
  }
}

TEST_F(NucleusNucleus, SharpRadii) {
  const double k = 1.2909944487358058;
  EXPECT_DOUBLE_EQ(rdaaxs(12), 2.471 * k);
  EXPECT_DOUBLE_EQ(rdaaxs(1), 0.85 * k);
  EXPECT_DOUBLE_EQ(rdaaxs(5), (0.84 * std::cbrt(5.0) + 0.55) * k);   // no entry
  EXPECT_DOUBLE_EQ(rdaaxs(30), (0.84 * std::cbrt(30.0) + 0.55) * k);  // beyond the table
}

}  // namespace
}  // namespace xstest
