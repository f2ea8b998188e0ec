// Estimator fields that stand for a region, in a geometry with a lattice
// cell (the bundled deck: 100 MeV protons entering the cell "WaterBox",
// made of the region "cell", whose prototype is the water region "water").
// A particle inside the cell is reported in the prototype's region, so an
// estimator must name "water": the cell's name (which resolves to the cell
// number, read as some other region) and the container region "cell" (in
// which nothing is ever reported) are refused when the card is read, and
// the run does not start. The lattice-cell bounds of a region x lattice
// binning take a cell, so a region's name there (which resolves to the
// region number, read as a cell number) is refused as well. Named by the
// prototype region, the estimators
// score what the cell holds. The other cards read a region field as a
// region number as well: a cell's name there is refused too, while the
// container region is an ordinary region to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/balance.h"
#include "support/child.h"
#include "support/depth_dose.h"
#include "support/records.h"

namespace {

using zqtest::with_line;

constexpr double kCsdaRange = 7.718;  // cm, 100 MeV protons in water (published)

// The bundled deck with its binning replaced by `cards` and 100 primaries.
std::string deck_with(const std::string& cards) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/lattice_cell.inp");
  deck = with_line(deck, "USRBIN          11.0", "");
  deck = with_line(deck, "USRBIN           0.0", "");
  return with_line(deck, "START ", cards + "START          100.0");
}

struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::vector<float>> data;  // the data record of each unit asked for
};

Outcome run(const std::string& cards, std::vector<int> units = {}) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck_with(cards));
  Outcome got;
  got.status = r.status;
  got.out = zqtest::slurp(dir / "fort.11");
  for (int u : units) {
    const auto recs = zqtest::records_of(zqtest::slurp(dir / ("fort." + std::to_string(u))));
    got.data.push_back(recs.size() == 3 ? zqtest::reals_of(recs[2]) : std::vector<float>{});
  }
  return got;
}

// One proton bin of 0 to 0.2 GeV (all the beam) for each estimator.
const std::string kBdx =
    "USRBDX           1.0    PROTON     -31.0    vacuum     water          bdx\n"
    "USRBDX           0.2       0.0       1.0                              &\n";
const std::string kTrack =
    "USRTRACK         1.0    PROTON     -32.0     water       1.0       1.0trk\n"
    "USRTRACK         0.2       0.0                                        &\n";

TEST(LatticeRegionFields, CellNamesAndContainerRegionsAreRefused) {
  struct Case {
    const char* what;
    std::string cards;
    std::string message;
    std::string reason = " *** the particles in a lattice cell are scored in the regions of its prototype ***";
  };
  const std::string lattice_name = " is a lattice cell, not a region in card ***";
  const std::string container = " is the container of lattice cell WaterBox in card ***";
  const std::vector<Case> cases = {
      {"USRBDX into the cell by its name",
       "USRBDX           1.0    PROTON     -31.0    vacuum  WaterBox          bdx\n",
       " *** Name element WaterBox in WHAT(5)" + lattice_name},
      {"USRTRACK in the cell by its name",
       "USRTRACK         1.0    PROTON     -32.0  WaterBox       1.0       1.0trk\n",
       " *** Name element WaterBox in WHAT(4)" + lattice_name},
      {"USRBDX into the container region",
       "USRBDX           1.0    PROTON     -31.0    vacuum      cell          bdx\n",
       " *** Region cell (n. 3) in WHAT(5)" + container},
      {"USRTRACK in the container region",
       "USRTRACK         1.0    PROTON     -32.0      cell       1.0       1.0trk\n",
       " *** Region cell (n. 3) in WHAT(4)" + container},
      {"USRCOLL in the container region by its number",
       "USRCOLL          1.0    PROTON     -32.0       3.0       1.0       1.0col\n",
       " *** Region cell (n. 3) in WHAT(4)" + container},
      {"RESNUCLE in the cell by its name",
       "RESNUCLE         3.0     -33.0                      WaterBox       1.0res\n",
       " *** Name element WaterBox in WHAT(5)" + lattice_name},
      {"DETECT on the container region as a trigger",
       "DETECT           0.0       0.0       0.1       0.0       0.0     -celldet\n",
       " *** Region cell (n. 3) in WHAT(6)" + container},
      {"USRBIN region binning up to the cell by its name",
       "USRBIN           2.0    ENERGY     -34.0  WaterBox       0.0       0.0byreg\n"
       "USRBIN         water       0.0       0.0       0.0       0.0       0.0&\n",
       " *** Name element WaterBox in WHAT(4)" + lattice_name},
      {"USRBIN region x lattice binning from a region name as lattice cell",
       "USRBIN           8.0    ENERGY     -33.0     water     water       1.0byltc\n"
       "USRBIN         water  WaterBox       0.0       1.0       1.0       1.0&\n",
       " *** Name element water in WHAT(5) is a region, not a lattice cell in card ***",
       " *** a region name gives a region number, not a lattice-cell number ***"},
      {"EVENTBIN region x lattice binning up to a region name as lattice cell",
       "EVENTBIN         8.0    ENERGY     -33.0     water  WaterBox       1.0byltc\n"
       "EVENTBIN       water    vacuum       0.0       1.0       1.0       1.0&\n",
       " *** Name element vacuum in WHAT(2) is a region, not a lattice cell in card ***",
       " *** a region name gives a region number, not a lattice-cell number ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(c.cards);
    EXPECT_EQ(r.status, 1) << "an error stop";
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find(c.reason), std::string::npos);
    EXPECT_EQ(r.out.find("Total number of primaries run"), std::string::npos) << "the run started";
  }
}

