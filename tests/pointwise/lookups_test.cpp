// Cross-section look-ups of point-wise media: the channels of a set read
// from a file, the built-in hydrogen-1 and lithium-6 tables through their
// reference rows, the thermal range of a hydrogen-1 set, the (n,p)
// threshold of lithium-6, and the point-wise branch of the group look-up.
#include <gtest/gtest.h>

#include <cmath>

#include "lowneut/lowneut.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"
#include "records/h1pwxs.h"

namespace {

using namespace zqora;

class Lookups : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::fresh_records(); }
  zqtest::Capture cap;
};

// A set read from a file with channels 2, 6 and a threshold reaction 64.
int load_channels() {
  pwtest::Block b;
  b.reactions = {{2, {1e-6f, 4.0f, 1e-3f, 2.0f}}, {6, {1e-6f, 1.0f}}, {64, {1e-3f, 0.0f, 0.02f, 0.5f}}};
  pwtest::write_file("10010-293.pwx", {b});
  int k = 0;
  pwxsrd(10010, 293, 3, k);
  return k / 1000;
}

TEST_F(Lookups, FileSetChannelsAbsentBelowAndBetween) {
  const int n = load_channels();
  ASSERT_EQ(n, 1);
  double s[76];
  for (double& x : s) x = -1.0;
  sgpwxs(5.005e-4, n, s, 1, 70);
  EXPECT_EQ(s[0], 0.0);                          // channel 1 absent, below the first reaction
  EXPECT_NEAR(s[1], 3.0, 1e-6);                  // halfway in energy between 4 and 2
  EXPECT_EQ(s[2], 0.0);
  EXPECT_EQ(s[5], 1.0);                          // a table of one point
  EXPECT_EQ(s[63], 0.0);                         // below the threshold reaction's first energy: its 0
  EXPECT_EQ(s[69], 0.0);                         // beyond the last reaction
  sgpwxs(1e-8, n, s, 2, 2);
  EXPECT_EQ(s[1], 4.0);                          // below the first energy: the first value
  s[70] = -1.0;
  sgpwxs(0.02, n, s, 64, 64);
  EXPECT_EQ(s[63], 0.5);
  EXPECT_EQ(s[70], -1.0);                        // channels outside the range untouched
  zqtest::expect_abort([&] { sgpwxs(1e-3, 2, s, 1, 1); }, "SGPWXS", "KPWXS=<0 OR >NMPWXS");
  zqtest::expect_abort([&] { sgpwxs(1e-3, 0, s, 1, 1); }, "SGPWXS", "KPWXS=<0 OR >NMPWXS");
}

TEST(BuiltinTables, HydrogenReproducesTheReferenceRows) {
  const struct {
    double e, el, cap;
    int interval;
  } rows[] = {{1e-14, 20.478, 16.729, 1}, {5e-6, 19.827, 7.3747e-4, 2}, {0.025, 0.3795, 2.38e-5, 3},
              {0.1, 0.074926, 1.22e-5, 3}};
  for (const auto& r : rows) {
    int ie = 0, ip = 0, flag = 0;
    double tot, el, cap;
    sg1hpw(r.e, std::log(r.e), ie, ip, tot, el, cap, flag, -1);
    EXPECT_NEAR(el / r.el, 1.0, 1e-6) << r.e;
    EXPECT_NEAR(cap / r.cap, 1.0, 1e-6) << r.e;
    EXPECT_EQ(tot, el + cap);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ip, r.interval) << r.e;
  }
  // Exactly 5e-6 GeV is interval 2, its first point after the 100 of interval 1.
  int ie = 0, ip = 0, flag = 0;
  double tot, el, cap;
  sg1hpw(5e-6, std::log(5e-6), ie, ip, tot, el, cap, flag, -1);
  EXPECT_EQ(ip, 2);
  EXPECT_EQ(ie, 100);
  sg1hpw(5e-6 * (1 - 1e-12), std::log(5e-6 * (1 - 1e-12)), ie = 0, ip = 0, tot, el, cap, flag, -1);
  EXPECT_EQ(ip, 1);
  // Capture is 1/v below a few keV: sigma sqrt(E) the same at 0.0253 eV and 1 eV.
  for (double e : {2.53e-11, 1e-9}) {
    sg1hpw(e, std::log(e), ie = 0, ip = 0, tot, el, cap, flag, -1);
    EXPECT_NEAR(cap * std::sqrt(e / 2.53e-11), 0.3326, 0.003) << e;
  }
}

