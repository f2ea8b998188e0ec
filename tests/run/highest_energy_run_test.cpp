// Whole runs at the highest beam energy the interaction models cover: a
// proton of 9E9 GeV through iron runs with every listing field readable and
// its energy balance closed; a beam just above that energy is refused.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

// A proton of kinetic energy `ekin` (a card text, GeV) entering 10 cm of
// iron; every hadron below 1E6 GeV and every shower particle below 1E6 GeV
// is dropped on the spot, so that only the first few collisions are followed.
std::string iron_deck(const std::string& ekin, const std::string& primaries) {
  return card("BEAM", {"-" + ekin}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 An iron slab in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RCC slab 0.0 0.0 0.0 0.0 0.0 10.0 100.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "target 5 +slab\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "target"}) + card("PART-THR", {"-1.0E+6", "1.0", "64.0"}) +
         card("EMFCUT", {"-1.0E+6", "1.0E+6", "", "target", "target"}) +
         card("EMFCUT", {"-1.0E+6", "1.0E+6", "1.0", "IRON", "IRON"}, "PROD-CUT") + card("START", {primaries}) +
         card("STOP");
}

// "GeV missing" of the run summary and its percentage.
bool missing(const std::string& out, double& gev) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(([-0-9.E+]+) +\( *[-0-9.]+%\) +GeV missing)"))) return false;
  gev = std::stod(m[1]);
  return true;
}

TEST(HighestEnergyRun, ProtonAtTheBeamLimitThroughIron) {
  const cardtest::DeckRun r = cardtest::run_deck(iron_deck("9.0E+9", "5.0"));
  ASSERT_EQ(r.status, 0) << r.main_out;
  // The stopping-power tables reach 1.5 times the momentum of an alpha
  // particle with the beam's largest kinetic energy (that of 1.2 times the
  // beam momentum), which eleven columns of two decimals cannot hold.
  EXPECT_TRUE(r.has_line("  *** dp/dx tab. generated up to 1.6200E+10 GeV/c/n ***")) << r.main_out;
  // A value that overflows its field fills it with asterisks right after
  // the text before it; the listing's banners stand apart from any text.
  const std::regex overflow(R"([^ *]\*{6,})");
  for (const auto& l : r.lines()) EXPECT_FALSE(std::regex_search(l, overflow)) << l;
  double gev = 0.0;
  ASSERT_TRUE(missing(r.main_out, gev)) << r.main_out;
  // Nuclear binding of a few hundred stars: positive, far below 1E-6 of the
  // 9E9 GeV available.
  EXPECT_GE(gev, -1e-3);
  EXPECT_LT(gev, 9e3);
}

TEST(HighestEnergyRun, BeamJustAboveTheLimitIsRefused) {
  const cardtest::DeckRun r = cardtest::run_deck(iron_deck("9.01E+9", "5.0"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.has_line(" *** BEAM: the beam reaches a kinetic energy of 9.0100E+09 GeV per nucleon with its momentum "
                         "spread, above 9.0000E+09 GeV, the highest energy the interaction models cover ***"))
      << r.main_out;
  EXPECT_TRUE(r.has_line(" *** Execution terminated ***")) << r.main_out;
}

}  // namespace
