// The user-call cards: a build of the program with its own usrglo, usrini
// and usrout (tests/programs/usrcalls.cpp) is run on a deck, and each
// routine is called once per card with the card's six WHATs and its SDUM,
// at the card's place in the order of processing: USRGCALL with the global
// cards, USRICALL before START, USROCALL after the event loop and before
// the summary of STOP, wherever the cards stand in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"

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

}  // namespace
