// The biasing cards in whole runs of the program: the tables, their places
// and their printout at START, the START printout of the per-particle
// settings, the importance biasing and weight windows they drive, and the
// cards that stop the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;
using cardtest::run_deck;

// Three slabs 10 cm thick along z (regions slab1, slab2, slab3 = 2, 3, 4)
// in a vacuum sphere (region 5) inside the black hole (region 1).
std::string three_slabs(const char* m1, const char* m2, const char* m3) {
  // The regions are numbered in the order of these lines, from blkhole 1 to vacuum 5, and the
  // tests below look up table rows by those numbers. Adding or moving a region line shifts the
  // expected rows. The vacuum must subtract all three slabs, or they would overlap it.
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 three slabs\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP s1 -50.0 50.0 -50.0 50.0 0.0 10.0\n"
         "RPP s2 -50.0 50.0 -50.0 50.0 10.0 20.0\n"
         "RPP s3 -50.0 50.0 -50.0 50.0 20.0 30.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "slab1 5 +s1\n"
         "slab2 5 +s2\n"
         "slab3 5 +s3\n"
         "vacuum 5 +void -s1 -s2 -s3\n"
         "END\n"
         "GEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {m1, "slab1"}) + card("ASSIGNMA", {m2, "slab2"}) +
         card("ASSIGNMA", {m3, "slab3"}) + card("ASSIGNMA", {"VACUUM", "vacuum"});
}

// The first and last word of a table-place line starting with `text`; -1
// when there is none.
std::pair<long, long> place(const std::vector<std::string>& lines, const std::string& text) {
  // The pattern takes any padding before the two numbers, so it does not fix the column widths by
  // itself; the length test in the loop does that.
  static const std::regex tail(R"(^ *(\d+) and end at *(\d+) \(I\*4 addr\.\) \*\*\*\*$)");
  for (const std::string& l : lines) {
    if (l.rfind(text, 0) != 0) continue;
    std::smatch m;
    // The match results point into this string, so it must be a named variable that outlives the
    // reading of m[1] and m[2].
    const std::string rest = l.substr(text.size());
    // The fixed words of the tail take 28 characters, which leaves 16 for the two numbers with
    // their padding. A line with other widths is passed over and the search goes on.
    if (l.size() == text.size() + 44 && std::regex_match(rest, m, tail))
      return {std::stol(m[1]), std::stol(m[2])};
  }
  // A missing line gives a size of -1 - (-1) + 1 = 1, which equals none of the sizes expected
  // below, so a lost table fails its check.
  return {-1, -1};
}

