// Multiple scattering of one step: the angular spread against the Highland
// estimate, the few-collisions and single-scattering choices, shortened
// steps that always terminate, and the run counters.
#include <algorithm>
#include <cmath>
#include <vector>

#include "records/mulbou.h"
#include "transport/mcs_fixture.h"

namespace {

using namespace zqora;
using zqtest::kCopper;
using zqtest::kWater;

struct Mulhad : zqtest::McsFixture {
  void SetUp() override {
    McsFixture::SetUp();
    mulini();
  }
  // One straight step of true length t at fixed energy e: the final
  // direction after mode 1 and mode 2; returns lmscat.
  bool step(int medium, int ip, double e, double t, double& u, double& v, double& w) {
    double ee = e, tt = t, ps = 0, ss = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    u = 0;
    v = 0;
    w = 1;
    mulhad(1, ee, medium, ip, u, v, w, PAPROP.ichrge[ip], tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew,
           false, 2, 2);
    if (lmscat) {
      mulhad(2, ee, medium, ip, u, v, w, PAPROP.ichrge[ip], tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew,
             false, 2, 2);
    }
    return lmscat;
  }
};

// Width of the Gaussian core of the projected angle: the rms of the central
// 98 % divided by the rms of a unit Gaussian truncated at the same quantiles.
double core_width(std::vector<double> a) {
  std::sort(a.begin(), a.end());
  const size_t cut = a.size() / 100;
  double s2 = 0;
  for (size_t i = cut; i < a.size() - cut; ++i) s2 += a[i] * a[i];
  const double rms = std::sqrt(s2 / (a.size() - 2 * cut));
  const double z = 2.3263478740408408;  // 99 % quantile of the unit Gaussian
  const double phi = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
  return rms / std::sqrt(1.0 - 2.0 * z * phi / 0.98);
}

double highland(double p, double beta, double x_over_x0) {
  return 0.0136 / (beta * p) * std::sqrt(x_over_x0) * (1.0 + 0.038 * std::log(x_over_x0 / (beta * beta)));
}

TEST_F(Mulhad, ProjectedAngleOfProtonsAgreesWithHighland) {
  const double p = 1.0, m = PAPROP.am[1], e = std::hypot(p, m), beta = p / e;
  struct Case {
    int medium;
    double t, x0;  // step (cm), radiation length (cm)
  } cases[] = {{kCopper, 1.0, 12.86 / 8.96}, {kWater, 10.0, 36.08}};
  for (const Case& c : cases) {
    std::vector<double> ax;
    const int n = 100000;
    ax.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
      double u, v, w;
      ASSERT_TRUE(step(c.medium, 1, e, c.t, u, v, w));
      ax.push_back(std::atan2(u, w));
      ax.push_back(std::atan2(v, w));
    }
    const double want = highland(p, beta, c.t / c.x0);
    EXPECT_NEAR(core_width(ax) / want, 1.0, 0.10) << "medium " << c.medium;
  }
}

