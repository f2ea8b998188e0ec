// The bundled deck of 100 MeV protons in a lattice cell whose prototype is
// a water box placed elsewhere: the depth-dose curve scored over the cell in
// the global coordinates must put its distal 80 % point at the continuous-
// slowing-down range of 100 MeV protons in water (7.718 g/cm2, published),
// hold all the beam energy, and agree with the same deck in which the cell
// is an ordinary water region. GEOEND DEBUG over the cell finds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/balance.h"
#include "support/child.h"
#include "support/depth_dose.h"
#include "support/records.h"

namespace {

using zqtest::distal_80;
using zqtest::dose_integral;
using zqtest::with_line;

constexpr double kCsdaRange = 7.718;  // cm, 100 MeV protons in water
constexpr double kDz = 0.05;          // depth bins of the deck, cm
const double kBinVolume = std::numbers::pi * 25.0 * kDz;

std::string example_deck() { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/lattice_cell.inp"); }

using zqtest::DepthDose;

DepthDose run(const std::string& deck) {
  zqtest::TempDir dir;
  return zqtest::run_depth_dose(dir, deck);
}

TEST(LatticeDeck, DepthDoseThroughTheCellMatchesTheRangeAndAPlainWaterRegion) {
  const DepthDose cell = run(example_deck());
  ASSERT_EQ(cell.status, 0) << cell.out.substr(cell.out.size() > 4000 ? cell.out.size() - 4000 : 0);
  ASSERT_EQ(cell.dose.size(), 240u);
  EXPECT_NE(cell.out.find("  *** Geometry lattice capabilities activated ***"), std::string::npos);
  // The binning holds what the summary says was deposited in the water
  // (the beam energy less the binding energy of the nuclear interactions
  // and the neutrons that escape).
  EXPECT_NEAR(dose_integral(cell.dose, kBinVolume), zqtest::deposited_in_matter(cell.out), 1e-4);
  EXPECT_GT(zqtest::deposited_in_matter(cell.out), 0.1 * (1.0 - zqtest::kBindingShare));
  EXPECT_NEAR(distal_80(cell.dose, kDz), kCsdaRange, 0.015 * kCsdaRange);

  std::string deck = with_line(example_deck(), "LATTICE ", "");
  deck = with_line(deck, "ASSIGNMA      VACUUM      cell", "ASSIGNMA       WATER      cell");
  const DepthDose plain = run(deck);
  ASSERT_EQ(plain.status, 0) << plain.out.substr(plain.out.size() > 4000 ? plain.out.size() - 4000 : 0);
  ASSERT_EQ(plain.dose.size(), 240u);
  EXPECT_EQ(plain.out.find("lattice capabilities"), std::string::npos);
  EXPECT_NEAR(dose_integral(plain.dose, kBinVolume), dose_integral(cell.dose, kBinVolume), 1e-4);
  EXPECT_NEAR(distal_80(plain.dose, kDz), distal_80(cell.dose, kDz), 0.003 * kCsdaRange);
  // Bin by bin up to the peak, within the statistics of 500 primaries.
  for (std::size_t i = 0; i < 150; ++i)
    EXPECT_NEAR(cell.dose[i], plain.dose[i], 0.05 * plain.dose[i]) << "depth bin " << i;
}

TEST(LatticeDeck, GeometryDebuggingOverTheCellFindsNoError) {
  std::string deck = with_line(example_deck(), "GEOEND",
                               "GEOEND           5.0       5.0      12.0      -5.0      -5.0       0.0DEBUG\n"
                               "GEOEND          10.0      10.0      12.0                              &");
  deck = with_line(deck, "START ", "START          10.0");
  const DepthDose d = run(deck);
  ASSERT_EQ(d.status, 0) << d.out.substr(d.out.size() > 4000 ? d.out.size() - 4000 : 0);
  EXPECT_NE(d.out.find(" **** Geometry debugging requested and activated ****"), std::string::npos);
  EXPECT_EQ(d.out.find("Geometry error found"), std::string::npos);
}

}  // namespace
