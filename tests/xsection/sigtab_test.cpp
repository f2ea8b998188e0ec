// The per-material cross-section tables: the grid sized on the beam, the
// columns kept for the ions transported, the values at the nodes against
// the models, the look-ups between them, compounds as sums of their
// elements, inelastic biasing applied once, the neutral kaons, the printed
// lines, the work area's limits; and a whole run of 10 GeV protons through
// iron, which now interact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "nucleus_fixture.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/cmphnu.h"
#include "dedx/dedxtab.h"
#include "records/dpdxcm.h"
#include "records/genthr.h"
#include "records/phnccm.h"
#include "records/sgtbcm.h"
#include "records/thrscm.h"
#include "runtime/workarea.h"
#include "support/child.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;
using xstest::kHydrogen;
using xstest::kIron;
using xstest::kLead;
using xstest::kOxygen;

constexpr int kWater = 26;

// Kinetic energy per nucleon of node ie (from 1).
double node_energy(int ie) {
  if (ie <= 40) return 0.0011047464076089997 * std::pow(1.1, ie - 1);
  if (ie <= 54) return 0.05 * std::pow(1.2, ie - 41);
  if (ie <= 67) return 0.641959232274432 * std::pow(1.25, ie - 55);
  return 11.67717041015625 * std::pow(1.4, ie - 68);
}

struct Sigtab : xstest::NucleusTest {
  void SetUp() override {
    NucleusTest::SetUp();
    blnk_reset(4000000);
    SGTBCM = Sgtbcm{};
    THRSCM = Thrscm{};
    BEAMCM = Beamcm{};
    BRPRHV = Brprhv{};
    CMPHNU = Cmphnu{};
    PHNCCM = Phnccm{};
    PHMPCM.ifphmp.fill(0);
    DPDXCM.iazmdp = 0;
    DPDXCM.ldelta.fill(false);
    BEAMCM.ijbeam = 1;
    BEAMCM.pbmmax = 1.0;
    // Regions: black hole, vacuum, iron, water, lead.
    Zqxmat& zm = ZQXMAT;
    zm.nmat = kWater;
    zm.nregs = 5;
    const int mats[] = {1, 2, kIron, kWater, kLead};
    for (int r = 1; r <= 5; ++r) zm.medzqx(r, 1) = mats[r - 1];
    compound(kWater, {kHydrogen, kOxygen}, {0.111894, 0.888106});
    // Atom densities as the material set-up leaves them (bremsstrahlung needs them).
    for (int m = 3; m <= zm.nmat; ++m) zm.aocmbm[m] = zm.rho[m] / zm.amss[m] * 0.60221367;
  }
  // The table word of column pointer k at node ie.
  static double at(int k, int ie) { return BLNKCM.siggtt(k + ie); }
  static double momentum(int ij, double eke) { return std::sqrt(eke * (eke + 2.0 * PAPROP.am[ij])); }
  static double whole(int ij, double e) {
    const int a = std::abs(PAPROP.ibarch[ij]);
    return a < 2 ? e : a * e;
  }
  // rho / lambda of the inelastic or elastic model for ij at node ie.
  static float model(bool inelastic, int ij, int m, int ie) {
    const double t = whole(ij, node_energy(ie));
    double s = 0.0, l = 0.0;
    if (inelastic) siginm(ij, m, t, momentum(ij, t), s, l);
    else sigelm(ij, m, t, momentum(ij, t), s, l);
    return s < 5e-16 ? 0.0f : static_cast<float>(ZQXMAT.rho[m] / l);
  }
  int nodes() const { return SGTBCM.npsig3 + 67; }
};

