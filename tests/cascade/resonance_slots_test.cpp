// Lending a transport code to a resonance and giving it back: the release
// restores the code's properties, a release of a code no slot holds does
// nothing, and the lending stops.
#include <gtest/gtest.h>

#include "cascade/cascade.h"
#include "input/paprop.h"
#include "records/difsct.h"
#include "records/genthr.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/pntrsn.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;

struct ResonanceSlots : ::testing::Test {
  const Paprop paprop = PAPROP;
  const Part part = PART;
  const Genthr genthr = GENTHR;
  const Difsct difsct = DIFSCT;
  const Qquark qquark = QQUARK;
  void SetUp() override { PNTRSN = Pntrsn{}; }
  void TearDown() override {
    PAPROP = paprop, PART = part, GENTHR = genthr, DIFSCT = difsct, QQUARK = qquark;
    PNTRSN = Pntrsn{};
  }
};

TEST_F(ResonanceSlots, ReleaseOfZeroOnTheInitialRecordChangesNothing) {
  unsrsn(0);
  EXPECT_EQ(PNTRSN.npntrs, 0);
  EXPECT_FALSE(PNTRSN.lpntrs);
  EXPECT_EQ(PNTRSN.kpprsv[1], -10000);
  EXPECT_EQ(PNTRSN.kpprsv[2], -10000);
}

TEST_F(ResonanceSlots, LendingAndReleasingCode26RestoresIt) {
  if (PAPROP.am[1] <= 0) derive_paprop();
  const Paprop pa = PAPROP;
  const Part pt = PART;
  const double pthdff = GENTHR.pthdff[26];
  const int w1 = DIFSCT.ijlwmd(1, 26), q1 = QQUARK.mquark(1, 26);
  stprsn(0, 26, 53, 0.0, 0.0, 0);  // a Delta++ of table mass and width
  EXPECT_TRUE(PNTRSN.lpntrs);
  EXPECT_EQ(PNTRSN.npntrs, 1);
  EXPECT_EQ(PNTRSN.kpprsv[1], 26);
  EXPECT_EQ(PNTRSN.kpntrs[1], 53);
  EXPECT_EQ(PAPROP.am[26], PART.aam[53]);
  EXPECT_EQ(PAPROP.ichrge[26], 2);
  EXPECT_EQ(PAPROP.ibarch[26], 1);
  EXPECT_EQ(PAPROP.jspinp[26], 3);
  EXPECT_NEAR(PAPROP.tmnlf[26], 6.582121989206279e-25 / PART.ga[53], 1e-40);
  EXPECT_EQ(GENTHR.pthdff[26], 5.0);
  EXPECT_EQ(QQUARK.mquark(1, 26) + QQUARK.mquark(2, 26) + QQUARK.mquark(3, 26), 3);  // u u u
  unsrsn(26);
  EXPECT_EQ(PNTRSN.kpprsv[1], -10000);
  EXPECT_EQ(PNTRSN.npntrs, 0);
  EXPECT_FALSE(PNTRSN.lpntrs);
  // The transport tables as before; the generator table's mass, discard
  // mass, life, charge and baryon number from the transport values saved.
  EXPECT_EQ(PAPROP.am[26], pa.am[26]);
  EXPECT_EQ(PAPROP.ichrge[26], pa.ichrge[26]);
  EXPECT_EQ(PAPROP.jspinp[26], pa.jspinp[26]);
  EXPECT_EQ(PAPROP.lhadro[26], pa.lhadro[26]);
  EXPECT_EQ(PART.ga[26], pt.ga[26]);
  EXPECT_EQ(PART.k1[26], pt.k1[26]);
  EXPECT_EQ(PART.ichcon[26], pt.ichcon[26]);
  EXPECT_EQ(PART.kptoia[26], pt.kptoia[26]);
  EXPECT_EQ(PART.aam[26], pa.am[26]);
  EXPECT_EQ(PART.tau[26], pa.tmnlf[26]);
  EXPECT_EQ(PART.iibar[26], pa.ibarch[26]);
  EXPECT_EQ(GENTHR.pthdff[26], pthdff);
  EXPECT_EQ(DIFSCT.ijlwmd(1, 26), w1);
  EXPECT_EQ(QQUARK.mquark(1, 26), q1);
  unsrsn(26);  // no slot holds it now
  EXPECT_EQ(PNTRSN.npntrs, 0);
}

TEST_F(ResonanceSlots, GivenWidthSetsTheLifeAndAMesonGetsItsPair) {
  stprsn(0, 29, 33, 0.75, 0.2, 2);  // a rho0 of d d-bar
  EXPECT_EQ(PAPROP.am[29], 0.75);
  EXPECT_EQ(PART.ga[29], 0.2);
  EXPECT_NEAR(PAPROP.tmnlf[29], 6.582121989206279e-25 / 0.2, 1e-40);
  EXPECT_EQ(QQUARK.mquark(1, 29), 2);
  EXPECT_EQ(QQUARK.mquark(2, 29), -2);
  EXPECT_EQ(GENTHR.pthdff[29], 3.5);
  EXPECT_EQ(DIFSCT.ijlwmd(1, 29), DIFSCT.ijlwmd(1, 13));
}

TEST_F(ResonanceSlots, LendingStops) {
  expect_abort([] { stprsn(0, 31, 53, 0, 0, 0); }, "STPRSN", "IJTMP > 30");
  PNTRSN = Pntrsn{};
  expect_abort([] { stprsn(1, 26, 53, 0, 0, 0); }, "STPRSN", "IKPMX > 0");
  PNTRSN = Pntrsn{};
  stprsn(0, 26, 53, 0, 0, 0);
  stprsn(0, 29, 54, 0, 0, 0);
  expect_abort([] { stprsn(0, 30, 55, 0, 0, 0); }, "STPRSN", "NO FREE RESONANCE");
  const struct {
    int kpori;
    const char* text;
  } outside[] = {{57, "UNEXPECTED BARYON RES."}, {71, "UNEXPECTED ANTIBARYON RES."}, {36, "UNEXPECTED MESON RES."}};
  for (const auto& o : outside) {
    PNTRSN = Pntrsn{};
    expect_abort([&] { stprsn(0, 26, o.kpori, 0, 0, 0); }, "STPRSN", o.text);
  }
}

}  // namespace
}  // namespace zqtest
