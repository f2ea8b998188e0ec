// Projectile entry and first collision (bimsel/bimnxt) and the starts
// inside the nucleus (rstsel/rstnxt): through the test driver (zqintra
// entry, zqintra rest) on the real tables, and in process for the free
// nucleon, the table bookkeeping, the absorption partners and the aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "cascade/cascade.h"
#include "cascade/nucmod_driver.h"
#include "cascade/nwisel_shared.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "intra/collision_point.h"
#include "intra/projectile.h"
#include "records/chnglb.h"
#include "records/cmpisg.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/pnldcm.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/fp_environment.h"

namespace zqtest {
namespace {

std::map<std::string, double> probe(const std::string& args) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return values_of(r.out);
}

// Within k standard deviations of a binomial share p over n events.
void expect_share(double got, double p, double n, double k = 3.0) {
  EXPECT_NEAR(got, p, k * std::sqrt(p * (1.0 - p) / n) + 1e-12);
}

// --- entry ---------------------------------------------------------------------

// Locate-only reaction cross sections of 0.2 GeV protons against the
// measured 220 mb (carbon) and 1730 mb (lead); the trial impact parameters
// follow the density 2b/radsig^2.
TEST(Bimsel, ReactionCrossSectionOfTheLocatingEntry) {
  const struct {
    const char* nucleus;
    double measured;
  } cases[] = {{"--A 12 --Z 6", 220.0}, {"--A 208 --Z 82", 1730.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nucleus);
    auto v = probe(std::string("entry ") + c.nucleus + " --code 1 --ekin 0.2 --events 3000 --locate");
    EXPECT_EQ(v.at("below_barrier"), 0);
    EXPECT_NEAR(v.at("sigma_reac_mb") / c.measured, 1.0, 0.2);
    EXPECT_NEAR(v.at("siggeo_fm2"), 3.141592653589793 * v.at("radsig_fm") * v.at("radsig_fm"), 1e-9);
    EXPECT_NEAR(v.at("mean_trial_b_fm") / (2.0 / 3.0 * v.at("radsig_fm")), 1.0, 0.01);
    EXPECT_LT(v.at("miss_fraction"), 1.0);
    EXPECT_GT(v.at("pauli_rejected_fraction"), 0.0);
    EXPECT_LT(v.at("pauli_rejected_fraction"), 1.0);
  }
}

// With the same cross section on both kinds every candidate is accepted
// (sigmar = 1): the partner is a proton as often as the densities say.
TEST(Bimsel, PartnerKindFollowsTheDensities) {
  const double n = 4000;
  auto v = probe("entry --A 208 --Z 82 --code 1 --ekin 0.2 --events 4000 --sigma 30");
  const double p = v.at("expected_proton_partner_fraction");
  EXPECT_GT(p, 0.3);
  EXPECT_LT(p, 0.5);
  expect_share(v.at("proton_partner_fraction"), p, n);
  EXPECT_EQ(v.at("absorption_fraction"), 0);
}

TEST(Bimsel, ProtonBelowTheBarrierOfLeadDoesNotEnter) {
  auto v = probe("entry --A 208 --Z 82 --code 1 --ekin 0.005 --events 50");
  EXPECT_EQ(v.at("below_barrier"), 50);
}

TEST(Bimsel, EntryUsageErrors) {
  TempDir dir;
  for (const char* bad : {"entry --A 12 --Z 6 --code 1 --events 10", "entry --A 12 --Z 6 --code 1 --ekin 0.1",
                          "rest --A 12 --Z 6 --code 14 --ekin 0.1 --events 5", "rest --A 12 --Z 6 --code 14",
                          "entry --A 12 --Z 13 --code 1 --ekin 0.1 --events 5"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, bad).status, 1);
  }
}

// --- starts inside -----------------------------------------------------------------

TEST(Rstsel, NegativePionsAtRestTakeRadiativeCapture) {
  const double n = 100000;
  auto c = probe("rest --A 12 --Z 6 --code 14 --events 100000");
  expect_share(c.at("radiative_fraction"), 0.035 * 26.0 / 12.0, n);
  EXPECT_NEAR(c.at("pair_fraction") + c.at("single_fraction"), 1.0, 1e-12);
  EXPECT_EQ(c.at("opposite_direction"), 1);
  auto pb = probe("rest --A 208 --Z 82 --code 14 --events 20000");
  expect_share(pb.at("radiative_fraction"), 0.035 * 222.0 / 208.0, 20000);
  EXPECT_GT(pb.at("mean_radius_fm"), c.at("mean_radius_fm"));
}