TEST_F(Sigtab, GridSizedOnTheBeam) {
  struct Case {
    int ijbeam;
    double pbmmax;  // GeV/c, per nucleon for ions
    int nodes;
  } cases[] = {
      {1, 1.0, 70},       // below 11.68 GeV: three points above 11.68 GeV
      {1, 7000.94, 89},   // 7 TeV kinetic: nint(19.01) = 19
      {1, 100.0, 76},     // 99.07 GeV: nint(6.35) = 6
      {-6, 100.0, 78},    // an alpha of 100 GeV/c per nucleon: twice 99.07 GeV per nucleon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pbmmax);
    SGTBCM = Sgtbcm{};
    blnk_reset(4000000);
    BEAMCM.ijbeam = c.ijbeam;
    BEAMCM.pbmmax = c.pbmmax;
    sigtab();
    EXPECT_EQ(nodes(), c.nodes);
    EXPECT_DOUBLE_EQ(SGTBCM.eksig4, 11.67717041015625 * std::pow(1.4, c.nodes - 68));
    EXPECT_GE(SGTBCM.eksig4, 1.4 * c.pbmmax * 0.98 * (c.ijbeam == -6 ? 2 : 1));
  }
  // The tables' last word is the area's, and it starts on an odd word.
  EXPECT_EQ(ADDRCM.ksgbgn % 2, 1);
  EXPECT_EQ(ADDRCM.ksglst, ADDRCM.kblnkl);
}

// Columns per table and material: the ion columns not transported are
// dropped from the end, the heavy ion's kept only with its transport and a
// requested ion.
TEST_F(Sigtab, IonColumnsKeptAsTransported) {
  struct Case {
    bool lhvtrn, liontr;
    int khvtrn, total, elastic, inelastic, radiative;
    int first_ion;  // lightest ion code still tabulated (0: none)
  } cases[] = {
      {false, false, 6, 31, 30, 34, 9, 0},  {true, false, 3, 32, 31, 35, 10, -3}, {true, false, 5, 34, 33, 37, 12, -5},
      {true, false, 6, 35, 34, 38, 13, -6}, {true, true, 6, 36, 35, 39, 14, -6},
  };
  // Lead with bremsstrahlung and pair production: as many columns of each.
  BRPRHV.lhbrem[kLead] = BRPRHV.lhpair[kLead] = true;
  BRPRHV.t0brem[kLead] = BRPRHV.t0pair[kLead] = 0.001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    SGTBCM = Sgtbcm{};
    blnk_reset(4000000);
    THRSCM.lhvtrn = c.lhvtrn;
    THRSCM.liontr = c.liontr;
    THRSCM.khvtrn = c.khvtrn;
    DPDXCM.iazmdp = c.liontr ? 601200 : 0;
    sigtab();
    const Sgtbcm& s = SGTBCM;
    const int n = nodes();
    EXPECT_EQ(s.kesigt(1, kIron) - s.ktsigt(1, kIron), c.total * n);
    EXPECT_EQ(s.kisigt(1, kIron) - s.kesigt(1, kIron), c.elastic * n);
    // Hydrogen follows iron; with the heavy ion's column and no pair
    // production iron keeps one (empty) pair column for it.
    const int reserved = c.liontr ? s.npsig3 + 13 : 0;
    EXPECT_EQ(s.ktsigt(1, 3) - s.kisigt(1, kIron), c.inelastic * n + reserved);
    if (c.liontr) {
      EXPECT_EQ(s.kpsigt(s.ijsigb[-2], kIron), s.kisigt(1, kIron) + c.inelastic * n - 54);
    }
    for (int ij = -6; ij <= -3; ++ij) EXPECT_EQ(s.ijsigt[ij] != 0, c.first_ion != 0 && ij >= c.first_ion) << ij;
    EXPECT_EQ(s.ijsigi[-2] != 0, c.liontr);
    EXPECT_EQ(s.ijsigb[-2] != 0, c.liontr);
    EXPECT_EQ(s.kbsigt(1, kLead) - s.kisigt(1, kLead), c.inelastic * n - 54);
    EXPECT_EQ(s.kpsigt(1, kLead) - s.kbsigt(1, kLead), c.radiative * (s.npsig3 + 13));
    // Lead is tabulated last: its pair columns end the area.
    EXPECT_EQ(ADDRCM.ksglst, s.kpsigt(1, kLead) + 54 + c.radiative * (s.npsig3 + 13));
    // The generic heavy ion is back as it was.
    EXPECT_EQ(PAPROP.ibarch[-2], 0);
  }
}

