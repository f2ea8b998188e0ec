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

#include "support/child.h"
#include "support/records.h"

namespace {

constexpr double kCsdaRange = 7.718;  // cm, 100 MeV protons in water
constexpr double kDz = 0.05;          // depth bins of the deck, cm
const double kBinVolume = std::numbers::pi * 25.0 * kDz;

std::string example_deck() { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/lattice_cell.inp"); }

// The deck with one line replaced (or removed, for an empty replacement).
std::string with_line(std::string deck, const std::string& start, const std::string& line) {
  const std::size_t at = deck.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  if (at == std::string::npos) return deck;
  const std::size_t end = deck.find('\n', at + 1);
  deck.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
  return deck;
}

struct DepthDose {
  int status = -1;
  std::string out;
  std::vector<float> dose;  // GeV/cm3 per primary, 240 bins of 0.5 mm
};

DepthDose run(const std::string& deck) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  DepthDose d;
  d.status = r.status;
  d.out = zqtest::slurp(dir / "fort.11");
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  if (recs.size() == 3) d.dose = zqtest::reals_of(recs[2]);
  return d;
}

double integral(const std::vector<float>& dose) {
  double sum = 0.0;
  for (float v : dose) sum += v * kBinVolume;
  return sum;
}

// The depth where the dose has fallen to 80 % of its maximum beyond it,
// interpolated between bin centres.
double distal_80(const std::vector<float>& dose) {
  std::size_t imax = 0;
  for (std::size_t i = 0; i < dose.size(); ++i)
    if (dose[i] > dose[imax]) imax = i;
  const double level = 0.8 * dose[imax];
  for (std::size_t i = imax + 1; i < dose.size(); ++i)
    if (dose[i] < level) return (i - 0.5 + (dose[i - 1] - level) / (dose[i - 1] - dose[i])) * kDz;
  return -1.0;
}

TEST(LatticeDeck, DepthDoseThroughTheCellMatchesTheRangeAndAPlainWaterRegion) {
  const DepthDose cell = run(example_deck());
  ASSERT_EQ(cell.status, 0) << cell.out.substr(cell.out.size() > 4000 ? cell.out.size() - 4000 : 0);
  ASSERT_EQ(cell.dose.size(), 240u);
  EXPECT_NE(cell.out.find("  *** Geometry lattice capabilities activated ***"), std::string::npos);
  EXPECT_NEAR(integral(cell.dose), 0.1, 1e-4);
  EXPECT_NEAR(distal_80(cell.dose), kCsdaRange, 0.015 * kCsdaRange);

  std::string deck = with_line(example_deck(), "LATTICE ", "");
  deck = with_line(deck, "ASSIGNMA      VACUUM      cell", "ASSIGNMA       WATER      cell");
  const DepthDose plain = run(deck);
  ASSERT_EQ(plain.status, 0) << plain.out.substr(plain.out.size() > 4000 ? plain.out.size() - 4000 : 0);
  ASSERT_EQ(plain.dose.size(), 240u);
  EXPECT_EQ(plain.out.find("lattice capabilities"), std::string::npos);
  EXPECT_NEAR(integral(plain.dose), integral(cell.dose), 1e-4);
  EXPECT_NEAR(distal_80(plain.dose), distal_80(cell.dose), 0.003 * kCsdaRange);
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
