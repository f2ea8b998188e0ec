// Whole runs at the highest beam energy the interaction models cover: a
// proton of 9E9 GeV through iron runs with every listing field readable and
// its energy balance closed; a photon production cut too low for the
// bremsstrahlung tables to reach that energy stops the run with the cut
// that is needed; a beam just above that energy is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "input/deck_helpers.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;

// A proton of kinetic energy `ekin` (a card text, GeV) entering 10 cm of
// iron; every hadron below 1E6 GeV and every shower particle below 1E6 GeV
// is dropped on the spot, so that only the first few collisions are followed.
// `photon_cut` is the photon production cut of iron (GeV); blank keeps the
// default.
std::string iron_deck(const std::string& ekin, const std::string& primaries,
                      const std::string& photon_cut = "1.0E+6") {
  return card("BEAM", {"-" + ekin}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::target_cylinder_geometry("An iron slab in vacuum", "10.0", "100.0", "1000.0", "10000.0") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "target"}) + card("PART-THR", {"-1.0E+6", "1.0", "64.0"}) +
         card("EMFCUT", {"-1.0E+6", "1.0E+6", "", "target", "target"}) +
         (photon_cut.empty() ? "" : card("EMFCUT", {"-1.0E+6", photon_cut, "1.0", "IRON", "IRON"}, "PROD-CUT")) +
         card("START", {primaries}) + card("STOP");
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

TEST(HighestEnergyRun, PhotonCutTooLowForTheTablesStopsWithTheCutNeeded) {
  // The default photon production cut of iron: the bremsstrahlung tables
  // span a fixed ratio of energies above it, and the 112 that fit in the
  // scratch tables of both charges do not reach the electrons of the beam
  // limit. Just above the cut named the tables fill the scratch tables to
  // their last entry (the bound-checked build reads past none).
  const cardtest::DeckRun r = cardtest::run_deck(iron_deck("9.0E+9", "1.0", ""));
  EXPECT_EQ(r.status, 1);
  std::smatch m;
  const std::string text = r.main_out;
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex(R"( \*\*\* The bremsstrahlung tables of EMF medium n\. 1 need \d+ table energies from its photon )"
                 R"(production cut of [0-9.E+-]+ GeV up to its highest e\+/e- kinetic energy of 1\.6200E\+10 GeV, )"
                 R"(more than the 112 that fit: a photon production cut above ([0-9.E+-]+) GeV \(EMFCUT with SDUM )"
                 R"(PROD-CUT\) or a lower beam energy is needed \*\*\*)")))
      << r.main_out;
  EXPECT_NE(r.err_log.find(m[0].str()), std::string::npos) << r.err_log;
  EXPECT_TRUE(r.contains(" Abort called from BRMFIN reason TOO MANY BREMSS. ENTRIES Run stopped!")) << r.main_out;
  // The cut named is the bound: just above it the run goes, just below it stops.
  const double needed = std::stod(m[1]);
  char above[16], below[16];
  std::snprintf(above, sizeof above, "%.4E", needed * 1.0005);
  std::snprintf(below, sizeof below, "%.4E", needed * 0.9995);
  EXPECT_EQ(cardtest::run_deck(iron_deck("9.0E+9", "1.0", above)).status, 0) << above;
  EXPECT_EQ(cardtest::run_deck(iron_deck("9.0E+9", "1.0", below)).status, 1) << below;
}

// Helium-4 of 9E9 GeV through 10 m of liquid hydrogen, everything below
// 1E7 GeV dropped on the spot: its elastic collisions on the protons are
// computed in its own frame, where the proton comes in with the ion's
// Lorentz factor of 2.4E9.
TEST(HighestEnergyRun, HeliumOnHydrogenAtTheBeamLimitKeepsItsEnergy) {
  const std::string deck =
      card("BEAM", {"-9.0E+9"}, "4-HELIUM") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      zqtest::target_cylinder_geometry("A liquid hydrogen cylinder in vacuum", "1000.0", "100.0", "10000.0",
                                       "100000.0") +
      card("MATERIAL", {"1.0", "", "0.0708"}, "HYDROGEN") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"HYDROGEN", "target"}) + card("PART-THR", {"-1.0E+7", "1.0", "64.0"}) +
      card("EMFCUT", {"-1.0E+7", "1.0E+7", "", "target", "target"}) +
      card("EMFCUT", {"-1.0E+7", "1.0E+7", "1.0", "HYDROGEN", "HYDROGEN"}, "PROD-CUT") + card("START", {"20.0"}) +
      card("STOP");
  const cardtest::DeckRun r = cardtest::run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  double gev = 0.0;
  ASSERT_TRUE(missing(r.main_out, gev)) << r.main_out;
  // The roles of ion and proton exchanged in the inelastic collisions too:
  // their products boosted back carry the rounding of the ion frame, some
  // 1E-6 of the primary's energy at most.
  EXPECT_LT(std::fabs(gev), 1e-5 * 9e9);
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
