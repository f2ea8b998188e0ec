// Target element of a compound for a negative particle at rest: the plain
// capture laws, the hydrogen-transfer share in compounds of hydrogen and
// one heavier element, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;

// Element materials at load: 3 hydrogen, 4 helium, 6 carbon, 7 nitrogen, 8 oxygen.
constexpr int H = 3, HE = 4, C = 6, N = 7, O = 8;
constexpr int kCompound = 30;

class Stcppr : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  Array<double, 1, 90> cum{};
  double total = 0.0;
  void SetUp() override {
    static const Zqxmat zqxmat{};
    static const Zqxcmp zqxcmp{};
    ZQXMAT = zqxmat;
    ZQXCMP = zqxcmp;
  }
  // Compound of (element, atoms per molecule) in slot order from slot 10.
  void compound(std::initializer_list<std::pair<int, double>> parts) {
    ZQXMAT.icomp[kCompound] = 10;
    ZQXCMP.icompl[kCompound] = static_cast<int>(parts.size());
    int slot = 10;
    for (const auto& [el, atoms] : parts) {
      ZQXCMP.matnum[slot] = el;
      ZQXCMP.contnt[slot] = atoms * ZQXMAT.amss[el] * 0.01;  // atom density 0.01 * atoms
      ++slot;
    }
  }
  void run(int ij) { stcppr(ij, kCompound, total, cum); }
  // Weight of component j alone.
  double share(int j) const { return j == 1 ? cum[1] : cum[j] - cum[j - 1]; }
  static double plain(double z) { return std::max(0.0, std::cbrt(z) * std::log(0.57 * z)); }
};

TEST_F(Stcppr, WaterGivesHydrogenItsTransferShare) {
  struct Case {
    int ij;
    double whydr;
  } cases[] = {{14, 0.0040625}, {11, 0.0040625}, {16, 0.0121875}, {2, 0.040625}};
  compound({{H, 2.0}, {O, 1.0}});
  for (const Case& c : cases) {
    run(c.ij);
    EXPECT_NEAR(share(1), c.whydr, 1e-15) << c.ij;
    EXPECT_NEAR(share(2), 1.0 - c.whydr, 1e-15) << c.ij;
    EXPECT_EQ(total, cum[2]);
  }
  // Hydrogen split over two slots shares the hydrogen part by atom density.
  compound({{H, 1.5}, {O, 1.0}, {H, 0.5}});
  run(14);
  EXPECT_NEAR(share(1), 0.75 * 0.0040625, 1e-15);
  EXPECT_NEAR(share(3), 0.25 * 0.0040625, 1e-15);
}

TEST_F(Stcppr, PlainWeightsWhereTheTransferDoesNotApply) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, double>> parts;
    int iacpcm;
  } cases[] = {
      {"two heavier elements", {{C, 1.0}, {H, 4.0}, {O, 1.0}}, 1},
      {"no hydrogen", {{C, 1.0}, {O, 2.0}}, 1},
      {"no hydrogen, law 0", {{C, 1.0}, {O, 2.0}}, 0},
      {"hydrogen below 5 %", {{H, 0.04}, {O, 1.0}}, 0},
      {"heavier below 5 %", {{H, 1.0}, {O, 0.04}}, 0},
  };
  for (const Case& c : cases) {
    ZQXCMP.iacpcm = c.iacpcm;
    compound(c.parts);
    run(14);
    double sum = 0.0;
    int j = 1;
    for (const auto& [el, atoms] : c.parts) {
      const double z = ZQXMAT.ztar[el];
      sum += 0.01 * atoms * (c.iacpcm == 0 ? z : plain(z));
      EXPECT_NEAR(cum[j], sum, 1e-14 * sum + 1e-300) << c.what << " component " << j;
      ++j;
    }
    EXPECT_EQ(total, cum[j - 1]) << c.what;
  }
}

