// Every keyword of run control reaches a reader of its own: decks that use
// them together read to the end with no "not supported yet" line for them.
#include <gtest/gtest.h>

#include "deck_helpers.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// One input deck and the keywords to look for after it has run. The list is kept by hand beside
// the text: a card added to the text alone is read, but nothing checks that it was echoed.
struct Deck {
  std::string what;
  std::string text;
  std::vector<std::string> keywords;
};

TEST(KeywordCoverage, RunControlCardsHaveTheirReaders) {
  // Order counts within a deck. TITLE and OPEN are each followed by a plain line that belongs to
  // them, the title text and the file name, and MYHYDRO and MYWATER are defined by MATERIAL before
  // COMPOUND uses them. Empty strings stand for fields left blank. A keyword used twice, such as
  // MATERIAL, is listed once, and the closing STOP is not listed.
  const std::vector<Deck> decks = {
      {"problem definition",
       card("TITLE") + "Coverage of the problem-definition cards\n" + card("GLOBAL") + card("DEFAULTS", {}, "PRECISIO") +
           card("BEAM", {"-0.2", "", "", "", "", "1.0"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
           card("BEAMAXES", {"1.0", "0.0", "0.0", "0.0", "1.0", "0.0"}) + card("POLARIZA", {"0.0", "0.0", "1.0"}) +
           card("HI-PROPE", {"6.0", "12.0"}) + card("SOURCE") + card("SPECSOUR", {"7000.0", "7000.0"}, "PPSOURCE") +
           card("MATERIAL", {"1.0", "1.008", "0.0000899", "", "", ""}, "MYHYDRO") +
           card("MATERIAL", {"", "", "1.0"}, "MYWATER") + card("COMPOUND", {"2.0", "MYHYDRO", "1.0", "OXYGEN"}, "MYWATER") +
           card("MAT-PROP", {"", "", "", "MYWATER", "MYWATER"}) + card("STERNHEI", {"3.5017", "0.24", "2.8004", "0.09116", "3.4773", "0.0"}, "MYWATER") +
           card("ASSIGNMA", {"MYWATER", "1.0"}) + card("CORRFACT", {"1.0", "1.0", "", "1.0"}) +
           card("THRESHOL", {"", "", "0.01"}) + card("PART-THR", {"-0.001", "PROTON"}) + card("DISCARD", {"NEUTRIE"}) +
           card("TIME-CUT", {"1e-3", "", "", "PROTON"}) + card("EVENTYPE", {"", "", "2.0"}, "EVAP") +
           card("IONTRANS", {"-2.0"}) + card("STOP"),
       {"TITLE", "GLOBAL", "DEFAULTS", "BEAM", "BEAMPOS", "BEAMAXES", "POLARIZA", "HI-PROPE", "SOURCE", "SPECSOUR",
        "MATERIAL", "COMPOUND", "MAT-PROP", "STERNHEI", "ASSIGNMA", "CORRFACT", "THRESHOL", "PART-THR", "DISCARD",
        "TIME-CUT", "EVENTYPE", "IONTRANS"}},
      {"option cards",
       card("LOW-NEUT", {"260.0", "42.0", "0.02"}) + card("LOW-MAT", {"LEAD", "82.0", "-2.0", "296.0"}, "LEAD") +
           card("MGNFIELD", {"30.0", "0.05", "0.1", "0.0", "0.0", "1.0"}) + card("ELCFIELD", {"30.0", "0.05", "0.1"}) +
           card("MULSOPT", {"1000031.0"}) + card("MCSTHRES", {"1.0", "1.0"}) + card("EMF") +
           card("EMFRAY", {"1.0", "2.0", "2.0"}) + card("EMFFLUO", {"1.0", "17.0", "17.0"}) +
           card("EMFFIX", {"17.0", "0.05"}) + card("ZQORAFIX", {"0.05", "", "", "17.0", "17.0"}) +
           card("IONFLUCT", {"1.0", "1.0", "", "17.0", "17.0"}) + card("DELTARAY", {"0.001", "", "", "17.0", "17.0"}) +
           card("PAIRBREM", {"3.0", "0.0", "0.0", "17.0", "17.0"}) + card("MUPHOTON", {"1.0", "", "", "17.0", "17.0"}) +
           card("PHOTONUC", {"1.0", "", "", "17.0", "17.0"}) + card("PHYSICS", {"1.0"}, "EVAPORAT") +
           card("RADDECAY", {"1.0"}) + card("IRRPROFI", {"3600.0", "1e10"}) + card("DCYTIMES", {"60.0", "3600.0"}) +
           card("OPEN", {"40.0"}, "NEW") + "coverage.txt\n" + card("SCORE", {"ENERGY", "DOSE"}) + card("USERWEIG") +
           card("USERDUMP", {"100.0", "49.0", "", "1.0"}, "DUMPFILE") + card("STOP"),
       {"LOW-NEUT", "LOW-MAT", "MGNFIELD", "ELCFIELD", "MULSOPT", "MCSTHRES", "EMF", "EMFRAY", "EMFFLUO", "EMFFIX",
        "ZQORAFIX", "IONFLUCT", "DELTARAY", "PAIRBREM", "MUPHOTON", "PHOTONUC", "PHYSICS", "RADDECAY", "IRRPROFI",
        "DCYTIMES", "OPEN", "SCORE", "USERWEIG", "USERDUMP"}},
  };
  for (const Deck& d : decks) {
    auto r = run_deck(d.text);
    // The output goes into the message because a status other than 0 does not tell which card of
    // the deck was refused.
    EXPECT_EQ(r.status, 0) << d.what << "\n" << r.main_out;
    for (const std::string& kw : d.keywords) {
      // This check alone would also pass for a card that was never reached, since no message is
      // printed for it either. The search in the echo below closes that gap by showing that the
      // card was read.
      EXPECT_FALSE(r.contains("The " + kw + " card is not supported yet")) << d.what << ": " << kw;
      // Held in a local so that both iterators of the search come from the same container. Whole
      // keywords are compared, so an echoed EMFRAY or EMFFIX does not count as EMF.
      auto e = r.echoed();
      EXPECT_NE(std::find(e.begin(), e.end(), kw), e.end()) << d.what << ": " << kw << " not echoed\n" << r.main_out;
    }
  }
}

}  // namespace
