// The response functions on their own: Birks quenching (fkbirk, quenmg),
// the quality factor (qfrlet, qltwei with its unit-88 diagnostics), the
// high-energy hadron and thermal-neutron equivalents and the look-ups of
// the silicon-damage weights.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "dedx/dedxtab.h"
#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/quemgd.h"
#include "records/resnuc.h"
#include "records/sidmcm.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"
#include "scoring/responses.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr int kScint = 26;  // a material of density 1 in region 3

struct Responses : ::testing::Test {
  Capture cap;
  std::filesystem::path old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(cap.dir.path());
    static const Zqxmat fresh_mat{};
    static const Chzqxm fresh_names{};
    ZQXMAT = fresh_mat;
    CHZQXM = fresh_names;
    TRACKR = Trackr{};
    RESNUC = Resnuc{};
    QUEMGD = Quemgd{};
    ZQXMAT.nmat = kScint;
    ZQXMAT.nregs = 3;
    for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = r == 3 ? kScint : r;
    ZQXMAT.rho[kScint] = 1.0;
    CHZQXM.matnam[kScint] = "WATER";
    TRACKR.iprodc = 1;
    TRACKR.wscrng = 1.0;
    qltwei_reset();
    // Density factors of the regions, all 1.
    blnk_reset(10000);
    ADDRCM.krfbgn = 1000;
    for (int r = 1; r <= 3; ++r) strhsc(r, 1.0, 1.0);
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }
  std::string unit88() {
    flush_all_units();
    return slurp(cap.dir.path() / "fort.88");
  }
};

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(Responses, BirksFactorOfADeposit) {
  struct Case {
    double dedxbk;
    int mreg, icall;
    double kb, c, expected;
  } cases[] = {
      {0.01, 3, 131, 0.0, 0.0, 1.0},                            // no coefficients
      {0.0, 3, 131, 12.6, 0.0, 1.0},                             // no stopping power
      {0.01, 1, 131, 12.6, 0.0, 0.0},                            // black hole
      {0.01, 2, 131, 12.6, 0.0, 0.0},                            // vacuum
      {0.004, 3, 131, 12.6, 0.0, 1.0 / (1.0 + 12.6 * 0.004)},    // S = dE/dx / rho
      {40.0, 3, 131, 0.01, -1e-4, 1.0 / (1.0 + 0.4 - 0.16)},     // below the cap
      {60.0, 3, 131, 0.01, -1e-4, 1.0 / 1.25},                   // capped at 50
      {1000.0, 3, 131, 0.01, -1e-4, 1.0 / 1.25},
      {-0.1, 3, 500, 12.6, 0.0, 1.0},                            // stopping power unknown
      {-0.1, 3, 405, 0.001, 1e-6, 1.0 / (1.0 + 0.1 + 0.01)},    // S = 100
      {-0.1, 3, 610, 0.001, 1e-6, 1.0 / (1.0 + 0.1 + 0.01)},
      {-0.1, 3, 405, 0.01, -1e-4, 1.0 / 1.25},                   // S = 100 capped at 50
  };
  for (const Case& c : cases)
    EXPECT_NEAR(fkbirk(1, c.dedxbk, c.mreg, c.icall, c.kb, c.c), c.expected, 1e-14)
        << c.dedxbk << " " << c.mreg << " " << c.icall;
}

