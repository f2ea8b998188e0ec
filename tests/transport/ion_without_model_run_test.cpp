// Ions that no interaction model takes: whole runs of light ions in a block
// longer than their range. With the default settings no model takes a
// deuteron (the ion-ion model needs more than three nucleons, complete
// fusion a limit from the input, and above 0.15 GeV per nucleon there is
// none), so an inelastic interaction drawn for it must leave it as it was:
// no star, no secondary, and the deuteron goes on to stop. The same holds
// for an alpha on deuterium, where the deuteron becomes the projectile. With
// complete fusion switched on below 0.05 GeV per nucleon every interaction
// is a fusion, and each one takes a deuteron out of those that stop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

// Ions `beam` of kinetic energy `energy` (GeV, as on the BEAM card) into a
// block of `material` longer than their range, with the material's own
// cards and extra cards before START.
std::string block_deck(const std::string& beam, const std::string& energy, const std::string& material,
                       const std::string& extra, int primaries) {
  return "TITLE\nLight ions in a block\nGLOBAL\n" + card("BEAM", {energy}, beam) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 block\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n"
         "RPP block -10.0 10.0 -10.0 10.0 0.0 50.0\nEND\nblkhole 5 +blkbody -void\n"
         "vacuum 5 +void -block\ntarget 5 +block\nEND\nGEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) + extra +
         card("ASSIGNMA", {material, "target"}) + card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The number of stars of the run summary.
long stars(const cardtest::DeckRun& r) {
  for (const auto& l : r.lines())
    if (l.find("Total number of inelastic interactions (stars):") != std::string::npos) return std::stol(words(l).back());
  ADD_FAILURE() << "no stars line";
  return -1;
}

// The prompt value per beam particle of `name` in the table under `title`,
// 0 when the table or the line is not printed (a table of zeros is left out).
double per_primary(const cardtest::DeckRun& r, const std::string& title, const std::string& name) {
  const auto lines = r.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != " " + title) continue;
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind(" Number of", 0) != 0; ++j) {
      const auto w = words(lines[j]);
      if (w.size() >= 4 && w.back() == name) return std::stod(w[0]);
    }
  }
  return 0.0;
}

constexpr const char* kStarTable = "Number of stars generated per beam particle:";
constexpr const char* kProductTable = "Number of secondaries generated in inelastic interactions per beam particle:";
constexpr const char* kStopTable = "Number of stopping particles per beam particle:";

TEST(IonWithoutModel, NoStarUnlessAModelTakesTheIon) {
  const std::string fusion = card("PHYSICS", {"", "", "", "", "0.05"}, "QMDTHRES");
  const std::string deuterium = card("MATERIAL", {"1.0", "2.014", "0.169", "", "", "2.0"}, "DEUTERIU");
  struct Case {
    const char* what;
    const char* beam;
    const char* energy;
    const char* material;
    std::string extra;
    int primaries;
    bool fusions;  // stars expected
    bool stops;    // every ion either makes its one star or stops
  } cases[] = {
      {"below the ion-ion model's mass range", "DEUTERON", "-0.08", "LEAD", "", 300, false, true},
      {"above every model's energy range", "DEUTERON", "-2.0", "LEAD", "", 100, false, false},
      {"an alpha on deuterium, the deuteron the projectile", "4-HELIUM", "-4.0", "DEUTERIU", deuterium, 100, false,
       false},
      {"complete fusion on", "DEUTERON", "-0.08", "LEAD", fusion, 300, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cardtest::DeckRun r = cardtest::run_deck(block_deck(c.beam, c.energy, c.material, c.extra, c.primaries));
    ASSERT_EQ(r.status, 0) << r.err;
    const long n = stars(r);
    if (c.fusions) {
      EXPECT_GT(n, 0);
      EXPECT_GT(per_primary(r, kProductTable, "NEUTRON"), 0.0);
    } else {
      EXPECT_EQ(n, 0);
    }
    // A star never hands its ion back unchanged.
    EXPECT_EQ(per_primary(r, kProductTable, c.beam), 0.0);
    const double starred = per_primary(r, kStarTable, c.beam);
    EXPECT_NEAR(starred, static_cast<double>(n) / c.primaries, 5e-5);
    if (c.stops) {
      EXPECT_NEAR(starred + per_primary(r, kStopTable, c.beam), 1.0, 1e-4);
    }
  }
}

}  // namespace
