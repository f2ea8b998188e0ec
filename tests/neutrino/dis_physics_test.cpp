// The deep-inelastic structure functions, partonic final state, kinematic
// limits and cross section in-process, on the parton grids of the data
// folder: the edge cases of each stage and their stops.
#include <cmath>

#include "nu_fixture.h"
#include "records/part.h"

namespace zqtest {
namespace {

using namespace zqora;

// Squared cosine of the Cabibbo angle. The expected values need its complement too, 1 - kCos2 =
// 0.0519.
constexpr double kCos2 = 0.94809169;

// Positions count from 1 and come out in ascending order, so the result compares directly with a
// literal list. It reads the flags left in NUNCOM, so the channel must be evaluated first.
std::vector<int> allowed() {
  std::vector<int> v;
  for (int j = 1; j <= kNunPartons; ++j)
    if (NUNCOM.mfiprt[j] == 1) v.push_back(j);
  return v;
}

// Beam energy at which a neutrino on a nucleon at rest can just make hadrons of mass x plus the
// outgoing lepton: M^2 + 2ME = (x + ml)^2 solved for E. The masses come from NIKNCM, so setup must
// have run for the same channel.
double threshold(double x) {
  const Nikncm& n = NIKNCM;
  return ((x + n.amlnik) * (x + n.amlnik) - n.amtnik * n.amtnik) / (2.0 * n.amtnik);
}

// --- Partonic final state ----------------------------------------------------

TEST_F(DisTest, ChargedNeutrinoOnAProtonStrikesSAboveTheStrangeThreshold) {
  // This setup is run only to fill the lepton and target masses; its 10 GeV does not enter the
  // threshold.
  const double t = [] {
    setup(kNuMu, kProton, 1, 3, 10.0);
    return threshold(PART.am[15] + PART.am[1] + 0.02);
  }();
  struct Case {
    double e;
    std::vector<int> want;
  };
  // One part in a thousand either side of the threshold: only position 3 may appear between the
  // two, while enetpf stays at the same value.
  for (const Case& c : {Case{t * 0.999, {2, 4}}, Case{t * 1.001, {2, 3, 4}}}) {
    dis(kNuMu, kProton, 1, 3, c.e);
    EXPECT_EQ(allowed(), c.want) << c.e;
    EXPECT_NEAR(NUNCOM.enetpf, t, 1e-12);
  }
  // Deep-inelastic and charm together: charm from d (c-bar allowed above
  // the charm threshold).
  NUNCOM.irdcid = 5;
  dis(kNuMu, kProton, 1, 3, 50.0);
  EXPECT_EQ(allowed(), (std::vector<int>{2, 3, 4, 17}));
  // The neutrino's charm channel on a neutron below its threshold.
  NUNCOM.irdcid = 0;
  setup(kNuMu, kNeutron, 1, 4, 20.0);
  const double p1 = threshold(PART.am[137] + PART.am[23] + 0.06);
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 4, p1 * 1.0001));
  nunpck(0);
  EXPECT_EQ(NUNCOM.ibreak, 0);
  EXPECT_EQ(allowed(), (std::vector<int>{1, 17}));
  // Only the energy is lowered and nunpck is run again without setup, so the change of ibreak and
  // the emptied flags come from the threshold alone.
  NIKNCM.eneink = 0.9999 * p1;
  nunpck(0);
  EXPECT_EQ(NUNCOM.ibreak, 1);
  EXPECT_TRUE(allowed().empty());
}

