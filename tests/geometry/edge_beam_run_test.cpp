// Whole runs of a pencil beam along the common edge (or on the common face)
// of four boxes meeting at x = y = 0: a target split in halves (two regions,
// the diagonal quadrants of one material) or in quadrants (four regions).
// Every particle that starts or scatters exactly on the edge stands on the
// boundary of several regions at once; the region its new direction enters
// takes it, with no geometry error. The run must complete without a message
// on the error log, and its energy balance must equal, within statistics,
// that of the same deck with the beam moved 1e-6 cm off the edge into the
// iron quadrant x, y > 0 (a placement no rounding makes ambiguous).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"

namespace zqtest {
namespace {

using cardtest::card;

// Quadrants q1 (x, y > 0, iron), q2 (x < 0, y > 0, water), q3 (iron) and
// q4 (water), 20 cm long, in a vacuum sphere; `four` gives each its own
// region, otherwise q1 and q3 make one region and q2 and q4 the other.
std::string quadrant_deck(const std::string& particle, const std::string& energy, const std::string& x,
                          const std::string& y, bool four) {
  std::string geo =
      "  0 0 quadrants\nSPH blk 0.0 0.0 0.0 1000.0\nSPH vac 0.0 0.0 0.0 100.0\n"
      "RPP q1 0.0 10.0 0.0 10.0 0.0 20.0\nRPP q2 -10.0 0.0 0.0 10.0 0.0 20.0\n"
      "RPP q3 -10.0 0.0 -10.0 0.0 0.0 20.0\nRPP q4 0.0 10.0 -10.0 0.0 0.0 20.0\n"
      "END\nblkhole 5 +blk -vac\nvacuum 5 +vac -q1 -q2 -q3 -q4\n";
  geo += four ? "tgta 5 +q1\ntgtb 5 +q2\ntgtc 5 +q3\ntgtd 5 +q4\nEND\n" : "tgta 5 +q1 | +q3\ntgtb 5 +q2 | +q4\nEND\n";
  std::string deck = card("TITLE") + "beam on the edge of four boxes\n" + card("BEAM", {"-" + energy}, particle) +
                     card("BEAMPOS", {x, y, "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geo + card("GEOEND") +
                     card("MATERIAL", {"", "", "1.0"}, "WATER") +
                     card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
                     card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
                     card("ASSIGNMA", {"IRON", "tgta"}) + card("ASSIGNMA", {"WATER", "tgtb"});
  if (four) deck += card("ASSIGNMA", {"IRON", "tgtc"}) + card("ASSIGNMA", {"WATER", "tgtd"});
  return deck + card("START", {"2000.0"}) + card("STOP");
}

struct EdgeCase {
  const char* name;
  const char* particle;
  const char* energy;  // GeV
  const char* x;       // beam position on the edge or the face
  const char* y;
  const char* y_off;   // y of the beam moved off (x is then 1e-6)
  bool four;
};

TEST(EdgeBeamRun, ABeamOnACommonEdgeRunsAsOneBesideIt) {
  const EdgeCase cases[] = {
      {"10 MeV neutrons on the edge of two regions", "NEUTRON", "0.010", "0.0", "0.0", "1.0E-6", false},
      {"10 MeV neutrons on the edge of four regions", "NEUTRON", "0.010", "0.0", "0.0", "1.0E-6", true},
      {"10 MeV neutrons on the face between two regions", "NEUTRON", "0.010", "0.0", "1.0", "1.0", false},
      {"100 MeV protons on the edge of two regions", "PROTON", "0.100", "0.0", "0.0", "1.0E-6", false},
      {"100 MeV protons on the edge of four regions", "PROTON", "0.100", "0.0", "0.0", "1.0E-6", true},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun on = cardtest::run_deck(quadrant_deck(c.particle, c.energy, c.x, c.y, c.four));
    const cardtest::DeckRun off = cardtest::run_deck(quadrant_deck(c.particle, c.energy, "1.0E-6", c.y_off, c.four));
    ASSERT_EQ(on.status, 0) << on.err_log.substr(0, 3000);
    ASSERT_EQ(off.status, 0) << off.err_log.substr(0, 3000);
    EXPECT_EQ(on.err_log.find("causing trouble"), std::string::npos) << on.err_log.substr(0, 3000);
    EXPECT_EQ(on.err_log.find("saving the particle"), std::string::npos);
    // Shares of the beam energy deposited and escaping; their statistical
    // errors at 2,000 primaries are below 0.007.
    const double e = std::stod(c.energy);
    const double dep_on = deposited_in_matter(on.main_out) / e, dep_off = deposited_in_matter(off.main_out) / e;
    const double esc_on = balance_value(on.main_out, " GeV particles escaping the system") / e;
    const double esc_off = balance_value(off.main_out, " GeV particles escaping the system") / e;
    ASSERT_GT(dep_off, 0.0);
    ASSERT_GE(esc_off, 0.0);
    EXPECT_NEAR(dep_on, dep_off, 0.02);
    EXPECT_NEAR(esc_on, esc_off, 0.02);
  }
}

}  // namespace
}  // namespace zqtest