TEST_F(Sigtab, NodesHoldTheModelsAndTheLookUpsInterpolate) {
  sigtab();
  const Sgtbcm& s = SGTBCM;
  for (int ij : {1, 8, 14, -6}) {
    SCOPED_TRACE(ij);
    for (int m : {kIron, kLead}) {
      for (int ie = 1; ie <= nodes(); ie += 7) {
        EXPECT_FLOAT_EQ(at(s.kisigt(s.ijsigi[ij], m), ie), model(true, ij, m, ie)) << ie;
        EXPECT_FLOAT_EQ(at(s.kesigt(s.ijsige[ij], m), ie), model(false, ij, m, ie)) << ie;
      }
      // Half-way (in ln E) between two nodes: the mean of their values.
      for (int ie : {20, 45, 60, 68}) {
        const double e = std::sqrt(node_energy(ie) * node_energy(ie + 1)), t = whole(ij, e);
        const double inl = sgtinl(ij, t, std::log(t), m, false);
        const double els = sgtels(ij, t, std::log(t), m, true);
        EXPECT_NEAR(inl, 0.5 * (model(true, ij, m, ie) + model(true, ij, m, ie + 1)), 1e-6 * inl) << ie;
        EXPECT_NEAR(els, 0.5 * (model(false, ij, m, ie) + model(false, ij, m, ie + 1)), 1e-6 * els + 1e-12) << ie;
      }
    }
  }
  // The proton's 10 GeV inelastic value in iron is near the table's 703 mb
  // (the parametrisation gives 758 mb).
  const double l = 10.0;
  const double sigma = sgtinl(1, l, std::log(l), kIron, false) / (ZQXMAT.rho[kIron] * 0.00060221367 / ZQXMAT.amss[kIron]);
  EXPECT_NEAR(sigma, 758.0, 15.0);
}

TEST_F(Sigtab, CompoundIsItsElementsWeightedByPartialDensity) {
  sigtab();
  const Sgtbcm& s = SGTBCM;
  const auto sum = [&](auto pointer, int ie) {
    return 0.111894 * at(pointer(kHydrogen), ie) / ZQXMAT.rho[kHydrogen] +
           0.888106 * at(pointer(kOxygen), ie) / ZQXMAT.rho[kOxygen];
  };
  for (int ij : {1, 13, -3}) {
    for (int ie : {10, 41, 55, 70}) {
      const int ci = s.ijsigi[ij], ce = s.ijsige[ij], ct = s.ijsigt[ij];
      EXPECT_NEAR(at(s.kisigt(ci, kWater), ie), sum([&](int m) { return s.kisigt(ci, m); }, ie), 1e-6);
      EXPECT_NEAR(at(s.kesigt(ce, kWater), ie), sum([&](int m) { return s.kesigt(ce, m); }, ie), 1e-6);
      // The total is the partial sum (no delta rays, decays at run time).
      EXPECT_NEAR(at(s.ktsigt(ct, kWater), ie), at(s.kisigt(ci, kWater), ie) + at(s.kesigt(ce, kWater), ie), 1e-6);
    }
  }
}

TEST_F(Sigtab, InelasticBiasingOnceInACompound) {
  sigtab();
  const int ci = SGTBCM.ijsigi[1];
  std::vector<double> plain, water;
  for (int ie = 1; ie <= nodes(); ++ie) {
    plain.push_back(at(SGTBCM.kisigt(ci, kOxygen), ie));
    water.push_back(at(SGTBCM.kisigt(ci, kWater), ie));
  }
  // Biasing 0.5 where the elements and the compound ask for it: doubled
  // values, also in the compound.
  for (bool elements : {true, false}) {
    SCOPED_TRACE(elements);
    SGTBCM = Sgtbcm{};
    blnk_reset(4000000);
    PAPROP.biasin[1] = 0.5;
    ZQXMAT.libsnm[kHydrogen] = ZQXMAT.libsnm[kOxygen] = elements;
    ZQXMAT.libsnm[kWater] = true;
    sigtab();
    for (int ie = 1; ie <= nodes(); ie += 5) {
      EXPECT_NEAR(at(SGTBCM.kisigt(ci, kOxygen), ie), (elements ? 2.0 : 1.0) * plain[ie - 1], 1e-6 * plain[ie - 1]);
      EXPECT_NEAR(at(SGTBCM.kisigt(ci, kWater), ie), 2.0 * water[ie - 1], 2e-6 * water[ie - 1]);
    }
  }
  PAPROP.biasin[1] = 0.0;
}

