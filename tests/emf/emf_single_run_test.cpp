// Electrons in single-scattering mode through the whole program: near the
// boundaries a step is pulled back and ends with one scattering thinned
// against the exact reference rate. That rate bounds the cross section at
// the end of the step, with and without the spin-relativistic correction,
// so the error log carries no "rate too low" warning.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// 20 electrons of 10 MeV through 2 cm of water (they leave it at about
// 6 MeV), single scattering at the boundaries and throughout (more than
// 1000 per boundary).
std::string deck(const std::string& cards) {
  return card("TITLE") + "Electrons through water, single scattering\n" + card("BEAM", {"-0.01"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A water slab\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -10.0 10.0 -10.0 10.0 0.0 2.0\nEND\n"
         "blkhole 5 +blkbody -void\nvacuum 5 +void -slab\nwater 5 +slab\nEND\nGEOEND\n" +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "water"}) + card("EMF") + card("EMFCUT", {"-0.0001", "0.00001", "0.0", "water", "water"}) +
         card("MULSOPT", {"0.0", "0.0", "0.0", "1.0", "1.0", "1001.0"}, "GLOBEMF") + cards + card("START", {"20.0"}) +
         card("STOP");
}

TEST(EmfSingleRun, PulledBackStepsStayWithinTheirReferenceRate) {
  struct Case {
    const char* name;
    std::string cards;
  } cases[] = {
      // Before, 75 warnings: the loss fluctuations of a pulled-back step
      // left the cross section up to 4e-4 above its rate.
      {"screened Rutherford", ""},
      // Before, 373: the rate lacked the correction's bound (0.7 % in water).
      {"spin-relativistic correction", card("MULSOPT", {"0.0", "0.0", "2.0", "WATER", "WATER"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = cardtest::run_deck(deck(c.cards));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.contains("Total single scatterings:"));
    EXPECT_EQ(count(r.err_log, "Emsnsc: sighlp,sigmlr,eusplc"), 0) << r.err_log.substr(0, 2000);
  }
}

}  // namespace