TEST_F(DisTest, NeutralCurrentKeepsTheFlavourAndAllowsCharmAboveItsThreshold) {
  dis(kNuMu, kProton, 0, 3, 100.0);
  EXPECT_EQ(allowed(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  dis(kNuMu, kNeutron, 0, 4, 100.0);
  EXPECT_EQ(allowed(), (std::vector<int>{15, 17}));
  for (const int f : {1, 2, 3, 4, 7, 8, 9, 10}) {
    NIKNCM.npfink = f;
    nunpfo(0);
    EXPECT_EQ(NIKNCM.npfonk, f);
  }
  EXPECT_EQ(zqrndm_script_left(), 0);
}

TEST_F(DisTest, StruckAntiCharmOfTheCharmChannel) {
  dis(kNuMu, kProton, 1, 4, 50.0);
  ASSERT_GE(NIKNCM.eneink, NUNCOM.enetpf);
  struct Case {
    double r;
    int out;
  };
  // The two draws lie on either side of kCos2 = 0.948: 0.5 gives the favoured partner 9, 0.96 the
  // suppressed partner 8.
  for (const Case c : {Case{0.5, 9}, Case{0.96, 8}}) {
    const double r[] = {c.r};
    zqrndm_script(r);
    NIKNCM.npfink = 10;
    nunpfo(0);
    EXPECT_EQ(NIKNCM.npfonk, c.out) << c.r;
  }
  // A struck c-bar leaving s-bar: W2 from K+ and Lambda_c.
  NIKNCM.npfonk = 9;
  nunhqk(0);
  const double x = PART.am[15] + PART.am[137] + 0.06;
  EXPECT_NEAR(NUNCOM.w2mnhq, x * x, 1e-12);
  // Position 17 is c-bar (code 10) for this channel.
  EXPECT_EQ(fpinun(17), 10.0);
  NIKNCM.npfink = 1;
  expect_abort([] { nunpfo(0); }, "NUNPFO", "Illegal flavour u for CHM");
}

TEST_F(DisTest, ValenceShareOfTheStruckQuark) {
  dis(kNuMu, kNeutron, 0, 3, 50.0);
  NIKNCM.q2nikn = 10.0;
  double x = 0.2;
  nunsel(0, x);
  const auto& p = NUNCOM.pdfval;
  ASSERT_GT(p[1], 0.0);
  ASSERT_GT(p[2], 0.0);
  // A struck d of a neutron (proton position 1) is judged with u's
  // positions 23 and 1; its u with positions 24 and 2.
  struct Case {
    int flavour;
    double share;
  };
  for (const Case c : {Case{2, p[23] / p[1]}, Case{1, p[24] / p[2]}}) {
    // The scripted number is put just below and just above the expected share; the quark counts as
    // valence only when the draw is below it.
    for (const double eps : {-1e-9, 1e-9}) {
      const double r[] = {c.share + eps};
      zqrndm_script(r);
      NIKNCM.npfink = c.flavour;
      nunvck(0);
      EXPECT_EQ(NIKNCM.lvcknk, eps < 0.0) << c.flavour;
    }
  }
  NIKNCM.npfink = 3;
  nunvck(0);
  EXPECT_FALSE(NIKNCM.lvcknk);
  EXPECT_EQ(zqrndm_script_left(), 0);
}

TEST_F(DisTest, StruckPartonInProportionToItsDensity) {
  dis(kNuMu, kProton, 1, 3, 50.0);
  auto& p = NUNCOM.pdfval;
  p.fill(0.0);
  // The weights add up to 4, so the running sums are 0.25, 0.75 and 1. A draw equal to a boundary
  // belongs to the next parton: 0.25 already takes position 3, and 0.75 takes position 4, whose
  // code is 7.
  p[2] = 1.0, p[3] = 2.0, p[4] = 1.0;
  struct Case {
    double r;
    int code;
  };
  for (const Case c : {Case{0.2, 2}, Case{0.25, 3}, Case{0.74, 3}, Case{0.75, 7}}) {
    const double r[] = {c.r};
    zqrndm_script(r);
    nunpfi(0);
    EXPECT_EQ(NIKNCM.npfink, c.code) << c.r;
  }
  NUNCOM.mfiprt.fill(0);
  expect_abort([] { nunpfi(0); }, "NUNPFI", "Something wrong, MFIPRT(1:26)=0");
  NIKNCM.ktnikn = 2;
  expect_abort([] { fpinun(1); }, "FPINUN", "Nucleon is not p or n, KTNIKN");
}

TEST_F(DisTest, LowestHadronicMassOfTheTransitions) {
  dis(kNuMuBar, kNeutron, 1, 3, 50.0);
  struct Case {
    int in, out;
    double x;
  };
  const double lam = PART.am[17];
  // A negative x marks a transition without a flavour threshold of its own, which must fall back
  // to the general limit w2mnnk. The others expect the square of the summed masses plus a margin.
  for (const Case c : {Case{1, 2, -1.0}, Case{1, 3, PART.am[14] + lam + 0.02}, Case{9, 10, PART.am[118] + lam + 0.06}}) {
    NIKNCM.npfink = c.in, NIKNCM.npfonk = c.out;
    nunhqk(0);
    EXPECT_NEAR(NUNCOM.w2mnhq, c.x < 0.0 ? NIKNCM.w2mnnk : c.x * c.x, 1e-12) << c.in << c.out;
  }
  NIKNCM.iwrsds = 1;
  NIKNCM.npfink = 1, NIKNCM.npfonk = 2;
  nunhqk(0);
  EXPECT_NEAR(NUNCOM.w2mnhq, 1.96, 1e-12);
  // An antineutrino's charged current lowers the quark charge, so u to d is possible and d to u
  // must stop.
  NIKNCM.npfink = 2, NIKNCM.npfonk = 1;
  expect_abort([] { nunhqk(0); }, "NUNHQK", "Illegal quark transfer nub-n");
}

// --- Structure functions -----------------------------------------------------

TEST_F(DisTest, AnalyticSetAtXOneGivesNothing) {
  NUNCOM.ipdfid = 1;
  dis(kNuMu, kProton, 1, 3, 50.0);
  NIKNCM.q2nikn = 10.0;
  double x = 0.99999;
  nunsel(0, x);
  for (int j = 1; j <= kNunPartons; ++j) EXPECT_EQ(NUNCOM.pdfval[j], 0.0) << j;
  EXPECT_EQ(NUNCOM.f2nund, 0.0);
  EXPECT_EQ(NUNCOM.f3nund, 0.0);
  EXPECT_EQ(NUNCOM.f1nund, 0.0);
}

TEST_F(DisTest, NachtmannVariableIsWrittenBack) {
  dis(kNuMu, kProton, 1, 3, 50.0);
  // With x = 0.5 and Q2 = 2 the term 4 x^2 M^2 / Q2 of the Nachtmann variable reduces to M^2 / 2,
  // which gives xi of about 0.45.
  NIKNCM.q2nikn = 2.0;
  NUNCOM.ixcorr = 1;
  double x = 0.5;
  nunsel(0, x);
  const double m = NIKNCM.amtnik;
  const double xi = 1.0 / (1.0 + std::sqrt(1.0 + m * m / 2.0));
  EXPECT_NEAR(x, xi, 1e-15);
  // nunsel overwrites its x argument, so the Bjorken x of the call survives only in xbjpur; F1 and
  // F5 are then formed with xi.
  EXPECT_EQ(NUNCOM.xbjpur, 0.5);
  EXPECT_NEAR(NUNCOM.f1nund, NUNCOM.f2nund / (2.0 * xi), 1e-14);
  EXPECT_NEAR(NUNCOM.f5nund, NUNCOM.f2nund / xi, 1e-14);
}

TEST_F(DisTest, LowQ2IsFrozenAndRescaledOrRaised) {
  dis(kNuMu, kProton, 1, 3, 50.0);
  const double pmin = NUNCOM.pq2min;
  NIKNCM.q2nikn = pmin;
  double x = 0.1;
  nunsel(0, x);
  const double f2 = NUNCOM.f2nund, f3 = NUNCOM.f3nund;
  // At a third of pq2min F2 and F3 are those at pq2min times sqrt(0.5), and the collision's Q2 is
  // left as it was.
  NIKNCM.q2nikn = pmin / 3.0;
  nunsel(0, x);
  EXPECT_NEAR(NUNCOM.f2nund, f2 * std::sqrt(0.5), 1e-14);
  EXPECT_NEAR(NUNCOM.f3nund, f3 * std::sqrt(0.5), 1e-13);
  EXPECT_EQ(NIKNCM.q2nikn, pmin / 3.0);
  // With iq2exp 0 the collision's Q2 itself is raised to pq2min, so F2 returns unscaled and later
  // readers of q2nikn see the new value.
  NUNCOM.iq2exp = 0;
  nunsel(0, x);
  EXPECT_EQ(NIKNCM.q2nikn, pmin);
  EXPECT_NEAR(NUNCOM.f2nund, f2, 1e-14);
}

TEST_F(DisTest, CabibboStepAndTheValenceChecks) {
  dis(kNuMu, kProton, 1, 3, 50.0);
  NIKNCM.q2nikn = 10.0;
  double x = 0.1;
  nunsel(0, x);
  // These values already carry the Cabibbo factors, d times cos2 and s times 1 - cos2; dividing
  // them out below must give the unsuppressed table. For s that multiplies by about 19.
  const double d = NUNCOM.pdfval[2], s = NUNCOM.pdfval[3], f2 = NUNCOM.f2nund;
  // Together with charm nothing is suppressed.
  NUNCOM.irdcid = 5;
  nunpck(0);
  nunsel(0, x);
  EXPECT_NEAR(NUNCOM.pdfval[2], d / kCos2, 1e-14);
  EXPECT_NEAR(NUNCOM.pdfval[3], s / (1.0 - kCos2), 1e-12);
  // The u valence check changes uvdchk alone.
  NUNCOM.lintpe = true;
  nunsel(0, x);
  EXPECT_NEAR(NUNCOM.uvdchk, NUNCOM.uvdnun / x, 1e-15);
  EXPECT_NE(NUNCOM.f2nund, f2);
  const double kept = NUNCOM.f2nund;
  // Back in the channel that suppresses, but with lintpe still set, F2 must keep its unsuppressed
  // value.
  NUNCOM.irdcid = 0;
  nunpck(0);
  nunsel(0, x);
  EXPECT_EQ(NUNCOM.f2nund, kept);
  EXPECT_EQ(NUNCOM.dvdchk, 0.0);
}

TEST_F(DisTest, F2OnlySetsAndTheirStops) {
  dis(kNuMu, kProton, 0, 3, 50.0);
  NIKNCM.q2nikn = 10.0;
  NUNCOM.ipdfid = 7;
  nunpli(0);
  double x = 0.1;
  nunsel(0, x);
  EXPECT_GT(NUNCOM.f2nund, 0.0);
  EXPECT_EQ(NUNCOM.f2nund, NUNCOM.f2sg98);
  EXPECT_NEAR(NUNCOM.f1nund, NUNCOM.f2nund / 0.2, 1e-14);
  EXPECT_EQ(NUNCOM.f3nund, 0.0);
  EXPECT_EQ(NUNCOM.pdfval[1], 0.0);
  struct Case {
    int ipdfid, if1cor;
    const char* routine;
    const char* reason;
  };
  for (const Case c : {Case{11, 0, "NUNSEL", "Not implemented yet, IPDFID > 9"},
                       Case{4, 2, "NUNSNC", "IXCORR=2 not implemented yet"},
                       Case{4, 3, "NUNSNC", "Invalid choice of IXCORR"}}) {
    NUNCOM.ipdfid = c.ipdfid;
    NUNCOM.if1cor = c.if1cor;
    expect_abort([&] { nunsel(0, x); }, c.routine, c.reason);
  }
}

TEST_F(DisTest, StatisticalSetFillsItsTable) {
  NUNCOM.ipdfid = 9;
  dis(kNuMu, kProton, 0, 3, 50.0);
  nunpli(0);
  NIKNCM.q2nikn = 4.0;
  double x = 0.2;
  nunsel(0, x);
  const auto& p = NUNCOM.pdfval;
  // bbspdf picks the parton kind from this global, so it has to be set before the comparison call.
  NUNCOM.jbbspd = 1;
  EXPECT_EQ(p[1], bbspdf(x));
  EXPECT_EQ(p[23], p[1] - p[4]);
  EXPECT_EQ(p[15], 0.0);
  EXPECT_EQ(p[7], 0.0);
  EXPECT_FALSE(NUNCOM.lmozer);
  EXPECT_GT(NUNCOM.f2nund, 0.0);
}

// --- Kinematic limits --------------------------------------------------------

TEST_F(DisTest, LimitsOfAMasslessLepton) {
  dis(kNuMu, kProton, 0, 3, 20.0);
  NIKNCM.q2nikn = 5.0;
  EXPECT_EQ(NIKNCM.amlnik, 0.0);
  const double m = NIKNCM.amtnik, x = 0.2;
  fxbjmi(0);
  EXPECT_EQ(NUNCOM.xbjmin, 1e-15);
  // Preset to 1 so that the 0 expected below proves that nunyin wrote the flag.
  int flag = 1;
  nunyin(0, x, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(NUNCOM.yinmin, 0.0, 1e-15);
  // The upper limit is 2E / (2E + M x) with E = 20. The elastic y is Q2 / (2 M E x), and W2 is M^2
  // + Q2 (1/x - 1) = M^2 + 5 * 4.
  EXPECT_NEAR(NUNCOM.yinmax, 40.0 / (40.0 + m * x), 1e-14);
  EXPECT_NEAR(NUNCOM.yinela, 5.0 / (2.0 * m * 20.0 * x), 1e-15);
  EXPECT_NEAR(fw2nun(x), m * m + 20.0, 1e-12);
  // The largest x is where W2 has fallen to its minimum w2mnnk.
  EXPECT_NEAR(fxbjma(0), 5.0 / (5.0 + NIKNCM.w2mnnk - m * m), 1e-15);
  // A massive lepton below its x limit: only the y centre is written.
  dis(kNuMu, kProton, 1, 3, 1.0);
  // A value no y limit can take, to show that the failing call leaves yinmax untouched.
  NUNCOM.yinmax = -7.0;
  const double ml = NIKNCM.amlnik, xl = ml * ml / (2.0 * m * (1.0 - ml));
  nunyin(0, xl, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(NUNCOM.yinmax, -7.0);
  EXPECT_NEAR(NUNCOM.yparaa, (1.0 - (1.0 + 1.0 / (m * xl)) * ml * ml / 2.0) / (2.0 + m * xl), 1e-15);
  NUNCOM.ipdfid = 11;
  expect_abort([] { nunpli(0); }, "NUNPLI", "Not implemented yet, IPDFID");
}

// --- Cross section -----------------------------------------------------------

TEST_F(DisTest, CrossSectionCoefficientsAndPropagator) {
  dis(kNuMuBar, kProton, 1, 3, 100.0);
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  // At Q2 equal to the squared boson mass the propagator factor 1 / (1 + Q2/M^2)^2 is 1/4, the
  // 0.25 expected in d2sdxy.
  n.q2nikn = 6465.7681;  // M_W^2
  n.w2nikn = 100.0;
  // With F1 alone set to 1 the cross section reduces to the A1 term.
  nu.f1nund = 1.0, nu.f2nund = 0.0, nu.f3nund = 0.0, nu.f4nund = 0.0, nu.f5nund = 0.0;
  nu.yinela = 0.4;
  const double x = 0.3, e = 100.0, m = n.amtnik, ml2 = n.amlnik * n.amlnik, r = ml2 / (2.0 * m * e);
  nundcs(0, x);
  EXPECT_NEAR(nu.a1nund, 0.4 * (x * 0.4 + r), 1e-15);
  EXPECT_NEAR(nu.a3nund, -0.4 * (x * 0.8 - ml2 / (4.0 * m * e)), 1e-15);
  EXPECT_NEAR(nu.d2sdxy, 0.25 * m * e / M_PI * nu.a1nund, 1e-12);
  // Going from y to Q2 at fixed x brings the Jacobian dQ2 = 2 M E x dy.
  EXPECT_NEAR(nu.d2sdxq * 2.0 * m * e * x, nu.d2sdxy, 1e-13);
  // The sign of isnikn turns only the sign of A3 here, the term that tells neutrinos from
  // antineutrinos.
  n.isnikn = -1;
  nundcs(0, x);
  EXPECT_NEAR(nu.a3nund, 0.4 * (x * 0.8 - ml2 / (4.0 * m * e)), 1e-15);
  // Massless: A4 and A5 vanish (F4, F5 alone give nothing).
  dis(kNuMu, kProton, 0, 3, 100.0);
  nu.f1nund = nu.f2nund = nu.f3nund = 0.0;
  nu.f4nund = nu.f5nund = 1.0;
  n.w2nikn = 100.0;
  nundcs(0, x);
  EXPECT_EQ(nu.d2sdxy, 0.0);
  EXPECT_NEAR(nu.a2nund, 1.0 - 0.4 - m * x * 0.4 / 200.0, 1e-15);
  n.icnikn = 2;
  expect_abort([] { nundcs(0, 0.3); }, "NUNDCS", "ICNIKN not 1 or 0");
}

TEST_F(DisTest, XIntegralAtFixedQ2GivesUpAfterSevenTries) {
  dis(kNuMu, kProton, 1, 3, 50.0);
  NUNCOM.w2mnhq = 1e9;  // no W2 allowed: a zero integrand everywhere
  const double q2 = 10.0;
  NIKNCM.q2nikn = q2;
  const double x0 = fxbjmi(0), x1 = fxbjma(0);
  EXPECT_EQ(fd2sdq(std::log(q2)), 0.0);
  EXPECT_EQ(NUNCOM.intrdx, 6);
  // Each retry halves the range towards its upper end: six halvings after the first try leave 1/64
  // of it, and intrdx ends at 6.
  EXPECT_NEAR(NUNCOM.xbjmin, x1 - (x1 - x0) / 64.0, 1e-15);
  EXPECT_NEAR(NUNCOM.xbjmax, x1, 1e-15);
  // With the struck quark's transition allowed the integral is positive.
  NUNCOM.w2mnhq = NIKNCM.w2mnnk;
  NIKNCM.npfink = 2;
  NIKNCM.lvcknk = true;
  EXPECT_GT(fd2sdq(std::log(q2)), 0.0);
  EXPECT_EQ(NUNCOM.intrdx, 0);
}

TEST_F(DisTest, ShareOfTheStruckQuark) {
  dis(kNuMu, kNeutron, 1, 3, 50.0);
  auto& p = NUNCOM.pdfval;
  // For the charged current on the neutron u is judged with positions 2 and 24, d with 1 and 23:
  // valence u has 1/2, sea d has 1 - 3/4. The neutral cases use the positions unswapped: 3/4 for
  // valence u and 1 - 1/2 for sea d.
  p[1] = 4.0, p[2] = 2.0, p[23] = 3.0, p[24] = 1.0;
  struct Case {
    int current, flavour;
    bool valence;
    double share;
  };
  for (const Case c : {Case{1, 1, true, 0.5}, Case{1, 2, false, 0.25}, Case{0, 1, true, 0.75}, Case{0, 2, false, 0.5}}) {
    NIKNCM.icnikn = c.current, NIKNCM.npfink = c.flavour, NIKNCM.lvcknk = c.valence;
    EXPECT_EQ(fvfnun(0), c.share) << c.current << c.flavour;
  }
  // A strange quark has no valence part, so its sea share is the whole density and a valence flag
  // on it must stop the run.
  NIKNCM.npfink = 3;
  NIKNCM.lvcknk = false;
  EXPECT_EQ(fvfnun(0), 1.0);
  NIKNCM.lvcknk = true;
  expect_abort([] { fvfnun(0); }, "FVFNUN", "Not allowed valence quark");
}

}  // namespace
}  // namespace zqtest
