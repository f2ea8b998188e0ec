// The Fermi break-up tables: the fixed channels of A <= 3, the channels of
// compounds built from fixture level lists (no levels of their own, the
// same fragments reached twice), the level normalisation, the factors and
// Coulomb energies worked out independently, the ordering and selection on
// the shipped list, the printout, and the aborts a level list can cause.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "breakup_fixture.h"
#include "runtime/fortfmt.h"

namespace {

using namespace zqora;
using zqtest::Level;

constexpr double kPi = std::numbers::pi;

struct Tables : zqtest::BreakupTest {
  // W = V / (2 pi hbar c)^3 of a compound of mass number a.
  static double w(int a) { return 4.0 * kPi / 3.0 * 1.18 * 1.18 * 1.18 * a / 1905897300.1248171; }
  static double r_c(double x) { return 2.173 * (1.0 + 0.006103 * x) / (1.0 + 0.009443 * x); }
  // (3/5) e^2 / r_c(Z - 1) 2^(-1/3): the volume Coulomb factor with the default radii.
  static double volume(int z) { return 0.6 * 1.4399651731164018 / r_c(z - 1) / std::cbrt(2.0); }
  static double excess(int a, int z) {
    int izz0 = 0;
    return exmsaz(a, z, true, izz0);
  }
};

TEST_F(Tables, FixedChannelsOfTheLightestCompounds) {
  use_levels(zqtest::light_levels());
  build();
  const Frbkcm& f = FRBKCM;
  ASSERT_GT(f.iposfb, 11);
  // Channel: N, Z, word 3, word 4, fragment count, word 6, word 7.
  const int words[11][7] = {{1, 0, 1, 0, 1, 1001, 1},   {0, 1, 2, 0, 1, 1001, 1},   {2, 0, 1, 1, 2, 2000, 74},
                            {1, 1, 1, 2, 2, 2000, 74},  {0, 2, 2, 2, 2, 2000, 74},  {3, 0, 1, -3, 3, 3001, 75},
                            {2, 1, 1, 3, 2, 3001, 74},  {2, 1, 1, -4, 3, 3001, 75}, {1, 2, 2, 3, 2, 3001, 74},
                            {1, 2, 1, -5, 3, 3001, 75}, {0, 3, 2, -5, 3, 3001, 75}};
  for (int k = 1; k <= 11; ++k) {
    SCOPED_TRACE(k);
    for (int w = 1; w <= 7; ++w) EXPECT_EQ(f.ifbcha(w, k), words[k - 1][w - 1]);
    EXPECT_EQ(f.ifbcha(8, k), 0);
    EXPECT_EQ(f.ifbcha(9, k), 1);
  }
  EXPECT_EQ(f.sdmfbk[1], 1.0);
  EXPECT_EQ(f.jfbind[1], 2);
  EXPECT_EQ(f.jfbind[2], 5);
  EXPECT_EQ(f.jfbind[3], 11);
  EXPECT_EQ(f.ifbind(2, 1, 1), 7);
  EXPECT_EQ(f.ifbind(2, 1, 2), 8);
  EXPECT_EQ(f.ifbind(0, 3, 1), 11);
  EXPECT_EQ(f.ifbind(0, 0, 1), 0);
  EXPECT_EQ(f.ifbind(0, 0, 2), -1);
  // n + p: (S/G) W (m_n m_p / (m_n + m_p))^(3/2) (2 pi)^(3/2) / Gamma(3/2).
  const double mn = f.amfrbk[1], mp = f.amfrbk[2];
  const double np = 4.0 * w(2) * std::pow(mn * mp / (mn + mp), 1.5) * std::pow(2 * kPi, 1.5) / (std::sqrt(kPi) / 2);
  EXPECT_NEAR(f.sdmfbk[4], np, 1e-13 * np);
  // n + n + n: S/G = 8/6, Gamma(3) = 2.
  const double nnn = 8.0 / 6.0 * w(3) * w(3) * std::pow(mn * mn * mn / (3 * mn), 1.5) * std::pow(2 * kPi, 3) / 2;
  EXPECT_NEAR(f.sdmfbk[6], nnn, 1e-13 * nnn);
  EXPECT_NEAR(f.exfrbk[6], 3 * excess(1, 0), 1e-13);
  // Coulomb energies of the volume formula with the compound's A and Z.
  const double c5 = volume(2) * (4 / std::cbrt(2.0) - 2), c9 = volume(2) * (4 / std::cbrt(3.0) - 1 - 1 / std::cbrt(2.0));
  EXPECT_NEAR(f.coufbk[5], c5, 1e-14);
  EXPECT_NEAR(f.coufbk[9], c9, 1e-14);
  EXPECT_NEAR(f.coufbk[10], volume(2) * (4 / std::cbrt(3.0) - 2), 1e-14);
  EXPECT_NEAR(f.coufbk[11], volume(3) * (9 / std::cbrt(3.0) - 3), 1e-14);
  for (int k : {1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(f.coufbk[k], 0.0);
}

TEST_F(Tables, CompoundsFromLighterFragmentsOnly) {
  use_levels(zqtest::light_levels());
  build();
  const Frbkcm& f = FRBKCM;
  // Four neutrons have no level of their own but one channel.
  ASSERT_EQ(f.ifbind(4, 0, 2) - f.ifbind(4, 0, 1), 0);
  const int k4n = f.ifbind(4, 0, 1);
  EXPECT_EQ(fragments(k4n), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(f.ifbcha(6, k4n), 4000);
  EXPECT_EQ(f.ifbcha(7, k4n), 2 + 3 * 73 + 73 * 73);  // totals 0, 1, 2: 2, 3, 1 ways
  // The alpha: n + 3He, n + p + d, n + n + p + p, p + t, d + d; the sets
  // reached again from the other first fragment are dropped.
  std::multiset<std::vector<int>> sets;
  for (int k = f.ifbind(2, 2, 1); k <= f.ifbind(2, 2, 2); ++k) {
    std::vector<int> v = fragments(k);
    std::sort(v.begin(), v.end());
    sets.insert(v);
  }
  const std::multiset<std::vector<int>> expected{{1, 5}, {1, 2, 3}, {1, 1, 2, 2}, {2, 4}, {3, 3}};
  EXPECT_EQ(sets, expected);
  const int dd = channel_of(4, 2, {3, 3});
  EXPECT_EQ(f.ifbcha(6, dd), 4000);
  EXPECT_EQ(f.ifbcha(7, dd), 1 + 73 + 73 * 73);
  const int npd = channel_of(4, 2, {1, 2, 3});
  EXPECT_EQ(f.ifbcha(7, npd), 1 + 2 * 73 + 73 * 73);
  // t + 3He and 3He + t: one channel of 6Li.
  int t3he = 0;
  for (int k = f.ifbind(3, 3, 1); k <= f.ifbind(3, 3, 2); ++k) {
    std::vector<int> v = fragments(k);
    std::sort(v.begin(), v.end());
    t3he += v == std::vector<int>{4, 5};
  }
  EXPECT_EQ(t3he, 1);
  // Two charged fragments: the barrier formula; one neutral: none.
  const int pt = channel_of(4, 2, {2, 4});
  EXPECT_NEAR(f.coufbk[pt], 1.4399651731164018 / (r_c(1) * (1 + std::cbrt(3.0))), 1e-14);
  EXPECT_EQ(f.coufbk[channel_of(4, 2, {1, 5})], 0.0);
  EXPECT_NEAR(f.coufbk[npd], volume(2) * (4 / std::cbrt(4.0) - 1 - 1 / std::cbrt(2.0)), 1e-14);
}

TEST_F(Tables, LevelNormalisation) {
  std::vector<Level> l = zqtest::light_levels();
  l[2].jj = -3;  // unknown spin of the deuteron: 0 for even A
  l[4].jj = -1;  // of 3He: -1 (2J 1) for odd A
  l[5].par = 0;  // even-even ground state: +1
  l.push_back({7, 3, 3, 0, 0});
  l.push_back({7, 3, 1, 0, 0, 0.4776});
  use_levels(l);
  build();
  const Frbkcm& f = FRBKCM;
  EXPECT_EQ(f.ifbksp[3], 0);
  EXPECT_EQ(f.ifbksp[5], -1);
  EXPECT_EQ(f.ifbkpr[6], 1);
  EXPECT_EQ(f.ifbkpr[7], 0);
  EXPECT_EQ(f.ipsind(4, 3, 1), 7);
  EXPECT_EQ(f.ipsind(4, 3, 2), 8);
  EXPECT_EQ(f.ipsind(3, 3, 2), -1);
  EXPECT_EQ(f.jpsind[7], 8);
  EXPECT_EQ(f.jpsind[5], 0);
  EXPECT_EQ(f.eexfbk[7], 0.0);
  EXPECT_NEAR(f.eexfbk[8], 0.4776, 1e-12);
  EXPECT_NEAR(f.amfrbk[8], 7 * 931.238906936212 + excess(7, 3) + 0.4776, 1e-9);
  EXPECT_EQ(f.amufbk, 931.238906936212);
  EXPECT_EQ(f.ifbchn, -1);
  EXPECT_EQ(f.ifbfrb, -1);
  frbkin(false, false);
  EXPECT_EQ(FRBKCM.amufbk, 931.49432);
  EXPECT_FALSE(FRBKCM.lncmss);
}

TEST_F(Tables, ShippedListOrderedAndSelected) {
  use_shipped();
  build();
  const Frbkcm& f = FRBKCM;
  EXPECT_GT(f.iposfb, 11);
  EXPECT_LE(f.iposfb, MXPPFB);
  const int be8 = level_of(8, 4), alpha = level_of(4, 2), c12 = level_of(12, 6);
  bool be8_used = false;
  for (int a = 1; a <= MXFBAC; ++a)
    for (int z = 0; z <= std::min(a, MXFBZZ); ++z) {
      const int n = a - z;
      if (n > MXFBNZ) continue;
      const int lo = f.ifbind(n, z, 1), hi = f.ifbind(n, z, 2);
      EXPECT_LE(hi - lo + 1, 6000);
      for (int k = lo; k <= hi; ++k) {
        if (k > lo) {
          EXPECT_LE(f.exfrbk[k - 1], f.exfrbk[k]) << a << " " << z;
        }
        EXPECT_EQ(f.ifbcha(1, k), n);
        EXPECT_EQ(f.ifbcha(2, k), z);
        if (f.ifbcha(4, k) < 0) {
          EXPECT_LE(-f.ifbcha(4, k), f.jfbind[a - 1]);
        }
        const std::vector<int> fr = fragments(k);
        ASSERT_EQ(static_cast<int>(fr.size()), f.ifbcha(5, k));
        double ex = 0.0;
        for (int l : fr) {
          ex += f.eexfbk[l] + excess(f.ifrbkn[l] + f.ifrbkz[l], f.ifrbkz[l]);
          EXPECT_GE(f.ifbkst[l], 0);  // only stable and long-lived levels with ifbstf 1
          be8_used = be8_used || l == be8;
        }
        EXPECT_NEAR(ex, f.exfrbk[k], 1e-11 * std::max(1.0, std::fabs(ex)));
        if (fr.size() >= 7) {
          EXPECT_TRUE(n == 1 || z == 1 || fr[0] == alpha) << k;
        }
      }
    }
  EXPECT_TRUE(be8_used);
  // 12C: alpha + 8Be by the barrier formula, three alphas by the volume
  // formula, with S/G = 1/3! and Gamma(3) = 2.
  const int ab = channel_of(12, 6, {alpha, be8}), aaa = channel_of(12, 6, {alpha, alpha, alpha});
  ASSERT_GT(ab, 0);
  ASSERT_GT(aaa, 0);
  EXPECT_NEAR(f.coufbk[ab], 1.4399651731164018 * 8 / (r_c(8) * (std::cbrt(4.0) + 2.0)), 1e-13);
  EXPECT_NEAR(f.coufbk[aaa], volume(6) * (36 / std::cbrt(12.0) - 12 / std::cbrt(4.0)), 1e-13);
  const double ma = f.amfrbk[alpha];
  const double s3 = w(12) * w(12) / 6.0 * std::pow(ma * ma * ma / (3 * ma), 1.5) * std::pow(2 * kPi, 3) / 2;
  EXPECT_NEAR(f.sdmfbk[aaa], s3, 1e-12 * s3);
  EXPECT_EQ(channel_of(24, 12, {c12, c12}), 0);
  // Only particle-stable levels: 8Be leaves every channel.
  use_shipped(0);
  build();
  for (int k = 1; k <= FRBKCM.iposfb; ++k)
    for (int l : fragments(k)) EXPECT_NE(l, be8);
}

TEST_F(Tables, Printout) {
  use_shipped(101);
  build(true);
  const std::string out = cap.out();
  for (const char* line :
       {"   ***   Level List  ***  \n", "     #    Z    A  #lev  2J    P   E_ex    Stab.\n",
        "\n     1    0    1    0    1    1   0.00000     0\n", "\n    13    3    7    1    1   -1   0.47760     0\n",
        "\n    19    4    8    0    0    1   0.00000     6\n", " 5 Break-up combinations found for A: 4 Z: 2\n",
        "    ( Excess mass:  2.42462918 MeV )\n", " 0 Break-up combinations found for A: 17 Z: 17\n",
        "\n      Long lived levels with 1 part. decay mode used for break-up\n",
        "\n      All tabulated levels recorded for spin/parity assignments\n",
        "\n  Iposst: 133 Mxpsst: 700 Mxafbk: 16\n  Mxnfbk: 12 Mxzfbk: 10 Ifbstf: 101\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_NE(out.find("  Iposfb: " + std::to_string(FRBKCM.iposfb) + "\n"), std::string::npos);
  // The last three thresholds of the alpha.
  const Frbkcm& f = FRBKCM;
  const int hi = f.ifbind(2, 2, 2);
  const FItems items{"   (Last Q values:", f.exfrbk[hi - 2], f.exfrbk[hi - 1], f.exfrbk[hi], " MeV)"};
  const std::string last = format_free(items)[0];
  EXPECT_NE(out.find(last), std::string::npos) << last;
}

TEST_F(Tables, AbortsOfTheLevelList) {
  struct Case {
    const char* what;
    std::vector<Level> extra;  // after the six light ground states
    const char* reason;
    std::vector<int> order = {0, 1, 2, 3, 4, 5};  // of the light levels
  };
  const Case cases[] = {
      {"mass numbers apart", {}, "STOP:JPOSST-IA", {0, 1, 2, 3, 5, 4}},
      {"a nucleus apart", {{7, 3, 3, -1, 0}, {7, 4, 3, -1, 0}, {7, 3, 1, -1, 0, 0.4776}}, "STOP:JPOSST"},
      {"an excited level first", {{7, 3, 1, -1, 0, 0.4776}}, "STOP:FRBKIN-GROUND-STATE-MISMATCH"},
      {"a second ground state", {{7, 3, 3, -1, 0}, {7, 3, 1, -1, 0}}, "STOP:FRBKIN-GROUND-STATE-MISMATCH"},
      {"a negative excitation", {{7, 3, 3, -1, 0}, {7, 3, 1, -1, 0, -0.5}}, "STOP:FRBKIN-NEGATIVE-EEX"},
      {"eleven coupled totals", {{6, 3, 10, 1, 0}}, "STOP:FRBKIN-JPW>JPWFBX"},
      {"a total above 2J = 20", {{6, 3, 12, 1, 0}}, "CAPACITY EXCEEDED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Level> l;
    for (int k : c.order) l.push_back(zqtest::light_levels()[k]);
    l.insert(l.end(), c.extra.begin(), c.extra.end());
    use_levels(l);
    zqtest::expect_abort([] { build(); }, "FRBKIN", c.reason);
  }
  EXPECT_NE(cap.out().find(" *** Frbkin: capacity of the spin coupling table exceeded for A: 12 Z: 6\n"),
            std::string::npos);
  // A weight that leaves the spin factor unequal to the states counted.
  std::vector<Level> l = zqtest::light_levels();
  l[2].w = 2.0;
  use_levels(l);
  zqtest::expect_abort([] { build(); }, "FRBKIN", " STOP:FRBKIN-JSPCHK-FCSPIN");
  // 120 excited deuterons: d + d alone gives over 6000 candidates of the alpha.
  l = zqtest::light_levels();
  for (int k = 1; k <= 120; ++k) l.insert(l.begin() + 2 + k, Level{2, 1, 2, 1, 0, 0.01 * k + 1e-5 * k * k});
  use_levels(l);
  zqtest::expect_abort([] { build(); }, "FRBKIN", "CAPACITY EXCEEDED");
  EXPECT_NE(cap.err().find(" *** Frbkin: capacity of the candidate list exceeded for A: 4 Z: 2\n"), std::string::npos);
}

}  // namespace
