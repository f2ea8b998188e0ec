// A run that an abort cuts short in the middle keeps the primaries already
// completed: the build of the program with the user routines of
// tests/programs/abortat.cpp aborts where the environment says, and what it
// leaves is compared with a whole run of the primaries before the abort.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/example_deck.h"
#include "support/records.h"

namespace {

using cardtest::card;

// The example deck (200 MeV protons on water) with an energy binning over
// the cylinder on unit 21 and `primaries` primaries.
std::string binned_deck(const std::string& primaries) {
  std::string d = zqtest::example_deck_with(card("USRBIN", {"11.", "ENERGY", "-21.", "10.", "0.", "30."}, "cyl") +
                                            card("USRBIN", {"0.", "0.", "0.", "10.", "1.", "30."}, "&"));
  const auto at = d.find("START");
  d.replace(at, d.find('\n', at) - at, card("START", {primaries}).substr(0, 70));
  return d;
}

struct RunOutput {
  zqtest::ChildResult r;
  std::string out, bins, seeds;
};

RunOutput run_deck(const std::string& deck, std::initializer_list<std::string> env, const char* program = ZQORA_ABORTAT_BIN) {
  zqtest::TempDir dir;
  RunOutput x;
  x.r = zqtest::run_zqora(dir.path(), deck, env, program);
  x.out = zqtest::slurp(dir / "fort.11");
  x.bins = zqtest::slurp(dir / "fort.21");
  x.seeds = zqtest::slurp(dir / "fort.2");
  // The binning's header holds the date and time of the run (32 characters).
  const auto at = x.bins.find("DATE:");
  if (at != std::string::npos) x.bins.replace(at, 32, 32, '#');
  return x;
}

// The text from the first line holding `from` to the end of the first line
// after it holding `to`.
std::string block(const std::string& text, const std::string& from, const std::string& to) {
  const auto a = text.rfind('\n', text.find(from));
  const auto b = text.find('\n', text.find(to, a));
  if (a == std::string::npos || b == std::string::npos) return "";
  return text.substr(a, b - a);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Aborted at the start of primary 4 of 6 (before it scores anything): the
// binning, the per-region table and the energy balance are those of a run
// of 3 primaries, and the summary counts 3; the run ends with status 1.
TEST(CutShortRun, AbortAtTheStartOfAPrimaryLeavesTheRunOfThoseBefore) {
  const RunOutput cut = run_deck(binned_deck("6.0"), {"ZQTEST_ABORT_AT=4"});
  const RunOutput whole = run_deck(binned_deck("3.0"), {}, ZQORA_BIN);
  ASSERT_EQ(whole.r.status, 0);
  EXPECT_EQ(cut.r.status, 1);
  EXPECT_EQ(count_of(cut.out, " Abort called from USREIN reason FORCED ABORT AT THE START OF A PRIMARY Run stopped!"), 1);
  EXPECT_NE(cut.out.find(" **** Run cut short by the abort: results of the 3 primaries completed, with the scores of "
                         "primary 4 up to the abort included ****"),
            std::string::npos);
  ASSERT_FALSE(whole.bins.empty());
  EXPECT_EQ(cut.bins, whole.bins);
  EXPECT_NE(cut.out.find("Total number of primaries run:              3 for a weight of: 3.000000E+00"),
            std::string::npos);
  for (const auto& [from, to] : {std::pair{"Region # name", "Total (integrated over volume)"},
                                 std::pair{"GeV available per beam particle", "GeV missing"}}) {
    const std::string b = block(whole.out, from, to);
    ASSERT_FALSE(b.empty()) << from;
    EXPECT_EQ(block(cut.out, from, to), b) << from;
  }
}

// Numbers drawn, as the first two words of a seed file count them.
long long numbers_drawn(const std::string& seeds) {
  return std::stoll(seeds.substr(0, 8), nullptr, 16) + 1000000000LL * std::stoll(seeds.substr(8, 8), nullptr, 16);
}

// A run continued from the seed file of a cut-short run starts after the
// primaries whose results it wrote, not at the last progress line: with
// 1000 primaries requested the lines come every 20, and an abort at the
// start of primary 15 leaves a seed file past the numbers of a whole run
// of 14 (by those the beam drew for primary 15), not that of primary 1
// (some 1000 numbers a primary).
TEST(CutShortRun, SeedFileFollowsThePrimariesWritten) {
  const RunOutput cut = run_deck(binned_deck("1000.0"), {"ZQTEST_ABORT_AT=15"});
  const RunOutput whole = run_deck(binned_deck("14.0"), {}, ZQORA_BIN);
  ASSERT_EQ(whole.r.status, 0);
  EXPECT_EQ(cut.r.status, 1);
  EXPECT_NE(cut.out.find(" **** Run cut short by the abort: results of the 14 primaries completed"), std::string::npos);
  ASSERT_GE(cut.seeds.size(), 16u);
  ASSERT_GE(whole.seeds.size(), 16u);
  const long long extra = numbers_drawn(cut.seeds) - numbers_drawn(whole.seeds);
  EXPECT_GE(extra, 0);
  EXPECT_LT(extra, 10);
}

// Aborted at the first primary: nothing was completed and nothing is
// written after the abort.
TEST(CutShortRun, AbortAtTheFirstPrimaryWritesNoResults) {
  const RunOutput cut = run_deck(binned_deck("6.0"), {"ZQTEST_ABORT_AT=1"});
  EXPECT_EQ(cut.r.status, 1);
  EXPECT_EQ(cut.out.find("Run cut short"), std::string::npos);
  EXPECT_TRUE(cut.bins.empty());
}

// Aborted after an interaction of a primary, its secondaries on the stack:
// every result is still written, normalised to the primaries before it.
TEST(CutShortRun, AbortInTheMiddleOfAHistoryStillWritesEveryResult) {
  const RunOutput cut = run_deck(binned_deck("50.0"), {"ZQTEST_ABORT_IN=3"});
  EXPECT_EQ(cut.r.status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(cut.out, m,
                                std::regex(R"(Run cut short by the abort: results of the (\d+) primaries completed, )"
                                           R"(with the scores of primary (\d+) up to the abort included)")))
      << cut.out;
  const int done = std::stoi(m[1]);
  EXPECT_GE(done, 2);
  EXPECT_EQ(std::stoi(m[2]), done + 1);
  EXPECT_NE(cut.out.find("Total number of primaries run: " + std::string(14 - m[1].length(), ' ') + m[1].str() +
                         " for a weight of:"),
            std::string::npos);
  EXPECT_NE(cut.out.find(" GeV missing"), std::string::npos);
  // The binning's header carries the weight and the number of the
  // primaries completed, as that of a whole run of them does.
  const auto cut_records = zqtest::records_of(cut.bins);
  const auto whole_records = zqtest::records_of(run_deck(binned_deck(std::to_string(done) + ".0"), {}, ZQORA_BIN).bins);
  ASSERT_EQ(cut_records.size(), 3u);
  ASSERT_EQ(whole_records.size(), 3u);
  EXPECT_EQ(cut_records[0], whole_records[0]);
  EXPECT_EQ(cut_records[1], whole_records[1]);
}

// An abort while the results of a cut-short run are written (in the last
// user routine of the end) ends the writing: its lines are written, once,
// and the run ends with status 1; what was written before it stays.
TEST(CutShortRun, AbortWhileTheResultsAreWrittenEndsTheWriting) {
  const RunOutput cut = run_deck(binned_deck("6.0"), {"ZQTEST_ABORT_AT=4", "ZQTEST_ABORT_END=1"});
  EXPECT_EQ(cut.r.status, 1);
  EXPECT_EQ(count_of(cut.out, " Abort called from "), 2);
  EXPECT_EQ(count_of(cut.out, " Abort called from FTELOS reason FORCED ABORT AT THE END OF THE RUN Run stopped!"), 1);
  EXPECT_EQ(count_of(cut.out, "Run cut short"), 1);
  EXPECT_NE(cut.out.find(" GeV missing"), std::string::npos);
  EXPECT_FALSE(cut.bins.empty());
}

}  // namespace
