// The hadron-nucleon elastic angular samplers against their analytic
// densities (fixed-seed statistical tests), the cap of the kaon model, the
// flat antinucleon distribution, the charge-exchange sentinels and the
// aborts of the Legendre family.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <vector>

#include "records/cmpisg.h"
#include "runtime/random.h"
#include "xs_fixture.h"
#include "xsection/elastic.h"

namespace {

using namespace zqora;

struct ElasticAngles : xstest::XsTest {
  void SetUp() override {
    XsTest::SetUp();
    reset_nucleon_angles();
    zq64in(1234, 5678, 0, 0);
  }
};

constexpr double kMp = 0.93827231, kMn = 0.93956563;

// Cumulative distribution of a density on [-1, 1].
using Cdf = std::function<double(double)>;

// Pearson's chi-square of n samples of `draw` in `bins` equal bins of cos
// against the cumulative distribution `cdf`.
double chi_square(const std::function<double()>& draw, const Cdf& cdf, int n, int bins) {
  std::vector<int> h(bins, 0);
  for (int i = 0; i < n; ++i) {
    const double c = draw();
    int k = static_cast<int>((c + 1.0) / 2.0 * bins);
    h[std::clamp(k, 0, bins - 1)]++;
  }
  double chi = 0.0;
  for (int k = 0; k < bins; ++k) {
    const double lo = -1.0 + 2.0 * k / bins, hi = lo + 2.0 / bins;
    const double e = n * (cdf(hi) - cdf(lo));
    chi += (h[k] - e) * (h[k] - e) / e;
  }
  return chi;
}

// The three-part nucleon-nucleon density: forward exponential exp(-bf (1 - x))
// with fraction pf, backward exp(-d (1 + x)) with fraction pb, and the
// Legendre part e + f x + g x^2 with the rest.
struct ThreePart {
  double pf, pb, bf, d, e, f, g;
  double operator()(double x) const {
    const double fw = (std::exp(-bf * (1 - x)) - std::exp(-2 * bf)) / (1 - std::exp(-2 * bf));
    const double bw = d > 0 ? (1 - std::exp(-d * (1 + x))) / (1 - std::exp(-2 * d)) : 0.0;
    const double leg = (e * (x + 1) + f * (x * x - 1) / 2 + g * (x * x * x + 1) / 3) / (2 * e + 2 * g / 3);
    return pf * fw + pb * bw + (1 - pf - pb) * leg;
  }
};

// A table row a exp(-b(1 - x)) + c exp(-d(1 + x)) + e + f x + g x^2 as a
// three-part density (fractions by the integrals of the parts).
ThreePart table_shape(double a, double b, double c, double d, double e, double f, double g) {
  const double a1 = a / b * (1 - std::exp(-2 * b)), a2 = c / d * (1 - std::exp(-2 * d)), l = 2 * e + 2 * g / 3;
  const double den = a1 + a2 + l;
  return {a1 / den, a2 / den, b, d, e, f, g};
}

double momentum(double m, double t) { return std::sqrt(t * (t + 2 * m)); }

TEST_F(ElasticAngles, NucleonNucleonDistributionsFollowTheirTables) {
  double c = 0, omc = 0;
  // Proton-proton at 0.3 GeV: isotropic.
  const Cdf flat = [](double x) { return (x + 1) / 2; };
  auto pp = [&](double t) {
    return [&c, &omc, t] {
      ssncnc(1, 1, t, momentum(kMp, t), c, omc);
      return c;
    };
  };
  EXPECT_LT(chi_square(pp(0.3), flat, 20000, 20), 45.0);

  // Proton-proton at 1 GeV: grid point 6, both exponentials of exponent
  // 2 bslopp(1) p*^2 sharing 1 - pppnfw(1), the point's e + g x^2 the rest.
  const double s = 2 * kMp * kMp + 2 * kMp * (kMp + 1.0), p = momentum(kMp, 1.0);
  const double bb = 2 * 7.672719 * (1 - std::exp(-1.400767)) * (kMp * p) * (kMp * p) / s;
  const double dt = (1.0 - 0.7066994) / 2.105479;
  const double leg = 0.21667 * std::exp(-0.0876094 - dt * dt / 2);
  const ThreePart pp1{(1 - leg) / 2, (1 - leg) / 2, bb, bb, 0.142501627872919, 0.0, 0.165420524929849};
  EXPECT_LT(chi_square(pp(1.0), pp1, 40000, 20), 45.0);
  EXPECT_GT(pp1(1.0) - pp1(0.9), 0.15);  // forward peaked: three times the isotropic share

  // Neutron-proton at 0.2 GeV: grid points 14 and 15 mixed statistically,
  // the backward (charge-exchange) peak of point 15 dominant.
  const ThreePart p14 = table_shape(0.2028072833871748, 8.6554091724494, 0.2160131162632085, 20.9020219192887,
                                    0.3252806415938599, -0.09355804552768687, 0.4735093278917442);
  const ThreePart p15 = table_shape(0.279364385873175, 18.4017608396267, 0.7503042533125459, 29.6093649897815,
                                    0.248430113723673, -0.1334420940503686, 0.6939274183147812);
  auto snp = [](double t) { return (t + kMn) * 1.87654462 + 1.763138500790033; };
  const double sev = kMn * kMn + kMp * kMp + 2 * kMp * (kMn + 0.2);
  const double w = (snp(0.212) - sev) / (snp(0.212) - snp(0.1));
  const Cdf np02 = [&](double x) { return w * p14(x) + (1 - w) * p15(x); };
  int back = 0, fwd = 0;
  auto np = [&] {
    ssncnc(8, 1, 0.2, momentum(kMn, 0.2), c, omc);
    back += c < -0.9;
    fwd += c > 0.9;
    return c;
  };
  EXPECT_LT(chi_square(np, np02, 40000, 20), 45.0);
  EXPECT_GT(back, 1.3 * fwd);
}

// At and above the slope-curvature energies the nucleon-nucleon sampler
// gives exactly the draw of scbscr.
TEST_F(ElasticAngles, HighEnergyNucleonsTakeTheSlopeCurvatureForm) {
  struct Case {
    int kp, kt;
    double t;
  } cases[] = {{8, 1, 9.0}, {1, 1, 8.1}, {1, 8, 20.0}};
  for (const Case& k : cases) {
    const double p = momentum(k.kp == 1 ? kMp : kMn, k.t);
    zq64in(11, 22, 0, 0);
    double c = 0, omc = 0, ref = 0;
    ssncnc(k.kp, k.kt, k.t, p, c, omc);
    zq64in(11, 22, 0, 0);
    scbscr(k.kp, k.kt, p, true, ref);
    EXPECT_EQ(omc, ref) << k.kp << " " << k.t;
    EXPECT_EQ(c, 1 - ref);
  }
}

TEST_F(ElasticAngles, SlopeCurvatureMomentTransferHasItsMean) {
  const double p = 10.0, m = PAPROP.am[1];
  double b = 0, q = 0, rho = 0;
  bslcrv(1, 1, p, b, q, rho);
  const double s = 2 * m * m + 2 * m * std::hypot(p, m), pst2 = p * p * m * m / s;
  const double w2 = std::max(2 * q / (b * b), 0.0), w3 = 6 * (q / (b * b)) * (q / (b * b));
  const double mean = (1 + 3 * w2 + 5 * w3) / (b * (1 + w2 + w3));
  const int n = 40000;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    double omc = 0;
    scbscr(1, 1, p, true, omc);
    sum += 2 * pst2 * omc;
  }
  EXPECT_NEAR(sum / n, mean, 0.02 * mean);
}