TEST(BiasingDeck, ThreeSlabsWithEveryBiasingCard) {
  // Slab 2 is where the cards meet: its own importance 2, the LOW-BIAS range from slab1 to slab3
  // and its own LOW-DOWN all land in the one region row checked below. The weight window goes to
  // slab3 alone and picks profile 2 through the card's last word.
  const std::string deck =
      card("TITLE") + "Three slabs with every biasing card\n" + card("GLOBAL") + card("BEAM", {"-0.01"}, "PROTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + three_slabs("WATER", "WATER", "IRON") +
      card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
      card("LOW-NEUT") + card("BIASING", {"3.0", "0.0", "1.0", "slab1"}) +
      card("BIASING", {"3.0", "0.0", "2.0", "slab2"}) + card("BIASING", {"3.0", "0.0", "4.0", "slab3"}, "PRINT") +
      card("LOW-BIAS", {"250.0", "200.0", "0.9", "slab1", "slab3"}) +
      card("LOW-DOWN", {"150.0", "1.5", "", "slab2"}) + card("WW-FACTO", {"0.5", "5.0", "1.0", "slab3"}, "2") +
      card("WW-THRES", {"10.0", "100.0", "3.0", "40.0", "40.0"}) +
      card("WW-PROFI", {"0.5", "2.0", "1.0", "100.0", "", "2.0"}) +
      card("EXPTRANS", {"-0.5", "40.0", "40.0", "", "1.0", "50.0"}) +
      card("LAM-BIAS", {"0.0", "0.5", "WATER", "PROTON", "PROTON"}) +
      card("LAM-BIAS", {"1.0", "", "", "PION+", "PION-"}, "DCDRBIAS") +
      card("LAM-BIAS", {"0.0", "0.0", "1.0", "0.5"}, "DCY-DIRE") + card("START", {"1.0"}) + card("STOP");
  const auto r = run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_FALSE(r.contains("not supported yet")) << r.main_out;
  const std::vector<std::string> l = r.lines();

  // The table places: the density factors (4 words per slot), the five
  // low-energy tables, the importances, the four window tables with two
  // free words between them.
  const auto density = place(l, " **** Density scaling factors start at location");
  // Both addresses belong to the table, hence the + 1. The size follows the 1000 region slots and
  // not the five regions in use: 4 x 1000 = 4000.
  EXPECT_EQ(density.second - density.first + 1, 4000);
  const int nregs = 5;
  // These factors are double precision and addresses count 4-byte words, so each region takes two:
  // 2 x 5 = 10.
  for (const char* t : {" **** Non analog absorption factors start     at location",
                        " **** Biased downscattering factors start     at location"}) {
    const auto p = place(l, t);
    EXPECT_EQ(p.second - p.first + 1, 2 * nregs) << t;
  }
  // Group limits are integers of one word per region, so five regions take 5 words.
  for (const char* t : {" **** Non analog absorption group limits start at location",
                        " **** Biased downscattering group limits start at location",
                        " **** Cut-off group limits start        at location"}) {
    const auto p = place(l, t);
    EXPECT_EQ(p.second - p.first + 1, nregs) << t;
  }
  const auto imp = place(l, " **** Low en. neutron importances start at location");
  EXPECT_EQ(imp.second - imp.first + 1, 66) << "importances and their counters";
  const auto lower = place(l, " **** Lower Weight Window  limits start at location");
  const auto upper = place(l, " **** Upper Weight Window  limits start at location");
  const auto factor = place(l, " **** Multipl. factors for W.W.   start at location");
  const auto profile = place(l, " **** W.W. Weight profile indeces start at location");
  EXPECT_EQ(lower.second - lower.first + 1, 2 * nregs);
  // With two words left free, a lower table ending at 1010 would put the start of the upper one at
  // 1013. The next two checks repeat this for the factors and the profiles, so the order of the
  // four tables is fixed too.
  EXPECT_EQ(upper.first, lower.second + 3);
  EXPECT_EQ(factor.first, upper.second + 3);
  EXPECT_EQ(profile.first, factor.second + 3);
  EXPECT_EQ(profile.second - profile.first + 1, nregs);

  // The region table: slab 2 (region 3) and the window table: the iron (region 4).
  EXPECT_TRUE(r.has_line("       3      1.0000     1.0000     2.0000" + std::string(16, ' ') +
                         "   250       200       9.000E-01     150       1.500E+00"))
      << r.main_out;
  // The limits 0.5 and 5.0, the threshold factor 1.0 and the profile index 2 all come from the
  // single WW-FACTO card.
  EXPECT_TRUE(r.has_line("       4     5.000E-01     5.000E+00      1.000E+00         2")) << r.main_out;
  // Two profiles of 260 groups, ten to a block; profile 2 halved up to group 100.
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("   Group ", 0) == 0; }), 52);
  EXPECT_TRUE(r.has_line("   Weight Profile for Low Energy Neutrons Groups #  2"));
  // Only a block whose ten groups all lie in the halved range prints this row, as the start-up
  // profile value is 1.
  EXPECT_TRUE(r.has_line("         5.000E-01 5.000E-01 5.000E-01 5.000E-01 5.000E-01 5.000E-01 5.000E-01 5.000E-01 "
                         "5.000E-01 5.000E-01"));

  // The START printout of the per-particle settings.
  EXPECT_TRUE(r.has_line("   Cut-off kinetic energy for WWLOWNEU RR/splitt:   0.000     -    0.000     GeV, WW ext. "
                         "width:   3.000    , Bot&Top X   1.000    "))
      << r.main_out;
  // The WW-THRES card for particle 40 gives 10 and 100, which appear here as group numbers while
  // the energies in the line above stay at 0.000. The width 3 appears in both lines.
  EXPECT_TRUE(r.has_line("   Low energy neutron weight window group:    10 -    100, WW extra width:   3.000    , "
                         "Bot&Top X   1.000    "));
  EXPECT_TRUE(r.has_line(" PROTON   Inelas. interac. length reduced  by a factor 5.0000E-01"));
  // The card names the material, and the printout shows the number that name was resolved to.
  EXPECT_TRUE(r.has_line(" applied to mat. #:  26 WATER   "));
  EXPECT_TRUE(r.has_line(" Biased decay neutrino direction activated for PION+   "));
  EXPECT_TRUE(r.has_line(" Biased decay neutrino direction activated for PION-   "));
  EXPECT_TRUE(r.has_line(" Biased decay neutrino direction:   0.0000E+00  0.0000E+00  1.0000E+00"));
  EXPECT_TRUE(r.has_line(" Biased decay neutrino direction factor:  5.0000E-01"));
  EXPECT_FALSE(r.contains("FULLY ANALOGUE RUN"));
}

