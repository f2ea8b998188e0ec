// The default beam source: with a fixed seed each sampler gives the
// distribution it promises (moments and ranges over many primaries).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "records/beamcm.h"
#include "records/paprop.h"
#include "records/souevt.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

constexpr double kMp = 0.93827231;
constexpr int kN = 20000;

class BeamSource : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    BEAMCM = Beamcm{};
    SUMCOU = Sumcou{};
    ZQXSTK.nparma = 0;
    PAPROP.am[1] = kMp;
    PAPROP.am[-6] = 3.72737824;
    PAPROP.ibarch[1] = 1;
    PAPROP.ibarch[-6] = 4;
    reset_random_generator();
    int inseed = 1;
    rninit(inseed, 4711, 0, 0);
  }
  // Mean and variance of f over kN primaries; min and max too.
  struct Stats {
    double mean = 0, var = 0, lo = 1e300, hi = -1e300;
  };
  Stats sample(const std::function<double()>& f) {
    Stats s;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < kN; ++i) {
      zqdfsr();
      const double x = f();
      sum += x;
      sum2 += x * x;
      s.lo = std::min(s.lo, x);
      s.hi = std::max(s.hi, x);
    }
    s.mean = sum / kN;
    s.var = sum2 / kN - s.mean * s.mean;
    return s;
  }
};

TEST_F(BeamSource, DefaultsGiveTheSameProtonEveryTime) {
  zqdfsr();
  zqdfsr();
  const Zqxstk& s = ZQXSTK;
  EXPECT_EQ(s.npzqxa, 1);
  EXPECT_EQ(s.ilozqx[1], 1);
  EXPECT_EQ(s.pmozqx[1], 200.0);
  EXPECT_DOUBLE_EQ(s.tkezqx[1], std::sqrt(kMp * kMp + 200.0 * 200.0) - kMp);
  EXPECT_EQ(s.xzqx[1], 0.0);
  EXPECT_EQ(s.tzzqx[1], 1.0);
  EXPECT_EQ(s.txpol[1], -2.0);
  EXPECT_EQ(s.wtzqx[1], 1.0);
  EXPECT_EQ(s.numpar[1], 2);  // serial numbers keep rising
  EXPECT_EQ(s.ispark(11, 1), 1);
  EXPECT_EQ(SUMCOU.weipri, 2.0);
  soevsv();
  EXPECT_EQ(SOUEVT.npsoev, 1);
  EXPECT_EQ(SOUEVT.pmsoev[1], 200.0);
}

TEST_F(BeamSource, MomentumSpreads) {
  BEAMCM.pbeam = 10.0;
  BEAMCM.dpbeam = 2.0;  // flat, full width: uniform in [9, 11)
  Stats f = sample([] { return ZQXSTK.pmozqx[1]; });
  EXPECT_GE(f.lo, 9.0);
  EXPECT_LT(f.hi, 11.0);
  EXPECT_NEAR(f.mean, 10.0, 4 * std::sqrt(1.0 / 3 / kN));
  EXPECT_NEAR(f.var, 1.0 / 3.0, 0.02);
  BEAMCM.ldpgss = true;  // Gaussian, FWHM 2: sigma = 2 / 2.3548
  Stats g = sample([] { return ZQXSTK.pmozqx[1]; });
  const double sigma = 2.0 / 2.354820045030949;
  EXPECT_NEAR(g.mean, 10.0, 4 * sigma / std::sqrt(kN));
  EXPECT_NEAR(std::sqrt(g.var), sigma, 0.02 * sigma);
}