// Between the reference rows the elastic table follows the measured n-p
// cross section: the evaluated standard values below 20 MeV and the
// measured total (elastic below the pion threshold) at 50 MeV.
TEST(BuiltinTables, HydrogenElasticFollowsTheMeasuredNpCrossSection) {
  const struct {
    double e, sigma, tol;
  } rows[] = {{1e-4, 12.76, 0.005}, {1e-3, 4.258, 0.005}, {2e-3, 2.897, 0.01},  {1e-2, 0.9502, 0.01},
              {1.4e-2, 0.6893, 0.01}, {2e-2, 0.4826, 0.01}, {5e-2, 0.167, 0.02}};
  for (const auto& r : rows) {
    int ie = 0, ip = 0, flag = 0;
    double tot, el, cap;
    sg1hpw(r.e, std::log(r.e), ie, ip, tot, el, cap, flag, -1);
    EXPECT_NEAR(el / r.sigma, 1.0, r.tol) << r.e << " GeV: " << el << " b";
  }
}

TEST(BuiltinTables, HydrogenLegendreCoefficientsThroughTheirRows) {
  const H1pwxs& h = H1PWXS;
  // 5 keV: nearly isotropic.
  EXPECT_EQ(h.clg21h(1, 1), -1.435e-5);
  EXPECT_EQ(h.clg21h(1, 2), 1.331e-9);
  for (int l = 3; l <= 6; ++l) EXPECT_LT(std::fabs(h.clg21h(1, l)), 1e-13) << l;
  // 25 MeV, the last point of interval 2 and the first of interval 3.
  const double mid[] = {-0.02132, 0.02961, -0.00796, 0.005877, -0.001401, 0.0001947};
  for (int l = 1; l <= 6; ++l) {
    EXPECT_EQ(h.clg21h(101, l), mid[l - 1]) << l;
    EXPECT_EQ(h.clg31h(1, l), mid[l - 1]) << l;
  }
  for (int l = 7; l <= 14; ++l) EXPECT_LT(std::fabs(h.clg31h(1, l)), 1e-16) << l;
  // 100 MeV.
  const double top[] = {-0.05764, 0.3669, 0.01528, 0.07764};
  for (int l = 1; l <= 4; ++l) EXPECT_EQ(h.clg31h(30, l), top[l - 1]) << l;
}

TEST(BuiltinTables, LithiumReproducesTheReferenceRowsAndItsOwnTotal) {
  const struct {
    double e, tot, nt, np, el, cap;
  } rows[] = {{1e-14, 47346, 47333, 9.8107e-9, 15.675, 1.9365},
              {5e-6, 2.7704, 2.1082, 9.811e-9, 0.66219, 8.6604e-5},
              {0.02, 1.178, 0.015, 0.0049, 0.67937, 1e-5}};
  const int points[] = {1, 101, 201};
  for (int i = 0; i < 3; ++i) {
    const auto& r = rows[i];
    int ie = 0, ip = 0;
    double tot, el, cap, nt, np;
    s6lipw(r.e, std::log(r.e), ie, ip, tot, el, cap, nt, np, 0);
    EXPECT_NEAR(tot / r.tot, 1.0, 1e-6) << r.e;
    EXPECT_NEAR(el / r.el, 1.0, 1e-6) << r.e;
    EXPECT_NEAR(cap / r.cap, 1.0, 1e-6) << r.e;
    EXPECT_NEAR(nt / r.nt, 1.0, 1e-6) << r.e;
    EXPECT_NEAR(std::exp(LI6PWX.spr6li[points[i]]) / r.np, 1.0, 1e-6) << r.e;
  }
  // The total is not the sum at 1e-14 and 0.02 GeV.
  int ie = 0, ip = 0;
  double tot, el, cap, nt, np;
  s6lipw(0.02, std::log(0.02), ie, ip, tot, el, cap, nt, np, 0);
  EXPECT_GT(tot - (el + cap + nt + np), 0.4);
  // The 240 keV resonance of (n,t), about 3.4 b.
  double peak = 0;
  for (double e = 1.5e-4; e < 3.5e-4; e *= 1.01) {
    s6lipw(e, std::log(e), ie = 0, ip = 0, tot, el, cap, nt, np, 0);
    peak = std::max(peak, nt);
  }
  EXPECT_NEAR(peak, 3.4, 0.3);
}

TEST(BuiltinTables, LithiumProtonsOnlyAboveThreshold) {
  const struct {
    double e;
    bool some;
  } cases[] = {{0.0031946, false}, {0.0031846, false}, {0.003, false}, {0.0031947, true}, {0.01, true}};
  for (const auto& c : cases) {
    int ie = 0, ip = 0;
    double tot, el, cap, nt, np = -1;
    s6lipw(c.e, std::log(c.e), ie, ip, tot, el, cap, nt, np, 0);
    if (c.some) {
      EXPECT_GT(np, 0.0) << c.e;
    } else {
      EXPECT_EQ(np, 0.0) << c.e;
    }
  }
}

