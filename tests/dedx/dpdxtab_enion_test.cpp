// Energy loss over a step: the mean-loss road with its momentum floor, and
// the fluctuation road for 1 GeV muons in argon gas (mean, most probable
// value, close-collision tail) and with primary-ionisation clusters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dpdxtab_setup.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

using namespace dpdxtab_setup;

constexpr int kMuon = 10, kProton = 1;
// The close-collision cut of the fluctuation tests (GeV): delta rays are
// not produced, so the cut is set on the built tables.
constexpr double kCut = 1e-3;

class Enion : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void build(bool fluct, int mode = 0) {
    set_up();
    ENLSSF.landfl[kArgon] = fluct;
    if (mode > 0) {
      DPDXCM.msdpdx[kArgon] = mode;
      DPDXCM.anpicm[kArgon] = 25.0 / 0.9;  // 25 primary ionisations per cm at 1 atm after the set-up
      DPDXCM.frstip[kArgon] = 15.76e-9;
      DPDXCM.liopos[kArgon] = true;
    }
    dpdx();
    DPDXCM.t0dpdx[kArgon] = kCut;
    reset_random_generator();
  }
  static double momentum(int ij, double t) { return std::sqrt(t * (t + 2.0 * PAPROP.am[ij])); }
};

TEST_F(Enion, MeanRoadStopsAtTheMomentumFloor) {
  build(false);
  const double m = PAPROP.am[kProton];
  const double pthr = 0.9 * THRSCM.pthrij[kProton];
  double pla = momentum(kProton, 0.002), step = 1.0, deke, a, b, c;
  enion(kProton, 1.0, pla, 0.002, step, kWater, deke, a, b, c);
  EXPECT_EQ(pla, pthr);
  EXPECT_GT(step, 0.0);
  EXPECT_LT(step, 0.02);  // a 2 MeV proton goes about 75 um in water
  EXPECT_DOUBLE_EQ(deke, m + 0.002 - std::sqrt(pthr * pthr + m * m));
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(ALLDLT.nalldl, 0);
  // A short step with little change of the stopping power is one step at
  // the mean of the start and end rates.
  const double p0 = momentum(kProton, 1.0);
  double x, y, z;
  const double r0 = dedx(kProton, p0, kWater, false, false, false, x, y, z);
  const double r1 = dedx(kProton, p0 + r0 * 0.5, kWater, false, false, false, x, y, z);
  pla = p0;
  step = 0.5;
  enion(kProton, 1.0, pla, 1.0, step, kWater, deke, a, b, c);
  EXPECT_EQ(step, 0.5);
  EXPECT_DOUBLE_EQ(pla, p0 + (r0 + r1) / 2.0 * 0.5);
  // A neutral particle loses nothing.
  pla = 1.0;
  enion(8, 0.0, pla, 0.5, step, kWater, deke, a, b, c);
  EXPECT_EQ(deke, 0.0);
  EXPECT_EQ(pla, 1.0);
}

// Without fluctuations a proton slowed from 100 to 20 MeV in water by
// steps that each take a tenth of its momentum, as the step optimisation
// gives them (the stopping power then changes by about 18 % over a step, so
// every step is divided), covers the path the range table gives between
// the two momenta. Sub-steps at their start rate alone went 2 % further.
TEST_F(Enion, MeanRoadCoversTheRangeOfTheTables) {
  for (double frac : {0.1, 0.05}) {
    build(false);
    MULHD.estepf[kWater] = frac;
    const double m = PAPROP.am[kProton];
    const double p0 = momentum(kProton, 0.1), pend = momentum(kProton, 0.02);
    double pla = p0, eke = 0.1, path = 0.0;
    int steps = 0;
    while (pla > pend) {
      double x, y, z;
      double step = frac * pla / -dedx(kProton, pla, kWater, false, false, false, x, y, z);
      double deke, a, b, c;
      enion(kProton, 1.0, pla, eke, step, kWater, deke, a, b, c);
      eke -= deke;
      path += step;
      ++steps;
    }
    const double table = rangex(kWater, m, p0) - rangex(kWater, m, pla);
    EXPECT_NEAR(path / table, 1.0, 0.002) << "fraction " << frac << ", " << steps << " steps";
    EXPECT_NEAR(eke, std::hypot(pla, m) - m, 1e-12);
  }
}