// Named by the prototype region the estimators score the cell's protons:
// every primary enters the water (a one-way current of 1 per primary) and
// the protons run about their range there; a region x lattice-cell binning
// whose lattice bound is the cell's name still takes it as the cell and
// holds the energy deposited in the water.
TEST(LatticeRegionFields, ThePrototypeRegionScoresTheCell) {
  const std::string bin8 =
      "USRBIN           8.0    ENERGY     -33.0     water  WaterBox       1.0byltc\n"
      "USRBIN         water  WaterBox       0.0       1.0       1.0       1.0&\n";
  const Outcome r = run(kBdx + kTrack + bin8, {31, 32, 33});
  ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  ASSERT_EQ(r.data.size(), 3u);
  ASSERT_EQ(r.data[0].size(), 1u);
  ASSERT_EQ(r.data[1].size(), 1u);
  ASSERT_EQ(r.data[2].size(), 1u);
  const double current = r.data[0][0] * 0.2 * 2.0 * 3.141592653589793;  // per GeV per sr back to a count
  EXPECT_NEAR(current, 1.0, 1e-5);
  const double track = r.data[1][0] * 0.2 * 1.0;  // per GeV per cm3 back to cm
  EXPECT_NEAR(track, kCsdaRange, 0.05 * kCsdaRange);
  EXPECT_NEAR(r.data[2][0], zqtest::deposited_in_matter(r.out), 1e-4);
}

// Material assignment, biasing, step and cut cards take a region number:
// the cell's name (cell 1, which they would read as the black-hole region)
// is refused with its own reason line.
TEST(LatticeRegionFields, OtherCardsRefuseCellNames) {
  struct Case {
    const char* what;
    std::string cards;
    std::string message;
  };
  const std::string lattice_name = " is a lattice cell, not a region in card ***";
  const std::vector<Case> cases = {
      {"ASSIGNMA", "ASSIGNMA       WATER  WaterBox\n", " *** Name element WaterBox in WHAT(2)" + lattice_name},
      {"ASSIGNMA upper bound", "ASSIGNMA       WATER     water  WaterBox\n",
       " *** Name element WaterBox in WHAT(3)" + lattice_name},
      {"BIASING", "BIASING          0.0       1.0       2.0  WaterBox\n",
       " *** Name element WaterBox in WHAT(4)" + lattice_name},
      {"STEPSIZE", "STEPSIZE         0.1       1.0  WaterBox\n", " *** Name element WaterBox in WHAT(3)" + lattice_name},
      {"EMFCUT", "EMFCUT        -0.001     0.001       0.0  WaterBox\n",
       " *** Name element WaterBox in WHAT(4)" + lattice_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run(c.cards);
    EXPECT_EQ(r.status, 1) << "an error stop";
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find(" *** a lattice-cell name gives a cell number, not a region number ***"), std::string::npos);
    EXPECT_EQ(r.out.find("Total number of primaries run"), std::string::npos) << "the run started";
  }
}

// Named by regions, the container region included, the same cards run.
TEST(LatticeRegionFields, OtherCardsTakeRegionsAndContainers) {
  const std::vector<std::string> cases = {
      "ASSIGNMA       WATER      cell\n",
      "BIASING          0.0       1.0       2.0     water\n",
      "BIASING          0.0       1.0       2.0      cell\n",
      "STEPSIZE         0.1       1.0     water\n",
  };
  for (const std::string& cards : cases) {
    SCOPED_TRACE(cards);
    const Outcome r = run(cards);
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find("Total number of primaries run"), std::string::npos);
  }
}

}  // namespace
