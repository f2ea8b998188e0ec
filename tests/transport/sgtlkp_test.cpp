// The partial stepping cross sections on tables made by hand: the position
// per nucleon, the shared position reused, the bremsstrahlung and pair
// tables' lower edge, the extrapolation above the top node, and the codes
// without a table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;

constexpr int kMat = 12;
constexpr double kLow = 0.0011047464076089997;

struct Sgtlkp : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    DPDXCM.iazmdp = 0;
    BRPRHV = Brprhv{};
    SGTBCM = Sgtbcm{};
    SGTBCM.npsig3 = 20;
    blnk_reset(20000);
  }
  // Table at pointer k with value f(node) for nodes 0..87.
  template <class F>
  void table(int k, F f) {
    for (int j = 0; j <= 87; ++j) BLNKCM.siggtt(k + j + 1) = static_cast<float>(f(j));
  }
  static double at_node(double n) { return kLow * std::pow(1.1, n); }
};

TEST_F(Sgtlkp, PositionPerNucleonAndReused) {
  SGTBCM.kisigt(SGTBCM.ijsigi[-6], kMat) = 1000;
  SGTBCM.kesigt(SGTBCM.ijsige[1], kMat) = 2000;
  table(1000, [](int j) { return 1.0 + j; });
  table(2000, [](int j) { return 100.0 + j; });
  // A 4-HELIUM of 0.2 GeV is looked up at 0.05 GeV per nucleon: node 40.
  EXPECT_NEAR(sgtinl(-6, 0.2, std::log(0.2), kMat, false), 41.0, 1e-5);
  // The next look-up with lenold reuses that position, whatever its energy.
  EXPECT_NEAR(sgtels(1, 1.0, 0.0, kMat, true), 140.0, 1e-5);
  EXPECT_NEAR(sgtels(1, at_node(10.25), std::log(at_node(10.25)), kMat, false), 110.25, 1e-4);
}

TEST_F(Sgtlkp, RadiativeTablesStartAtTheirFirstNode) {
  SGTBCM.kbsigt(SGTBCM.ijsigb[10], kMat) = 3000 - 54;
  SGTBCM.kpsigt(SGTBCM.ijsigb[10], kMat) = 4000 - 54;
  for (int j = 54; j <= 87; ++j) {
    BLNKCM.siggtt(3000 - 54 + j + 1) = 2.0f;
    BLNKCM.siggtt(4000 - 54 + j + 1) = 3.0f;
  }
  // A muon at 0.5 GeV: nothing, but the position of 0.5 GeV is set.
  EXPECT_EQ(sgtbre(10, 0.5, std::log(0.5), kMat, false), 0.0);
  EXPECT_EQ(SGTBCM.iesgtb, 52);
  EXPECT_EQ(sgtpai(10, 0.5, std::log(0.5), kMat, true), 0.0);
  EXPECT_NEAR(sgtbre(10, 2.0, std::log(2.0), kMat, false), 2.0, 1e-6);
  EXPECT_NEAR(sgtpai(10, 2.0, std::log(2.0), kMat, true), 3.0, 1e-6);
  // A material tabulated without them has no column: 0.
  EXPECT_EQ(sgtbre(10, 2.0, std::log(2.0), kMat + 1, false), 0.0);
  EXPECT_EQ(sgtpai(10, 2.0, std::log(2.0), kMat + 1, false), 0.0);
}

// Above the top node the last interval is extrapolated; a falling table
// would go below 0 there, and the cross section stops at 0.
TEST_F(Sgtlkp, ExtrapolationAboveTheTopNodeStopsAtZero) {
  SGTBCM.kisigt(SGTBCM.ijsigi[1], kMat) = 1000;
  table(1000, [](int j) { return j < 86 ? 10.0 : (j == 86 ? 2.0 : 1.0); });
  const double top = 11.67717041015625 * std::pow(1.4, 20);
  EXPECT_NEAR(sgtinl(1, top * std::pow(1.4, 0.5), std::log(top * std::pow(1.4, 0.5)), kMat, false), 0.5, 1e-5);
  EXPECT_EQ(sgtinl(1, top * 1.4 * 1.4, std::log(top * 1.4 * 1.4), kMat, false), 0.0);
}

// Codes without a table of the kind: a neutrino is reported on the main
// output and the error log, a charmed hadron silently gets nothing; below
// the lowest node nothing is reported.
TEST_F(Sgtlkp, CodesWithoutATable) {
  BRPRHV.lhpair[kMat] = true;
  struct Case {
    const char* text;
    double (*f)(int, double, double, int, bool);
  } cases[] = {{" *****  SGTINL inconsistently called, part. n.", sgtinl},
               {" *****  Sgtels inconsistently called, part. n.", sgtels},
               {" *****  Sgtbre inconsistently called, part. n.", sgtbre},
               {" *****  Sgtpai inconsistently called, part. n.", sgtpai}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.f(47, 1.0, 0.0, kMat, false), 0.0);
    EXPECT_EQ(c.f(5, 0.5 * kLow, std::log(0.5 * kLow), kMat, false), 0.0);
    EXPECT_EQ(cap.out().find(c.text), std::string::npos) << c.text;
    EXPECT_EQ(c.f(5, 1.0, 0.0, kMat, false), 0.0);
    const std::string line = std::string(c.text) + " 5\n";
    EXPECT_NE(cap.out().find(line), std::string::npos) << c.text << "\n" << cap.out();
    EXPECT_NE(cap.err().find(line), std::string::npos) << c.text;
  }
  // Without explicit pairs in the material the pair look-up asks nothing.
  BRPRHV.lhpair[kMat] = false;
  EXPECT_EQ(sgtpai(6, 1.0, 0.0, kMat, false), 0.0);
  const std::string out = cap.out();
  EXPECT_EQ(out.find("part. n. 6"), std::string::npos);
}

}  // namespace