TEST(Rstsel, FamiliesAtRest) {
  const std::string carbon = "rest --A 12 --Z 6 --events 2000 --code ";
  for (const char* code : {"13", "23"}) {
    SCOPED_TRACE(code);
    auto v = probe(carbon + code);
    EXPECT_EQ(v.at("pair_fraction"), 1);
    EXPECT_EQ(v.at("opposite_direction"), 1);
  }
  auto mu = probe(carbon + "11");
  expect_share(mu.at("mu_single_fraction"), 0.8, 2000);
  EXPECT_NEAR(mu.at("mu_single_fraction") + mu.at("pair_fraction"), 1.0, 1e-12);
  auto kminus = probe(carbon + "16");
  EXPECT_EQ(kminus.at("single_fraction"), 1);
  EXPECT_EQ(kminus.at("strangeness_exchange_fraction"), 1);
  auto pbar = probe(carbon + "2");
  EXPECT_EQ(pbar.at("single_fraction"), 1);
  EXPECT_EQ(pbar.at("annihilation_fraction"), 1);
  auto hydrogen = probe("rest --A 1 --Z 1 --events 500 --code 11");
  EXPECT_EQ(hydrogen.at("mu_single_fraction"), 1);
  EXPECT_EQ(hydrogen.at("mean_radius_fm"), 0);
}

// --- in process ----------------------------------------------------------------------

class BimselNucleus : public ::testing::Test {
 protected:
  zqtest::KeptFpEnvironment fp_env_;  // the set-up switches the run's traps on
  void SetUp() override {
    int inseed = 1;
    zqora::rninit(inseed, 1, 0, 0);
    zqora::PNLDCM = zqora::Pnldcm{};
  }
  void TearDown() override { zqora::bimsel_fixed_sigma(-1.0); }

  void target(int a, int z) {
    zqora::build_target(a, z);
    zqora::dflgft();
    zqora::RESNUC.ibtar = a, zqora::RESNUC.ichtar = z;
    zqora::NUCFLG.lpnncl[1] = true;
    zqora::NUCFLG.lpnncl[2] = a == 1;
    zqora::NUCFLG.lftcur = true;
  }
  // Projectile kp of kinetic energy t along +z through bimsel.
  bool enter(int kp, double t, bool locate = false) {
    zqora::NUCFLG.clear_channels();
    const double m = zqora::PART.am[kp];
    zqora::NUCGE3.kprin = kp;
    zqora::NUCGE2.ekecon = t;
    zqora::NUCGE2.pnucco = std::sqrt(t * (t + 2 * m));
    bool lbchck = locate, lblwbr = false;
    zqora::bimsel(kp, 0, 0, 1, lbchck, lblwbr);
    return lblwbr;
  }
};

TEST_F(BimselNucleus, NoProjectileOnlyMakesTheTargetCurrent) {
  target(12, 6);
  zqora::NUCFLG.lftcur = false;  // no projectile: its Glauber and formation flags do not matter
  bool lbchck = false, lblwbr = true;
  zqora::bimsel(0, 0, 0, 1, lbchck, lblwbr);
  EXPECT_FALSE(lblwbr);
  EXPECT_EQ(zqora::CURRPT.iptcur, 2);
  EXPECT_EQ(zqora::NUCPWI.lllmax, -1);
  EXPECT_EQ(zqora::NUCPWI.lllact, 0);
  EXPECT_EQ(zqora::NUCGE2.opacty, 2);
  EXPECT_EQ(zqora::NUCGE3.opnopa, 2);
}

TEST_F(BimselNucleus, TablesAreLoadedOnlyForANewTarget) {
  target(12, 6);
  auto& d = zqora::bimsel_diagnostics();
  const long loads = d.table_loads;
  enter(1, 0.2);
  enter(1, 0.2);
  EXPECT_EQ(d.table_loads, loads + 1);
  target(12, 5);
  enter(1, 0.2);
  EXPECT_EQ(d.table_loads, loads + 2);
}

