// Thermal neutrons in a cadmium sphere through the whole program: every
// capture goes through the cadmium-114 cascade, which prepares its tables
// once and releases the neutron separation energy of cadmium-114.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

TEST(CadmiumRun, CapturesReleaseTheSeparationEnergyOfCadmium114) {
  const std::string deck =
      card("TITLE") + "Cadmium sphere\n" + card("BEAM", {"-2.53E-11"}, "NEUTRON") +
      card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 Cadmium sphere\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH cd 0.0 0.0 0.0 50.0\nEND\n"
      "blkhole 5 +blkbody -cd\ncdreg 5 +cd\nEND\nGEOEND\n" +
      card("MATERIAL", {"48.0", "112.41", "8.65"}, "CADMIUM") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
      card("ASSIGNMA", {"CADMIUM", "cdreg"}) + card("LOW-NEUT", {"", "", "", "", "", "1.0"}) +
      card("START", {"500.0"}) + card("STOP");
  const cardtest::DeckRun r = cardtest::run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto at = r.main_out.find(" *** XCD114 (NCD114) ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.main_out.find(" *** XCD114 (NCD114) ", at + 1), std::string::npos);
  EXPECT_TRUE(r.has_line("  *** XCD114 (NCD114)   1."));
  // The beam's 2.53e-11 GeV is all that is available: the energy released,
  // the deposits less what is available, is minus the "missing" energy.
  const auto m = r.main_out.find(" GeV missing");
  ASSERT_NE(m, std::string::npos);
  const double missing = std::stod(r.main_out.substr(r.main_out.rfind('\n', m) + 1, 13));
  EXPECT_NEAR(-missing, 9.043e-3, 0.03 * 9.043e-3);
}

}  // namespace