// With vacuum in all the slabs the protons neither interact nor lose energy, so the counters come
// out as exact multiples of the ten primaries.
TEST(BiasingDeck, ImportanceSplittingAfterAWeightWindow) {
  // 1 GeV protons start inside the first of three vacuum slabs of
  // importances 1, 2 and 4 (the vacuum beyond also 4). The window of the
  // first slab (0.1 to 0.3) halves each proton on the stack, and the half
  // again: three tracks of weights 1/2, 1/4, 1/4 reach the first boundary.
  // Each doubles into slab 2 and each of the six into slab 3.
  const std::string deck = card("TITLE") + "Importances and a weight window\n" + card("BEAM", {"-1.0"}, "PROTON") +
                           card("BEAMPOS", {"0.0", "0.0", "1.0"}) + three_slabs("VACUUM", "VACUUM", "VACUUM") +
                           card("BIASING", {"1.0", "0.0", "1.0", "slab1"}, "PRINT") +
                           card("BIASING", {"1.0", "0.0", "2.0", "slab2"}) +
                           card("BIASING", {"1.0", "0.0", "4.0", "slab3", "vacuum"}) +
                           card("WW-FACTO", {"0.1", "0.3", "1.0", "slab1"}) +
                           card("WW-THRES", {"100.0", "99.0", "", "PROTON", "PROTON"}) + card("START", {"10.0"}) +
                           card("STOP");
  const auto r = run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::vector<std::string> l = r.lines();
  const auto at = std::find(l.begin(), l.end(), "   Hadron importance RR/Splitting counters");
  ASSERT_NE(at, l.end()) << r.main_out;
  // Rows are searched from the heading onwards, so a similar line printed earlier in the output
  // cannot satisfy the checks.
  const std::vector<std::string> table(at, l.end());
  auto has = [&](const std::string& s) { return std::find(table.begin(), table.end(), s) != table.end(); };
  // Region 3 is slab 2. Ten protons with three tracks each make 30 entries, of mean weight (1/2 +
  // 1/4 + 1/4) / 3 = 0.333 before the splitting and half of that, 0.167, after it. Region 2 stays
  // at zero because the protons start inside it.
  EXPECT_TRUE(has("      1  0.00E+00  0.00E+00  0.00E+00       2  0.00E+00  0.00E+00  0.00E+00       3  3.00E+01  "
                  "3.33E-01  1.67E-01"))
      << r.main_out;
  // Each of the 30 tracks has doubled, so 60 enter slab 3 with mean weight 0.167 and leave the
  // splitting with 0.0833. Region 5 has the same importance as slab 3, a ratio of 1, so nothing is
  // counted there.
  EXPECT_TRUE(has("      4  6.00E+01  1.67E-01  8.33E-02       5  0.00E+00  0.00E+00  0.00E+00")) << r.main_out;
  // The region table of the importances and the window of slab 1.
  EXPECT_TRUE(r.contains("\n       3      2.0000     1.0000     1.0000 ")) << r.main_out;
  // The leading newline ties the row to the start of a line, while its last column is left open.
  EXPECT_TRUE(r.contains("\n       2     1.000E-01     3.000E-01      1.000E+00      ")) << r.main_out;
  // The card leaves the width blank, and the start-up value 10 is printed. At 1 GeV the protons
  // are below both energies, where the window acts on them.
  EXPECT_TRUE(r.has_line("   Cut-off kinetic energy for PROTON   RR/splitt:   100.0     -    99.00     GeV, WW ext. "
                         "width:   10.00    , Bot&Top X   1.000    "));
}

