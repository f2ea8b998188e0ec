// Total stepping cross section: the energy grid, the interpolated total,
// the decay part, the delta-ray correction of the tables, the upper bound
// over a step, the neutral-kaon substitution and the untabulated codes.
#include <gtest/gtest.h>

#include <cmath>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"
#include "transport/sgtgrid.h"

namespace {

using namespace zqora;

constexpr int kMat = 12;
constexpr double kC = 2.99792458e10;

struct Sgttot : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    DPDXCM = Dpdxcm{};
    // No column maps and decays inside the tables, unless a test says otherwise.
    SGTBCM = Sgtbcm{};
    for (auto* map : {&SGTBCM.ijsigt, &SGTBCM.ijsige, &SGTBCM.ijsigi, &SGTBCM.ijsigb}) map->fill(0);
    SGTBCM.lexdcy = false;
    SGTBCM.npsig3 = 20;
    blnk_reset(20000);
  }
  // Table at pointer k with value f(node) for nodes 0..87.
  template <class F>
  void table(int k, F f) {
    for (int j = 0; j <= 87; ++j) BLNKCM.siggtt(k + j + 1) = static_cast<float>(f(j));
  }
  static double momentum(int ij, double t) { return std::sqrt(t * (t + 2 * PAPROP.am[ij])); }
  double total(int ij, double t, bool large0 = false, double sfrhio = 1.0, double sfrhot = 1.0) {
    return sgttot(ij, momentum(ij, t), t, std::log(t), kMat, sfrhio, sfrhot, large0, false);
  }
  static double decay(int ij, double p, double f = 1.0) {
    return 1.0 / (PAPROP.tmnlf[ij] * kC * p / PAPROP.am[ij] * f);
  }
};

TEST_F(Sgttot, GridPositionBySectionAndNucleon) {
  struct Case {
    int ij;
    double eke;
    int node;
    double frac;
  } cases[] = {
      {1, 0.05, 40, 0.0},                       // first node of section 2
      {1, 0.05 * (1 - 1e-12), 39, 1.0},         // just below: last interval of section 1
      {-6, 0.2, 40, 0.0},                       // 4-HELIUM looked up per nucleon
      {1, 0.0011047464076089997 * std::pow(1.1, 2.5), 2, 0.5},
      {1, 0.641959232274432 * 1.25 * 1.25 * std::sqrt(1.25), 56, 0.5},
      {1, 11.67717041015625 * std::pow(1.4, 21.0), 86, 2.0},  // beyond the top: extrapolated
  };
  for (const Case& c : cases) {
    double e = 0, lna = 0;
    sgt_energy_per_nucleon(c.ij, c.eke, e, lna);
    sgt_grid_position(e, std::log(c.eke), lna);
    EXPECT_EQ(SGTBCM.iesgtb, c.node) << c.eke;
    EXPECT_NEAR(SGTBCM.desgtb, c.frac, 1e-9) << c.eke;
  }
  EXPECT_NEAR(sgt_node_energy(40), 0.05, 1e-15);
  EXPECT_NEAR(sgt_node_energy(67), 11.67717041015625, 1e-12);
}

TEST_F(Sgttot, BelowTheLowestNodeOnlyDecays) {
  for (int ij : {1, 13}) SGTBCM.ijsigt[ij] = 1;
  const double t = 0.0005, p = momentum(13, t);
  EXPECT_EQ(total(1, t), 0.0);  // a proton does not decay
  EXPECT_NEAR(total(13, t, false, 1.0, 2.0), decay(13, p, 2.0), 1e-12 * decay(13, p));
  // The upper bound of a charged particle takes the lowest momentum of the step.
  EXPECT_NEAR(total(13, t, true), decay(13, p / 1.2909944487358056), 1e-9 * decay(13, p));
  // Decay biasing: a maximum decay length, or a factor on it.
  PAPROP.lbsdcy[13] = true;
  PAPROP.biasdc[13] = 10.0;
  EXPECT_NEAR(total(13, t), 1.0 / 10.0, 1e-15);
  PAPROP.lbsdcy[13] = false;
  PAPROP.biasdc[13] = 0.5;
  EXPECT_NEAR(total(13, t), decay(13, p, 0.5), 1e-9 * decay(13, p));
}

TEST_F(Sgttot, InterpolatedTableAndSeparateDecays) {
  SGTBCM.ijsigt[1] = SGTBCM.ijsigt[13] = 2;
  SGTBCM.ktsigt(2, kMat) = 1000;
  table(1000, [](int j) { return 0.01 * j; });
  // 0.0011047464076089997 * 1.1^10.25: node 10, a quarter of the way on.
  const double t = 0.0011047464076089997 * std::pow(1.1, 10.25);
  EXPECT_NEAR(total(1, t), 0.1025, 1e-7);
  EXPECT_NEAR(total(13, t), 0.1025, 1e-7);  // decays contained in the table
  SGTBCM.lexdcy = true;
  const double p = momentum(13, t);
  EXPECT_NEAR(total(13, t), 0.1025 + decay(13, p), 1e-7);
  EXPECT_NEAR(total(1, t), 0.1025, 1e-7);
  // The bound: the table at the node above (the values rise with energy),
  // and 0.6 of the decay length.
  EXPECT_NEAR(total(13, t, true), 0.11 + decay(13, p, 0.6), 1e-7);
}