TEST_F(Sigtab, EdgeCases) {
  BRPRHV.lhbrem[kIron] = BRPRHV.lhpair[kIron] = true;
  BRPRHV.t0brem[kIron] = BRPRHV.t0pair[kIron] = 0.001;
  sigtab();
  const Sgtbcm& s = SGTBCM;
  // Bremsstrahlung and pair columns from node 55 on, its first value 0
  // (every threshold lies just above that node).
  ASSERT_NE(s.kbsigt(1, kIron), 0);
  EXPECT_EQ(s.kpsigt(1, kIron) - s.kbsigt(1, kIron), 13 * (s.npsig3 + 13));
  EXPECT_EQ(at(s.kbsigt(1, kIron), 55), 0.0);
  EXPECT_EQ(at(s.kpsigt(1, kIron), 55), 0.0);
  EXPECT_EQ(s.kbsigt(1, kLead), 0);  // lead has none
  // K-long and K-short: elastic and inelastic columns that stay zero; the
  // look-ups read the K0 or anti-K0 columns while they interact as one.
  for (int ij : {12, 19})
    for (int ie = 1; ie <= nodes(); ++ie) {
      ASSERT_EQ(at(s.kisigt(s.ijsigi[ij], kIron), ie), 0.0);
      ASSERT_EQ(at(s.kesigt(s.ijsige[ij], kIron), ie), 0.0);
    }
  const double t = 2.0, l = std::log(t);
  SGTBCM.lkaosl = true;
  EXPECT_EQ(sgtinl(12, t, l, kIron, false), sgtinl(24, t, l, kIron, false));
  SGTBCM.lk0bar = true;
  EXPECT_EQ(sgtels(19, t, l, kIron, false), sgtels(25, t, l, kIron, false));
  EXPECT_GT(sgtinl(19, t, l, kIron, false), 0.0);
  SGTBCM.lkaosl = SGTBCM.lk0bar = false;
  EXPECT_EQ(sgtinl(12, t, l, kIron, false), 0.0);
  // No delta rays asked for: no threshold node, no maximum.
  EXPECT_EQ(s.eksdth(kIron, 1), 1e30);
  EXPECT_EQ(s.kdltie(kIron, 1), -1000000000);
  EXPECT_EQ(s.kdltix(kIron, 1), 1000000000);
}

// A node's pair value serves the particle of the same mass and charge in
// the other slot: every pair column holds its own particle's model value.
TEST_F(Sigtab, PairColumnsHoldEachParticlesModel) {
  BRPRHV.lhpair[kIron] = true;
  BRPRHV.t0pair[kIron] = 0.001;
  sigtab();
  const Sgtbcm& s = SGTBCM;
  for (int ij : {10, 11, 13, 14, 15, 16, 1, 2}) {
    SCOPED_TRACE(ij);
    ASSERT_GT(s.ijsigb[ij], 0);
    const double threshold = std::max(std::sqrt(2000.0 / ZQXMAT.ztar[kIron]) * PAPROP.am[ij], 0.6419592322744326);
    for (int ie = 55; ie <= nodes(); ++ie) {
      const double e = node_energy(ie);
      double sigma = 0.0;
      if (e > threshold) heapai(ij, kIron, e, sigma, 0.001, ZQXMAT.rho[kIron], 0);
      EXPECT_EQ(at(s.kpsigt(s.ijsigb[ij], kIron), ie), static_cast<float>(sigma)) << ie;
    }
  }
}