// pi+ p at 0.3 GeV/c (the Delta resonance): 1 + 3 cos^2 within 10 %.
TEST_F(ElasticAngles, PionProtonAtTheResonanceIsPWave) {
  const int n = 40000, bins = 10;
  std::vector<int> h(bins, 0);
  for (int i = 0; i < n; ++i) {
    CMPISG.prrsdl = -2.0;
    double omc = 0;
    const double c = pinccs(13, 1, 0.3, std::log(0.3), omc);
    ASSERT_NEAR(omc, 1 - c, 1e-15);
    h[std::clamp(static_cast<int>((c + 1) / 2 * bins), 0, bins - 1)]++;
  }
  for (int k = 0; k < bins; ++k) {
    const double lo = -1.0 + 0.2 * k, hi = lo + 0.2;
    const double e = n * ((hi + hi * hi * hi) - (lo + lo * lo * lo)) / 4;
    EXPECT_NEAR(h[k] / e, 1.0, 0.1) << k;
  }
}

// Shares of pi-nucleon samples of channel ir at p: beyond |t| = 1 GeV^2
// and in the backward hemisphere.
struct PionShares {
  double far, backward;
};
PionShares pion_shares(int ir, double p, int n) {
  const double e = std::sqrt(p * p + 0.13956995 * 0.13956995);
  const double s = 0.13956995 * 0.13956995 + kMp * kMp + 2 * kMp * e, q2 = p * p * kMp * kMp / s;
  int far = 0, back = 0;
  for (int i = 0; i < n; ++i) {
    double omc = 0;
    const double c = pinccs(-ir, 1, p, std::log(p), omc);
    far += 2 * q2 * omc > 1.0;
    back += c < 0.0;
  }
  return {static_cast<double>(far) / n, static_cast<double>(back) / n};
}

