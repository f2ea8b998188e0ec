// Whole runs of a pencil beam that stands on a common face or edge of
// regions where the straight-step fix alone does not reach: curved steps in
// a magnetic field (the chord tracker), and the faces of a lattice cell
// with the region that contains it. Every particle that scatters there
// leaves its region at once; it must cross into the region its direction
// enters with no geometry error reported or counted, and the run must give,
// within statistics, the energy balance of the same deck with the beam
// moved 1e-6 cm off the boundary (both sides are of one material, so the
// placement is not ambiguous).
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"

namespace zqtest {
namespace {

using cardtest::card;

std::string materials() {
  return card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
}

// Iron quadrants q1 (x, y > 0), q2 (x < 0, y > 0), q3 and q4, 20 cm long,
// in a vacuum sphere, all in a uniform 1 T field along x: a beam along z in
// the plane x = 0 bends in that plane and stays on the face (or starts on
// the edge x = y = 0). `four` gives each quadrant its own region, otherwise
// x > 0 and x < 0 are the two regions.
std::string field_deck(const std::string& particle, const std::string& energy, const std::string& x,
                       const std::string& y, bool four) {
  std::string geo =
      "  0 0 quadrants in a field\nSPH blk 0.0 0.0 0.0 1000.0\nSPH vac 0.0 0.0 0.0 100.0\n"
      "RPP q1 0.0 10.0 0.0 10.0 0.0 20.0\nRPP q2 -10.0 0.0 0.0 10.0 0.0 20.0\n"
      "RPP q3 -10.0 0.0 -10.0 0.0 0.0 20.0\nRPP q4 0.0 10.0 -10.0 0.0 0.0 20.0\n"
      "END\nblkhole 5 +blk -vac\nvacuum 5 +vac -q1 -q2 -q3 -q4\n";
  geo += four ? "tgta 5 +q1\ntgtb 5 +q2\ntgtc 5 +q3\ntgtd 5 +q4\nEND\n" : "tgta 5 +q1 | +q4\ntgtb 5 +q2 | +q3\nEND\n";
  std::string deck = card("TITLE") + "beam on a face or edge in a field\n" + card("BEAM", {"-" + energy}, particle) +
                     card("BEAMPOS", {x, y, "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geo + card("GEOEND") +
                     card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum", "", "", "1.0"});
  for (const char* r : {"tgta", "tgtb", "tgtc", "tgtd"})
    if (four || r[3] < 'c') deck += card("ASSIGNMA", {"IRON", r, "", "", "1.0"});
  return deck + card("MGNFIELD", {"", "", "", "1.0", "0.0", "0.0"}) + card("START", {"2000.0"}) + card("STOP");
}

// A lattice cell [-5, 5] x [-5, 5] x [0, 12] inside a water container
// [-10, 10] x [-10, 10] x [0, 12]; the cell shows a water prototype placed
// 50 cm away along x. The beam runs along the common face x = 5 or the
// common edge x = y = 5 of the cell and its container; `field` puts every
// region in a 1 T field along x, which bends the beam in the plane x = 5.
std::string lattice_deck(const std::string& x, const std::string& y, bool field) {
  const std::string f = field ? "1.0" : "";
  const std::string geo =
      "  0 0 a lattice cell in a container\nSPH blk 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 200.0\n"
      "RPP cont -10.0 10.0 -10.0 10.0 0.0 12.0\nRPP cell -5.0 5.0 -5.0 5.0 0.0 12.0\n"
      "RPP proto 45.0 55.0 -5.0 5.0 0.0 12.0\nEND\nblkhole 5 +blk -void\nvacuum 5 +void -cont -proto\n"
      "contain 5 +cont -cell\ncell 5 +cell\nwater 5 +proto\nEND\n";
  std::string deck = card("TITLE") + "beam on the faces of a lattice cell\n" + card("BEAM", {"-0.2"}, "PROTON") +
                     card("BEAMPOS", {x, y, "-1.0"}) +
                     card("ROT-DEFI", {"0.0", "0.0", "0.0", "50.0", "0.0", "0.0"}, "toproto") +
                     card("GEOBEGIN", {}, "COMBNAME") + geo + card("LATTICE", {"cell", "", "", "TheCell"}, "toproto") +
                     card("GEOEND") + materials() + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                     card("ASSIGNMA", {"VACUUM", "vacuum", "", "", f}) +
                     card("ASSIGNMA", {"WATER", "contain", "", "", f}) +
                     card("ASSIGNMA", {"VACUUM", "cell", "", "", f}) + card("ASSIGNMA", {"WATER", "water", "", "", f});
  if (field) deck += card("MGNFIELD", {"", "", "", "1.0", "0.0", "0.0"});
  return deck + card("START", {"2000.0"}) + card("STOP");
}

struct BoundaryCase {
  const char* name;
  std::string on, off;  // the deck with the beam on the boundary, and moved off it
  double energy;        // GeV
};

void expect_same_run(const BoundaryCase& c) {
  SCOPED_TRACE(c.name);
  const cardtest::DeckRun on = cardtest::run_deck(c.on);
  const cardtest::DeckRun off = cardtest::run_deck(c.off);
  ASSERT_EQ(on.status, 0) << on.err_log.substr(0, 3000);
  ASSERT_EQ(off.status, 0) << off.err_log.substr(0, 3000);
  for (const cardtest::DeckRun* r : {&on, &off}) {
    EXPECT_EQ(r->err_log.find("causing trouble"), std::string::npos) << r->err_log.substr(0, 3000);
    EXPECT_EQ(r->err_log.find("saving the particle"), std::string::npos);
  }
  // Shares of the beam energy deposited and escaping; their statistical
  // errors at 2,000 primaries are below 0.007.
  const double dep_on = deposited_in_matter(on.main_out) / c.energy;
  const double dep_off = deposited_in_matter(off.main_out) / c.energy;
  const double esc_on = balance_value(on.main_out, " GeV particles escaping the system") / c.energy;
  const double esc_off = balance_value(off.main_out, " GeV particles escaping the system") / c.energy;
  ASSERT_GT(dep_off, 0.0);
  ASSERT_GE(esc_off, 0.0);
  EXPECT_NEAR(dep_on, dep_off, 0.02);
  EXPECT_NEAR(esc_on, esc_off, 0.02);
}

TEST(EdgeFieldRun, CurvedStepsOnACommonFaceOrEdgeRunAsBesideIt) {
  const BoundaryCase cases[] = {
      {"200 MeV protons on the face of two regions", field_deck("PROTON", "0.2", "0.0", "1.0", false),
       field_deck("PROTON", "0.2", "1.0E-6", "1.0", false), 0.2},
      {"200 MeV protons on the edge of four regions", field_deck("PROTON", "0.2", "0.0", "0.0", true),
       field_deck("PROTON", "0.2", "1.0E-6", "1.0E-6", true), 0.2},
      {"100 MeV electrons on the face of two regions", field_deck("ELECTRON", "0.1", "0.0", "1.0", false),
       field_deck("ELECTRON", "0.1", "1.0E-6", "1.0", false), 0.1},
  };
  for (const BoundaryCase& c : cases) expect_same_run(c);
}

TEST(EdgeLatticeRun, ABeamOnTheFacesOfALatticeCellRunsAsBesideThem) {
  const BoundaryCase cases[] = {
      {"on the face of the cell and its container", lattice_deck("5.0", "1.0", false),
       lattice_deck("4.999999", "1.0", false), 0.2},
      {"on the edge of the cell and its container", lattice_deck("5.0", "5.0", false),
       lattice_deck("4.999999", "4.999999", false), 0.2},
      {"on the face of the cell and its container, in a field", lattice_deck("5.0", "1.0", true),
       lattice_deck("4.999999", "1.0", true), 0.2},
  };
  for (const BoundaryCase& c : cases) expect_same_run(c);
}

}  // namespace
}  // namespace zqtest