TEST(BiasingDeck, PrimariesExemptFromImportancesAndWindows) {
  // The two region cards give each kind of biasing something to act on. NOPRIMAR then stands on
  // two separate cards, one for the importances and one for the windows, and each must produce its
  // own message.
  const std::string deck = card("BEAM", {"-0.01"}, "PROTON") + cardtest::minimal_geometry() +
                           card("BIASING", {"1.0", "0.0", "2.0", "vacuum"}) +
                           card("BIASING", {"-1.0", "0.5", "PROTON"}, "NOPRIMAR") +
                           card("WW-FACTO", {"0.1", "0.3", "1.0", "vacuum"}) +
                           card("WW-THRES", {"1.0", "", "", "PROTON"}, "NOPRIMAR") + card("START", {"1.0"}) +
                           card("STOP");
  const auto r = run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.has_line("  Importance    biasing inhibited for primary particles"));
  EXPECT_TRUE(r.has_line("  Weight window biasing inhibited for primary particles"));
  // Exempting the primaries does not discard the particle's factor: the 0.5 from the same card is
  // still reported.
  EXPECT_TRUE(r.has_line("   Importance biasing for PROTON   multiplied by:  0.5000    "));
}

TEST(BiasingDeck, CardsThatStopTheRun) {
  // One deck that must stop: `what` labels a failure, `cards` goes between the geometry and START,
  // `lines` must appear in the main output one directly after the other, and `stop_text` is
  // compared with the whole error output.
  struct Stop {
    const char* what;
    std::string cards;
    std::vector<std::string> lines;
    std::string stop_text;
  };
  // Each entry breaks one rule: region 1500 is past slot 1000, the cosines (1, 1, 0) have length
  // 1.41 instead of 1, code 5 is outside 0 to 3, and material 800 is above 710.
  const std::vector<Stop> stops = {
      {"a region beyond the 1000 slots",
       card("BIASING", {"1.0", "0.0", "2.0", "1500.0"}),
       {"", " **** Zqora stopped in Blnini: meaningless region number      1500      1500         1 ****"},
       ""},
      {"badly normalised cosines",
       card("LAM-BIAS", {"1.0", "1.0", "0.0"}, "DCY-DIRE"),
       {"  *** LAM-BIAS: badly normalized cosines for decay biasing ***"},
       "STOP  STOP:ZQORA-LAM-BIAS-BAD-COSINES statement executed\n"},
      {"a BIASING card of another card's code",
       card("BIASING", {"5.0", "0.0", "2.0"}),
       {" *** BIASING card with WHAT(1) = 5: only negative values and 0 to 3 are meaningful ***"},
       ""},
      {"a material beyond the table",
       card("LAM-BIAS", {"0.0", "0.5", "800.0"}),
       {"  *** LAM-BIAS card with material 800: materials are numbered up to 710 ***"},
       ""},
  };
  for (const Stop& s : stops) {
    // Beam and geometry are complete and START follows, so the card under test is the only reason
    // for the run to stop.
    const auto r = run_deck(card("BEAM", {"-0.01"}, "PROTON") + cardtest::minimal_geometry() + s.cards +
                            card("START", {"1.0"}) + card("STOP"));
    EXPECT_EQ(r.status, 1) << s.what << "\n" << r.main_out;
    const std::vector<std::string> l = r.lines();
    // A search for the whole sequence also fixes the order of the lines and allows nothing between
    // them.
    const auto at = std::search(l.begin(), l.end(), s.lines.begin(), s.lines.end());
    EXPECT_NE(at, l.end()) << s.what << "\n" << r.main_out;
    EXPECT_EQ(r.err, s.stop_text) << s.what;
    // The closing message of a finished run must be absent, which shows that the stop came before
    // the end of transport.
    EXPECT_FALSE(r.contains("All cases handled by Feeder")) << s.what;
  }
}

}  // namespace
