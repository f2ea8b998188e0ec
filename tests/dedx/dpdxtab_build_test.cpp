// The stopping-power table build: the listing of a set-up with water, lead
// and argon gas, the tabulated values against the formula, the range
// tables and the work-area limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dpdxtab_setup.h"
#include "runtime/abort.h"
#include "support/capture.h"

namespace zqora {
namespace {

using namespace dpdxtab_setup;

// The listing lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

int find_line(const std::vector<std::string>& v, const std::string& s, int from = 0) {
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    if (v[i] == s) return i;
  return -1;
}

// Points of every table: default ratio 1.15 between 0.7 times the lowest
// threshold (the electron's at 1 MeV) and the 5 GeV/c beam.
int expected_points() {
  const double pe = std::sqrt(0.001 * (0.001 + 2.0 * PAPROP.am[3]));
  return static_cast<int>(std::log(5.0 / (0.7 * pe)) / std::log(1.15)) + 2;
}

// dp/dx of the formula at momentum p: electronic loss at the material's
// threshold plus the nuclear stopping power, both as dp/dx.
double formula_dpdx(int ij, double p, int m) {
  const double am = PAPROP.am[ij];
  const double e = std::sqrt(p * p + am * am), t = e - am;
  DPDXCM.lncddx = false;
  const double el = ZQXMAT.rho[m] * dpdxre(ij, t, DPDXCM.t0dpdx[m], m, true);
  DPDXCM.lncddx = true;
  const double nuc = denudx(am / 0.93149432, PAPROP.ichrge[ij], m, t, 2);
  return (el + nuc) * e / p;
}

class DpdxBuild : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override { set_up(); }
};

TEST_F(DpdxBuild, ListingOfWaterLeadAndArgon) {
  DPDXCM.lpdetb[kLead] = true;
  dpdx();
  const auto v = lines_of(cap.out());
  const int n = expected_points();
  // Header and switch lines, each after an empty line.
  const std::vector<std::string> head = {
      "",
      "  *** dp/dx tab. generated up to       5.00 GeV/c/n ***",
      "",
      "   *** Barkas Z^3 corrections accounted for ***",
      "",
      "   *** Bloch  Z^4 corrections accounted for ***",
      "",
      "   *** Mott Z - e corrections accounted for ***",
      "",
      "   *** Nuclear stopping power accounted for ***",
      "",
      "  **** Nuclear form factor 'a la Kelner' selected      ****",
      "  **** Standard Coulomb correction selected            ****",
      "  ****   for charged hadron and muon bremmstrahlung    ****",
      "",
  };
  ASSERT_GE(v.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(v[i], head[i]) << i;
  // Per-medium summaries in region order: water, lead, argon.
  char buf[200];
  std::snprintf(buf, sizeof buf, "   ***** Average energy loss tabulated in %6d intervals *****", n);
  const std::string points = buf;
  int at = find_line(v, " *****   dp/dx : material number  26 \"WATER   \"    *****");
  const int lead = find_line(v, " *****   dp/dx : material number  17 \"LEAD    \"    *****");
  const int argon = find_line(v, " *****   dp/dx : material number  20 \"ARGON   \"    *****");
  ASSERT_GT(at, 0);
  ASSERT_GT(lead, at);
  ASSERT_GT(argon, lead);
  const std::vector<std::string> lead_summary = {
      "",
      "   ***** Average excitation energy : 8.2300E+02 eV, weighted Z/A : 3.9575E-01                *****",
      "   ***** Sternheimer density effect parameters:                                              *****",
      "   ***** X0 =   0.3776, X1 =   3.8073, C =  -6.2018, A =   0.0936 m =   3.1608 D0 =   0.1400 *****",
      "",
      points,
      "",
      "   ***** dE/dx fluctuations below delta threshold not activated *****",
      "",
      "   ***** Average pair production energy loss added         *****",
      "",
      "   ***** Average bremsstrahlung energy loss added          *****",
  };
  for (size_t i = 0; i < lead_summary.size(); ++i) EXPECT_EQ(v[lead + 1 + i], lead_summary[i]) << i;
  EXPECT_EQ(v[argon + 2], "   ***** Gas: actual (Zqora) pressure : 1.0000E+00 atm.                                      *****");
  // The full table of lead only, after a page eject.
  const int eject = find_line(v, "1");
  ASSERT_GT(eject, at);
  EXPECT_LT(eject, lead);
  EXPECT_EQ(v[eject + 1], "    dE/dx tabulation printout for material #   17(\"LEAD    \")");
  EXPECT_EQ(find_line(v, "1", eject + 1), -1);
  const int proton = find_line(v, "   Particle : PROTON  ", eject);
  ASSERT_GT(proton, eject);
  EXPECT_EQ(v[proton + 1], "   E_kin      dE/dx       eta   shell corr. restr.dE/dx nuc.dE/dx res.nuc.dE/dx");
  EXPECT_EQ(v[proton + 2], "   (GeV)    (GeV/cm)                         (GeV/cm)   (GeV/cm)   (GeV/cm)  ");
  // The printed unrestricted column is the formula times the density at
  // the grid points (four columns: no restriction, no non-ionising loss).
  const double p0 = DPDXCM.p0dpdx(1, kLead), p1 = DPDXCM.p1dpdx(1, kLead);
  DPDXCM.lncddx = false;
  for (int i = 1; i <= n; ++i) {
    const std::string& row = v[proton + 3 + i];
    double t, loss, eta, shell;
    ASSERT_EQ(std::sscanf(row.c_str(), "%lf %lf %lf %lf", &t, &loss, &eta, &shell), 4) << row;
    EXPECT_EQ(row.size(), 44u);
    const double p = std::exp(p0 + (i - 1) * p1);
    const double tg = std::sqrt(p * p + PAPROP.am[1] * PAPROP.am[1]) - PAPROP.am[1];
    EXPECT_NEAR(t, tg, 6e-4 * tg);
    EXPECT_NEAR(eta, p / PAPROP.am[1], 6e-4 * eta);
    const double want = -ZQXMAT.rho[kLead] * dpdxio(1, tg, kLead, true);
    EXPECT_NEAR(loss, want, 6e-4 * want) << "point " << i;
  }
  DPDXCM.lncddx = true;
  // Work-area lines: the dp/dx area from word 3, 33 slots (the carbon ion
  // of the projectile card fills slot 29) of n points with their nuclear
  // side table per medium; the range area two words on, 54 doubles each.
  const int kdplst = 2 + 3 * 33 * 2 * n * 2;
  std::snprintf(buf, sizeof buf, " ***** end at location %9d (I*4 addresses) *****", kdplst);
  const int dp = find_line(v, " ***** dp/dx tabulations in blank common start at location         3 *****");
  ASSERT_GT(dp, argon);
  EXPECT_EQ(v[dp - 1], "");
  EXPECT_EQ(v[dp + 1], buf);
  EXPECT_EQ(v[dp + 2], "");
  EXPECT_EQ(v[dp + 3], "  *** Range: P_max:  1.77827895 P_min  0.00398107152 ***");
  std::snprintf(buf, sizeof buf, " ***** Range tabulations in blank common start at location %9d *****", kdplst + 3);
  EXPECT_EQ(v[dp + 5], buf);
  std::snprintf(buf, sizeof buf, " ***** end at location %9d (I*4 addresses) *****", kdplst + 2 + 3 * 108);
  EXPECT_EQ(v[dp + 6], buf);
  EXPECT_EQ(static_cast<int>(v.size()), dp + 7);
  EXPECT_EQ(ADDRCM.kblnkl % 2, 0);
  // Without an ion loaded the heavy-ion code has no table afterwards.
  EXPECT_EQ(DPDXCM.ijdpdx[-2], 29);
}

// With delta rays above 1 MeV in lead the tables hold the restricted loss:
// the summary says so, and the printed table has the restricted column and
// the effective shell term.
TEST_F(DpdxBuild, RestrictedTableWithDeltaRays) {
  DPDXCM.lpdetb[kLead] = true;
  DPDXCM.ldelta[kLead] = true;
  DPDXCM.t0dpdx[kLead] = 1e-3;
  dpdx();
  const auto v = lines_of(cap.out());
  const int n = expected_points();
  const int lead = find_line(v, " *****   dp/dx : material number  17 \"LEAD    \"    *****");
  ASSERT_GT(lead, 0);
  char buf[200];
  std::snprintf(buf, sizeof buf, "   ***** Restricted energy loss tabulated in %6d intervals *****", n);
  EXPECT_EQ(v[lead + 6], buf);
  EXPECT_EQ(v[lead + 7], "   ***** Delta ray production activated above  1.0000E-03 GeV *****");
  EXPECT_EQ(DPDXCM.t0dpdx[kLead], 1e-3);
  const int proton = find_line(v, "   Particle : PROTON  ", find_line(v, "1"));
  ASSERT_GT(proton, 0);
  const double p0 = DPDXCM.p0dpdx(1, kLead), p1 = DPDXCM.p1dpdx(1, kLead);
  DPDXCM.lncddx = false;
  int restricted = 0;
  for (int i = 1; i <= n; ++i) {
    const std::string& row = v[proton + 3 + i];
    double t, loss, eta, shell, rloss;
    ASSERT_EQ(std::sscanf(row.c_str(), "%lf %lf %lf %lf %lf", &t, &loss, &eta, &shell, &rloss), 5) << row;
    EXPECT_EQ(row.size(), 55u);
    const double p = std::exp(p0 + (i - 1) * p1);
    const double tg = std::sqrt(p * p + PAPROP.am[1] * PAPROP.am[1]) - PAPROP.am[1];
    const double want = -ZQXMAT.rho[kLead] * dpdxre(1, tg, 1e-3, kLead, true);
    EXPECT_NEAR(rloss, want, 6e-4 * want) << "point " << i;
    EXPECT_LE(rloss, loss * (1 + 1e-3));
    EXPECT_NE(shell, 0.0);
    if (rloss < 0.99 * loss) ++restricted;
  }
  // A 5 GeV/c proton transfers up to 16 MeV: the upper points are restricted.
  EXPECT_GT(restricted, 3);
  DPDXCM.lncddx = true;
}

TEST_F(DpdxBuild, AreaStartsOnAnOddWord) {
  const int cases[][2] = {{0, 3}, {5, 9}, {6, 9}, {7, 11}};
  for (const auto& c : cases) {
    set_up();
    ADDRCM.kblnkl = c[0];
    dpdx();
    EXPECT_EQ(ADDRCM.kdpbgn, c[1]) << "from kblnkl " << c[0];
    // Elements come first (pass 1): lead, then argon, then water.
    EXPECT_EQ(DPDXCM.kdpdxt(1, kLead), (c[1] - 1) / 2);
  }
}

TEST_F(DpdxBuild, WithoutABeamMaximumTheTablesGoToTheComputedOne) {
  BEAMCM.pbmmax = 0.0;
  BEAMCM.pbeam = 3.0;
  dpdx();
  // The beam momentum plus 1.3 GeV/c, at least 1.5 times the momentum of
  // an alpha of the same kinetic energy.
  const double mp = PAPROP.am[1], ma = PAPROP.am[-6];
  const double e = std::hypot(mp, 4.3) - mp;
  const double pmax = std::max(4.3, 1.5 * std::sqrt(e * (e + 2.0 * ma)));
  const auto v = lines_of(cap.out());
  ASSERT_GE(v.size(), 2u);
  char buf[100];
  std::snprintf(buf, sizeof buf, "  *** dp/dx tab. generated up to %10.2f GeV/c/n ***", pmax);
  EXPECT_EQ(v[1], buf);
  EXPECT_NEAR(std::exp(DPDXCM.p0dpdx(1, kLead) + (DPDXCM.nbdpdx[kLead] - 1) * DPDXCM.p1dpdx(1, kLead)), pmax,
              1e-9 * pmax);
}

TEST_F(DpdxBuild, LookUpAtMidpointsEqualsTheFormula) {
  // The ionisation formula alone: no radiative losses.
  for (int m = 1; m <= MXXMDF; ++m) BRPRHV.lhpair[m] = BRPRHV.lhbrem[m] = false;
  dpdx();
  const int n = expected_points();
  const int slots[] = {1, 3, 5, 6, 30, 33};  // proton, pion+, muons, deuteron, alpha
  for (int m : {kWater, kLead, kArgon}) {
    ASSERT_GT(DPDXCM.d0dpdx[m], 0.0);
    for (int s : slots) {
      int ij = -7;
      for (int c = -6; c <= 64; ++c)
        if (DPDXCM.ijdpdx[c] == s) {
          ij = c;
          break;
        }
      const double p0 = DPDXCM.p0dpdx(s, m), p1 = DPDXCM.p1dpdx(s, m);
      // Where the formula itself bends sharply within an interval (the
      // stopping maximum, the joins of its low-energy parts) a straight
      // line in ln p cannot follow it; such intervals are counted, not checked.
      // The bend is measured against the geometric mean of the ends, from
      // which the table's own interpolation differs by up to 0.2 % at low
      // momentum: a bend above 0.3 % counts, so that every checked interval
      // can meet the 0.5 % tolerance.
      int rough = 0;
      for (int i = 1; i < n; ++i) {
        const double p = std::exp(p0 + (i - 0.5) * p1);
        double a, b, c;
        const double got = dedx(ij, p, m, false, false, false, a, b, c);
        const double want = formula_dpdx(ij, p, m);
        const double ends = -std::sqrt(formula_dpdx(ij, std::exp(p0 + (i - 1) * p1), m) *
                                      formula_dpdx(ij, std::exp(p0 + i * p1), m));
        if (std::fabs(want - ends) > 0.003 * std::fabs(want)) {
          ++rough;
          continue;
        }
        EXPECT_NEAR(got, want, 0.005 * std::fabs(want)) << "material " << m << " code " << ij << " p " << p;
      }
      EXPECT_LE(rough, 3) << "material " << m << " code " << ij;
      // Outside the grid the end intervals are extrapolated, not clamped.
      double a, b, c;
      const double plo = std::exp(p0), phi = std::exp(p0 + (n - 1) * p1);
      const double below = dedx(ij, plo * 0.9, m, false, false, false, a, b, c);
      EXPECT_NE(below, dedx(ij, plo, m, false, false, false, a, b, c));
      EXPECT_NE(dedx(ij, phi * 1.2, m, false, false, false, a, b, c), dedx(ij, phi, m, false, false, false, a, b, c));
    }
  }
}

TEST_F(DpdxBuild, CompoundsSharingAnElementShareItsGrid) {
  // A second compound of hydrogen and oxygen (no region) with a lower pair
  // threshold, fewer points and a smaller ratio than water.
  const int other = kWater + 1;
  ZQXMAT.nmat = other;
  ZQXMAT.icomp[other] = 3;
  ZQXCMP.icompl[other] = 2;
  ZQXMAT.rho[other] = 1.0;
  ZQXMAT.amss[other] = ZQXMAT.amss[kWater];
  ZQXMAT.ztar[other] = ZQXMAT.ztar[kWater];
  for (int k = 0; k < 2; ++k) {
    ZQXCMP.matnum[3 + k] = ZQXCMP.matnum[1 + k];
    ZQXCMP.contnt[3 + k] = ZQXCMP.contnt[1 + k];
    ZQXCMP.aocmbc[3 + k] = ZQXCMP.aocmbc[1 + k];
  }
  BRPRHV.t0pair[kWater] = 0.01;
  DPDXCM.nbdpdx[kWater] = 80;
  BRPRHV.t0pair[other] = 0.001;
  DPDXCM.nbdpdx[other] = 60;
  DPDXCM.p1dpdx(1, other) = 1.1;
  dpdx();
  for (int m : {kWater, other, kHyd, kOxy}) EXPECT_EQ(BRPRHV.t0pair[m], 0.001) << m;
  for (int m : {other, kHyd, kOxy}) {
    EXPECT_EQ(DPDXCM.nbdpdx[m], 80) << m;
    EXPECT_EQ(DPDXCM.p1dpdx(1, m), 1.1) << m;
  }
  // Water is tabulated with the smaller ratio, which raises its points.
  const int n = static_cast<int>(std::log(5.0 / (0.7 * std::sqrt(0.001 * (0.001 + 2.0 * PAPROP.am[3])))) /
                                 std::log(1.1)) + 2;
  EXPECT_EQ(DPDXCM.nbdpdx[kWater], n);
  // The explicit pair production of water is announced at the threshold.
  const std::string out = cap.out();
  EXPECT_NE(out.find("   ***** Restricted pair production energy loss added         *****\n"
                     "   ***** Exp. pair production activated above  1.0000E-03 GeV *****\n"),
            std::string::npos);
}

TEST_F(DpdxBuild, NonIonisingSideTables) {
  ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lredpa = true;
  dpdx();
  // The grids start at 0.4 of the lowest threshold; the restricted-NIEL
  // table is not built.
  EXPECT_NEAR(std::exp(DPDXCM.p0dpdx(1, kLead)), 0.4 * THRSCM.pthrij[1], 1e-12);
  EXPECT_EQ(DPDXCM.ndpdxt(3, 1, kLead), 1000000000);
  EXPECT_EQ(DPDXCM.ndpdxt(1, 1, kLead), DPDXCM.kdpdxt(1, kLead) + DPDXCM.nbdpdx[kLead]);
  for (double t : {0.002, 0.02, 0.2}) {
    const double p = std::sqrt(t * (t + 2.0 * PAPROP.am[1]));
    double nl, nr, dp, x, y, z;
    const double with = dedx(1, p, kLead, true, false, true, nl, nr, dp);
    const double without = dedx(1, p, kLead, false, false, false, x, y, z);
    // The same total either way, the rates never positive, the
    // unrequested one 0.
    EXPECT_NEAR(with, without, 1e-12 * std::fabs(without)) << t;
    EXPECT_LT(nl, 0.0);
    EXPECT_LE(dp, 0.0);
    EXPECT_EQ(nr, 0.0);
    // Without the nuclear switch the nuclear part leaves the total.
    DPDXCM.lncddx = false;
    EXPECT_GT(dedx(1, p, kLead, true, false, true, nl, nr, dp), with) << t;
    DPDXCM.lncddx = true;
  }
}

TEST_F(DpdxBuild, CsdaRangesOfProtonsInWater) {
  dpdx();
  // Reference CSDA ranges (g/cm2) at 10, 50, 100 and 200 MeV.
  const double cases[][2] = {{0.010, 0.1230}, {0.050, 2.227}, {0.100, 7.718}, {0.200, 25.96}};
  const double mp = PAPROP.am[1];
  for (const auto& c : cases) {
    const double p = std::sqrt(c[0] * (c[0] + 2.0 * mp));
    EXPECT_NEAR(rangex(kWater, mp, p) * ZQXMAT.rho[kWater], c[1], 0.01 * c[1]) << "T " << c[0];
    // A muon at the same velocity goes mass-ratio times as far.
    const double mm = PAPROP.am[10];
    EXPECT_NEAR(rangex(kWater, mm, p * mm / mp), rangex(kWater, mp, p) * mm / mp, 1e-12);
  }
  // The table reaches the momentum of 200 MeV protons.
  const std::string out = cap.out();
  const auto pos = out.find("P_max:");
  ASSERT_NE(pos, std::string::npos);
  EXPECT_GT(std::stod(out.substr(pos + 6)), std::sqrt(0.2 * (0.2 + 2.0 * mp)));
  // Below the first point the range is proportional to the momentum.
  const double pmin = std::pow(10.0, -2.4);
  EXPECT_NEAR(rangex(kWater, mp, pmin / 4), rangex(kWater, mp, pmin) / 4, 1e-12);
}

TEST_F(DpdxBuild, LetIonLoadingAndRegionFactors) {
  const double am2 = PAPROP.am[-2];
  const int ich2 = PAPROP.ichrge[-2];
  dpdx();
  // The carbon ion of the projectile card was loaded for the build only.
  EXPECT_EQ(DPDXCM.iazmdp, 6 * 100000 + 12 * 100);
  EXPECT_EQ(PAPROP.am[-2], am2);
  EXPECT_EQ(PAPROP.ichrge[-2], ich2);
  stiodp(12, 6, 0, 0);
  EXPECT_EQ(PAPROP.ichrge[-2], 6);
  EXPECT_EQ(PAPROP.ibarch[-2], 12);
  // Atomic mass of C-12 less six electron masses, plus their binding (about 1 keV).
  EXPECT_NEAR(PAPROP.am[-2], 12 * 0.93149432 - 6 * 0.00051099906, 2e-6);
  EXPECT_EQ(PAPROP.iparid[-2], 600000 + 1200);
  rsiodp();
  EXPECT_EQ(PAPROP.am[-2], am2);
  // LET: 100 times the unrestricted mass stopping power without the
  // nuclear part; a cut between 1e-30 and the excitation energy aborts.
  const double t = 0.1, p = std::sqrt(t * (t + 2.0 * PAPROP.am[1]));
  DPDXCM.lncddx = false;
  const double want = -100.0 * dpdxio(1, t, kWater, true);
  DPDXCM.lncddx = true;
  EXPECT_DOUBLE_EQ(getlet(1, t, p, 0.0, kWater), want);
  EXPECT_TRUE(DPDXCM.lncddx);
  EXPECT_EQ(getlet(8, t, p, 0.0, kWater), 0.0);
  EXPECT_LT(getlet(1, t, p, 1e-4, kWater), want);
  EXPECT_THROW(getlet(1, t, p, 1e-20, kWater), RunAborted);
  EXPECT_TRUE(DPDXCM.lncddx);
  // Region density factors: two doubles per region from krfbgn.
  ADDRCM.krfbgn = ADDRCM.kblnkl + 1;
  strhsc(2, 0.5, 0.25);
  double a, b;
  gtrhsc(2, a, b);
  EXPECT_EQ(a, 0.5);
  EXPECT_EQ(b, 0.25);
  EXPECT_EQ(BLNKCM.gmstor(ADDRCM.krfbgn / 2 + 3), 0.5);
}

// Ions other than the one the tables were built for (the carbon ion of the
// projectile card) take the alpha table at their velocity, times their
// effective charge over the alpha's squared, with the differences of the
// Barkas, Bloch and Mott terms: the stopping power of the formula for the
// ion itself, within the interpolation of the tables. The differences of
// the terms alone are 1 to 2.5 % (oxygen at 5 to 20 MeV/u, iron at
// 0.1 GeV/u); the bare charge would put slow iron a factor 14 high.
TEST_F(DpdxBuild, OtherIonsScaledFromTheAlphaTableFollowTheFormula) {
  dpdx();
  ASSERT_EQ(DPDXCM.iazmdp, 6 * 100000 + 12 * 100);
  const int ions[][2] = {{7, 3}, {16, 8}, {56, 26}};
  for (const auto& ion : ions) {
    stiodp(ion[0], ion[1], 0, 0);
    const double m = PAPROP.am[-2];
    for (double tu : {0.0002, 0.001, 0.005, 0.02, 0.1, 0.3}) {
      const double t = tu * ion[0], p = std::sqrt(t * (t + 2.0 * m));
      TRACKR.zfftrk = zffctv(ion[1], p / m, ZQXMAT.ztar[kWater]);
      double nl, nr, dp;
      const double scaled = dedx(-2, p, kWater, false, false, false, nl, nr, dp);
      EXPECT_NEAR(scaled / formula_dpdx(-2, p, kWater), 1.0, 0.002)
          << "A " << ion[0] << " Z " << ion[1] << " at " << tu << " GeV/u";
    }
    rsiodp();
  }
}

TEST_F(DpdxBuild, WorkAreaTooSmallForTheDpdxTables) {
  set_up(5000);
  try {
    dpdx();
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_TRUE(s.text().empty());
  }
  const auto v = lines_of(cap.out());
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[v.size() - 3], "");
  EXPECT_EQ(v[v.size() - 2], " ***** Insufficient residual storage in blank common for dp/dx tabulations *****");
  EXPECT_EQ(v[v.size() - 1], " ***** Zqora stopped in dpdx at material n. :  17, region n. :    2 *****");
}

TEST_F(DpdxBuild, WorkAreaTooSmallForTheRangeTables) {
  // Room for the dp/dx tables and one range table, not two.
  const int n = expected_points();
  const int kdplst = 2 + 3 * 33 * 2 * n * 2;
  set_up(kdplst + 2 + 108 + 60);
  try {
    dpdx();
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  const auto v = lines_of(cap.out());
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[v.size() - 3], "");
  EXPECT_EQ(v[v.size() - 2], " ***** Insufficient residual storage in blank common for range tabulations *****");
  EXPECT_EQ(v[v.size() - 1], " ***** Zqora stopped in rangin at material n. :  20 *****");
}

// Within a charged step the look-ups are answered from what the step
// already resolved or asked: every answer must be the one given outside a
// step, bit for bit, whatever the order of particles, materials, momenta
// (below, on and above the grid) and side-table requests.
TEST_F(DpdxBuild, LookUpsWithinAStepAreThoseOutside) {
  ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lredpa = true;
  dpdx();
  struct Ask {
    int ij, m;
    double p;
    bool side;
  };
  std::vector<Ask> asks;
  for (int m : {kWater, kLead, kArgon, kWater}) {
    const double p0 = DPDXCM.p0dpdx(1, m), p1 = DPDXCM.p1dpdx(1, m);
    const double plo = std::exp(p0), phi = std::exp(p0 + (DPDXCM.nbdpdx[m] - 1) * p1);
    for (int ij : {1, 10, 13, 1})
      for (double p : {0.5 * plo, plo, std::exp(p0 + 2.5 * p1), std::exp(p0 + 7.0 * p1), phi, 3.0 * phi})
        asks.push_back({ij, m, p, false});
    asks.push_back({1, m, 0.3, true});
    asks.push_back({1, m, 0.3, false});
  }
  for (bool letfun : {false, true}) {
    DPDXCM.letfun = letfun;
    struct Got {
      double r, nl, nr, dp;
    };
    auto ask = [](const Ask& a) {
      Got g{};
      g.r = dedx(a.ij, a.p, a.m, a.side, false, a.side, g.nl, g.nr, g.dp);
      return g;
    };
    std::vector<Got> outside;
    for (const Ask& a : asks) outside.push_back(ask(a));
    // The entry without side tables gives the same value, in and out of a
    // step, as the particle and material change from one request to the next.
    auto lean_agrees = [&](std::size_t k) {
      const Ask& a = asks[k];
      if (a.side) return;
      EXPECT_EQ(dedx_ionisation_once(a.ij, a.p, a.m), outside[k].r) << "lean request once " << k;
      EXPECT_EQ(dedx_ionisation(a.ij, a.p, a.m), outside[k].r) << "lean request " << k;
    };
    for (std::size_t k = 0; k < asks.size(); ++k) lean_agrees(k);
    const DedxStepMemo step;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t k = 0; k < asks.size(); ++k) {
        if (pass == 1) lean_agrees(k);
        const Got g = ask(asks[k]);
        EXPECT_EQ(g.r, outside[k].r) << "request " << k << " letfun " << letfun;
        EXPECT_EQ(g.nl, outside[k].nl) << "request " << k;
        EXPECT_EQ(g.dp, outside[k].dp) << "request " << k;
        if (pass == 0) lean_agrees(k);
      }
    }
  }
}

