// The user-call cards: a build of the program with its own usrglo, usrini
// and usrout (tests/programs/usrcalls.cpp) is run on a deck, and each
// routine is called once per card with the card's six WHATs and its SDUM,
// at the card's place in the order of processing: USRGCALL with the global
// cards, USRICALL before START, USROCALL after the event loop and before
// the summary of STOP, wherever the cards stand in the file. The medium hook
// (usrmed) is told of every region an electron or a photon enters, and the
// region importance biasing splits it there, whichever way it crosses. The
// interaction hook of the user dump (usdraw) is told which nucleus decays
// and the decay delay of the radiation it follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

// The echo of the card last read before line i.
std::string echo_before(const std::vector<std::string>& lines, std::size_t i) {
  while (i-- > 0)
    if (lines[i].rfind(" ***** Next control card ***** ", 0) == 0) return lines[i];
  return "";
}

std::size_t line_of(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  ADD_FAILURE() << "no line starting with \"" << start << "\"";
  return lines.size();
}

TEST(UserCalls, EachCardCallsItsRoutineWithItsValues) {
  const std::string deck = card("USROCALL", {"7.0", "", "", "", "", "-1.0"}, "FINISH") +
                           card("USRICALL", {"1.5", "-2.0", "", "", "", "1e5"}, "MYINIT") +
                           card("USRICALL", {"", "", "3.25"}, "AGAIN") + card("TITLE") + "User calls\n" +
                           card("BEAM", {"-0.01"}, "PROTON") + cardtest::minimal_geometry() + card("START", {"3.0"}) +
                           card("USRGCALL", {"", "", "", "42.0"}, "GLOBALS") + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_USRCALLS_BIN);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const std::vector<std::string> l = zqtest::lines_of(out);
  const std::string none = "  0.00000E+00";
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind(" usr", 0) == 0; }), 4);
  const std::size_t glo = line_of(l, " usrglo:"), ini1 = line_of(l, " usrini:  1.5"), ini2 = line_of(l, " usrini:  0."),
                    fed = line_of(l, " All cases handled by Feeder."), out1 = line_of(l, " usrout:"),
                    sum = line_of(l, "  Total number of primaries run:");
  ASSERT_LT(sum, l.size());
  EXPECT_EQ(l[glo], " usrglo:" + none + none + none + "  4.20000E+01" + none + none + " |GLOBALS |");
  EXPECT_EQ(l[ini1], " usrini:  1.50000E+00 -2.00000E+00" + none + none + none + "  1.00000E+05 |MYINIT  |");
  EXPECT_EQ(l[ini2], " usrini:" + none + none + "  3.25000E+00" + none + none + none + " |AGAIN   |");
  EXPECT_EQ(l[out1], " usrout:  7.00000E+00" + none + none + none + none + " -1.00000E+00 |FINISH  |");
  // Each call follows the echo of its own card, in the order of the passes.
  EXPECT_NE(echo_before(l, glo).find("USRGCALL"), std::string::npos) << echo_before(l, glo);
  EXPECT_NE(echo_before(l, ini1).find("USRICALL"), std::string::npos) << echo_before(l, ini1);
  EXPECT_NE(echo_before(l, out1).find("USROCALL"), std::string::npos) << echo_before(l, out1);
  EXPECT_LT(glo, ini1);
  EXPECT_LT(ini1, ini2);
  EXPECT_LT(ini2, fed);
  EXPECT_LT(fed, out1);
  EXPECT_LT(out1, sum);
  EXPECT_EQ(out.find("card is not supported yet"), std::string::npos);
}

// A user source that runs dry ends the run; when it has nothing at the
// first call of an event, that event is not counted.
TEST(UserCalls, ExhaustedSourceEndsTheRun) {
  struct Case {
    const char* given;
    const char* primaries;
  } cases[] = {{"0.0", "Total number of primaries run:              0"},
               {"2.0", "Total number of primaries run:              2"}};
  for (const Case& c : cases) {
    const std::string deck = card("TITLE") + "A source that runs dry\n" + card("BEAM", {"-0.01"}, "PROTON") +
                             cardtest::minimal_geometry() + card("SOURCE", {c.given}) + card("START", {"5.0"}) +
                             card("STOP");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_USRCALLS_BIN);
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << out;
    EXPECT_NE(out.find(" *** RUN TERMINATION FORCED FROM SOURCE ***"), std::string::npos) << c.given;
    EXPECT_NE(out.find(c.primaries), std::string::npos) << c.given;
  }
}

