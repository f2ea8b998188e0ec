// The quasi-elastic cross section: every closed-form antiderivative against
// its integrand, the totals against the numerical integral of dsigma/dQ2,
// and the form-factor dependences.
#include <cmath>

#include "nu_fixture.h"
#include "runtime/numerics.h"

namespace zqtest {
namespace {

using namespace zqora;

using Anti = double (*)(double, double);

// The integrands of the antiderivatives, from the terms.
double l2() { return NIKNCM.amlnik * NIKNCM.amlnik; }
// The number picks the integrand belonging to the antiderivative at the same place in the anti
// array of the first test, so the two orders must change together. The default branch serves index
// 8. d is the value of esmenu at Q2 = 0, and dq = d - q stands for its value at q.
double integrand(int which, double q, double d) {
  const double dq = d - q;
  switch (which) {
    case 0: return qeatr0(q) * q;
    case 1: return qeatr1(q) * (l2() + q);
    case 2: return qeatr2(q) * (l2() + q);
    case 3: return qeatr3(q) * (l2() + q);
    case 4: {
      const double a = 1.0 + q / (NIKNCM.axlmss * NIKNCM.axlmss);
      return q * dq * fmfcte(q) / (a * a);
    }
    // The four C parts share the squared weight dq * dq, whereas the B part above carries dq once,
    // together with the axial dipole.
    case 5: return qectr0(q) * dq * dq;
    case 6: return qectr1(q) * dq * dq;
    case 7: return qectr2(q) * dq * dq;
    default: return qectr3(q) * dq * dq;
  }
}

TEST_F(NuTest, AntiderivativesDifferentiateToTheirIntegrands) {
  // Order matters: k selects both the function here and the case in integrand.
  const Anti anti[] = {qeait0, qeait1, qeait2, qeait3, qebit1, qecit0, qecit1, qecit2, qecit3};
  struct Setup {
    int kp, kt, ic;
    double e;
  };
  // Several of the Q2 points below lie beyond what these energies allow, for example 6.0 at 1 GeV.
  // That does no harm, because the closed forms are compared as plain functions of Q2.
  const Setup setups[] = {{kNuMu, kNeutron, 1, 1.0}, {kNuTau, kNeutron, 1, 8.0}, {kNuMuBar, kProton, 1, 3.0},
                          {kNuMu, kProton, 0, 2.0},  {kNuMu, kNeutron, 0, 2.0}};
  for (const Setup& s : setups) {
    ASSERT_FALSE(setup(s.kp, s.kt, s.ic, 1, s.e));
    const double delta = esmenu(0.0);
    for (int k = 0; k < 9; ++k) {
      for (double q : {0.01, 0.15, 0.6, 1.7, 6.0}) {
        // five-point derivative
        const double h = 1e-3 * (q + 0.1);
        // The step grows with q and keeps all four sample points positive: at q = 0.01, h is
        // 1.1e-4 and the lowest point is 0.00978.
        auto F = [&](double x) { return anti[k](x, delta); };
        const double num = (F(q - 2 * h) - 8 * F(q - h) + 8 * F(q + h) - F(q + 2 * h)) / (12.0 * h);
        const double want = integrand(k, q, delta);
        // The tolerance includes F itself because the derivative is a small difference of values
        // of that size, whose rounding is then divided by h. The last term keeps the bound above
        // zero when both are tiny.
        EXPECT_NEAR(num, want, 1e-8 * (std::fabs(want) + std::fabs(F(q))) + 1e-13)
            << "part " << k << " proj " << s.kp << " ic " << s.ic << " q2 " << q;
      }
    }
  }
}

TEST_F(NuTest, TotalsEqualTheIntegralOfTheDifferentialCrossSection) {
  struct Case {
    int kp, kt, ic;
    double e;
  };
  const Case cases[] = {{kNuMu, kNeutron, 1, 1.0}, {kNuMuBar, kProton, 1, 1.0}, {kNuMu, kProton, 0, 1.0},
                        {kNuMu, kNeutron, 0, 1.0}, {kNuMuBar, kNeutron, 0, 5.0}, {kNuE, kNeutron, 1, 0.2},
                        {kNuTau, kNeutron, 1, 6.0}, {kNuMu, kNeutron, 1, 200.0}};
  for (const Case& c : cases) {
    ASSERT_FALSE(setup(c.kp, c.kt, c.ic, 1, c.e));
    const double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
    const bool cc = c.ic == 1;
    // The factor 1e11 turns mb into 1e-38 cm2. Without it a total of 0.15 would be 1.5e-12, below
    // the quadrature's tolerance of 1e-11, and the comparison would mean nothing.
    const double closed = 1e11 * (cc ? qeccin(q1, q2) : qencin(q1, q2));
    // in 1e-38 cm2: the quadrature's tolerance is relative to 1 + |integral|
    const auto f = [cc](double q) { return 1e11 * (cc ? qeccds(q) : qencds(q)); };
    const double numeric = zqgaus(f, q1, q2, 1e-11, 2, 0);
    EXPECT_GT(closed, 0.0);
    EXPECT_NEAR(closed, numeric, 1e-7 * numeric) << c.kp << " " << c.kt << " " << c.ic << " " << c.e;
    // An empty Q2 range has to give exactly zero, hence no tolerance.
    EXPECT_EQ(cc ? qeccin(q1, q1) : qencin(q1, q1), 0.0);
  }
}

TEST_F(NuTest, NeutronNeutralCurrentCTermAtZeroQ2) {
  setup(kNuMu, kNeutron, 0, 1, 1.0);
  EXPECT_EQ(qectr0(0.0), 0.0);
  const double m2 = NIKNCM.amtnik * NIKNCM.amtnik, d = esmenu(0.0);
  // 1.592644 is g_A squared (1.262 * 1.262). The neutron's axial coupling and vector charge both
  // have magnitude g_A/2 and 1/2, so their squares add up to 2.592644 / 4 = 0.648161.
  const double c = (1.592644 + 1.0) / 4.0;
  EXPECT_NEAR(qectrm(0.0), c / 4.0 * d * d / (m2 * m2), 1e-14 * c * d * d / (m2 * m2));
  // On a proton the vector charge of the neutral current is 1/2 - 2 sW.
  setup(kNuMu, kProton, 0, 1, 1.0);
  const double mp2 = NIKNCM.amtnik * NIKNCM.amtnik, dp = esmenu(0.0);
  const double cp = 1.592644 / 4.0 + (0.5 - 2.0 * 0.2319) * (0.5 - 2.0 * 0.2319);
  EXPECT_NEAR(qectrm(0.0), cp / 4.0 * dp * dp / (mp2 * mp2), 1e-14 * cp * dp * dp / (mp2 * mp2));
}

// The neutral-current dsigma/dQ2 of the nucleon's Z-current form factors,
// written from the Dirac and Pauli form factors (Sachs dipoles, G_E^n = 0):
// F^Z = t (F^p - F^n)/2 - 2 sW F^N, F_A^Z = t g_A/2 / (1 + Q2/M_A^2)^2.
double neutral_current_dsigma(bool antineutrino, bool proton, double e, double q2) {
  // The couplings are written out here to keep the formula independent of the form-factor
  // functions under test. Only the target mass comes from the shared record, so setup has to run
  // first.
  constexpr double sw = 0.2319, ga = 1.262, mup = 2.792847386, mun = -1.91304275;
  const double m = NIKNCM.amtnik, m2 = m * m, tau = q2 / (4.0 * m2);
  const double gd = 1.0 / ((1.0 + q2 / (0.84 * 0.84)) * (1.0 + q2 / (0.84 * 0.84)));
  const double f1p = (1.0 + tau * mup) * gd / (1.0 + tau), f2p = (mup - 1.0) * gd / (1.0 + tau);
  const double f1n = tau * mun * gd / (1.0 + tau), f2n = mun * gd / (1.0 + tau);
  // The isospin sign separates the targets: at Q2 = 0 the vector form factor f1 is 0.5 - 0.4638 =
  // 0.0362 for a proton and -0.5 for a neutron.
  const double t = proton ? 1.0 : -1.0;
  const double f1 = t * (f1p - f1n) / 2.0 - 2.0 * sw * (proton ? f1p : f1n);
  const double f2 = t * (f2p - f2n) / 2.0 - 2.0 * sw * (proton ? f2p : f2n);
  const double fa = t * ga / 2.0 / ((1.0 + q2 / (1.03 * 1.03)) * (1.0 + q2 / (1.03 * 1.03)));
  const double a = q2 / m2 * ((1.0 + tau) * fa * fa - (1.0 - tau) * f1 * f1 + tau * (1.0 - tau) * f2 * f2 +
                              4.0 * tau * f1 * f2);
  const double b = q2 / m2 * fa * (f1 + f2);
  const double c = (fa * fa + f1 * f1 + tau * f2 * f2) / 4.0;
  const double su = 4.0 * m * e - q2;
  // G_F^2 (hbar c)^2 / (8 pi) in mb/GeV2
  const double g = 1.16637e-5 * 1.16637e-5 * 0.3893794 / (8.0 * 3.141592653589793);
  // Only the B term changes sign for antineutrinos. A and B are proportional to Q2, so at Q2 = 0
  // the C term alone remains and both projectiles give the same value.
  return g * m2 / (e * e) * (a + (antineutrino ? -1.0 : 1.0) * b * su / m2 + c * su * su / (m2 * m2));
}

TEST_F(NuTest, NeutralCurrentFollowsTheZCurrentFormFactors) {
  struct Case {
    int kp, kt;
    double e, sigma;  // 1e-38 cm2, the quadrature of the form-factor formula
  };
  const Case cases[] = {{kNuMu, kProton, 1.0, 0.1534},  {kNuMu, kNeutron, 1.0, 0.2159},
                        {kNuMuBar, kProton, 1.0, 0.0732}, {kNuMuBar, kNeutron, 1.0, 0.1049},
                        {kNuMu, kProton, 10.0, 0.1396}, {kNuMuBar, kNeutron, 10.0, 0.1829}};
  for (const Case& c : cases) {
    ASSERT_FALSE(setup(c.kp, c.kt, 0, 1, c.e));
    const bool anti = c.kp == kNuMuBar, proton = c.kt == kProton;
    // The largest value must stay inside the kinematic range of the lowest energy: at 1 GeV the
    // limit 4 M E^2 / (M + 2 E) is about 1.28 GeV2.
    for (const double q2 : {0.0, 0.05, 0.3, 0.9, 1.2}) {
      const double want = neutral_current_dsigma(anti, proton, c.e, q2);
      // 1e-4: G_F and hbar c here against the rounded constant of the code
      EXPECT_NEAR(qencds(q2), want, 1e-4 * want) << c.kp << " " << c.kt << " " << c.e << " q2 " << q2;
    }
    const double total = 1e11 * qencin(NIKNCM.q2mnnk, NIKNCM.q2mxnk);
    // The bound is absolute because the reference totals are given to four decimals.
    EXPECT_NEAR(total, c.sigma, 6e-4) << c.kp << " " << c.kt << " " << c.e;
  }
}

TEST_F(NuTest, AxialMassChangesOnlyTheAxialTerms) {
  setup(kNuMu, kNeutron, 1, 1, 2.0);
  // The B term belongs here because it is a product of axial and vector form factors.
  double (*const axial[])(double) = {qeatr1, qeatr3, qebtrm, qectr1};
  double (*const vector[])(double) = {qeatr0, qeatr2, qectr0, qectr2, qectr3};
  // Q2 must not be zero, where the axial dipole is 1 for any mass. At 0.4 it goes from about 0.527
  // to 0.612 when the mass rises from 1.03 to 1.2.
  const double q = 0.4;
  double a0[4], v0[5];
  for (int i = 0; i < 4; ++i) a0[i] = axial[i](q);
  for (int i = 0; i < 5; ++i) v0[i] = vector[i](q);
  NIKNCM.axlmss = 1.2;
  for (int i = 0; i < 4; ++i) EXPECT_NE(axial[i](q), a0[i]) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vector[i](q), v0[i]) << i;
}

TEST_F(NuTest, UnknownCurrentStops) {
  setup(kNuMu, kNeutron, 1, 1, 1.0);
  // Overwritten after setup, since 2 is neither the neutral (0) nor the charged (1) current. The
  // term and the integral each have their own stop.
  NIKNCM.icnikn = 2;
  EXPECT_EQ(stop_of([] { qeatrm(0.1); }).first, " STOP:QEATRM-ICNIKN.NE.0.NE.1");
  EXPECT_EQ(stop_of([] { qeaint(0.0, 0.1, 1.0); }).first, " STOP:QEAINT-IMPOSSIBLE-ICNIKN");
}

}  // namespace
}  // namespace zqtest