// An element met again as a component of a later compound keeps its first
// tables; the printed lines follow the materials in the order met.
TEST_F(Sigtab, PrintedLinesAndTabulationOnce) {
  ZQXMAT.nmat = 27;
  ZQXMAT.nregs = 6;
  ZQXMAT.medzqx(6, 1) = 27;
  compound(27, {kIron, kLead}, {4.0, 5.0}, 10);
  CMPHNU.jflphn[kWater] = 1;
  CMPHNU.jflphn[kIron] = 2;
  sigtab();
  const std::vector<std::string> v = zqtest::lines_of(cap.out());
  std::vector<std::string> headings;
  for (const std::string& l : v)
    if (l.find("Sigtab : material number") != std::string::npos) headings.push_back(l);
  const std::vector<std::string> expected = {
      " *****  Sigtab : material number  11 \"IRON    \"    *****",
      " *****  Sigtab : material number   3 \"HYDROGEN\"    *****",
      " *****  Sigtab : material number   8 \"OXYGEN  \"    *****",
      " *****  Sigtab : material number  26 \"        \"    *****",
      " *****  Sigtab : material number  17 \"LEAD    \"    *****",
      " *****  Sigtab : material number  27 \"        \"    *****",
  };
  EXPECT_EQ(headings, expected);
  // Per material: a blank line before the heading and before each of the
  // muon photonuclear line and the two storage lines; the storage of one
  // material follows the last.
  std::int64_t next = ADDRCM.ksgbgn;
  for (std::size_t i = 0; i + 6 < v.size(); ++i) {
    if (v[i].find("Sigtab : material number") == std::string::npos) continue;
    EXPECT_EQ(v[i - 1], "");
    EXPECT_EQ(v[i - 2], "");
    EXPECT_EQ(v[i + 1], "");
    EXPECT_EQ(v[i + 3], "");
    const std::string& muon = v[i + 2];
    const bool iron = v[i].find(" 11 ") != std::string::npos;
    const bool off = v[i].find(" 17 ") != std::string::npos || v[i].find(" 27 ") != std::string::npos;
    EXPECT_EQ(muon, iron  ? " *****  Muon photonuc. inter. without hadron prod. *****"
                    : off ? " *****  Muon photonuclear interac. not requested   *****"
                          : " *****  Muon photonuclear interac. requested       *****");
    char line[128];
    std::snprintf(line, sizeof line, " *****  Xsec tabulations in blank common start at location %9lld *****",
                  static_cast<long long>(next));
    EXPECT_EQ(v[i + 4], line);
    ASSERT_EQ(v[i + 5].rfind(" *****  end at location ", 0), 0u);
    next = std::stoll(v[i + 5].substr(24, 9)) + 1;
    EXPECT_EQ(v[i + 5].substr(33), " (I*4 addresses) for this medium *****");
  }
  EXPECT_EQ(next - 1, ADDRCM.ksglst);
  // The summary: the interval count and the area.
  const auto it = std::find(v.begin(), v.end(),
                            " ***** Total,elastic,inelastic,pair,bremss. macroscopic cross sections tabulated in     70 intervals *****");
  ASSERT_NE(it, v.end());
  char start[96], end[96];
  std::snprintf(start, sizeof start, " *****  Xsec tabulations in blank common start at location %9d *****", ADDRCM.ksgbgn);
  std::snprintf(end, sizeof end, " *****  end at location %9d (I*4 addresses) *****", ADDRCM.ksglst);
  ASSERT_LT(it + 3, v.end());
  EXPECT_EQ(*(it - 1), "");
  EXPECT_EQ(*(it + 1), "");
  EXPECT_EQ(*(it + 2), start);
  EXPECT_EQ(*(it + 3), end);
  // The compound's elements keep one set of tables.
  EXPECT_EQ(std::count(headings.begin(), headings.end(), expected[0]), 1);
}

TEST_F(Sigtab, NoMaterialToTabulate) {
  for (int r = 3; r <= 5; ++r) ZQXMAT.medzqx(r, 1) = 2;
  sigtab();
  EXPECT_EQ(ADDRCM.ksglst, ADDRCM.ksgbgn - 1);
  EXPECT_EQ(SGTBCM.ktsigt(1, kIron), 0);
  EXPECT_EQ(cap.out().find("Sigtab :"), std::string::npos);
}

TEST_F(Sigtab, WorkAreaExhaustedStopsTheRun) {
  blnk_reset(5000);
  try {
    sigtab();
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.text(), "");
  }
  const std::vector<std::string> v = zqtest::lines_of(cap.out());
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[v.size() - 3], "");
  EXPECT_EQ(v[v.size() - 2], " ***** Insufficient residual storage in blank common for Xsec tabulations *****");
  EXPECT_EQ(v[v.size() - 1], " ***** ZQORA stopped in sigtab at material n. :  11, region n. :    3 *****");
}

// --- Look-ups computed from the models --------------------------------------------

// Below the lowest node only the antineutron (and the neutral kaons) get a
// cross section, from the model.
TEST_F(Sigtab, AntineutronBelowTheGrid) {
  sigtab();
  const double t = 0.0005;
  double s = 0.0, l = 0.0;
  siginm(9, kIron, t, momentum(9, t), s, l);
  EXPECT_DOUBLE_EQ(sgtinl(9, t, std::log(t), kIron, false), ZQXMAT.rho[kIron] / l);
  EXPECT_EQ(sgtinl(1, t, std::log(t), kIron, false), 0.0);
  THRSCM.ethrin = 0.001;
  EXPECT_EQ(sgtinl(9, t, std::log(t), kIron, false), 0.0);
}

