// Extreme lengths, momenta and bin counts on the beam and binning cards:
// the reader refuses them with its message and status 1 before the set-up
// could overflow; values at the bound run to the summary with the traps on.
#include <filesystem>

#include "deck_helpers.h"

namespace {

using cardtest::card;
using cardtest::run_deck;

// The example deck (200 MeV protons on a water cylinder) with `cards` before
// its START card and two primaries.
std::string example_with(const std::string& cards) {
  std::string deck = zqtest::slurp(std::filesystem::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  const std::size_t start = deck.find("START ");
  deck.replace(start, deck.find('\n', start) - start + 1, cards + card("START", {"2.0"}));
  return deck;
}

struct Refused {
  const char* name;
  std::string cards;
  std::string line;  // the reader's message
};

TEST(ExtremeValues, ReadersRefuseThemWithTheirMessage) {
  const Refused cases[] = {
      {"beam energy", card("BEAM", {"-1E308"}, "PROTON"),
       " *** BEAM: WHAT(1) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"beam spot", card("BEAM", {"-0.2", "", "", "1.5E31"}, "PROTON"),
       " *** BEAM: WHAT(4) = 1.5000E+31 is beyond 1.0E+30 in magnitude ***"},
      {"beam position", card("BEAMPOS", {"1E308", "1E308", "-1E308"}),
       " *** BEAMPOS: WHAT(1) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"beam frame", card("BEAMAXES", {"1.0", "", "", "", "", "-1E308"}),
       " *** BEAMAXES: WHAT(6) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"binning limits",
       card("USRBIN", {"10.0", "208.0", "-21.0", "1E308", "10.0", "30.0"}, "dose") +
           card("USRBIN", {"-1E308", "-10.0", "0.0", "10.0", "10.0", "10.0"}, "&"),
       " *** USRBIN: WHAT(4) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"binning lower limit",
       card("EVENTBIN", {"10.0", "208.0", "-21.0", "10.0", "10.0", "30.0"}, "dose") +
           card("EVENTBIN", {"-1E308", "-10.0", "0.0", "10.0", "10.0", "10.0"}, "&"),
       " *** EVENTBIN: WHAT(1) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"1E20 cells",
       card("USRBIN", {"10.0", "208.0", "-21.0", "10.0", "10.0", "30.0"}, "dose") +
           card("USRBIN", {"-10.0", "-10.0", "0.0", "1E5", "1E5", "1E10"}, "&"),
       " *** USRBIN: binning n. 1 has 1.0000E+20 cells, more than the work area of 170000000 words holds ***"},
      {"region numbers far apart",  // counted at set-up, past the signed range of a difference
       card("USRBIN", {"2.0", "208.0", "-21.0", "2E9", "1.0", "1.0"}, "regions") +
           card("USRBIN", {"-2E9", "1.0", "1.0", "1.0", "1.0", "1.0"}, "&"),
       " *** USRBIN: binning n. 1 has 4.0000E+09 cells, more than the work area of 170000000 words holds ***"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(example_with(c.cards));
    EXPECT_EQ(r.status, 1) << r.main_out;
    EXPECT_TRUE(r.has_line(c.line)) << r.main_out;
    EXPECT_TRUE(r.has_line(" *** Execution terminated ***"));
    EXPECT_NE(r.err_log.find(c.line), std::string::npos) << r.err_log;
  }
}

TEST(ExtremeValues, ValuesAtTheBoundRunToTheSummary) {
  // 1E30 GeV protons with Gaussian spreads of 1E30 in momentum, divergence
  // and spot, a beam frame and a position at 1E30 cm, binned in a mesh of
  // limits 1E30: the set-up and the transport stay finite. The shower is
  // off: its bremsstrahlung tables do not reach such energies.
  const std::string cards = card("EMF", {}, "EMF-OFF") +
                            card("BEAM", {"-1E30", "-1E30", "-1E30", "-1E30", "-1E30"}, "PROTON") +
                            card("BEAMPOS", {"1E30", "1E30", "-1E30"}) +
                            card("BEAMAXES", {"1E30", "", "", "", "", "1E30"}) +
                            card("USRBIN", {"10.0", "208.0", "-21.0", "1E30", "1E30", "1E30"}, "wide") +
                            card("USRBIN", {"-1E30", "-1E30", "-1E30", "2.0", "2.0", "2.0"}, "&");
  const cardtest::DeckRun r = run_deck(example_with(cards));
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains("Total number of primaries run:")) << r.main_out;
}

}  // namespace