TEST_F(BeamSource, FlatDivergenceIsUniformInSolidAngle) {
  BEAMCM.divbm = 0.01;
  const double c0 = std::cos(0.005);
  Stats s = sample([] { return ZQXSTK.tzzqx[1]; });
  EXPECT_GE(s.lo, c0);
  EXPECT_LE(s.hi, 1.0);
  EXPECT_NEAR(s.mean, (1.0 + c0) / 2, 4 * (1 - c0) / std::sqrt(12.0 * kN));
  BEAMCM.divbm = 7.0;  // beyond 2 pi: isotropic
  Stats iso = sample([] { return ZQXSTK.tzzqx[1]; });
  EXPECT_NEAR(iso.mean, 0.0, 4 * std::sqrt(1.0 / 3 / kN));
  EXPECT_NEAR(iso.var, 1.0 / 3.0, 0.02);
  // Directions stay unit vectors.
  const Zqxstk& z = ZQXSTK;
  EXPECT_NEAR(z.txzqx[1] * z.txzqx[1] + z.tyzqx[1] * z.tyzqx[1] + z.tzzqx[1] * z.tzzqx[1], 1.0, 1e-12);
}

TEST_F(BeamSource, GaussianDivergenceProjectedAngles) {
  BEAMCM.divbm = 0.02;
  BEAMCM.ldvgss = true;
  const double sigma = 0.02 / 2.354820045030949;
  Stats s = sample([] { return std::atan2(ZQXSTK.txzqx[1], ZQXSTK.tzzqx[1]); });
  EXPECT_NEAR(s.mean, 0.0, 4 * sigma / std::sqrt(kN));
  EXPECT_NEAR(std::sqrt(s.var), sigma, 0.03 * sigma);
}

TEST_F(BeamSource, Spots) {
  // Annular spot with no inner radius: uniform over the disc, <r^2> = R^2/2.
  BEAMCM.xspot = 2.0;
  BEAMCM.lbeamc = true;
  Stats d = sample([] { return ZQXSTK.xzqx[1] * ZQXSTK.xzqx[1] + ZQXSTK.yzqx[1] * ZQXSTK.yzqx[1]; });
  EXPECT_LE(d.hi, 4.0 + 1e-12);
  EXPECT_NEAR(d.mean, 2.0, 0.05);
  // Only y spread when xspot is 0 (not annular).
  BEAMCM = Beamcm{};
  BEAMCM.yspot = 3.0;
  BEAMCM.xspot = 0.0;
  Stats x = sample([] { return ZQXSTK.xzqx[1]; });
  EXPECT_EQ(x.lo, 0.0);
  EXPECT_EQ(x.hi, 0.0);
  Stats y0 = sample([] { return ZQXSTK.yzqx[1]; });
  EXPECT_GE(y0.lo, -1.5);
  EXPECT_LT(y0.hi, 1.5);
  EXPECT_NEAR(y0.var, 9.0 / 12.0, 0.03);
  // Flat x spot of full width 3 along the beam-frame x axis turned to y.
  BEAMCM = Beamcm{};
  BEAMCM.xspot = 3.0;
  BEAMCM.lbaxis = true;
  BEAMCM.bmaxis = {};
  BEAMCM.bmaxis(2, 1) = 1.0;  // frame x -> geometry y
  BEAMCM.bmaxis(1, 2) = -1.0;
  BEAMCM.bmaxis(3, 3) = 1.0;
  Stats y = sample([] { return ZQXSTK.yzqx[1]; });
  EXPECT_GE(y.lo, -1.5);
  EXPECT_LT(y.hi, 1.5);
  EXPECT_NEAR(y.var, 9.0 / 12.0, 0.03);
  EXPECT_EQ(ZQXSTK.xzqx[1], 0.0);
}

TEST_F(BeamSource, FloodSourceSetsTheDirection) {
  BEAMCM.lflood = true;
  BEAMCM.rflood = 5.0;
  BEAMCM.divbm = 0.5;  // skipped: the flood gives the direction
  Stats r = sample([] {
    const Zqxstk& s = ZQXSTK;
    return std::sqrt(s.xzqx[1] * s.xzqx[1] + s.yzqx[1] * s.yzqx[1] + s.zzqx[1] * s.zzqx[1]);
  });
  EXPECT_NEAR(r.lo, 5.0, 1e-9);
  EXPECT_NEAR(r.hi, 5.0, 1e-9);
  // Inward on average: position times direction is negative.
  Stats in = sample([] {
    const Zqxstk& s = ZQXSTK;
    return s.xzqx[1] * s.txzqx[1] + s.yzqx[1] * s.tyzqx[1] + s.zzqx[1] * s.tzzqx[1];
  });
  EXPECT_LE(in.hi, 1e-9);
}