// A free proton: the collision is set up at once with the nucleon at rest,
// never elastic, both weights 1.
TEST_F(BimselNucleus, HydrogenTargetIsHitAtOnce) {
  target(1, 1);
  for (int i = 0; i < 200; ++i) {
    ASSERT_FALSE(enter(13, 0.5));
    EXPECT_EQ(zqora::NUCGE2.opacty, 1);
    EXPECT_EQ(zqora::NUCGE3.opnopa, 1);
    EXPECT_EQ(zqora::NUCGEO.ntargt[2], 1);
    EXPECT_EQ(zqora::NUCGEO.knucij(1, 2), 1);
    EXPECT_FALSE(zqora::NUCFLG.lelstc);
    EXPECT_TRUE(zqora::NUCFLG.lchexc || zqora::NUCFLG.linels);
  }
  // A neutrino on hydrogen starts inside.
  zqora::NUCFLG.clear_channels();
  zqora::NUCGE3.kprin = 27;
  zqora::NUCGE2.ekecon = zqora::NUCGE2.pnucco = 1.0;
  bool lbchck = false, lblwbr = false;
  zqora::bimsel(27, 0, 0, 1, lbchck, lblwbr);
  EXPECT_TRUE(zqora::NUCFLG.lnusct);
  EXPECT_EQ(zqora::NUCGE2.opacty, 2);
}

// A collision found is continued after a refusal, from the same path.
TEST_F(BimselNucleus, RefusedCollisionsContinueTheEntryPath) {
  target(56, 26);
  for (int i = 0; i < 50; ++i) {
    ASSERT_FALSE(enter(1, 0.2));
    ASSERT_GE(zqora::NUCGEO.ntargt[2], 1);
    const double w = zqora::NUCGE2.opacty;
    EXPECT_GT(w, 0.0);
    EXPECT_LE(w, 1.0);
    zqora::NUCFLG.clear_channels();
    bool lbchck = false, lblwbr = false;
    zqora::bimnxt(lbchck, lblwbr);
    EXPECT_FALSE(lblwbr);
    EXPECT_GE(zqora::NUCGEO.ntargt[2], 1);
    // The refusal counts as a trial with a rejection.
    EXPECT_GE(zqora::NUCGE3.opnopa, zqora::NUCGE2.opacty);
    EXPECT_LE(zqora::NUCGE2.opacty, w);
  }
}

// A muon rarely collides: its interactions take hundreds of trials, with
// one head-on test once 100 have failed.
TEST_F(BimselNucleus, OneHeadOnTestAtTheHundredthTrial) {
  target(12, 6);
  auto& d = zqora::bimsel_diagnostics();
  int long_ones = 0;
  for (int i = 0; i < 20 && long_ones < 3; ++i) {
    const long trials = d.trials, tests = d.headon_tests;
    ASSERT_FALSE(enter(10, 0.5));
    const long n = d.trials - trials;
    EXPECT_EQ(d.headon_tests - tests, n > 100 ? 1 : 0) << n;
    long_ones += n > 100;
  }
  EXPECT_GT(long_ones, 0);
}

TEST_F(BimselNucleus, GlauberWithoutFormationTimeAborts) {
  target(12, 6);
  zqora::NUCFLG.lftcur = false;
  zqora::CHNGLB.lglaub = true;
  expect_abort([&] { enter(1, 0.2); }, "BIMSEL", "!LFTCUR&&LGLCUR");
  zqora::NUCFLG.lftcur = true;
}

// A direction off unit length is reported on the error log and repaired.
TEST_F(BimselNucleus, DriftedDirectionIsReported) {
  target(12, 6);
  Capture cap;
  zqora::NUCFLG.clear_channels();
  const double m = zqora::PART.am[1];
  zqora::NUCGE3.kprin = 1;
  zqora::NUCGE2.ekecon = 0.2;
  zqora::NUCGE2.pnucco = std::sqrt(0.2 * (0.2 + 2 * m));
  bool lbchck = false, lblwbr = false;
  zqora::bimsel(1, 0.6 * 1.00001, 0.0, 0.8 * 1.00001, lbchck, lblwbr);
  EXPECT_NE(cap.err().find(" Bimsel, TXYZ:"), std::string::npos) << cap.err();
  const zqora::Nucge3& g3 = zqora::NUCGE3;
  EXPECT_NEAR(g3.ubimpc * g3.ubimpc + g3.vbimpc * g3.vbimpc + g3.wbimpc * g3.wbimpc, 1.0, 1e-12);
}

// --- absorption partners, on carbon --------------------------------------------------------

