// The per-region SCORE table divides by the region volumes of the geometry:
// a geometry whose title card asks for volumes gets them in the table's
// volume column, and each density is the same deposit as with unit volumes
// divided by the card's volume. Reading the volumes draws no random number,
// so both runs follow the same histories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "support/child.h"

namespace {

// Six water slabs behind each other; 50 MeV protons stop in the first five.
std::string deck(bool volumes_on_card) {
  std::string d =
      "TITLE\n"
      "Region volumes on the card\n"
      "GLOBAL\n"
      "BEAM          -0.05                                                   PROTON\n"
      "BEAMPOS         0.0       0.0      -1.0\n"
      "GEOBEGIN                                                              COMBNAME\n";
  d += volumes_on_card ? "  3 0 slabs\n" : "  0 0 slabs\n";
  d +=
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 100.0\n"
      "RPP s1 -5 5 -5 5 0.0 0.5\n"
      "RPP s2 -5 5 -5 5 0.5 1.0\n"
      "RPP s3 -5 5 -5 5 1.0 1.5\n"
      "RPP s4 -5 5 -5 5 1.5 2.0\n"
      "RPP s5 -5 5 -5 5 2.0 2.5\n"
      "RPP s6 -5 5 -5 5 2.5 3.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -s1 -s2 -s3 -s4 -s5 -s6\n"
      "w1 5 +s1\nw2 5 +s2\nw3 5 +s3\nw4 5 +s4\nw5 5 +s5\nw6 5 +s6\n"
      "END\n";
  if (volumes_on_card)
    d +=
        "        1.        2.       50.       25.   12.5E+0    1.0D+1       40.\n"
        "* the eighth region on a card of its own\n"
        "       7.5\n";
  d +=
      "GEOEND\n"
      "MATERIAL                             1.0                              WATER\n"
      "COMPOUND         2.0  HYDROGEN       1.0    OXYGEN                    WATER\n"
      "ASSIGNMA    BLCKHOLE   blkhole\n"
      "ASSIGNMA      VACUUM    vacuum\n"
      "ASSIGNMA       WATER        w1        w6\n"
      "SCORE          208.0\n"
      "START          20.0\n"
      "STOP\n";
  return d;
}

struct Row {
  double volume = 0.0;
  double density = 0.0;
};

// The region lines of the SCORE table: number, name, volume, four columns.
std::map<int, Row> score_rows(const std::string& listing) {
  std::map<int, Row> rows;
  const auto head = listing.find("Region # name     volume");
  if (head == std::string::npos) return rows;
  std::istringstream in(listing.substr(head));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Total (integrated over volume)") != std::string::npos) break;
    for (char& c : line)
      if (c == 'D') c = 'E';
    std::istringstream f(line);
    int r = 0;
    std::string name;
    Row row;
    if (f >> r >> name >> row.volume >> row.density) rows[r] = row;
  }
  return rows;
}

std::map<int, Row> run(bool volumes_on_card) {
  zqtest::TempDir dir;
  const auto res = zqtest::run_zqora(dir.path(), deck(volumes_on_card));
  EXPECT_EQ(res.status, 0) << res.err;
  return score_rows(zqtest::slurp(dir.path() / "fort.11"));
}

TEST(ScoreVolumes, DensitiesAreDividedByTheVolumesOfTheGeometry) {
  const auto unit = run(false);
  const auto card = run(true);
  ASSERT_EQ(unit.size(), 8u);
  ASSERT_EQ(card.size(), 8u);
  const std::map<int, double> given = {{1, 1.0}, {2, 2.0}, {3, 50.0}, {4, 25.0},
                                       {5, 12.5}, {6, 10.0}, {7, 40.0}, {8, 7.5}};
  for (const auto& [r, v] : given) {
    SCOPED_TRACE("region " + std::to_string(r));
    EXPECT_DOUBLE_EQ(unit.at(r).volume, 1.0);
    EXPECT_DOUBLE_EQ(card.at(r).volume, v);
    EXPECT_NEAR(card.at(r).density * v, unit.at(r).density, 1e-8 * std::abs(unit.at(r).density));
  }
  // The protons deposit in the first slabs, so the comparison is not 0 = 0.
  EXPECT_GT(unit.at(3).density, 1e-3);
  EXPECT_GT(card.at(3).density, 0.0);
  EXPECT_LT(card.at(3).density, unit.at(3).density / 10.0);
}

}  // namespace