TEST_F(BeamSource, SphericalShellIsUniformInVolume) {
  BEAMCM.lvlsph = true;
  BEAMCM.rvlmin = 1.0;
  BEAMCM.rvlmax = 2.0;
  Stats r = sample([] {
    const Zqxstk& s = ZQXSTK;
    return std::sqrt(s.xzqx[1] * s.xzqx[1] + s.yzqx[1] * s.yzqx[1] + s.zzqx[1] * s.zzqx[1]);
  });
  EXPECT_GE(r.lo, 1.0 - 1e-12);
  EXPECT_LE(r.hi, 2.0 + 1e-12);
  // <r> = (3/4)(R^4 - r^4)/(R^3 - r^3) = 45/28.
  EXPECT_NEAR(r.mean, 45.0 / 28.0, 0.01);
}

TEST_F(BeamSource, Polarisation) {
  // No polarisation: the -2 marker is kept.
  zqdfsr();
  EXPECT_EQ(ZQXSTK.txpol[1], -2.0);
  // Polarised fraction 0 with lpfrac: every primary takes d x P.
  BEAMCM.ubmpol = 1.0;
  BEAMCM.vbmpol = 0.0;
  BEAMCM.wbmpol = 0.0;
  BEAMCM.polfra = 0.0;
  BEAMCM.lpfrac = true;
  zqdfsr();
  EXPECT_NEAR(ZQXSTK.txpol[1], 0.0, 1e-15);
  EXPECT_NEAR(ZQXSTK.typol[1], 1.0, 1e-15);  // z x x = y
  // Half polarised without lpfrac: about half unpolarised.
  BEAMCM.polfra = 0.5;
  BEAMCM.lpfrac = false;
  Stats u = sample([] { return ZQXSTK.txpol[1] == -2.0 ? 1.0 : 0.0; });
  EXPECT_NEAR(u.mean, 0.5, 4 * 0.5 / std::sqrt(kN));
  // Perpendicular forcing removes the component along the direction.
  BEAMCM.polfra = 1.0;
  BEAMCM.lpperp = true;
  BEAMCM.ubmpol = 0.6;
  BEAMCM.wbmpol = 0.8;
  zqdfsr();
  EXPECT_NEAR(ZQXSTK.txpol[1], 1.0, 1e-15);
  EXPECT_NEAR(ZQXSTK.tzpol[1], 0.0, 1e-15);
}

TEST_F(BeamSource, LargestMomentumOfTheTables) {
  BEAMCM.pbeam = 1.0;
  cmpmax();
  // 2.3 GeV/c protons: T about 1.55 GeV; the helium-4 bound wins.
  const double e = std::sqrt(kMp * kMp + 2.3 * 2.3) - kMp;
  EXPECT_NEAR(BEAMCM.pbmmax, 1.5 * std::sqrt(e * (e + 2 * 3.72737824)), 1e-12);
  EXPECT_NEAR(BEAMCM.pbmmax, 5.6, 0.1);
}

TEST_F(BeamSource, IsotopeBeams) {
  load_nuclear_data();
  zqtest::expect_abort([] { stisbm(60, 27, 0); }, "STISBM", ".NOT.LRDBEA");
  BEAMCM.lrdbea = true;
  IOIOCM.iproa = 60;
  IOIOCM.iproz = 27;
  IOIOCM.iprom = 0;
  zqdfsr();
  EXPECT_EQ(ZQXSTK.ilozqx[1], 27 * 100000 + 60 * 100);
  EXPECT_TRUE(ZQXSTK.lraddc[1]);
  EXPECT_LT(ZQXSTK.tkezqx[1], 0.0);  // minus the half-life
  EXPECT_LT(ZQXSTK.igroup[1], 0);
  // Far outside the tables of its mass.
  zqtest::expect_abort([] { stisbm(300, 60, 0); }, "STISBM", "UNKNOWN ISOTOPE");
  EXPECT_NE(cap.out().find(" Unknown isotope requested as beam: A 300  Z  60  m   0 execution terminated"),
            std::string::npos);
}

}  // namespace