// A heavy ion other than the one tabulated: its cross sections from the
// models, the inelastic one only where the ion models let it interact.
TEST_F(Sigtab, HeavyIonOtherThanTheTabulatedOne) {
  sigtab();
  GENTHR.zqxiom = 0.05;
  GENTHR.emnhio = 0.5;
  struct Case {
    int a, z;
    double e;       // GeV per nucleon
    bool interacts;
  } cases[] = {{12, 6, 1.0, true}, {12, 6, 0.2, false}, {12, 6, 0.01, false}, {9, 4, 0.01, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a * 1000 + c.e);
    stiodp(c.a, c.z, 0, 0);
    const double t = c.a * c.e, p = momentum(-2, t);
    double s = 0.0, l = 0.0;
    siginm(-2, kIron, t, p, s, l);
    EXPECT_GT(s, 100.0);
    EXPECT_DOUBLE_EQ(sgtinl(-2, t, std::log(t), kIron, false), c.interacts ? ZQXMAT.rho[kIron] / l : 0.0);
    // Ions scatter elastically on hydrogen only.
    sigelm(-2, kHydrogen, t, p, s, l);
    EXPECT_GT(s, 1.0);
    EXPECT_DOUBLE_EQ(sgtels(-2, t, std::log(t), kHydrogen, false), ZQXMAT.rho[kHydrogen] / l);
    rsiodp();
  }
  GENTHR = Genthr{};
}

// --- The whole program -------------------------------------------------------------

// 10 GeV protons through 16.77 cm of iron (one interaction length of the
// standard table, 132.1 g/cm2, so 63 % would interact): the
// parametrisation's 758 mb, 8 % above the table's 703 mb, makes stars in
// about 66 % of them. The intranuclear cascade and the evaporation give
// back several nucleons and pions per star above the transport limits,
// and those interact in turn in the 100 cm wide slab: about 8 stars per
// primary (8.2 in 2000 primaries, 8.5 in these 500). Missing is the binding
// energy the stars spend, a few nucleons of about 8 MeV for each of those
// 8 stars: 0.35 GeV of the 10; the elastic collisions are counted.
TEST(SigtabRun, TenGeVProtonsThroughOneInteractionLengthOfIron) {
  const std::string deck = R"(TITLE
10 GeV protons through 16.77 cm of iron
GLOBAL
BEAM         -10.0                                                    PROTON
BEAMPOS         0.0       0.0      -1.0
GEOBEGIN                                                              COMBNAME
  0 0 An iron slab
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 200.0
RPP slab -50.0 50.0 -50.0 50.0 0.0 16.77
END
blkhole 5 +blkbody -void
vacuum 5 +void -slab
target 5 +slab
END
GEOEND
ASSIGNMA    BLCKHOLE   blkhole
ASSIGNMA      VACUUM    vacuum
ASSIGNMA        IRON    target
START          500.0
STOP
)";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const auto count = [&](const std::string& tag) {
    const std::size_t at = out.find(tag);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + tag.size()));
  };
  const double stars = count("Total number of inelastic interactions (stars):") / 500.0;
  EXPECT_GT(stars, 6.0);
  EXPECT_LT(stars, 11.0);
  EXPECT_GT(count("Total number of elastic interactions:"), 0);
  const std::size_t at = out.find("GeV missing");
  ASSERT_NE(at, std::string::npos);
  // Missing: the binding energy of the nucleons the nuclear interactions free.
  const double missing = std::stod(out.substr(out.rfind('\n', at) + 1, 13));
  EXPECT_GT(missing, 0.01 * 10.0);
  EXPECT_LT(missing, 0.05 * 10.0);
  EXPECT_NE(out.find(" *****  Sigtab : material number  11 \"IRON    \"    *****"), std::string::npos);
  EXPECT_EQ(out.find(" *** VIRNAK:"), std::string::npos);
  EXPECT_EQ(out.find("cross-section tables are not available yet"), std::string::npos);
  RecordProperty("iron_star_fraction", std::to_string(stars));
}

}  // namespace
