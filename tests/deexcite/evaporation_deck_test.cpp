// Whole runs: heavy-fragment evaporation requested on the PHYSICS card is
// reported at START with the ejectile table's summary, and not without it;
// 0.2 GeV protons stopping in lead have their residual nuclei de-excited.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace {

using cardtest::card;

std::string deck(const std::string& physics) {
  return "TITLE\nEvaporation set-up\n" + card("BEAM", {"10.0"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
         cardtest::minimal_geometry() + physics + card("START", {"1.0"}) + card("STOP");
}

TEST(EvaporationDecks, HeavyFragmentsAtStart) {
  const auto r = cardtest::run_deck(deck(card("PHYSICS", {"3.0"}, "EVAPORAT")));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto v = r.lines();
  // List-directed: one more leading blank.
  const auto at = std::find(v.begin(), v.end(), "  *** Heavy fragment evaporation activated ***");
  ASSERT_NE(at, v.end()) << r.main_out;
  ASSERT_GE(v.end() - at, 6);
  EXPECT_EQ(*(at + 1), "");
  EXPECT_EQ(*(at + 2), " Heavy fragmentation requested and activated. ");
  const std::string total = " Total number of evaporation states considered: ";
  ASSERT_EQ((at + 3)->rfind(total, 0), 0u) << *(at + 3);
  const int states = std::stoi((at + 3)->substr(total.size()));
  EXPECT_GE(states, 7);
  EXPECT_LE(states, 700);
  const std::string last = " A and Z of the last one: ";
  ASSERT_EQ((at + 4)->rfind(last, 0), 0u) << *(at + 4);
  const int a = std::stoi((at + 4)->substr(last.size(), 4)), z = std::stoi((at + 4)->substr(last.size() + 4, 4));
  EXPECT_LE(a, 16);
  EXPECT_GT(a, 4);
  EXPECT_LE(z, a);
  EXPECT_EQ(*(at + 5), "");
  // START comes first.
  const auto start = std::find_if(v.begin(), v.end(), [](const std::string& l) { return l.find("control card *****   START") != std::string::npos; });
  ASSERT_NE(start, v.end());
  EXPECT_LT(start, at);
}

TEST(EvaporationDecks, NoHeavyFragmentsWithoutTheCard) {
  const auto r = cardtest::run_deck(deck(""));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.contains("Heavy fragment"));
  EXPECT_FALSE(r.contains("evaporation states"));
  EXPECT_FALSE(r.contains("A and Z of the last one"));
  EXPECT_FALSE(r.contains("EVPRTN: evaporation of residual nuclei not available"));
}

// The README's cylinder (made wide enough to hold the showers) in lead,
// 500 protons of 0.2 GeV stopping in it, evaporation on by default.
TEST(EvaporationDecks, ProtonsStoppingInLeadAreDeexcited) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  for (const char* line : {"MATERIAL ", "COMPOUND "}) {
    const std::size_t at = deck.find(line);
    deck.erase(at, deck.find('\n', at) + 1 - at);
  }
  deck.replace(deck.find("ASSIGNMA       WATER"), 20, "ASSIGNMA        LEAD");
  deck.replace(deck.find("30.0 10.0"), 9, "30.0 30.0");
  deck.replace(deck.find("START         100.0"), 19, "START         500.0");
  const auto r = cardtest::run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.contains("EVEVAP: de-excitation not available")) << r.main_out;
  for (const char* bad : {"Evevap: failure in energy conservation", "Evevap_fis: failure in energy conservation",
                          "No energy conservation in Evdeex"})
    EXPECT_TRUE(r.main_out.find(bad) == std::string::npos && r.err_log.find(bad) == std::string::npos) << bad;
  // The residual nuclei end in their ground states; the binding energy of
  // the nucleons they free (some 8 MeV each) is no category of the summary
  // and counts as missing.
  const double excitation = zqtest::balance_value(r.main_out, "GeV residual excitation energy");
  EXPECT_GE(excitation, 0.0);
  EXPECT_LT(excitation, 0.002);
  const double missing = zqtest::balance_value(r.main_out, "GeV missing");
  EXPECT_GT(missing, -0.01 * 0.2);
  EXPECT_LT(missing, 0.08 * 0.2);
  EXPECT_GT(zqtest::balance_value(r.main_out, "GeV nuclear recoils and heavy fragments"), 0.0);
}

}  // namespace
