// The same deck in fixed columns and in free format reaches the readers as
// the identical sequence of cards.
#include <gtest/gtest.h>

#include <cstdio>

#include "../support/child.h"
#include "../support/datadir.h"
#include "deck_helpers.h"
#include "input/zqoram.h"
#include "records/blnkcm.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrtc.h"
#include "runtime/abort.h"

using cardtest::card;
using cardtest::minimal_geometry;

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
    zqtest::use_data_directory();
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
    card("SCORE", {"ENERGY", "DOSE"}) + card("EMFCUT", {"<-1.0", "1.0E-3", "-1.0", "", "", ""}, "PROD-CUT") +
    minimal_geometry() + card("START", {"100."}) + card("STOP");

const std::string free_body =
    "TITLE\nthe title\nGLOBAL\nBEAM,-0.2,0.1,,,,,PROTON\nBEAMPOS 0.0 0.0 -10.0\nDISCARD TRITON -TRITON 1.5E-3\n"
    "SCORE ENERGY , DOSE\nEMFCUT -1.0 1.0E-3 -1.0 ; ; ; ; PROD-CUT\n" + minimal_geometry(true) + "START 100.\nSTOP\n";

TEST(Dispatch, FixedAndFreeFormatGiveTheSameCards) {
  int st = -1;
  std::string fixed = dispatched(fixed_deck, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(fixed.find("DISCARD  1004 -1004 0.0015"), std::string::npos) << fixed;
  // The geometry's regions resolve by name in either form.
  ASSERT_NE(fixed.find("ASSIGNMA 2 2 0 0 0 0"), std::string::npos) << fixed;
  EXPECT_EQ(dispatched("FREE\n" + free_body), fixed);
  // Free format through the GLOBAL card's input style (name-based and free).
  std::string via_global = dispatched(card("GLOBAL", {"", "", "", "3."}) + free_body.substr(free_body.find("BEAM")) +
                                      "");
  std::string expect = without_global(fixed);
  expect.erase(0, expect.find("BEAM"));  // the title card stood before GLOBAL there
  EXPECT_EQ(without_global(via_global), expect);
}

TEST(Dispatch, FreeLineLastsUntilTheEndOfItsPass) {
  // Blanks inside a fixed-format field are ignored ("1 2." is 12), while in
  // free format they separate two WHATs: every pass must start in fixed format.
  std::string deck = "BEAMPOS         1 2.\nFREE\nBEAM 2.0\n" + std::string("STOP\n");
  int st = -1;
  std::string log = dispatched(deck, &st);
  EXPECT_EQ(st, 0) << log;
  EXPECT_NE(log.find("BEAMPOS  12 0 0"), std::string::npos) << log;
  EXPECT_NE(log.find("BEAM     2 0"), std::string::npos) << log;
}

TEST(Dispatch, ImplicitStartAndStopReachTheLog) {
  int st = -1;
  std::string log = dispatched(minimal_geometry() + card("BEAM", {"1."}), &st);
  EXPECT_EQ(st, 0) << log;
  auto v = zqtest::lines_of(log);
  ASSERT_EQ(v.size(), 6u) << log;  // GEOBEGIN, BEAM, two ASSIGNMA, then the assumed cards
  EXPECT_EQ(v[4].substr(0, 8), "START   ");
  EXPECT_EQ(v[5].substr(0, 8), "STOP    ");
}

}  // namespace

namespace {

// Run the deck in a child; a dump of a few records the default sets write.
std::string defaults_after(const std::string& deck) {
  zqtest::TempDir dir;
  zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    int st = zqora::run_program([] { zqora::zqoram(0); });
    char buf[200];
    std::snprintf(buf, sizeof buf, "llownt=%d lemfon=%d iraylr=%d glbthr=%g ethrin=%g", zqora::THRSCM.llownt,
                  zqora::EMFSWT.lemfon, zqora::EMFRGN.iraylr[1], zqora::THRSCM.glbthr, zqora::THRSCM.ethrin);
    zqtest::spit("records.txt", buf);
    return st;
  }, deck);
  return zqtest::slurp(dir / "records.txt");
}

TEST(Dispatch, DefaultsCardBeforeOrAfterTheFirstCountedCard) {
  // Before every counted card it replaces NEW-DEFA; after one it is applied on top.
  EXPECT_EQ(defaults_after(card("DEFAULTS", {}, "EM-CASCA") + card("ROT-DEFI") + card("STOP")),
            "llownt=0 lemfon=1 iraylr=2 glbthr=0.05 ethrin=1e+30");
  EXPECT_EQ(defaults_after(card("ROT-DEFI") + card("DEFAULTS", {}, "EM-CASCA") + card("STOP")),
            "llownt=1 lemfon=1 iraylr=2 glbthr=0.01 ethrin=1e+30");
  EXPECT_EQ(defaults_after(card("GLOBAL", {"3."}) + card("BEAM") + card("STOP")),
            "llownt=1 lemfon=1 iraylr=-1 glbthr=0.01 ethrin=0");
}

