// The same deck in fixed columns and in free format reaches the readers as
// the identical sequence of cards.
#include <gtest/gtest.h>

#include <cstdio>

#include "../support/child.h"
#include "deck_helpers.h"
#include "input/zqoram.h"
#include "runtime/abort.h"

using cardtest::card;

namespace {

std::string* dispatch_log = nullptr;

void log_card(const zqora::CardIo& io) {
  char buf[64];
  std::string line = io.keyword.str();
  for (int j = 1; j <= 6; ++j) {
    std::snprintf(buf, sizeof buf, " %.17g", io.what[j]);
    line += buf;
  }
  line += " [" + io.sdum10.str() + "]\n";
  *dispatch_log += line;
}

// Run the card loop in a child process on the deck; the dispatch log.
std::string dispatched(const std::string& deck, int* status = nullptr) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    std::string log;
    dispatch_log = &log;
    zqora::set_dispatch_hook(log_card);
    int st = zqora::run_program([] { zqora::zqoram(0); });
    zqtest::spit("dispatch.log", log);
    return st;
  }, deck);
  if (status) *status = r.status;
  return zqtest::slurp(dir / "dispatch.log");
}

std::string without_global(const std::string& log) {
  std::string out;
  for (const auto& l : zqtest::lines_of(log))
    if (l.rfind("GLOBAL", 0) != 0) out += l + "\n";
  return out;
}

const std::string fixed_deck =
    card("TITLE") + "the title\n" + card("GLOBAL") + card("BEAM", {"-0.2", "0.1"}, "PROTON") +
    card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + card("DISCARD", {"TRITON", "-TRITON", "1.5E-3"}) +
    card("SCORE", {"ENERGY", "DOSE"}) + card("EMFCUT", {"<-1.0", "1.0E-3", "", "", "", ""}, "PROD-CUT") +
    card("START", {"100."}) + card("STOP");

const std::string free_body =
    "TITLE\nthe title\nGLOBAL\nBEAM,-0.2,0.1,,,,,PROTON\nBEAMPOS 0.0 0.0 -10.0\nDISCARD TRITON -TRITON 1.5E-3\n"
    "SCORE ENERGY , DOSE\nEMFCUT -1.0 1.0E-3 ; ; ; ; ; PROD-CUT\nSTART 100.\nSTOP\n";

TEST(Dispatch, FixedAndFreeFormatGiveTheSameCards) {
  int st = -1;
  std::string fixed = dispatched(fixed_deck, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(fixed.find("DISCARD  1004 -1004 0.0015"), std::string::npos) << fixed;
  EXPECT_EQ(dispatched("FREE\n" + free_body), fixed);
  // Free format through the GLOBAL card's input style (name-based and free).
  std::string via_global = dispatched(card("GLOBAL", {"", "", "", "3."}) + free_body.substr(free_body.find("BEAM")) +
                                      "");
  std::string expect = without_global(fixed);
  expect.erase(0, expect.find("BEAM"));  // the title card stood before GLOBAL there
  EXPECT_EQ(without_global(via_global), expect);
}

TEST(Dispatch, FreeLineLastsUntilTheEndOfItsPass) {
  // Columns 9 and 10 of a fixed-format card are not read, while in free format
  // "xx" is the first WHAT and no number: every pass must start in fixed format.
  std::string deck = "BEAMPOS xx       1.0\nFREE\nBEAM 2.0\n" + std::string("STOP\n");
  int st = -1;
  std::string log = dispatched(deck, &st);
  EXPECT_EQ(st, 0) << log;
  EXPECT_NE(log.find("BEAMPOS  1 0"), std::string::npos) << log;
  EXPECT_NE(log.find("BEAM     2 0"), std::string::npos) << log;
}

TEST(Dispatch, ImplicitStartAndStopReachTheLog) {
  std::string log = dispatched(card("BEAM", {"1."}));
  auto v = zqtest::lines_of(log);
  ASSERT_EQ(v.size(), 3u) << log;
  EXPECT_EQ(v[1].substr(0, 8), "START   ");
  EXPECT_EQ(v[2].substr(0, 8), "STOP    ");
}

}  // namespace