TEST_F(Mulhad, FinalDirectionIsAUnitVectorAndSstepIsItsCosine) {
  double ee = 2.0, tt = 0.5, ps = 0, ss = 0, u = 0.6, v = 0.0, w = -0.8;
  bool lmscat = false, llda = false, lagain = false, lstnew = false;
  mulhad(1, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
  ASSERT_TRUE(lmscat);
  EXPECT_LE(ps, tt);
  EXPECT_LE(ss, ps);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
  mulhad(2, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
  EXPECT_NEAR(u * 0.6 - w * 0.8, ss, 1e-12);  // sstep receives cos theta
}

TEST_F(Mulhad, FewCollisionsLeaveTheStepUnscatteredOrUseTheSmallestParameters) {
  // A step far below the Omega0 of B = 1.5: mostly unscattered.
  const double e = 5.0;
  const int nf0 = MULHD.nfscat;
  int scattered = 0;
  for (int i = 0; i < 2000; ++i) {
    double u, v, w;
    scattered += step(kCopper, 1, e, 1e-6, u, v, w);
  }
  EXPECT_GT(MULHD.nfscat - nf0, 1500);
  EXPECT_EQ(MULHD.nfscat - nf0 + scattered, 2000);
  EXPECT_GT(scattered, 0);
}

TEST_F(Mulhad, WithSingleScatteringOnShortStepsAreNeverScatteredHere) {
  USPLC.lhsnsc = true;
  USPLC.atmnh = 6.695178974395889;
  for (int i = 0; i < 500; ++i) {
    double u, v, w;
    EXPECT_FALSE(step(kCopper, 1, 5.0, 1e-6, u, v, w));
  }
}

TEST_F(Mulhad, RestartWithinTheFirstFiveKeepsTheQuantile) {
  double ee = 1.5, tt = 1.0, ps = 0, ss = 0, u = 0, v = 0, w = 1;
  bool lmscat = false, llda = false, lagain = false, lstnew = false;
  mulhad(1, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
  const double c1 = MCSHLP.costhe, cphi = MCSHLP.cosphi;
  // The same step restarted twice as long: same quantile, larger angle scale.
  u = 0, v = 0, w = 1, tt = 2.0, lstnew = true;
  mulhad(1, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
  EXPECT_DOUBLE_EQ(MCSHLP.cosphi, cphi);
  EXPECT_LT(MCSHLP.costhe, c1);
}

// The driver's handling of a step that the geometry shortens: restart with
// the factor returned until the step is repeated or stands.
TEST_F(Mulhad, ShortenedStepsAlwaysTerminate) {
  int restarts = 0, repeats = 0;
  for (bool lhxmcs : {false, true}) {
    USPLC.lhxmcs = lhxmcs;
    for (double frac : {0.999, 0.9, 0.5, 0.1, 0.01}) {
      for (int trial = 0; trial < 200; ++trial) {
        double t = 5.0;
        int calls = 0;
        for (bool lstnew = false;; ++calls) {
          ASSERT_LT(calls, 400) << "restarts do not end, frac " << frac;
          double ee = 1.3, tt = t, ps = 0, ss = 0, u = 0, v = 0.6, w = 0.8;
          bool lmscat = false, llda = false, lagain = false;
          mulhad(1, ee, kWater, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.002, lmscat, llda, lagain, lstnew, false, 2,
                 3);
          if (!lmscat) break;
          ps *= frac;  // the geometry stops the particle early
          // The navigation's cached normal of the boundary reached.
          MULBOU.lnorml = true;
          MULBOU.unorml = 0.0, MULBOU.vnorml = -0.6, MULBOU.wnorml = -0.8;
          mulhad(4, ee, kWater, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.002, lmscat, llda, lagain, lstnew, false, 2,
                 3);
          if (!lstnew) {
            repeats += lagain;
            EXPECT_LE(tt, t);
            EXPECT_GE(ps, 0.0);
            EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-9);
            break;
          }
          EXPECT_GT(ps, 0.0);
          EXPECT_LE(ps, 0.5);
          t *= ps;  // the driver shortens the true step by the returned factor
          ++restarts;
        }
      }
    }
  }
  // Both ways out of a displaced step were taken.
  EXPECT_GT(restarts, 0);
  EXPECT_GT(repeats, 0);
}

TEST_F(Mulhad, CountersAccumulateForTheSummary) {
  const double s0 = MULHD.hmsamp;
  const int nl0 = MULHD.nfllda;
  for (int i = 0; i < 1000; ++i) {
    double u, v, w;
    step(kCopper, 1, 1.5, 0.2, u, v, w);
  }
  EXPECT_GE(MULHD.hmsamp - s0, 1000.0);
  EXPECT_GE(MULHD.hmreje, 0.0);
  EXPECT_GE(MULHD.nfllda, nl0);
  MULHD.nfllda = 2000000000;
  double u, v, w;
  step(kCopper, 1, 1.5, 1e-9, u, v, w);
  double ee = 1.5, tt = 1e-9, ps = 0, ss = 0;
  bool lm = true, llda = false, la = false, ls = false;
  mulhad(2, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lm, llda, la, ls, false, 2, 2);
  EXPECT_EQ(MULHD.nfllda, 2000000000);
}

}  // namespace

namespace {

using namespace zqora;
using zqtest::kCopper;

struct MulhadEdges : zqtest::McsFixture {
  void SetUp() override {
    McsFixture::SetUp();
    mulini();
  }
};

TEST_F(MulhadEdges, SmallReductionScalesOnlyTheTrueLength) {
  double ee = 1.5, tt = 0.5, ps = 0, ss = 0, u = 0, v = 0, w = 1;
  bool lmscat = false, llda = false, lagain = false, lstnew = false;
  mulhad(1, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.01, lmscat, llda, lagain, lstnew, false, 2, 3);
  ASSERT_TRUE(lmscat);
  const double c = MCSHLP.costhe, p0 = ps, t0 = tt, du = u;
  ps = 0.99 * p0;
  mulhad(4, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.01, lmscat, llda, lagain, lstnew, false, 2, 3);
  EXPECT_FALSE(lagain);
  EXPECT_FALSE(lstnew);
  EXPECT_NEAR(tt, 0.99 * t0, 1e-15);
  EXPECT_DOUBLE_EQ(ss, ps * MCSHLP.coseta);
  EXPECT_EQ(MCSHLP.costhe, c);
  EXPECT_EQ(u, du);  // the displaced direction stands
}

TEST_F(MulhadEdges, ScreeningBeyondTheTablesLeavesTheStepStraight) {
  USPLC.blcmax = 2.0;  // every thick step is beyond it
  double ee = 1.5, tt = 0.5, ps = -1, ss = -1, u = 0, v = 0, w = 1;
  bool lmscat = true, llda = true, lagain = false, lstnew = false;
  mulhad(1, ee, kCopper, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
  EXPECT_FALSE(lmscat);
  EXPECT_FALSE(llda);
  EXPECT_EQ(ps, 0.5);
  EXPECT_EQ(ss, 0.5);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" BLCMAX = 2.00E+00 < BLC = "), std::string::npos) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
}

TEST_F(MulhadEdges, TooManyElementsStopTheRun) {
  ZQXMAT.icomp[zqtest::kWater] = 100;
  ZQXCMP.icompl[zqtest::kWater] = 91;
  mcs_setup_reset();
  EXPECT_THROW(mulmix(zqtest::kWater), RunStopped);
  EXPECT_NE(cap.out().find(" Program stopped in Mulmix!! Too many elements for medium   26"), std::string::npos);
  EXPECT_NE(cap.out().find(" N =  91 maximum allowed is  90"), std::string::npos);
}

}  // namespace

namespace {

// The Fano correction of the atomic electrons' share, as a run sets it up:
// on for the material, with explicit delta rays above 1 MeV (the threshold
// bounds the largest transfer the correction counts).
struct MulhadFano : zqtest::McsFixture {
  void SetUp() override {
    McsFixture::SetUp();
    MULHD.lhfano[kWater] = true;
    DPDXCM.t0dpdx[kWater] = 1e-3;
    mulini();
  }
  double core_width_of(double e, double t) {
    std::vector<double> ax;
    const int n = 100000;
    ax.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
      double ee = e, tt = t, ps = 0, ss = 0, u = 0, v = 0, w = 1;
      bool lmscat = false, llda = false, lagain = false, lstnew = false;
      mulhad(1, ee, kWater, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
      if (lmscat)
        mulhad(2, ee, kWater, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
      ax.push_back(std::atan2(u, w));
      ax.push_back(std::atan2(v, w));
    }
    return core_width(ax);
  }
};

// Molière's B for ln Omega0 = b: the root of B - ln B = b above 1.
double moliere_b(double b) {
  double x = b + std::log(b);
  for (int i = 0; i < 50; ++i) x -= (x - std::log(x) - b) / (1.0 - 1.0 / x);
  return x;
}

// The Fano factor F multiplies the number of collisions Omega0, so the core
// of the angle widens by sqrt(B(ln F Omega0) / B(ln Omega0)); F from the
// material's Fano terms with the transfer bounded by half the delta-ray
// threshold.
TEST_F(MulhadFano, CorrectionWidensTheCoreByItsFactorOnTheCollisionNumber) {
  const double p = 1.0, m = PAPROP.am[1], e = std::hypot(p, m), t = 10.0;
  const double beta2 = p * p / (e * e), gamma = e / m, r = 0.00051099906 / m;
  const double tau = std::min(beta2 * gamma * gamma / (1.0 + 2.0 * gamma * r + r * r), 0.5e-3 / 0.00051099906);
  const double f = std::exp((std::log(tau) + MULHD.fanolc[kWater] - beta2 / 2.0) / MULHD.zdfano[kWater]);
  ASSERT_GT(f, 2.0);
  const double omega0 = MULHD.blcc[kWater] * t / beta2;
  const double want = std::sqrt(moliere_b(std::log(f * omega0)) / moliere_b(std::log(omega0)));
  const double with = core_width_of(e, t);
  zqora::reset_random_generator();
  zqora::zq64in(1234, 5678, 0, 0);
  MULHD.lhfano[kWater] = false;
  const double without = core_width_of(e, t);
  EXPECT_NEAR(with / without / want, 1.0, 0.01) << "F " << f << " Omega0 " << omega0 << " with " << with
                                                   << " without " << without << " want " << want;
}

}  // namespace