TEST_F(Enion, MuonsInArgonGasFluctuateAroundTheTableMean) {
  build(false);
  const double t = 1.0, p = momentum(kMuon, t), step = 20.0;
  double pla = p, st = step, mean, a, b, c;
  enion(kMuon, 1.0, pla, t, st, kArgon, mean, a, b, c);
  ENLSSF.landfl[kArgon] = true;
  const int n = 200000;
  std::vector<double> loss(n);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    pla = p;
    loss[i] = enionf(kMuon, 1.0, pla, t, step, kArgon, a, b, c);
    sum += loss[i];
  }
  EXPECT_NEAR(sum / n, mean, 0.01 * mean);
  // Most probable value against the Landau-Vavilov formula (density
  // effect 0 for argon gas at beta*gamma 10). The tables hold the
  // unrestricted loss; the part of the mean above the cut is carried by
  // the distant collisions and moves the body up by
  // xi (ln(Tmax/cut) - beta^2 (1 - cut/Tmax)).
  const double m = PAPROP.am[kMuon], e = t + m, b2 = p * p / (e * e), bg2 = p * p / (m * m);
  const double me = 0.00051099906;
  const double tmax = 2.0 * p * p / (me + m * m / me + 2.0 * e);
  const double xi = DPDXCM.d0dpdx[kArgon] * ZQXMAT.rho[kArgon] * step / b2;
  const double ai = DPDXCM.avionp[kArgon] * 1e-9;
  const double mpv = xi * (std::log(2.0 * me * bg2 / ai) + std::log(xi / ai) + 0.2 - b2) +
                     xi * (std::log(tmax / kCut) - b2 * (1.0 - kCut / tmax));
  const double w = 0.5e-6;
  std::vector<int> hist(400, 0);
  for (double l : loss)
    if (l < 400 * w) ++hist[static_cast<int>(l / w)];
  int best = 0;
  double top = 0;
  for (int k = 3; k < 397; ++k) {
    double s = 0;
    for (int j = -3; j <= 3; ++j) s += hist[k + j];
    if (s > top) top = s, best = k;
  }
  EXPECT_NEAR((best + 0.5) * w, mpv, 0.05 * mpv);
  // Above the body the losses follow the single close collision, 1/Delta^2
  // up to the cut: the counts above Delta go as 1/(Delta - median) - 1/cut.
  auto above = [&](double d) { return std::count_if(loss.begin(), loss.end(), [&](double l) { return l > d; }); };
  std::vector<double> sorted = loss;
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
  const double median = sorted[n / 2];
  auto expect_above = [&](double d) { return n * xi * (1.0 / (d - median) - 1.0 / kCut); };
  EXPECT_NEAR(above(2e-4), expect_above(2e-4), 0.15 * expect_above(2e-4));
  EXPECT_NEAR(above(5e-4), expect_above(5e-4), 0.2 * expect_above(5e-4));
  EXPECT_LE(above(kCut + 2e-4), 5);
}

TEST_F(Enion, CarbonIonsKeepTheirMeanWithTheMottSpectrum) {
  build(true);
  stiodp(12, 6, 0, 0);
  ASSERT_TRUE(DPDXCM.lhmott);
  const double m = PAPROP.am[-2], t = 12.0, p = std::sqrt(t * (t + 2.0 * m)), step = 5.0;
  double a, b, c;
  const double mean = -dedx(-2, p, kArgon, false, false, false, a, b, c) * p / (t + m) * step;
  ASSERT_GT(mean, 0.0);
  const int n = 50000;
  double sum = 0.0;
  int cumulant = 0;
  for (int i = 0; i < n; ++i) {
    double loss = mean;
    bool stop = false;
    dedxfl(-2, 6.0, t, loss, step, kArgon, 1, 2, 0, stop);
    ASSERT_FALSE(stop);
    sum += loss;
    cumulant += RTFLGS.lrtcml;
  }
  EXPECT_NEAR(sum / n, mean, 0.01 * mean);
  EXPECT_EQ(cumulant, n);
  rsiodp();
}

TEST_F(Enion, ListingNamesTheFluctuatingMedium) {
  build(true);
  const std::string out = cap.out();
  const auto at = out.find(" *****   dp/dx : material number  20 \"ARGON   \"    *****");
  ASSERT_NE(at, std::string::npos);
  const std::string rest = out.substr(at);
  EXPECT_NE(rest.find("\n\n   ***** dE/dx fluctuations activated for this medium, level  1 *****\n"
                      "   *****     (up to  2I discrete levels, up to   0 K-edges)     *****\n"),
            std::string::npos);
}