// Above the resonance region pi+ p and pi- p elastic scattering is the
// diffraction peak (slope about 7-8 GeV^-2: well under 1 % beyond |t| = 1
// GeV^2) and charge exchange pi- p -> pi0 n is forward-peaked; at 1.5 GeV/c
// (W about 1.9 GeV) the resonances still send much of it backward.
TEST_F(ElasticAngles, PionNucleonAboveTheResonancesIsForward) {
  CMPISG.prrsdl = -2.0;
  struct Case {
    double p, far_max, cex_back_min, cex_back_max;
  };
  const Case cases[] = {{1.5, 1.0, 0.25, 1.0}, {3.0, 0.02, 0.0, 0.05}, {4.5, 0.01, 0.0, 0.02}, {5.9, 0.01, 0.0, 0.02}};
  for (const Case& k : cases) {
    for (int ir : {1, 2}) EXPECT_LT(pion_shares(ir, k.p, 20000).far, k.far_max) << "channel " << ir << " at " << k.p;
    const double back = pion_shares(3, k.p, 20000).backward;
    EXPECT_GE(back, k.cex_back_min) << k.p;
    EXPECT_LT(back, k.cex_back_max) << k.p;
  }
  // The charge-exchange cross section at 5.9 GeV/c: about 0.12 mb measured.
  const double cex = piresg(3, 5.9, std::log(5.9));
  EXPECT_GT(cex, 0.12 / 1.5);
  EXPECT_LT(cex, 0.12 * 1.5);
}

TEST_F(ElasticAngles, PionSentinelsBelowThresholdAndAboveTheTables) {
  const Cmpisg& t = CMPISG;
  double omc = 0;
  // Charge exchange pi+ n -> pi0 p above the tables: the fixed forward angle.
  const double p = 1.01 * t.pmxpis;
  EXPECT_EQ(pinccs(13, -8, p, std::log(p), omc), 0.999999999999999);
  EXPECT_EQ(omc, 9.992007221626409e-16);
  // A channel at or below its threshold: no angle.
  const int ir = t.ipirea(2, t.kptojs[8], t.kptojs[13]);
  ASSERT_GE(ir, 1);
  if (t.ppithr[ir] > 0) {
    EXPECT_EQ(pinccs(-ir, 8, t.ppithr[ir], std::log(t.ppithr[ir]), omc), -10.0);
    EXPECT_EQ(omc, 11.0);
  }
}

