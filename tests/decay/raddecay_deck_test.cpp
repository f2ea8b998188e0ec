// Whole runs: the radioactive-decay options that RADDECAY, IRRPROFI and
// DCYTIMES settle at START, as the main output prints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

// A deck with the given decay cards: 3,600 s at 1e10 p/s, 600 s off,
// 86,400 s at 5e9 p/s, and four cooling times, unless `profile` is false.
std::string decay_deck(const std::string& raddecay, bool profile = true) {
  // The RADDECAY text goes in verbatim, so an empty string gives a deck without that card.
  std::string d = "TITLE\nRadioactive decay set-up\n" + card("BEAM", {"-1.0"}, "PROTON") +
                  card("BEAMPOS", {"0.0", "0.0", "0.0"}) + cardtest::minimal_geometry() + raddecay;
  // IRRPROFI takes pairs of length and intensity. The first cooling time is negative, which places
  // it 600 s before the end of the irradiation.
  if (profile)
    d += card("IRRPROFI", {"3600.0", "1E10", "600.0", "0.0", "86400.0", "5E9"}) +
         card("DCYTIMES", {"-600.0", "0.0", "3600.0", "86400.0"});
  // The options are settled and printed at START, so a single primary is enough for these tests.
  return d + card("START", {"1.0"}) + card("STOP");
}

// The lines from the first one equal to `first`, `n` of them.
std::vector<std::string> block(const cardtest::DeckRun& r, const std::string& first, std::size_t n) {
  const auto v = r.lines();
  // The whole line must match, leading blanks included. If no line does, the result is empty and
  // the caller's comparison fails.
  auto at = std::find(v.begin(), v.end(), first);
  if (at == v.end()) return {};
  // The count is cut at the end of the output, so a truncated listing gives a shorter vector,
  // which compares unequal, and nothing is read past the end.
  return std::vector<std::string>(at, at + std::min<std::ptrdiff_t>(n, v.end() - at));
}

const char* kHeading = " ========= Radioactive products and decays =========";

// The biasing switches and multipliers of the deck's RADDECAY card:
// digits 3, 1, 2 for hadrons and muons, 0 (as loaded) for EM particles,
// 2 for low-energy neutrons; multipliers 2 (prompt) and 5 (decay).
std::vector<std::string> switches_block() {
  // Read against the card's 312000222, a digit 3 prints T T (prompt and decay), 1 prints T F
  // (prompt only) and 2 prints F T (decay only). The EM column shows that the loaded setting is
  // prompt only.
  return {"",
          "",
          " Flags for applying biasing to prompt and/or decay radiation:",
          "                        Hadr/muon         EM       Low en. Neut.",
          "                       Prompt/Decay  Prompt/Decay  Prompt/Decay ",
          "  Inter./decay length:    T    T        T    F        F    T",
          "  Leading Particle   :    T    F        T    F        F    T",
          "  Importance and WW  :    F    T        T    F        F    T",
          "",
          "",
          "",
          "  EM transport threshold multipliers:      prompt       decay",
          "                                           2.00E+00    5.00E+00"};
}

// The column headed Length holds the running end of each interval: 3600, then 3600 + 600 = 4200,
// then 4200 + 86400 = 90600. Only the two intensities are parameters, because the beam-off
// interval stays at zero in both modes.
std::vector<std::string> interval_table(const std::string& b1, const std::string& b3) {
  return {"",
          "     3 irradiation intervals defined",
          "         #    Length (s)  Intensity (p/s)",
          "         1    3.60000E+03     " + b1,
          "         2    4.20000E+03     0.00000E+00",
          "         3    9.06000E+04     " + b3};
}

template <class... V>
std::vector<std::string> join(const V&... parts) {
  // The fold appends from left to right, so the blocks must be passed in the order they are
  // printed.
  std::vector<std::string> all;
  (all.insert(all.end(), parts.begin(), parts.end()), ...);
  return all;
}