TEST_F(Sgttot, UpperBoundScansTheNodesBelow) {
  SGTBCM.ijsigt[1] = 1;
  SGTBCM.ktsigt(1, kMat) = 2000;
  table(2000, [](int j) { return 100.0 - j; });  // falling with energy
  const auto at_node = [&](double n) { return total(1, 0.0011047464076089997 * std::pow(1.1, n), true); };
  // From node 3 the window reaches node 0; from node 30 it covers 24..31.
  EXPECT_NEAR(at_node(3.5), 100.0, 1e-5);
  EXPECT_NEAR(at_node(30.5), 76.0, 1e-5);
  // Rising values: the node above the current energy bounds the value
  // there (31.5 interpolated at node 30.5).
  table(2000, [](int j) { return 1.0 + j; });
  EXPECT_NEAR(at_node(30.5), 32.0, 1e-5);
  // A neutral particle is evaluated at its energy even when asked for the bound.
  SGTBCM.ijsigt[8] = 1;
  EXPECT_NEAR(total(8, 0.0011047464076089997 * std::pow(1.1, 30.5), true), 31.5, 1e-5);
}

TEST_F(Sgttot, DeltaRayPartOfTheTableIsReplaced) {
  // The table holds a delta-ray part near its threshold (nodes 9..12 as
  // table indices 10..13) that the exact cross section replaces (1e-30
  // here: the material's threshold is above every transfer).
  DPDXCM.t0dpdx[kMat] = 1e30;
  SGTBCM.ijsigt[1] = 1;
  SGTBCM.ijsigb[1] = 3;
  SGTBCM.ktsigt(1, kMat) = 3000;
  table(3000, [](int) { return 10.0; });
  Sgtbcm& s = SGTBCM;
  s.kdltie(kMat, 3) = 11;
  s.kdltix(kMat, 3) = 40;
  s.sgdlje(kMat, 3) = 1.0f;
  s.sgdlie(kMat, 3) = 2.0f;
  s.sgdlke(kMat, 3) = 3.0f;
  s.sgdlme(kMat, 3) = 4.0f;
  s.sgdlmx(kMat, 3) = 7.0;
  const auto energy = [](double n) { return 0.0011047464076089997 * std::pow(1.1, n); };
  struct Case {
    double node;
    double expected;
  } cases[] = {
      {8.25, 10.0 - 0.25 * 1.0},              // J = kdltie - 2
      {9.25, 10.0 - (0.75 * 1.0 + 0.25 * 2.0)},  // J = kdltie - 1
      {10.25, 10.0 - (0.75 * 2.0 + 0.25 * 3.0)},
      {11.25, 10.0 - (0.75 * 3.0 + 0.25 * 4.0)},
      {20.25, 10.0},  // far from both ends: as interpolated
  };
  for (const Case& c : cases) EXPECT_NEAR(total(1, energy(c.node)), c.expected, 1e-5) << c.node;
  // The bound shifts the delta-ray part by one node: 11 first reached at
  // table index kdltie - 1 with its delta value 2; without ionisation
  // density (sfrhio 0) that delta-ray part is removed again.
  EXPECT_NEAR(total(1, energy(10.5), true), 10.0 - 1.0 + 2.0, 1e-5);
  EXPECT_NEAR(total(1, energy(10.5), true, 0.0, 1.0), 11.0 - 2.0, 1e-5);
  EXPECT_NEAR(total(1, energy(10.5), true, 1.0 + 1e-16, 1.0), 11.0, 1e-5);  // equal factors
}

TEST_F(Sgttot, NeutralKaonTakesTheDecayingStateTablesAndItsOwn) {
  Sgtbcm& s = SGTBCM;
  s.ijsigt[19] = 1;
  s.ijsigi[24] = 2;
  s.ijsige[24] = 3;
  s.ktsigt(1, kMat) = 4000;
  s.kisigt(2, kMat) = 5000;
  s.kesigt(3, kMat) = 6000;
  table(4000, [](int) { return 1.0; });
  table(5000, [](int) { return 0.25; });
  table(6000, [](int) { return 0.125; });
  s.lkaon0 = s.lkshrt = true;
  const double t = 1.0, p = momentum(24, t);
  // K-short total and decay length (decays are added for a neutral kaon).
  const double want = 1.375 + 1.0 / (PAPROP.tmnlf[19] * kC * p / PAPROP.am[19]);
  EXPECT_NEAR(sgttot(24, p, t, std::log(t), kMat, 1.0, 1.0, false, false), want, 1e-6 * want);
}

TEST_F(Sgttot, CodesWithoutATable) {
  const double t = 1.0;
  EXPECT_EQ(total(5, t), 0.0);  // a neutrino: silently nothing
  EXPECT_EQ(cap.out().find("inconsistently"), std::string::npos);
  EXPECT_EQ(total(1, t), 0.0);
  EXPECT_NE(cap.out().find(" *****  Sgttot inconsistently called, part. n. 1"), std::string::npos);
  EXPECT_NE(cap.err().find(" *****  Sgttot inconsistently called, part. n. 1"), std::string::npos);
  // A neutral charmed hadron (D0) decays, with the bound's shorter length.
  const double p = momentum(47, t);
  EXPECT_NEAR(total(47, t), decay(47, p), 1e-9 * decay(47, p));
  EXPECT_NEAR(total(47, t, true), decay(47, p / 1.2909944487358056), 1e-9 * decay(47, p));
}

}  // namespace
