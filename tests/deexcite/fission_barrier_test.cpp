// The fission side of the evaporation: barriers against measured ones,
// the hump difference by barrier model, the shell term from the mass
// table or the shell and pairing tables, the single and double-humped
// transmission, the fission probability from the systematics and from the
// level densities, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "breakup_fixture.h"
#include "deexcite/evaporation.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/higfis.h"
#include "records/isotop.h"
#include "support/evaporation_start.h"

namespace {

using namespace zqora;

struct Fission : zqtest::BreakupTest {
  LevelDensityMode ilvflg{};
  void SetUp() override {
    BreakupTest::SetUp();
    EVAFLG = loaded();
    reset_evprtn_state();
    start_evaporation();
    ilvflg = evprtn_state().ilvflg;
    HIGFIS = Higfis{};
  }
  // The options as the nuclear data file left them (its mass formula).
  static const Evaflg& loaded() {
    static const Evaflg e = EVAFLG;
    return e;
  }
  void TearDown() override {
    EVAFLG = loaded();
    reset_evprtn_state();
    BreakupTest::TearDown();
  }
  static double barrier(int z, int a, double& db) { return fssbrr(z, a, 0.0, db, true); }
};

// The shell term the barrier subtracts when the mass table has no second
// set of shell corrections (the data file leaves it empty): the shell and
// pairing terms by Z and N.
double table_shell(int a, int z) {
  const Cmshpr& c = CMSHPR;
  return c.cmpspp[z] + c.cmppae[z] + c.cmnspp[a - z] + c.cmnpae[a - z];
}

TEST_F(Fission, BarriersAndHumps) {
  // The liquid-drop part worked out by hand: 4.278957 MeV for 238U
  // (xi = 39.782, f = 0.13431, S = 34.33) and 13.738539 MeV for 208Pb.
  double db = -1;
  const double u238 = barrier(92, 238, db);
  EXPECT_NEAR(u238 + table_shell(238, 92), 4.278957, 1e-5);
  EXPECT_GT(u238, 4.0);  // measured inner barrier about 6.3 MeV
  EXPECT_LT(u238, 8.0);
  EXPECT_DOUBLE_EQ(db, 0.713);
  const double pb208 = barrier(82, 208, db);
  EXPECT_NEAR(pb208 + table_shell(208, 82), 13.738539, 1e-5);
  EXPECT_GT(pb208, 22.0);  // lead fission data: about 27 MeV
  EXPECT_LT(pb208, 32.0);
  EXPECT_EQ(db, 0.0);
  struct Case {
    int z, a;
    double db;
  };
  for (const Case& c : {Case{93, 237, 0.617}, Case{96, 248, 10.132 - 0.03677 * 248}, Case{88, 226, 0.38},
                        Case{98, 252, 0.0}, Case{101, 256, 0.0}}) {
    barrier(c.z, c.a, db);
    EXPECT_NEAR(db, c.db, 1e-12) << c.z;
  }
  // Barrier model 1: no hump difference anywhere.
  EVAFLG.ifssbr = 201;
  for (int z = 88; z <= 100; ++z) {
    db = -1;
    barrier(z, 2 * z + 60, db);
    EXPECT_EQ(db, 0.0) << z;
  }
}

TEST_F(Fission, ShellTermFromTheMassTableOrTheShellTables) {
  // A mass-table shell term, where the table holds one, replaces the shell
  // and pairing terms by Z and N, with the measured-minus-systematic excess
  // added; nothing else of the barrier changes.
  double db = 0;
  Isotop& t = ISOTOP;
  const int s = 82 - t.inwaps[208] + 1;
  ASSERT_LT(std::fabs(t.shllmn(208, s)), 1e-30);
  const double without = barrier(82, 208, db);
  t.shllmn(208, s) = -12.0;
  const double with = barrier(82, 208, db);
  t.shllmn(208, s) = 0.0;
  const double table = -12.0 + t.waps(208, s) - t.tfexms(208, s);
  EXPECT_NEAR(without - with, table - table_shell(208, 82), 1e-9);
}

TEST_F(Fission, Transmission) {
  struct Case {
    int a, z;
    double hw;
  };
  // One barrier: 1 / (1 + exp(2 pi (B - u) / hbar omega)) by parity class.
  for (const Case& c : {Case{238, 92, 0.7}, Case{236, 93, 0.55}, Case{239, 92, 0.42}, Case{237, 93, 0.42}}) {
    const double b = 6.0, u = 5.8;
    EXPECT_NEAR(fsbrtr(c.a, c.z, b, 0.0, u), 1.0 / (1.0 + std::exp(2 * std::numbers::pi * (b - u) / c.hw)), 1e-15)
        << c.a;
    EXPECT_EQ(fsbrtr(c.a, c.z, b, 5e-31, u), fsbrtr(c.a, c.z, b, 0.0, u));
  }
  // Two humps of an even-even nucleus: the lower one with 0.49 MeV.
  const double ta = 1.0 / (1.0 + std::exp(2 * std::numbers::pi * (6.0 - 1.0 - 4.9) / 0.49));
  const double tb = 1.0 / (1.0 + std::exp(2 * std::numbers::pi * (6.0 - 4.9) / 0.7));
  EXPECT_NEAR(fsbrtr(238, 92, 6.0, 1.0, 4.9), ta * tb / (ta + tb - ta * tb), 1e-15);
  EXPECT_EQ(fsbrtr(238, 92, 300.0, 0.0, 1.0), 0.0);  // far below: closed, no overflow
  EXPECT_EQ(fsbrtr(238, 92, 6.0, 0.7, 30.0), 1.0);
  EVAFLG.ifssbr = 2;  // no transmission model
  EXPECT_EQ(fsbrtr(238, 92, 6.0, 0.7, 1.0), 1.0);
}

TEST_F(Fission, ProbabilityOfTheActinides) {
  HIGFIS.ebfiss = 123.0;
  EXPECT_NEAR(fprob(92, 238, 20.0, true, ilvflg), 1.0 / (1.0 + std::pow(10.0, 0.165 * 3.6)), 1e-12);
  EXPECT_NEAR(fprob(92, 238, 20.0, true, ilvflg), 0.2030, 0.0005);
  EXPECT_NEAR(fprob(94, 240, 7.0, true, ilvflg), 1.0 / (1.0 + std::pow(10.0, 0.1226 * (240 - 241.7))), 1e-12);
  EXPECT_NEAR(fprob(106, 270, 7.0, true, ilvflg), 1.0 / (1.0 + std::pow(10.0, 0.17 * (270 - 278.8))), 1e-12);
  EXPECT_EQ(fprob(92, 238, 5.99, true, ilvflg), 0.0);
  EXPECT_EQ(fprob(107, 270, 50.0, true, ilvflg), 0.0);
  EXPECT_EQ(HIGFIS.ebfiss, 123.0);  // no barrier computed
}

TEST_F(Fission, ProbabilityFromLevelDensities) {
  Higfis& h = HIGFIS;
  const double p60 = fprob(82, 208, 60.0, true, ilvflg);
  EXPECT_GT(p60, 0.0);
  EXPECT_LT(p60, 0.1);
  double db = 0;
  EXPECT_DOUBLE_EQ(h.ebfiss, barrier(82, 208, db));
  const double p150 = fprob(82, 208, 150.0, true, ilvflg);
  EXPECT_GT(p150, p60);  // rises with excitation
  h.lfprdc = true;  // the saddle's enhancement damped: less fission
  EXPECT_LT(fprob(82, 208, 150.0, true, ilvflg), p150);
  h.lfprdc = false;
  EXPECT_EQ(fprob(82, 208, 20.0, true, ilvflg), 0.0);  // below the barrier
  EXPECT_EQ(fprob(82, 208, h.ebfiss, true, ilvflg), 0.0);  // at its top: no fission width yet
  // 162Os at 20 MeV: above its barrier (15.9 MeV), below its effective
  // neutron binding (24.6 MeV): fission is the only open channel of the two.
  EXPECT_EQ(fprob(76, 162, 20.0, true, ilvflg), 1.0);
  EXPECT_LT(h.ebfiss, 20.0);
  // A light nucleus: the Z <= 49 correction keeps fission rare.
  const double p100 = fprob(45, 100, 120.0, true, ilvflg);
  EXPECT_GE(p100, 0.0);
  EXPECT_LT(p100, 0.5);
}

TEST_F(Fission, Refusals) {
  double db = 0;
  zqtest::expect_abort([&] { barrier(131, 331, db); }, "FSSBRR", "NUCLEUS OUT OF TABLES");
  zqtest::expect_abort([&] { barrier(120, 340, db); }, "FSSBRR", "NUCLEUS OUT OF TABLES");
  EVAFLG.ifssbr = 200;
  zqtest::expect_abort([&] { barrier(92, 238, db); }, "FSSBRR", "OLD FISSION BARRIER NO LONGER IMPLEMENTED");
}

}  // namespace