// The logarithmic law gives hydrogen a negative weight: it gets none, and
// the components after it keep their own.
TEST_F(Stcppr, HydrogenUnderTheLogarithmicLawGetsNoPlainWeight) {
  compound({{C, 1.0}, {H, 4.0}, {O, 1.0}});
  run(11);
  EXPECT_EQ(share(2), 0.0);
  EXPECT_NEAR(share(1), 0.01 * plain(6.0), 1e-15);
  EXPECT_NEAR(share(3), 0.01 * plain(8.0), 1e-15);
}

// A heavier element below 5 % of the heavier atoms does not count as a
// second element and does not enter Zmean or W, but takes its share of
// 1 - whydr.
TEST_F(Stcppr, MinorHeavierElementSharesTheRest) {
  compound({{H, 2.0}, {O, 1.0}, {N, 0.04}});
  run(14);
  const double nh = 0.02, nheavy = 0.0104;
  const double whydr = 0.1 * 13.0 * nh * (1.0 / 64.0) / (nheavy * 8.0 + nh);
  EXPECT_NEAR(share(1), whydr, 1e-15);
  EXPECT_NEAR(share(2), (1.0 - whydr) * 0.01 / nheavy, 1e-15);
  EXPECT_NEAR(share(3), (1.0 - whydr) * 0.0004 / nheavy, 1e-15);
  EXPECT_NEAR(total, 1.0, 1e-15);
  // Two slots of the same element are one element.
  compound({{H, 2.0}, {O, 0.5}, {O, 0.5}});
  run(14);
  EXPECT_NEAR(share(1), 0.0040625, 1e-15);
}

// Hydrogen with 22 heavier elements of equal shares: none reaches 5 % of
// the heavier atoms, so there is no element to transfer to (the mean Z
// would be 0/0) and the plain weights stay.
TEST_F(Stcppr, NoSignificantHeavierElementKeepsThePlainWeights) {
  ZQXMAT.icomp[kCompound] = 10;
  ZQXCMP.icompl[kCompound] = 23;
  ZQXCMP.matnum[10] = H;
  ZQXCMP.contnt[10] = 0.22 * ZQXMAT.amss[H];
  double sum = 0.0;
  for (int j = 2; j <= 23; ++j) {
    const int el = j + 2;  // materials 4 .. 25: 22 distinct elements
    ZQXCMP.matnum[9 + j] = el;
    ZQXCMP.contnt[9 + j] = 0.01 * ZQXMAT.amss[el];
    sum += 0.01 * plain(ZQXMAT.ztar[el]);
  }
  run(14);
  EXPECT_EQ(share(1), 0.0);
  EXPECT_NEAR(total, sum, 1e-14 * sum);
  EXPECT_EQ(total, cum[23]);
}

TEST_F(Stcppr, Refusals) {
  compound({{H, 2.0}, {O, 1.0}});
  zqtest::expect_abort([&] { stcppr(14, O, total, cum); }, "STCPPR", "NOT A COMPOUND");
  zqtest::expect_abort([&] { run(13); }, "STCPPR", "IJ?????");
  ZQXCMP.iacpcm = 2;
  zqtest::expect_abort([&] { run(14); }, "STCPPR", "INVALID IACPCM");
  ZQXCMP.iacpcm = 1;
  // Helium with ten times as much hydrogen: the hydrogen share would be 2.7.
  compound({{H, 10.0}, {HE, 1.0}});
  zqtest::expect_abort([&] { run(2); }, "STCPPR", "INVALID WHYDR");
  // The work lists hold 90 components.
  ZQXMAT.icomp[kCompound] = 10;
  ZQXCMP.icompl[kCompound] = 91;
  for (int slot = 10; slot < 101; ++slot) {
    ZQXCMP.matnum[slot] = O;
    ZQXCMP.contnt[slot] = 0.01;
  }
  zqtest::expect_abort([&] { run(14); }, "STCPPR", "MORE THAN 90 COMPONENTS");
}

}  // namespace