TEST(Dispatch, RegionFactorTableBeforeTheFirstCard) {
  zqtest::TempDir dir;
  zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    int st = zqora::run_program([] { zqora::zqoram(0); });
    const auto& a = zqora::ADDRCM;
    long k = a.krfbgn / 2;
    char buf[200];
    // The pair holds the word before the table (even) and its last word.
    std::snprintf(buf, sizeof buf, "even=%d words=%d first=%g last=%g kblnkl=%d", a.krfbgn % 2 == 0,
                  a.krflst - a.krfbgn, zqora::BLNKCM.gmstor(k + 1), zqora::BLNKCM.gmstor(k + 2 * 50),
                  a.kblnkl == a.krflst);
    zqtest::spit("records.txt", buf);
    return st;
  }, card("GLOBAL", {"50."}) + card("BEAM") + card("STOP"));
  EXPECT_EQ(zqtest::slurp(dir / "records.txt"), "even=1 words=200 first=1 last=1 kblnkl=1");
}

}  // namespace

namespace {

// Keywords of the dispatch log, in order.
std::vector<std::string> keywords(const std::string& log) {
  std::vector<std::string> k;
  for (const auto& l : zqtest::lines_of(log)) {
    std::string w = l.substr(0, 8);
    w.erase(w.find_last_not_of(' ') + 1);
    k.push_back(w);
  }
  return k;
}

int geometry_kind = 0;

std::string dispatched_kind(const std::string& deck, int kflgeo) {
  geometry_kind = kflgeo;
  zqtest::TempDir dir;
  zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    zqtest::use_data_directory();
    std::string log;
    dispatch_log = &log;
    zqora::set_dispatch_hook(log_card);
    int st = zqora::run_program([] { zqora::zqoram(geometry_kind); });
    zqtest::spit("dispatch.log", log);
    return st;
  }, deck);
  return zqtest::slurp(dir / "dispatch.log");
}

TEST(Dispatch, InputInFileOrderWithoutNameBasedPasses) {
  // Number-based input: the geometry's regions are given by number.
  std::string geometry = minimal_geometry();
  geometry.erase(geometry.find("ASSIGNMA"));
  geometry += card("ASSIGNMA", {"1.", "1."}) + card("ASSIGNMA", {"2.", "2."});
  std::string deck = card("GLOBAL", {"", "", "", "4."}) + geometry + card("START") + card("MATERIAL") +
                     card("BEAM") + card("STOP") + card("BEAMPOS");
  EXPECT_EQ(keywords(dispatched_kind(deck, 0)), (std::vector<std::string>{"GLOBAL", "GEOBEGIN", "ASSIGNMA", "ASSIGNMA",
                                                                          "START", "MATERIAL", "BEAM", "STOP"}));
}

TEST(Dispatch, GeometryOnlyRunSkipsTheCardsOfTheRun) {
  std::string deck = card("BEAM") + card("MATERIAL") + card("START") + card("USRBIN") + card("STOP");
  EXPECT_EQ(keywords(dispatched_kind(deck, -1)), (std::vector<std::string>{"MATERIAL", "USRBIN", "STOP"}));
}

}  // namespace

namespace {

// The dispatch log of a deck run after some estimators have been named.
std::string dispatched_with_estimators(const std::string& deck, std::string* main_out = nullptr) {
  zqtest::TempDir dir;
  zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    zqora::USRTC.nusrtc = 2;
    zqora::USTCH.titutc[1] = "TRACK1";
    zqora::USTCH.titutc[2] = "  MYCOLL  ";
    zqora::USRBX.nusrbx = 3;
    zqora::USXCH.titusx[3] = "MYCOLL";  // the same name in another family
    zqora::USRBN.nusrbn = 1;
    zqora::USRCH.titusb[1] = "BIN1";
    std::string log;
    dispatch_log = &log;
    zqora::set_dispatch_hook(log_card);
    int st = zqora::run_program([] { zqora::zqoram(0); });
    zqtest::spit("dispatch.log", log);
    return st;
  }, deck);
  if (main_out) *main_out = zqtest::slurp(dir / "fort.11");
  return zqtest::slurp(dir / "dispatch.log");
}

TEST(Dispatch, EstimatorNamesChosenByTheFamily) {
  // DCYSCORE: the SDUM names the family; AUXSCORE: WHAT(1) does. Each
  // deck has one such card: its first call starts the estimator records
  // afresh, so the names set here hold for that card only. (USRBIN names
  // come from real USRBIN cards: they are resolved in the estimator tests.)
  std::string log = dispatched_with_estimators(
      card("DCYSCORE", {"1.", "", "", "MYCOLL", "TRACK1"}, "USRCOLL") + card("STOP"));
  EXPECT_NE(log.find("DCYSCORE 1 0 0 2 1 0 [USRCOLL   ]"), std::string::npos) << log;
  log = dispatched_with_estimators(card("AUXSCORE", {"USRBDX", "PROTON", "", "MYCOLL"}) + card("STOP"));
  EXPECT_NE(log.find("AUXSCORE 1 1 0 3 0 0"), std::string::npos) << log;
  std::string out;
  dispatched_with_estimators(card("DCYSCORE", {"1.", "", "", "MYCOLL"}, "DETECT") + card("STOP"), &out);
  EXPECT_NE(out.find("reason DCYSCORE:UNKNOWN EST."), std::string::npos) << out;
  dispatched_with_estimators(card("AUXSCORE", {"7.", "", "", "MYCOLL"}) + card("STOP"), &out);
  EXPECT_NE(out.find("reason DEQSCORE:UNKNOWN EST."), std::string::npos) << out;
  // With numbers in WHAT(4) and WHAT(5) the SDUM is not examined.
  log = dispatched_with_estimators(card("DCYSCORE", {"1.", "", "", "2.", "3."}, "DETECT") + card("STOP"));
  EXPECT_NE(log.find("DCYSCORE 1 0 0 2 3 0"), std::string::npos) << log;
}

}  // namespace