// The number of splitting tests of the shower importance counters for
// region `region`; -1 when the listing has no such row.
// Two water slabs along +z behind vacuum, 3 mm (region 3) and from 3 mm to
// `back` cm (region 4), with their material and EMF cards.
std::string two_water_slabs(const std::string& back) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Two water slabs\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP sa -100.0 100.0 -100.0 100.0 0.0 0.3\n"
         "RPP sb -100.0 100.0 -100.0 100.0 0.3 " + back + "\n" +
         "XYP front 0.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "before 5 +void +front\n"
         "rega 5 +sa\n"
         "regb 5 +sb\n"
         "after 5 +void -front -sa -sb\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "before"}) +
         card("ASSIGNMA", {"WATER", "rega"}) + card("ASSIGNMA", {"WATER", "regb"}) +
         card("ASSIGNMA", {"VACUUM", "after"}) + card("EMF") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
}

double emf_splittings(const std::vector<std::string>& lines, int region) {
  auto i = std::find_if(lines.begin(), lines.end(), [](const std::string& s) {
    return s.find("EMF    importance RR/Splitting counters") != std::string::npos;
  });
  for (; i != lines.end() && i + 1 != lines.end(); ++i) {
    if (i->find("N. of Sp") == std::string::npos) continue;
    std::istringstream row(*(i + 1));
    int r = 0;
    double n = 0.0, in = 0.0, out = 0.0;
    while (row >> r >> n >> in >> out)
      if (r == region) return n;
  }
  return -1.0;
}