TEST_F(Enion, PrimaryIonisationDepositsComeInTrackOrder) {
  build(true, 1);
  EXPECT_DOUBLE_EQ(DPDXCM.anpicm[kArgon], 25.0);
  EXPECT_GT(DPDXCM.dedxmp(DPDXCM.ijdpdx[kMuon], kArgon), 0.0);
  // A step of 20 cm made of three straight segments along z.
  Trackr& tr = TRACKR;
  tr.ntrack = 3;
  const double zs[4] = {0.0, 5.0, 12.0, 20.0};
  for (int j = 0; j <= 3; ++j) {
    tr.xtrack[j] = tr.ytrack[j] = 0.0;
    tr.ztrack[j] = zs[j];
  }
  for (int j = 1; j <= 3; ++j) tr.ttrack[j] = zs[j] - zs[j - 1];
  const double t = 1.0, p = momentum(kMuon, t);
  for (int rep = 0; rep < 20; ++rep) {
    double pla = p, step = 20.0, deke, a, b, c;
    enion(kMuon, 1.0, pla, t, step, kArgon, deke, a, b, c);
    ASSERT_TRUE(ALLDLT.lalldl);
    // About 25 clusters per cm.
    ASSERT_GT(ALLDLT.nalldl, 300);
    ASSERT_LT(ALLDLT.nalldl, 800);
    double sum = 0;
    for (int k = 1; k <= ALLDLT.nalldl; ++k) {
      EXPECT_GE(ALLDLT.talldl[k], -1e-15);
      sum += ALLDLT.talldl[k];
      EXPECT_GE(ALLDLT.zalldl[k], 0.0);
      EXPECT_LE(ALLDLT.zalldl[k], 20.0);
      if (k > 1) {
        EXPECT_GE(ALLDLT.zalldl[k], ALLDLT.zalldl[k - 1]) << "deposit " << k;
      }
    }
    EXPECT_LE(sum, deke * (1 + 1e-12));
  }
}

TEST_F(Enion, EveryClusterModeKeepsTheTableMean) {
  for (int mode = 1; mode <= 4; ++mode) {
    build(true, mode);
    const double t = 1.0, p = momentum(kMuon, t), step = 2.0;
    TRACKR.ntrack = 1;
    TRACKR.ztrack[1] = TRACKR.ttrack[1] = step;
    double pla = p, st = step, mean, a, b, c;
    ENLSSF.landfl[kArgon] = false;
    enion(kMuon, 1.0, pla, t, st, kArgon, mean, a, b, c);
    ENLSSF.landfl[kArgon] = true;
    const int n = 40000;
    double sum = 0.0, deposited = 0.0;
    for (int i = 0; i < n; ++i) {
      pla = p;
      sum += enionf(kMuon, 1.0, pla, t, step, kArgon, a, b, c);
      for (int k = 1; k <= ALLDLT.nalldl; ++k) deposited += ALLDLT.talldl[k];
    }
    // The statistical error of the mean is about 1.3 % here.
    EXPECT_NEAR(sum / n, mean, 0.04 * mean) << "mode " << mode;
    // The clusters carry a large part of the loss, never more than all of it.
    EXPECT_GT(deposited, 0.3 * sum) << "mode " << mode;
    EXPECT_LT(deposited, sum) << "mode " << mode;
  }
}

TEST_F(Enion, TinySubStepIsSampledAsPrimaryIonisationOnce) {
  build(true);
  ASSERT_EQ(DPDXCM.msdpdx[kArgon], 0);
  const double t = 1.0, p = momentum(kMuon, t);
  double pla = p, a, b, c;
  TRACKR.ntrack = 1;
  TRACKR.ztrack[1] = TRACKR.ttrack[1] = 1e-4;
  const double loss = enionf(kMuon, 1.0, pla, t, 1e-4, kArgon, a, b, c);
  EXPECT_GE(loss, 0.0);
  EXPECT_TRUE(ALLDLT.lalldl);
  EXPECT_EQ(DPDXCM.msdpdx[kArgon], 0);
  EXPECT_EQ(DPDXCM.anpicm[kArgon], 0.0);
}

// The count of sub-steps is rounded as std::lround rounds: halves away
// from zero, the largest double below a half down, and values outside the
// fast range (negative, huge, not finite) by lround itself.
TEST(EnionSubSteps, CountRoundsAsLround) {
  const double below_half = std::nextafter(0.5, 0.0);
  for (double x : {0.0, below_half, 0.5, 1.0, 1.5, 2.5, std::nextafter(2.5, 0.0), 3.4999999999999996, 7.0,
                   1e6 + 0.5, 999999999.5, std::nextafter(1e9, 0.0), 1e9, 4.5e15 + 1.0, -0.5, -2.5, -1e-300}) {
    EXPECT_EQ(round_count(x), std::lround(x)) << x;
  }
}

}  // namespace
}  // namespace zqora