// Slow pions in a channel open below the first grid points whose tables
// hold nothing there: the angle comes from the remainder's shape, with no
// 0/0 of the tabulated and untabulated parts (a floating-point trap in a run).
TEST_F(ElasticAngles, ChannelWithEmptyTablesAtLowMomentumGivesAnAngle) {
  const Cmpisg& t = CMPISG;
  int empty = 0;
  for (int ir = 1; ir <= 10; ++ir) {
    const double p = std::max(t.ppithr[ir], t.pmnpis) * 1.9;
    if (p >= t.pmmpis || t.sgpicu(20, 1, ir) + t.sgpiis(1, ir) + t.sgpicu(20, 2, ir) + t.sgpiis(2, ir) > 0.0) continue;
    ++empty;
    for (int i = 0; i < 20; ++i) {
      double omc = 0;
      std::feclearexcept(FE_ALL_EXCEPT);
      const double c = pinccs(-ir, 1, p, std::log(p), omc);
      EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO)) << ir;
      EXPECT_GE(c, -1.0);
      EXPECT_LE(c, 1.0);
      EXPECT_NEAR(omc, 1 - c, 1e-15);
    }
  }
  EXPECT_GT(empty, 0);
}

// Above 1.5 GeV/c the kaon distribution is that at 1.49999 GeV/c with
// 1 - cos scaled by the squared momentum ratio.
TEST_F(ElasticAngles, KaonAboveTheCapKeepsTheMomentumTransfer) {
  const double m = PAPROP.am[15];
  for (int i = 0; i < 50; ++i) {
    zq64in(100 + i, 7, 0, 0);
    double at3 = 0, atcap = 0;
    const double c3 = cskanc(15, 1, 3.0, std::hypot(3.0, m) - m, at3);
    zq64in(100 + i, 7, 0, 0);
    const double ccap = cskanc(15, 1, 1.49999, std::hypot(1.49999, m) - m, atcap);
    EXPECT_NEAR(at3, atcap * (1.49999 / 3.0) * (1.49999 / 3.0), 1e-15);
    EXPECT_EQ(c3, 1 - at3);
    EXPECT_NEAR(ccap, 1 - atcap, 1e-15);
  }
}

TEST_F(ElasticAngles, AntinucleonNucleonIsFlat) {
  const Cdf flat = [](double x) { return (x + 1) / 2; };
  for (double p : {0.2, 5.0}) {
    EXPECT_LT(chi_square([p] { return csannc(2, 1, p, 1.0); }, flat, 20000, 20), 45.0) << p;
    EXPECT_LT(chi_square([p] { return csannc(2, -1, p, 1.0); }, flat, 20000, 20), 45.0) << p;
  }
}

// Absurd energies: at most ten warnings for too high ones in a run, every
// negative one; the sampling goes on.
TEST_F(ElasticAngles, NucleonEnergyWarnings) {
  double c = 0, omc = 0;
  for (int i = 0; i < 12; ++i) ssncnc(1, 1, 5e9, 5e9, c, omc);
  for (int i = 0; i < 3; ++i) ssncnc(8, 1, -0.01, 0.1, c, omc);
  EXPECT_EQ(count(cap.out(), " *** Ssncnc: ekin, kproj, ktarg"), 13);
  EXPECT_EQ(count(cap.err(), " *** Ssncnc: ekin, kproj, ktarg"), 13);
  EXPECT_LE(std::fabs(c), 1.0);
}

TEST_F(ElasticAngles, ChargeExchangeOfTheWrongPairAborts) {
  double omc = 0;
  zqtest::expect_abort([&] { cskanc(15, -1, 1.0, 0.5, omc); }, "CSKANC", "STOP:CSKANC-IP-IT-CX");
  zqtest::expect_abort([&] { cskbnc(16, -8, 1.0, 0.5); }, "CSKBNC", "STOP:CSKBNC-IP-IT-CX");
  zqtest::expect_abort([&] { csannc(2, -8, 1.0, 0.5); }, "CSANNC", "STOP:CSANNC-IP-IT-CX");
}

}  // namespace