TEST(RadioactiveDecayDecks, ActivityModePrintsOptionsAndCache) {
  const auto r = cardtest::run_deck(decay_deck(card("RADDECAY", {"1.0", "", "", "312000222.", "5000020.0"})));
  ASSERT_EQ(r.status, 0) << r.err;
  // RDDCYI tags the set-up's warning that the activity tables have no room for any daughter. Here
  // 3 intervals times 4 cooling times is far below its limit of 1100000.
  EXPECT_FALSE(r.contains("RDDCYI"));
  // P8: 50 entries of 220 x 4 + 330 words, the first after an even word.
  const auto v = r.lines();
  // The start location depends on what the run has already put in blank common, so it is read from
  // the output and not fixed here.
  const auto p8 = std::find_if(v.begin(), v.end(), [](const std::string& l) {
    return l.rfind(" ***** decay matrices in blank common start at location ", 0) == 0;
  });
  ASSERT_NE(p8, v.end());
  // The text before the number is 56 characters long and the number fills a field of 9.
  const long start = std::stol(p8->substr(56, 9));
  EXPECT_EQ(start % 2, 1);
  char p8b[80], p8e[80];
  std::snprintf(p8b, sizeof p8b, " ***** decay matrices in blank common start at location %9ld *****", start);
  // An entry takes 220 x 4 + 330 = 1210 words, so 50 entries take 60500. The count runs from the
  // even word before the start: a start at 103 would end at 102 + 60500 = 60602.
  std::snprintf(p8e, sizeof p8e, " ***** end at location %9ld (I*4 addresses) *****", start - 1 + 50 * 1210);

  const std::vector<std::string> head = {kHeading, "", "", "", "",
                                         " Evolution of products/decays at definite times requested and implemented",
                                         ""};
  const std::vector<std::string> cooling = {"",
                                            "     4 decay (cooling) times defined",
                                            "         #    Length (s)",
                                            "         1   -6.00000E+02",
                                            "         2    0.00000E+00",
                                            "         3    3.60000E+03",
                                            "         4    8.64000E+04",
                                            "",
                                            p8b,
                                            p8e,
                                            "",
                                            "     50 auxiliary decay matrices allocated",
                                            ""};
  const auto want = join(head, interval_table("1.00000E+10", "5.00000E+09"), cooling, switches_block());
  EXPECT_EQ(block(r, kHeading, want.size()), want);
  const auto h = std::find(v.begin(), v.end(), kHeading);
  // Two lines must precede the heading before they are read: a lone 1, the Fortran carriage
  // control for a new page, and a blank.
  ASSERT_GE(h - v.begin(), 2);
  EXPECT_EQ(*(h - 2), "1");
  EXPECT_EQ(*(h - 1), "");
}

// Semi-analogue decays: the intensities printed as fractions of all
// particles per second (1e10 / 4.68e14 and 5e9 / 4.68e14), the cooling
// times ignored, no cache.
TEST(RadioactiveDecayDecks, AnalogueModeNormalisesAndIgnoresCoolingTimes) {
  // Only the first RADDECAY value differs from the activity-mode deck, so the switches block must
  // come out the same.
  const auto r = cardtest::run_deck(decay_deck(card("RADDECAY", {"2.0", "", "", "312000222.", "5000020.0"})));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> head = {
      kHeading,
      "",
      "",
      "",
      "",
      " Semi-analogue decays requested and implemented",
      "",
      "",
      " !!!     3 irradiation  interval defined but analogue decays requested. Intensity ignored and !!!",
      " !!! irradiation profile applied to radioactive",
      " products only !!!",
      ""};
  const std::vector<std::string> cooling = {
      "", " !!!     4 decay (cooling) times defined but analogue decays requested. Ignored !!!", ""};
  // The profile delivers 1e10 x 3600 + 5e9 x 86400 = 4.68e14 particles. Multiplied by their
  // lengths, the two printed fractions give about 0.077 and 0.923, which add up to 1.
  const auto want = join(head, interval_table("2.13675E-05", "1.06838E-05"), cooling, switches_block());
  EXPECT_EQ(block(r, kHeading, want.size()), want);
  // These search the whole output, since the block comparison covers only the lines from the
  // heading on.
  EXPECT_FALSE(r.contains("Evolution of products"));
  EXPECT_FALSE(r.contains("decay matrices"));
}

TEST(RadioactiveDecayDecks, WithoutRaddecayNoDecaysArePrinted) {
  const auto r = cardtest::run_deck(decay_deck("", false));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> want = {" No radioactive products/decays requested ", "", "", "", "",
                                         " Flags for applying biasing to prompt and/or decay radiation:"};
  EXPECT_EQ(block(r, want[0], want.size()), want);
  // Without the card both EM threshold multipliers are printed as 1, so the thresholds are left
  // unscaled.
  EXPECT_TRUE(r.has_line("                                           1.00E+00    1.00E+00"));
  EXPECT_FALSE(r.contains(kHeading));
  EXPECT_FALSE(r.contains("RDDCYI"));
}

}  // namespace
