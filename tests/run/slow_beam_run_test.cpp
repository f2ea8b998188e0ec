// Whole runs with beams at the bottom of the energy scale. The beam card
// keeps a momentum, and the primary's kinetic energy taken back from it as
// sqrt(p^2 + m^2) - m lost its digits for slow heavy particles: a neutron
// of 1E-14 GeV (the neutron transport threshold) started with 9.992E-15
// GeV, and one of 1E-18 GeV (below the lowest neutron group) with none at
// all, so that the neutron transport divided by its zero momentum and the
// run died of a floating-point trap.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

// A neutron beam of kinetic energy `energy` (GeV, as a BEAM WHAT(1)) into a
// water slab 10 cm thick, with low-energy neutron transport.
std::string slow_neutron_deck(const std::string& energy) {
  const std::string geometry = "  0 0 Water slab\n"
                               "SPH blkbody 0.0 0.0 0.0 10000.0\n"
                               "SPH void 0.0 0.0 0.0 1000.0\n"
                               "RPP slab -100.0 100.0 -100.0 100.0 0.0 10.0\n"
                               "END\n"
                               "blkhole 5 +blkbody -void\n"
                               "vacuum 5 +void -slab\n"
                               "water 5 +slab\n"
                               "END\n";
  return card("TITLE") + "Slow neutrons\n" + card("GLOBAL") + card("BEAM", {energy}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geometry + card("GEOEND") +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "water"}) + card("LOW-NEUT") + card("START", {"20.0"}) + card("STOP");
}

// The number that opens the line holding `text`, NaN without one.
double leading_value(const std::string& out, const std::string& text) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) return std::stod(line);
  return NAN;
}

// The number after `text` on the line holding it, NaN without one.
double value_after(const std::string& out, const std::string& text) {
  const std::size_t at = out.find(text);
  return at == std::string::npos ? NAN : std::stod(out.substr(at + text.size()));
}

TEST(SlowBeamRun, NeutronBeamsDownToBelowTheLowestGroupKeepTheirEnergy) {
  struct Case {
    const char* what;
    double energy;
  };
  const Case cases[] = {{"-1.0E-14", 1e-14}, {"-1.0E-16", 1e-16}, {"-1.0E-18", 1e-18}};
  for (const Case& c : cases) {
    const cardtest::DeckRun r = cardtest::run_deck(slow_neutron_deck(c.what));
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    // The listing prints five digits of the energy brought per primary and
    // eight of the beam's kinetic energy.
    EXPECT_NEAR(leading_value(r.main_out, "GeV available per beam particle divided into"), c.energy, 1e-5 * c.energy)
        << c.what;
    EXPECT_NEAR(value_after(r.main_out, "Average beam kinetic energy:"), c.energy, 1e-7 * c.energy) << c.what;
  }
}

}  // namespace