class BimselAbsorption : public BimselNucleus {
 protected:
  // Pion kp at a collision point 1 fm out with a first partner of kind k.
  void at_point(int kp, int kind) {
    target(12, 6);
    zqora::projectile_tables(kp, 0.1);
    zqora::nclvin();
    zqora::NUCGE3.kprin = kp;
    zqora::Nucge2& g = zqora::NUCGE2;
    g.ximptr = 1.0, g.yimptr = g.zimptr = 0, g.rimptr = 1.0;
    int bin = 1;
    while (zqora::radtbb(bin) < 1.0) ++bin;
    zqora::NUCGE3.isfcol = bin;
    zqora::Nucgeo& n = zqora::NUCGEO;
    n.isftaj(1, 2) = bin;
    n.ximpcj(1, 2) = 1.0, n.yimpcj(1, 2) = n.zimpcj(1, 2) = 0, n.rimpcj(1, 2) = 1.0;
    n.knucij(1, 2) = kind == 1 ? 1 : 8;
    zqora::partner_local_quantities(1, kind);
    n.pnfrmj(1, 2) = zqora::pfnclv(kind, true);
    zqora::pfcscr(1);
    g.ekewll = 0.1, g.pxproj = g.pyproj = 0, g.pzproj = 0.2;
  }
  // Absorption of pion kp on a first partner of kind `kind` in channel
  // (i, j), drawn again while a partner is out of reach.
  bool absorb(int kp, int kind, int i, int j) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      at_point(kp, kind);
      only_channel(kind, i, j);
      if (zqora::bimsel_absorption_for_tests(kind, 0.5)) return true;
    }
    return false;
  }
  // Every channel table entry of first kind k: channel i with further kind j first.
  void only_channel(int k, int i, int j) {
    zqora::Cmpisg& c = zqora::CMPISG;
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 4; ++b) c.sgabsr(k, a, b) = b > i || (b == i && a >= j) ? 1.0 : 0.0;
  }
};

TEST_F(BimselAbsorption, NegativePionOnANeutronFirstSwapsTheSlots) {
  ASSERT_TRUE(absorb(14, 2, 1, 1));
  EXPECT_EQ(zqora::NUCGEO.ntargt[2], 2);
  EXPECT_EQ(zqora::NUCGEO.knucij(1, 2), 1);
  EXPECT_EQ(zqora::NUCGEO.knucij(2, 2), 8);
  EXPECT_EQ(zqora::NUCGII.iprtyp, -1418);
  const zqora::Resnuc& r = zqora::RESNUC;
  const zqora::Nucgeo& n = zqora::NUCGEO;
  EXPECT_NEAR(r.pzres, 0.2 + n.pzferj(1, 2) + n.pzferj(2, 2), 1e-12);
  // A neutral pion is never exchanged.
  ASSERT_TRUE(absorb(23, 2, 1, 1));
  EXPECT_EQ(zqora::NUCGEO.knucij(1, 2), 8);
  EXPECT_EQ(zqora::NUCGII.iprtyp, -(2300 + 80 + 1));
}

// A partner out of reach of the shell levels refuses the collision, so each
// case is tried until its absorption goes through to the abort.
TEST_F(BimselAbsorption, AbortsOfTheAbsorption) {
  const struct {
    int kprin, kind, channel, further;
    bool empty;
    const char* reason;
  } cases[] = {{14, 2, 1, 1, true, "BIMSEL_PART_ABS_CHAN"},
               {13, 1, 1, 1, false, "BIMSEL_2B_PI+/-_PRO/NEU"},  // pi+ on two protons
               {13, 1, 3, 1, false, "BIMSEL_3B_PI+/-_PRO/NEU"},  // pi+ on three protons
               {1, 1, 1, 2, false, "BIMSEL_KPRIN_ABS_2BODY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    expect_abort(
        [&] {
          for (int attempt = 0; attempt < 100; ++attempt) {
            at_point(c.kprin == 1 ? 14 : c.kprin, c.kind);
            zqora::NUCGE3.kprin = c.kprin;
            only_channel(c.kind, c.empty ? 5 : c.channel, c.further);
            zqora::bimsel_absorption_for_tests(c.kind, 0.5);
          }
        },
        "BIMSEL", c.reason);
  }
}

// The averaged Pauli factor of the locate-only mode against the free Fermi
// gas: 0.65 at zeta 1/4, 0.3 at 1/2, 0 at 1.
TEST_F(BimselNucleus, AveragedPauliFactorOfAFermiGas) {
  target(12, 6);
  const double ef = 0.03;
  zqora::NUCPOT.vptbpr[1] = -ef;
  zqora::NUCGE3.bndpot = 0;
  for (const auto& [zeta, want] : {std::pair{0.25, 0.65}, std::pair{0.5, 0.3}, std::pair{1.0, 0.0}}) {
    const double ekewll = 2 * ef / (2 * zeta);
    EXPECT_NEAR(zqora::averaged_pauli_factor(ekewll, ef, 1, true), want, 1e-12) << zeta;
  }
}