TEST_F(Responses, QuenchedDepositsOfTheUserDump) {
  QUEMGD.nqemgd = 2;
  QUEMGD.brkmg1[1] = 12.6;
  QUEMGD.brkmg1[2] = 50.0;
  auto dtquen = std::make_unique<Dtquen>();
  TRACKR.jtrack = 1;
  TRACKR.wscrng = 2.0;
  // A point deposit of a code that is not quenched is copied into every set.
  quenmg(40, 3, 0.3, *dtquen);
  EXPECT_EQ((*dtquen)(1, 1), 0.3);
  EXPECT_EQ((*dtquen)(1, 2), 0.3);
  expect_abort([&] { quenmg(100, 3, 0.3, *dtquen); }, "QUENMG", "ICODE >= 100");

  // A curved step of five straight segments of 0.2 cm (1.25 cm along the
  // curve) with one deposit of 0.01 GeV at weight 2: every segment has the
  // stopping power 0.01 / 1.25 GeV/cm (the step record holds unweighted
  // deposits, so the weight does not enter).
  TRACKR.ntrack = 5;
  TRACKR.mtrack = 1;
  for (int i = 1; i <= 5; ++i) TRACKR.ttrack[i] = 0.2;
  TRACKR.ctrack = 1.25;
  TRACKR.dtrack[1] = 0.01;
  quenmg(1, 3, 0.0, *dtquen);
  for (int j = 1; j <= 2; ++j)
    EXPECT_NEAR((*dtquen)(1, j), 0.01 / (1.0 + QUEMGD.brkmg1[j] * 0.008), 1e-16) << j;

  // One deposit per segment: each its own stopping power (still at weight
  // 2, which does not enter).
  TRACKR.ntrack = TRACKR.mtrack = 2;
  TRACKR.ttrack[1] = 0.5, TRACKR.ttrack[2] = 0.25;
  TRACKR.ctrack = 0.75;
  TRACKR.dtrack[1] = 0.002, TRACKR.dtrack[2] = 0.004;
  quenmg(1, 3, 0.0, *dtquen);
  EXPECT_NEAR((*dtquen)(1, 1), 0.002 / (1.0 + 12.6 * 0.004), 1e-16);
  EXPECT_NEAR((*dtquen)(2, 1), 0.004 / (1.0 + 12.6 * 0.016), 1e-16);

  TRACKR.ntrack = 2;
  TRACKR.mtrack = 0;
  expect_abort([&] { quenmg(1, 3, 0.0, *dtquen); }, "QUENMG", "MTRACK = 0");
}

TEST_F(Responses, QualityFactorOfTheLet) {
  struct Case {
    double l;
    bool kevum;
    int option;
    double q;
  } cases[] = {
      {5.0, true, 1, 1.0},       {10.0, true, 1, 1.0},    {50.0, true, 1, 13.8},   {100.0, true, 1, 30.0},
      {10000.0, true, 1, 3.0},   {0.5, false, 1, 13.8},   {1.0, false, 0, 29.8},   {0.99, false, 0, 29.5},
      {0.1, false, 0, 1.0},      {1.32, false, 0, 26.1},  {9.01, false, 0, 10.0},  {47.8, false, 0, 4.34},
      {100.0, false, 0, 3.0},    {1500.0, false, 0, 0.77}, {2000.0, false, 0, 0.0}, {99.0, true, 1, 29.48},
  };
  for (const Case& c : cases) EXPECT_NEAR(qfrlet(c.l, c.kevum, c.option), c.q, 1e-12) << c.l << " " << c.option;
  expect_abort([] { qfrlet(50.0, true, 2); }, "QFRLET", "QUALITY FACTOR NOT IMPLEMENTED");
}

TEST_F(Responses, QualityFactorOfDeposits) {
  // A zero deposit is 1 at once, even in vacuum and before any LET material.
  EXPECT_EQ(qltwei(208, 0.0, 2, 131), 1.0);
  expect_abort([] { qltwei(208, 0.01, 2, 131); }, "QLTWEI", "MMAT=<2");

  // A point deposit of a low-energy neutron interaction on oxygen: the
  // group's mean quality factor.
  RESNUC.ichtar = 8, RESNUC.ibtar = 16;
  TRACKR.ktrack = 250;
  EXPECT_EQ(qltwei(208, 1e-4, 3, 1003), 1.0);
  TRACKR.ktrack = 126;
  EXPECT_EQ(qltwei(208, 1e-4, 3, 1003), 25.545);
  TRACKR.ktrack = 150;
  EXPECT_EQ(qltwei(208, 1e-4, 3, 1003), 16.578);
  EXPECT_EQ(unit88(), "");

  // A call code without a road to the LET: 1, with one pair of records.
  TRACKR.jtrack = TRACKR.j0trck = 8;
  EXPECT_EQ(qltwei(208, 1e-4, 3, 77), 1.0);
  const std::string d = unit88();
  EXPECT_EQ(count(d, " QLTWEI,IJ,ECONTR,KTRACK,MTRACK,ETRACK,AMIJ,IZIJ,MREG,ICALL"), 1) << d;
  EXPECT_EQ(count(d, " J0TRCK,JTRACK"), 1) << d;
  EXPECT_EQ(count(d, " 1.E+30 208"), 1) << d;
}

TEST_F(Responses, LetMaterialFromTheMaterialsWhenTheRunGaveNone) {
  // Water of unit density in a region at its own density is taken and named.
  EXPECT_EQ(qltwei(208, 1e-4, 3, 1003), 1.0);
  EXPECT_NE(cap.out().find(" *** Material n. 26 (WATER   ) used for Q-LET relationship ***"), std::string::npos)
      << cap.out();
  // Water filling no region at its own density, or no water.
  qltwei_reset();
  strhsc(3, 1.0, 0.5);
  expect_abort([] { qltwei(208, 0.01, 3, 77); }, "QLTWEI", "NO SUITABLE LET REGION FOUND");
  qltwei_reset();
  CHZQXM.matnam[kScint] = "SCINT";
  expect_abort([] { qltwei(208, 0.01, 3, 77); }, "QLTWEI", "NO SUITABLE LET MATERIAL FOUND");
}

