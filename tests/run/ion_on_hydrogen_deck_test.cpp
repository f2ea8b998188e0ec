// An ion heavier than its target through the whole program: 1 GeV per
// nucleon helium-4 in 1 m of liquid hydrogen. Each interaction is run with
// the roles exchanged (the hydrogen nucleus as a nucleon projectile on the
// helium at rest) and its products are brought back to the laboratory, so
// the stars give protons and neutrons and the energy balance closes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

std::string deck() {
  return card("TITLE", {}) + "4He of 1 GeV per nucleon on 1 m of liquid hydrogen\n" + card("GLOBAL", {}) +
         card("BEAM", {"-4.0"}, "4-HELIUM") + card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A liquid hydrogen cylinder in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 500.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 100.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\n"
         "target 5 +target\n"
         "END\n" +
         card("GEOEND", {}) + card("MATERIAL", {"1.0", "", "0.0708"}, "HYDROGEN") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"HYDROGEN", "target"}) + card("START", {"200.0"}) + card("STOP", {});
}

// The value in the first 13 columns of the line holding `label`.
double line_value(const std::string& out, const std::string& label, std::size_t from = 0) {
  const std::size_t at = out.find(label, from);
  return at == std::string::npos ? -1.0 : std::stod(out.substr(out.rfind('\n', at) + 1, 13));
}

TEST(IonOnHydrogen, HeliumInteractionsAreExchangedAndGiveNucleons) {
  const auto r = cardtest::run_deck(deck());
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  EXPECT_EQ(out.find("PRECLL: interactions of ions heavier"), std::string::npos);
  EXPECT_NE(out.find("\n   4.0000E+00  (100.%) GeV available per beam particle divided into\n"), std::string::npos);
  const std::size_t table = out.find("Number of secondaries generated in inelastic interactions per beam particle:");
  ASSERT_NE(table, std::string::npos);
  const double protons = line_value(out, ") PROTON  ", table), neutrons = line_value(out, ") NEUTRON ", table);
  EXPECT_GT(protons, 0.3);
  EXPECT_GT(neutrons, 0.1);
  // The interaction length of the helium in liquid hydrogen is a few metres.
  const std::string tag = "Total number of inelastic interactions (stars):";
  ASSERT_NE(out.find(tag), std::string::npos);
  const int stars = std::stoi(out.substr(out.find(tag) + tag.size()));
  EXPECT_GT(stars, 40);
  EXPECT_LT(stars, 140);
  EXPECT_LT(std::fabs(line_value(out, " GeV missing")), 0.05 * 4.0);
}

}  // namespace