// The correlation radius of a hole grown along the walk to the partner: a
// radial walk from the middle of bin 3 (density 0.16 fm^-3) to the middle
// of bin 4 (0.02 fm^-3) takes the part in bin 3 as it is and rescales what
// is left by (0.16 / 0.02)^(1/3) = 2 in bin 4; within one bin, or when the
// radius is used up in the first bin, the radius stays.
TEST_F(BimselNucleus, CorrelationRadiusGrowsIntoThinnerMatter) {
  using zqora::radtba, zqora::radtbb;
  target(12, 6);
  zqora::Nucpot& p = zqora::NUCPOT;
  p.rhoeff(3, 1) = p.rhoeff(3, 2) = 0.08;
  p.rhoeff(4, 1) = p.rhoeff(4, 2) = 0.01;
  const double r1 = 0.5 * (radtba(3) + radtbb(3)), r2 = 0.5 * (radtba(4) + radtbb(4));
  const double d = r2 - r1, in3 = radtbb(3) - r1;
  const double big = 3.0 * d;
  EXPECT_NEAR(zqora::grown_correlation_radius(big, 3, 4, r1, r2, d, 0.16, 0.001), in3 + 2.0 * (big - in3), 1e-12);
  // Twice as long a straight line as the radial span: each bin's share doubles.
  EXPECT_NEAR(zqora::grown_correlation_radius(big, 3, 4, r1, r2, 2 * d, 0.16, 0.001), 2 * in3 + 2.0 * (big - 2 * in3),
              1e-12);
  EXPECT_DOUBLE_EQ(zqora::grown_correlation_radius(0.5 * in3, 3, 4, r1, r2, d, 0.16, 0.001), 0.5 * in3);
  EXPECT_DOUBLE_EQ(zqora::grown_correlation_radius(big, 4, 4, r2, r2 + 0.1 * d, d, 0.02, 0.001), big);
}

// The radial mean Fermi momentum sums only the bins between the two radii:
// bit for bit the same as the sum over every density bin of its overlap
// with the interval, for intervals inside one bin, ending on bin edges,
// reaching past the density bins, given in either order, wholly outside,
// and of no length.
TEST_F(BimselNucleus, RadialMeanFermiMomentumOverTheBinsBetweenTheRadii) {
  using zqora::radtba, zqora::radtbb, zqora::fpfrnc;
  target(12, 6);
  const int n = zqora::NCSFTA.mrsfbn[zqora::CURRPT.iptcur];
  ASSERT_GE(n, 4);
  const auto every_bin = [&](double r1, double r2, int kind, int bin) {
    const double lo = std::min(r1, r2), hi = std::max(r1, r2);
    if (hi - lo <= 1e-12) return fpfrnc(bin, kind);
    double sum = 0.0;
    for (int b = 1; b <= n; ++b) {
      const double a = std::max(radtba(b), lo), c = std::min(radtbb(b), hi);
      if (c > a) sum += fpfrnc(b, kind) * (c - a);
    }
    return sum / (hi - lo);
  };
  const double e2 = radtbb(2), e3 = radtbb(3), out = radtbb(n);
  struct Case {
    double r1, r2;
  };
  for (const Case& c : {Case{0.3 * e2 + 0.7 * e3, 0.6 * e2 + 0.4 * e3}, Case{e2, e3}, Case{0.5 * e2, e3},
                        Case{0.0, out}, Case{0.5 * e2, out + 1.0}, Case{out + 2.0, 0.1}, Case{out, out + 1.0},
                        Case{out + 1.0, out + 3.0}, Case{e3, e3}}) {
    for (int kind = 1; kind <= 2; ++kind) {
      EXPECT_EQ(zqora::radial_mean_fermi_momentum(c.r1, c.r2, kind, 3), every_bin(c.r1, c.r2, kind, 3))
          << c.r1 << " " << c.r2 << " kind " << kind;
    }
  }
}

// --- rstsel aborts ------------------------------------------------------------------------

TEST_F(BimselNucleus, StartInsideAborts) {
  target(12, 6);
  Capture cap;
  zqora::projectile_tables(1, 0.0);
  zqora::NUCFLG.clear_channels();
  expect_abort([] { zqora::rstsel(1); }, "RSTSEL", "STOP:RSTSEL-UNKNOWN-PROJECTILE");
  EXPECT_NE(cap.out().find(" *** Rstsel stopped because of unknown projectile ***"), std::string::npos);
  zqora::rstsel_reset();
  expect_abort([] { zqora::rstnxt(); }, "RSTSEL", "???_rest");
}

}  // namespace
}  // namespace zqtest