TEST_F(Responses, DiagnosticsStopAtAThousandPairs) {
  ZQXMAT.matqlt = kScint;
  ZQXMAT.mrgqlt = 3;
  for (int i = 0; i < 1005; ++i) qltwei(208, 1e-4, 3, 77);
  qltend();
  const std::string d = unit88();
  EXPECT_EQ(count(d, " QLTWEI,IJ"), 1000);
  EXPECT_EQ(count(d, " *** QLTWEI: further out-of-range quality factors are only counted ***"), 1);
  EXPECT_EQ(count(d, " *** QLTWEI: 1005 out-of-range quality factors in all ***"), 1) << d.substr(d.size() - 200);
}

TEST_F(Responses, HadronAndThermalNeutronEquivalents) {
  struct Case {
    double (*f)(int, double, int);
    int ij;
    double e, expected, tol;
  } cases[] = {
      {fheheq, 8, 0.0002, 0.0, 0.0},      {fheheq, 8, 0.01, 0.696, 0.001}, {fheheq, 8, 0.02, 0.99995, 0.00005},
      {fheheq, 8, 0.05, 1.0, 1e-15},      {fheheq, 1, 0.0199, 0.0, 0.0},   {fheheq, 1, 0.02, 1.0, 0.0},
      {fheheq, -6, 0.02, 1.0, 0.0},       {fheheq, 13, 1e-6, 1.0, 0.0},    {fheheq, 7, 10.0, 0.0, 0.0},
      {fthneq, 8, 2.53e-11, 1.0, 1e-15},  {fthneq, 8, 2.53e-9, 0.1, 1e-15}, {fthneq, 1, 2.53e-11, 0.0, 0.0},
      {fthneq, 8, 0.0, 0.0, 0.0},         {fthneq, 8, -1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.f(c.ij, c.e, 0), c.expected, c.tol) << c.ij << " " << c.e;
}

TEST_F(Responses, SiliconDamageLookUps) {
  // Tables with values that the four-point interpolation reproduces
  // exactly (linear in the grid index).
  static const Paprop fresh{};
  PAPROP = fresh;
  derive_paprop();
  Sidmcm& s = SIDMCM;
  s = Sidmcm{};
  s.lsidmi = true;
  s.emnsdn = 0.015, s.emxsdn = 1.005, s.desdmn = 0.01;
  s.emnsdp = -2.98, s.emxsdp = 0.98, s.desdmp = 0.04;
  s.emnsde = -3.98, s.emxsde = -0.02, s.desdme = 0.04;
  s.emndpi = 0.015, s.emxdpi = 1.005, s.desdpi = 0.01;
  for (int i = 1; i <= 100; ++i) s.sidmgn[i] = i, s.sidmge[i] = 100 + i, s.sidmgp[i] = 200 + i, s.sidmpi[i] = 300 + i;
  for (int g = 1; g <= MXSDMG; ++g) s.sngsdm[g] = g / 1000.0;
  struct Case {
    int ij;
    double e;
    int ig;
    double expected;
  } cases[] = {
      {8, 2.0, 5, 0.005},    // a neutron in a group: the group's weight
      {8, 2.0, 0, 100.0},    // above the grid: the last point
      {8, 0.001, 0, 1.0},    // below it: the first
      {8, 0.5, 0, 49.5},
      {3, 0.0, 0, 101.0},    // an electron of no energy
      {4, 0.1, 0, 100.0 + 1.0 + (-1.0 + 3.98) / 0.04},
      {10, 0.5, 0, 0.0},     // a muon
      {7, 0.5, 0, 0.0},      // a photon
      {15, 0.5, 0, 349.5},   // a kaon: the pion table
      {-3, 0.1, 0, 200.0 + 1.0 + (-1.0 + 2.98) / 0.04},  // a deuteron: the proton table at its energy
      {1, 100.0, 0, 300.0},  // a proton above the grid
  };
  for (const Case& c : cases) EXPECT_NEAR(fsidmw(c.ij, c.e, c.ig), c.expected, 1e-9) << c.ij << " " << c.e;
  s = Sidmcm{};
}

}  // namespace
}  // namespace zqtest