// Over a history the constants one step resolved serve the later steps
// that ask for the same particle in the same material. Every answer must
// still be the one given outside a step, as the particle, the material or
// the low-velocity switch change from one step to the next: a record kept
// for the material alone would give the proton's table to the pion, one
// kept past the switch the other formula. A new history resolves afresh,
// after the tables moved.
TEST_F(DpdxBuild, ResolvedTablesServeTheStepsOfAHistory) {
  dpdx();
  struct Step {
    int ij, m;
    bool letfun;
  };
  const Step steps[] = {{1, kWater, false}, {1, kWater, false}, {13, kWater, false}, {1, kWater, false},
                        {1, kLead, false},  {1, kWater, true},  {1, kWater, true},   {10, kArgon, true},
                        {1, kWater, false}, {13, kLead, false}, {13, kLead, true}};
  auto momenta = [](int m) {
    const double p0 = DPDXCM.p0dpdx(1, m), p1 = DPDXCM.p1dpdx(1, m);
    return std::vector<double>{std::exp(p0 + 0.5 * p1), std::exp(p0 + 2.5 * p1), std::exp(p0 + 7.0 * p1)};
  };
  auto walk = [&](const char* which) {
    const DedxTrackMemo history;
    for (std::size_t k = 0; k < std::size(steps); ++k) {
      const Step& st = steps[k];
      DPDXCM.letfun = st.letfun;
      const std::vector<double> ps = momenta(st.m);
      std::vector<double> want;
      for (double p : ps) want.push_back(dedx_ionisation(st.ij, p, st.m));  // outside a step: fresh
      // The step's first request meets what the steps before resolved:
      // it comes through either entry, in turn.
      const DedxStepMemo step;
      for (std::size_t i = 0; i < ps.size(); ++i) {
        if ((k + i) % 2 == 0) {
          EXPECT_EQ(dedx_ionisation(st.ij, ps[i], st.m), want[i]) << which << " step " << k << " point " << i;
        }
        EXPECT_EQ(dedx_ionisation_once(st.ij, ps[i], st.m), want[i]) << which << " step " << k << " once " << i;
        EXPECT_EQ(dedx_ionisation(st.ij, ps[i], st.m), want[i]) << which << " step " << k << " again " << i;
      }
    }
  };
  walk("first history");
  // The tables rebuilt between two histories, in a new work area and with
  // a coarser grid for water.
  set_up(6000000);
  DPDXCM.p1dpdx(1, kWater) = 1.3;
  dpdx();
  walk("second history");
}

}  // namespace
}  // namespace zqora