TEST_F(Lookups, HydrogenThermalRangeEdges) {
  LOWNEU.nmgp = 260;
  int k = 1;
  pwxsst(10010, 293, 0, 3, 0, k);
  ASSERT_EQ(k, 1000);
  const double top = LWNPWX.thmxpw(1, 1);
  int ie = 0, ip = 0, flag = 0;
  double tot = -1, el = -1, cap = -1;
  sg1hpw(top, std::log(top), ie, ip, tot, el, cap, flag, 1);
  EXPECT_EQ(flag, 0);
  const double below = top * (1 - 1e-9);
  flag = 0, el = -7.0, cap = -7.0;
  sg1hpw(below, std::log(below), ie = 0, ip = 0, tot, el, cap, flag, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(el, -7.0);  // thermal flag 0 in: only the total
  EXPECT_EQ(cap, -7.0);
  const double total_only = tot;
  flag = 1000;
  sg1hpw(below, std::log(below), ie = 0, ip = 0, tot, el, cap, flag, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(tot / total_only, 1.0, 1e-12);
  EXPECT_NEAR(tot, el + cap, 1e-12 * tot);
  // At the lowest energy of the free set the tables hold, and below it 1/v.
  const double low = LWNPWX.thmnpw(1, 1);
  flag = 0;
  sg1hpw(low, std::log(low), ie = 0, ip = 0, tot, el, cap, flag, 1);
  const double at_low = tot;
  sg1hpw(low / 4, std::log(low / 4), ie = 0, ip = 0, tot, el, cap, flag = 0, 1);
  EXPECT_NEAR(tot / at_low, 2.0, 1e-12);
}

// Medium 5 with group values 5 b and non-absorption 0.9 in every group.
void group_medium() {
  LOWNPT.jxffst[5] = 0;
  LOWNPT.jxstlc[5] = 1000;
  LOWNPT.jnvctg[5] = 2000;
  for (int g = 1; g <= 260; ++g) {
    BLNKCM.siggtt(1000 + g) = 5.0f;
    BLNKCM.siggtt(2000 + g) = 0.9f;
  }
  ADDRCM.kblnkl = 3000;
}

TEST_F(Lookups, GroupLookupTakesPointwiseValuesInsideTheRange) {
  group_medium();
  int k = 1;
  pwxsst(10010, 293, 0, 5, 0, k);
  LOWNEU.icnmed[5] = k + 1;
  double xs, pr;
  bool pw = false;
  const double e = 1e-6;
  xtlwnt(10, e, true, 5, xs, pr, pw);
  int ie = 0, ip = 0, flag = 1000;
  double tot, el, cap;
  sg1hpw(e, std::log(e), ie, ip, tot, el, cap, flag, -1);
  EXPECT_TRUE(pw);
  EXPECT_EQ(xs, tot);
  EXPECT_NEAR(pr, 1.0 - cap / tot, 1e-15);
  // No exact energy: the group values, still flagged point-wise.
  xtlwnt(10, e, false, 5, xs, pr, pw);
  EXPECT_EQ(xs, 5.0);
  EXPECT_NEAR(pr, 0.9, 1e-7);
  EXPECT_TRUE(pw);
  // The edges of the range are inside; just outside the group values.
  xtlwnt(10, 0.02, true, 5, xs, pr, pw);
  EXPECT_NE(xs, 5.0);
  xtlwnt(10, 0.02 * (1 + 1e-12), true, 5, xs, pr, pw);
  EXPECT_EQ(xs, 5.0);
  xtlwnt(10, LWNPWX.emnpwx[1], true, 5, xs, pr, pw);
  EXPECT_NE(xs, 5.0);

  // Lithium-6: the absorption share of (n,t), capture and (n,p).
  k = 6;
  pwxsst(30060, 293, 0, 5, 0, k);
  LOWNEU.icnmed[5] = k + 6;
  xtlwnt(10, 0.01, true, 5, xs, pr, pw);
  double nt, np;
  s6lipw(0.01, std::log(0.01), ie = 0, ip = 0, tot, el, cap, nt, np, 0);
  EXPECT_EQ(xs, tot);
  EXPECT_NEAR(pr, 1.0 - (nt + cap + np) / tot, 1e-15);

  // A set from a file: its total, non-absorption 1.
  pwtest::Block b;
  b.za = 180400;
  pwtest::write_file("180400-293.pwx", {b});
  pwxsrd(180400, 293, 5, k);
  LOWNEU.icnmed[5] = k;
  xtlwnt(10, 0.01, true, 5, xs, pr, pw);
  EXPECT_NEAR(xs, 5.0 - 2.0 * (0.01 - 1e-14) / (0.02 - 1e-14), 1e-6);
  EXPECT_EQ(pr, 1.0);

  LOWNEU.icnmed[5] = 9001;
  zqtest::expect_abort([&] { xtlwnt(10, 0.01, true, 5, xs, pr, pw); }, "XTLWNT",
                       "POINT-XSEC-NOT-IMPLEMENTED-FOR-THIS-MEDIUM");
}

}  // namespace