// 2 MeV electrons from vacuum into a 3 mm water slab (region 3, importance
// 1) backed by a thicker one (region 4, importance 2), the medium hook on
// for water, with multiple scattering alone and with single scattering at
// boundaries (MULSOPT GLOBEMF), which carries the electrons over the
// boundary by straight steps: the crossings must call the hook and be
// split in both. Every electron entering region 4 from region 3 has weight
// 1 (region 3 has importance 1, photons are cut), so the weighted one-way
// current from 3 to 4 times the primaries counts the crossings: the hook
// calls and the splitting tests must both equal it.
TEST(UserCalls, ElectronsEnteringARegionCallTheMediumHookAndAreSplit) {
  const struct {
    const char* what;
    std::string card;
  } cases[] = {{"multiple scattering", ""},
               {"single scattering at boundaries", card("MULSOPT", {"0.0", "0.0", "0.0", "1.0"}, "GLOBEMF")}};
  constexpr double kPrimaries = 1000.0, kWidth = 0.00201, kPi = 3.141592653589793;
  for (const auto& c : cases) {
    const std::string deck =
        card("TITLE") + "Electrons into a region of double importance\n" + card("BEAM", {"-0.002"}, "ELECTRON") +
        card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + two_water_slabs("2.0") +
        card("EMFCUT", {"-0.00001", "0.000001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
        card("EMFCUT", {"-0.0001", "1.0", "0.0", "rega", "regb"}) + c.card +
        card("MAT-PROP", {"1.0", "", "", "WATER"}, "USERDIRE") +
        card("BIASING", {"2.0", "0.0", "1.0", "before", "rega"}) +
        card("BIASING", {"2.0", "0.0", "2.0", "regb"}, "PRINT") +
        card("USRBDX", {"1.0", "ELECTRON", "-23.0", "rega", "regb", "1.0"}, "ab") +
        card("USRBDX", {"0.00201", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") +
        card("START", {"1000.0"}) + card("STOP");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_USRCALLS_BIN);
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.23"));
    ASSERT_EQ(recs.size(), 3u) << c.what;
    const double crossings = zqtest::reals_of(recs[2]).at(0) * kWidth * 2.0 * kPi * kPrimaries;
    EXPECT_GT(crossings, 0.9 * kPrimaries) << c.what;
    EXPECT_LT(crossings, 1.1 * kPrimaries) << c.what;
    const std::vector<std::string> l = zqtest::lines_of(out);
    const auto hooks = std::count(l.begin(), l.end(), std::string(" usrmed:     3     3     4"));
    EXPECT_NEAR(static_cast<double>(hooks), crossings, 0.01) << c.what;
    EXPECT_NEAR(emf_splittings(l, 4), crossings, 0.005 * crossings) << c.what;
  }
}

// 2 MeV positrons started on the boundary between a 3 mm water slab
// (region 3, importance 2) and a 0.1 mm one behind it (region 4, importance
// 1, where their cut is 10 MeV): each is found in region 4, stops at once on
// the boundary and annihilates there, so one of its two back-to-back photons
// goes back into region 3 by a zero step. Those photons must be scored as
// crossing from 4 to 3 (about one per primary), and each must call the
// medium hook and be split. Every photon crossing from 4 to 3 has weight 1,
// so the weighted one-way photon current times the primaries counts the
// crossings.
TEST(UserCalls, PhotonsEnteringARegionByAZeroStepAreScoredHookedAndSplit) {
  constexpr double kPrimaries = 1000.0, kWidth = 0.00201, kPi = 3.141592653589793;
  const std::string deck =
      card("TITLE") + "Positrons stopped on a boundary\n" + card("BEAM", {"-0.002"}, "POSITRON") +
      card("BEAMPOS", {"0.0", "0.0", "0.3"}) + two_water_slabs("0.31") +
      card("EMFCUT", {"-0.00001", "0.000001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
      card("EMFCUT", {"-0.0001", "0.00001", "0.0", "rega"}) + card("EMFCUT", {"-0.01", "0.00001", "0.0", "regb"}) +
      card("MAT-PROP", {"1.0", "", "", "WATER"}, "USERDIRE") +
      card("BIASING", {"2.0", "0.0", "2.0", "before", "rega"}, "PRINT") +
      card("BIASING", {"2.0", "0.0", "1.0", "regb", "after"}) +
      card("USRBDX", {"1.0", "PHOTON", "-24.0", "regb", "rega", "1.0"}, "back") +
      card("USRBDX", {"0.00201", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") + card("START", {"1000.0"}) +
      card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_USRCALLS_BIN);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.24"));
  ASSERT_EQ(recs.size(), 3u);
  const double photons = zqtest::reals_of(recs[2]).at(0) * kWidth * 2.0 * kPi * kPrimaries;
  EXPECT_GT(photons, 0.97 * kPrimaries);
  EXPECT_LT(photons, 1.05 * kPrimaries);
  const std::vector<std::string> l = zqtest::lines_of(out);
  const auto hooks = std::count(l.begin(), l.end(), std::string(" usrmed:     7     4     3"));
  EXPECT_NEAR(static_cast<double>(hooks), photons, 0.01);
  EXPECT_NEAR(emf_splittings(l, 3), photons, 0.005 * photons);
}

}  // namespace

namespace {

// A radioactive decay tells the user routines which nucleus decays, where,
// and every decay-radiation particle carries its decay delay: in the
// activity mode minus the index of the chain member that emitted it. A
// 137Cs nucleus at (1, 2, 3) in water decays with its chain: its betas are
// member 1, the radiation of the 137mBa it feeds member 2, whose photons
// interact in the water.
TEST(UserCalls, DecayHookSeesTheNucleusAndTheDelayOfItsRadiation) {
  const std::string geometry = card("GEOBEGIN", {}, "COMBNAME") + "  0 0 water ball\n" +
                               "SPH blkbody 0.0 0.0 0.0 10000.0\nSPH ball 0.0 0.0 0.0 50.0\nEND\n" +
                               "blkhole 5 +blkbody -ball\nwater 5 +ball\nEND\nGEOEND\n" +
                               card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"WATER", "water"});
  const std::string deck = card("TITLE") + "Decay hook\n" + card("BEAM", {"-0.001"}, "ISOTOPE") +
                           card("HI-PROPE", {"55.0", "137.0"}) + card("BEAMPOS", {"1.0", "2.0", "3.0"}) + geometry +
                           card("EMF") + card("RADDECAY", {"1.0", "", "1.0"}) + card("IRRPROFI", {"86400.", "1.0"}) +
                           card("DCYTIMES", {"0.0"}) + card("USERDUMP", {"100.0", "39.0", "1.0", "1.0"}, "dump") +
                           card("START", {"3.0"}) + card("STOP");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_USRCALLS_BIN);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const std::vector<std::string> l = zqtest::lines_of(out);
  const auto count = [&l](const std::string& line) { return std::count(l.begin(), l.end(), line); };
  EXPECT_EQ(count(" usdraw: 110  137   55    0   2   0  1.00000E+00  2.00000E+00  3.00000E+00"), 3);
  EXPECT_GE(count(" usdraw: decay radiation of delay-2.00000E+00"), 1);
  EXPECT_EQ(count(" usdraw: decay radiation of delay 0.00000E+00"), 0);
}

}  // namespace
