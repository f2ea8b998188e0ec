// The Glauber path length of a high-energy projectile and its lengthening
// by the distance to the edge of the nucleus.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cascade/glauber.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucsfx.h"
#include "records/part.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "xsection/xsection.h"
#include "xsection/xs_fixture.h"

namespace zqora {
namespace {

struct GlauberLength : xstest::XsTest {
  void SetUp() override {
    XsTest::SetUp();
    CHNGLB = Chnglb{};
    int seed = 7;
    rninit(seed, 1, 0, 0);
  }
  void TearDown() override { CHNGLB = Chnglb{}; }
  struct Out {
    double length, bp, cp, rp, bn, cn, rn;
  };
  // The length with every output preset to a marker value.
  static Out length(int kproj, double p) {
    Out o{0, -7, -7, -7, -7, -7, -7};
    o.length = gllngt(kproj, p, o.bp, o.cp, o.rp, o.bn, o.cn, o.rn);
    return o;
  }
  // The length of hadron ip without smoothing, from the optical theorem
  // (1 fm^2 = 10 mb, hbar c = 0.197327053 GeV fm).
  static double unsmoothed(int ip, double p) {
    double b, c, rp, rn;
    bslcrv(ip, 1, p, b, c, rp);
    bslcrv(ip, 8, p, b, c, rn);
    const double hc = 0.197327053, k = 16.0 * std::numbers::pi * hc * hc * 10.0;
    const double tp = shptot(ip, p), tn = shntot(ip, p);
    const double bp = tp * tp * (1 + rp * rp) / (tp - shpine(ip, p)) / k;
    const double bn = tn * tn * (1 + rn * rn) / (tn - shnine(ip, p)) / k;
    return (bp + bn) * std::abs(CHNGLB.fcglau) * hc * p / 2.0;
  }
};

TEST_F(GlauberLength, MomentumAndFamilyEdges) {
  ASSERT_GT(PART.iptype[PART.kptoip[116]], 10);  // D0: a charmed family
  struct Case {
    const char* what;
    int kproj;
    double p;
    bool untouched;  // the outputs keep their marker values
  } cases[] = {
      {"just below 1 GeV/c", 1, 0.999999, true},
      {"electron", 3, 20.0, true},
      {"muon neutrino", 27, 20.0, true},
      {"charmed meson", 116, 20.0, true},
      {"exactly 1 GeV/c: smoothing 0", 1, 1.0, false},
  };
  for (const Case& c : cases) {
    const Out o = length(c.kproj, c.p);
    EXPECT_EQ(o.length, 0.0) << c.what;
    EXPECT_EQ(o.bp == -7 && o.rp == -7 && o.bn == -7 && o.rn == -7, c.untouched) << c.what;
  }
}

TEST_F(GlauberLength, LengthFromTheElasticSlopesWithItsSmoothing) {
  struct Case {
    int kproj, ip;
    double p, smooth;
  } cases[] = {
      {1, 1, 20.0, 1.0},  {8, 8, 2.5, 1.0},     {13, 13, 100.0, 1.0}, {1, 1, 1.75, 0.5},
      {7, 23, 20.0, 1.0},                          // a photon as a neutral pion
      {17, 1, 20.0, 1.0}, {18, 2, 20.0, 1.0},      // hyperons as nucleons, antihyperons as antinucleons
      {20, 1, 5.0, 1.0},
  };
  for (const Case& c : cases) {
    const Out o = length(c.kproj, c.p);
    EXPECT_NEAR(o.length, c.smooth * unsmoothed(c.ip, c.p), 1e-12 * o.length) << c.kproj << " " << c.p;
    double b, cv, r;
    bslcrv(c.ip, 8, c.p, b, cv, r);
    EXPECT_EQ(o.bn, b);
    EXPECT_EQ(o.cn, cv);
    EXPECT_EQ(o.rn, r);
  }
  // A 20 GeV/c proton: slopes near 10 GeV^-2 give a length of about 10 fm.
  const double l = length(1, 20.0).length;
  EXPECT_GT(l, 5.0);
  EXPECT_LT(l, 30.0);
}

TEST_F(GlauberLength, NegativeFactorStretchesByANormalDeviate) {
  const double fixed = length(1, 20.0).length;
  CHNGLB.fcglau = -0.5;
  int seed = 3;
  rninit(seed, 1, 0, 0);
  const double a = length(1, 20.0).length;
  rninit(seed, 1, 0, 0);
  EXPECT_EQ(length(1, 20.0).length, a);  // one normal deviate, reproducible
  EXPECT_GT(a, fixed);
  double sum = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) sum += length(1, 20.0).length / fixed - 1.0;
  // The mean of |g| for a standard normal is sqrt(2/pi).
  EXPECT_NEAR(sum / n, std::sqrt(2.0 / std::numbers::pi), 0.02);
}

// A table set whose radius table ends at 10 fm.
struct GlauberEdge : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(20000);
    CURRPT = Currpt{};
    CURRPT.iptcur = 2;
    NCSFTA = Ncsfta{};
    NCSFTA.mrsfbn[2] = 20;
    NCSFTA.isfrat[2] = 1000;
    for (int k = 0; k <= 20; ++k) BLNKCM.gmstor(1000 + k) = 0.5 * k;
    NUCSFX = Nucsfx{};
  }
  // The run's work area again for the later tests of the process.
  void TearDown() override { blnk_reset(kBlnkWords); }
  static double adjusted(double x, double y, double z, double u, double v, double w) {
    Nucsfx& s = NUCSFX;
    s.xcursf = x, s.ycursf = y, s.zcursf = z;
    s.ucursf = u, s.vcursf = v, s.wcursf = w;
    s.rcursf = std::sqrt(x * x + y * y + z * z);
    double g = 1.5;
    glaadj(g);
    return g - 1.5;
  }
};

TEST_F(GlauberEdge, DistanceToTheEdgeAlongTheDirection) {
  const double c = std::sqrt(0.5);
  EXPECT_NEAR(adjusted(0, 0, -25, 0, 0, 1), 15.0, 1e-12);              // head on
  EXPECT_NEAR(adjusted(6, 0, -20, 0, 0, 1), 20.0 - 8.0, 1e-12);        // chord at x = 6
  EXPECT_NEAR(adjusted(12, 0, -20, 0, 0, 1), 20.0, 1e-12);             // misses: closest approach
  EXPECT_NEAR(adjusted(-20, 0, 0, c, c, 0), 20 * c, 1e-12);            // misses at 14.1 fm
  EXPECT_EQ(adjusted(0, 3, -4, 0, 0, 1), 0.0);                         // already inside
}

TEST_F(GlauberEdge, OutgoingProjectileAborts) {
  for (double w : {1.0, 0.0}) {
    zqtest::expect_abort([&] { adjusted(0, 0, 25, 0, 0, w); }, "GLAADJ", "OUTGOING");
  }
}

}  // namespace
}  // namespace zqora
