// OPEN, SCORE, USERWEIG, AUXSCORE and USERDUMP.
#include <filesystem>

#include "input/opencard.h"
#include "input/scorecards.h"
#include "records/paprop.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::card;
using optcards_test::OptCards;
using optcards_test::run;

// The messages print a file name in a field of fixed width, so the expected text needs the
// trailing blanks. A name longer than n would be cut.
std::string padded(const std::string& s, std::size_t n) {
  std::string r = s;
  r.resize(n, ' ');
  return r;
}

// Takes entries 1 to iopout, the count that OPEN keeps, so the result shows the registered units
// in the order of their cards.
std::vector<int> registered() {
  std::vector<int> v;
  for (int k = 1; k <= CEXPCK.iopout; ++k) v.push_back(CEXPCK.ioutun[k]);
  return v;
}

// The complete main output of a refused open, with its empty first line; it is compared line by
// line, so extra output fails too.
const std::vector<std::string> kReservedMessage = {
    "",
    " *********************************************************",
    " **** Attempt to open incorrectly a reserved I/O unit ****",
    " ****     ZQORA stopped in main: check your input!    ****",
    " *********************************************************",
};

TEST_F(OptCards, OpenRegistersOutputUnits) {
  zqtest::spit(dir() / "old.bin", "");
  // OPEN takes the file name from the line that follows its card. There is one name for each of
  // the first two cards, and a third line that must still be unread after the SCRATCH card.
  input_set_stdin("out21.txt\nold.bin\nnext line\n");
  run(opncrd, "OPEN", {21});
  // A negative number asks for an unformatted file; the unit opened and registered is its absolute
  // value, 22.
  run(opncrd, "OPEN", {-22}, "OLD");
  run(opncrd, "OPEN", {23}, "SCRATCH");  // no name line, not registered
  EXPECT_EQ(registered(), (std::vector<int>{21, 22}));
  EXPECT_TRUE(std::filesystem::exists(dir() / "out21.txt"));
  auto info = unit_inquire(22);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->form, FileForm::Unformatted);
  EXPECT_TRUE(unit_inquire(23)->scratch);
  std::string line;
  ASSERT_TRUE(input_read(5, line));
  EXPECT_EQ(line, "next line");
  // Writing through the unit and reading the file back shows that the number and the name belong
  // together.
  unit_write(21, "estimator output");
  EXPECT_EQ(file("out21.txt"), "estimator output\n");
  EXPECT_EQ(main_lines(), (std::vector<std::string>{"          File to be opened: " + padded("out21.txt", 80),
                                                    "          File to be opened: " + padded("old.bin", 80)}));
  // A NEW file that exists already cannot be opened: the message and the stop.
  input_set_stdin("out21.txt\n");
  // With SDUM blank the card counts as NEW, so the out21.txt created by the first card of this
  // test is enough to stop it.
  expect_error_stop([] { run(opncrd, "OPEN", {24}); });
  const std::string log = err_log();
  EXPECT_NE(log.find("\n\n **** Error opening unit:     24 file: \n " + padded("out21.txt", 80) +
                     "\n **** Run terminated ****\n"),
            std::string::npos);
}

// The whole program: OPEN NEW on a name that exists in the working folder
// ends with the open-failure message and status 1, and creates nothing in
// the installation directory.
TEST(OpenCard, NewOnAnExistingNameStopsTheRun) {
  // One folder is for the run and one stands in for the installation, which ZQOPRO points to, so a
  // file created in the wrong place would show.
  zqtest::TempDir work, inst;
  zqtest::spit(work / "result.txt", "kept\n");
  const std::string deck = "OPEN            21.0                                                    NEW\nresult.txt\nSTOP\n";
  const zqtest::ChildResult r = zqtest::run_zqora(work.path(), deck, {"ZQOPRO=" + inst.path().string() + "/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(work / "fort.11").find(" **** Error opening unit:     21 file: \n " + padded("result.txt", 80) +
                                                  "\n **** Run terminated ****\n"),
            std::string::npos)
      << zqtest::slurp(work / "fort.11");
  EXPECT_TRUE(std::filesystem::is_empty(inst.path()));
  // The old contents must survive: a refused open may neither empty nor replace the file.
  EXPECT_EQ(zqtest::slurp(work / "result.txt"), "kept\n");
}

TEST_F(OptCards, OpenReservedUnits) {
  zqtest::spit(dir() / "data.txt", "x\n");
  input_set_stdin("data.txt\n");
  // Unit 12 is reserved, but a blank SDUM still opens an existing file on it. The table below
  // shows the same unit refused as NEW.
  run(opncrd, "OPEN", {12});  // read-only: opened, not registered
  EXPECT_TRUE(unit_is_open(12));
  EXPECT_TRUE(registered().empty());
  struct Refused {
    double unit;
    const char* sdum;
  };
  // Unit 11 is refused even as READONLY, and -15 shows that a minus sign does not hide a reserved
  // number.
  for (const Refused& r : {Refused{12, "NEW"}, Refused{11, "READONLY"}, Refused{1, "NEW"}, Refused{2, "UNKNOWN"},
                           Refused{16, "NEW"}, Refused{-15, "SCRATCH"}}) {
    SCOPED_TRACE(r.unit);
    // Output left from the case before would spoil the exact comparison below, so the file goes
    // and the units start afresh.
    std::filesystem::remove(dir() / "fort.11");
    reset_units();
    expect_error_stop([&] { run(opncrd, "OPEN", {r.unit}, r.sdum); });
    EXPECT_EQ(main_lines(), kReservedMessage);
  }
}

TEST_F(OptCards, OpenInsideAnIncludeFileReadsItsNameThere) {
  zqtest::spit(dir() / "inc.inp", "from-include.txt\n");
  ASSERT_TRUE(input_open(96, (dir() / "inc.inp").string()));
  input_set_stdin("stdin-line\n");
  zqora::CardIo io = card("OPEN", {31});
  // luinpt names the unit the card came from, and OPEN reads the name line from that unit instead
  // of standard input.
  io.luinpt = 96;
  opncrd(io);
  EXPECT_TRUE(std::filesystem::exists(dir() / "from-include.txt"));
  std::string line;
  ASSERT_TRUE(input_read(5, line));
  // The line on standard input is still there, so the name came from unit 96 alone.
  EXPECT_EQ(line, "stdin-line");
}

TEST_F(OptCards, OpenRefusals) {
  input_set_stdin("");
  expect_error_stop([] { run(opncrd, "OPEN", {25}); });  // no file-name line
  EXPECT_TRUE(registered().empty());
  expect_error_stop([] { run(opncrd, "OPEN", {100}); });
  // The counter is put at its limit by hand, in place of 50 OPEN cards.
  CEXPCK.iopout = MXOPUN;
  input_set_stdin("more.txt\n");
  expect_error_stop([] { run(opncrd, "OPEN", {26}); });
  // The limit has to be tested before the open, or the refused card would leave an empty file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir() / "more.txt"));
  EXPECT_NE(main_out().find(" *** OPEN: more than 50 output units opened ***"), std::string::npos);
}

TEST_F(OptCards, ScoreTable) {
  const auto& t = PAPROP.iscore;
  // The table is not empty before the first SCORE card; that card replaces these entries instead
  // of adding to them.
  EXPECT_EQ(t[1], 201);
  EXPECT_EQ(t[4], 211);
  // Values that are not stored leave no gap: 100 and 0 are passed over, so 242 lands in the third
  // place. 231 takes no place either, and t[4] is 0.
  run(scrcrd, "SCORE", {208, 100, 219, 0, 242, 231});
  EXPECT_EQ(t[1], 208);
  EXPECT_EQ(t[2], 219);  // 100 dropped, the next value took its place
  EXPECT_EQ(t[3], 242);
  EXPECT_EQ(t[4], 0);
  EXPECT_TRUE(PAPROP.lsclwf);
  EXPECT_TRUE(ZQGSCO.lntchr);
  EXPECT_FALSE(PAPROP.lscnbl);
  // Later cards add to the table: 222 goes to t[4], 1 to 5 fill t[5] to t[9], and 6, 7, 8 take
  // t[10] to t[12]. Nothing is left for 9, 10 and 11.
  run(scrcrd, "SCORE", {222, 1, 2, 3, 4, 5});
  run(scrcrd, "SCORE", {6, 7, 8, 9, 10, 11});
  EXPECT_TRUE(PAPROP.lscnbl);
  EXPECT_EQ(t[4], 222);
  EXPECT_EQ(t[12], 8);  // the twelfth; the rest ignored
}

TEST_F(OptCards, UserweigSwitches) {
  // WHAT(3) is a code whose choices exclude each other: 4 sets lufflo and luffld, and the 1 on the
  // next card sets lufzqo and clears that pair.
  run(uwgcrd, "USERWEIG", {0, 0, 4});
  EXPECT_TRUE(ZQGSCO.lufflo && ZQGSCO.luffld);
  EXPECT_FALSE(ZQGSCO.lufzqo);
  run(uwgcrd, "USERWEIG", {0, 0, 1, 0, 1, 2});
  EXPECT_TRUE(ZQGSCO.lufzqo);
  EXPECT_FALSE(ZQGSCO.lufflo || ZQGSCO.luffld);
  EXPECT_TRUE(SCEXFL.lufrnc && SCEXFL.lufden && SCEXFL.lufded);
  // Zero keeps and negative clears: lufzqo survives the 0 in WHAT(3), while -1 in WHAT(5) and
  // WHAT(6) turns off the flags set above.
  run(uwgcrd, "USERWEIG", {0, 0, 0, 0, -1, -1});
  EXPECT_TRUE(ZQGSCO.lufzqo);
  EXPECT_FALSE(SCEXFL.lufrnc || SCEXFL.lufden || SCEXFL.lufdeo || SCEXFL.lufded);
}

TEST_F(OptCards, AuxscoreFiltersAndConversion) {
  // The blank WHAT(1) is filled in as 2 on the card itself. The range 2 to 6 in steps of 2 reaches
  // 2, 4 and 6, so detector 3 keeps its 0.
  zqora::CardIo io = run(auxcrd, "AUXSCORE", {0, 8, 0, 2, 6, 2}, "AMB74");
  EXPECT_DOUBLE_EQ(io.what[1], 2.0);
  for (int j : {2, 4, 6}) {
    EXPECT_EQ(USRBN.jdusbn[j], 8);
    EXPECT_EQ(USRCH.dequsb[j].str(), "AMB74     ");
  }
  EXPECT_EQ(USRBN.jdusbn[3], 0);
  EXPECT_EQ(main_out(), "");
  // Only the filter is refused: jdusbx stays 0, but the conversion name on the same card is
  // stored.
  run(auxcrd, "AUXSCORE", {1, 208, 0, 5}, "EWT74");
  EXPECT_EQ(USRBX.jdusbx[5], 0);
  EXPECT_EQ(USXCH.dequsx[5].str(), "EWT74     ");
  EXPECT_EQ(main_lines(),
            (std::vector<std::string>{
                "", " !!!!! Generalized particle n.   208(ENERGY  ) cannot be used with the AUXSCORE card, ignored !!!!!",
                ""}));
  // Not every negative filter is valid: -50 ends as 0, while -2601300 below is stored unchanged.
  run(auxcrd, "AUXSCORE", {4, -50, 0, 7});
  EXPECT_EQ(USRTC.jdustc[7], 0);
  run(auxcrd, "AUXSCORE", {5, -2601300, 0, 1});
  EXPECT_EQ(USRYL.jdusyl[1], -2601300);  // an isotope filter is kept
  expect_error_stop([] { run(auxcrd, "AUXSCORE", {5, 1, 0, 1000, 1001}); });
  // Entry 1000 lies inside the table, so the range has to be refused for its end, 1001, before the
  // first store.
  EXPECT_EQ(USRYL.jdusyl[1000], 0);
}

TEST_F(OptCards, UserdumpOptions) {
  run(dmpcrd, "USERDUMP", {100});
  EXPECT_TRUE(MGDDCM.lsdraw && MGDDCM.lddraw && MGDDCM.ledraw);
  EXPECT_FALSE(MGDDCM.ludraw);
  EXPECT_EQ(MGDDCM.iodraw, 18);
  EXPECT_EQ(CHMGDD.cfdraw.str(), "MGDRAW    ");
  // WHAT(3) = 5 selects a subset, turning lddraw off again, and WHAT(4) = 1 adds ludraw. The unit
  // and file name replace the defaults 18 and MGDRAW.
  run(dmpcrd, "USERDUMP", {100, 49, 5, 1}, "mydump");
  EXPECT_TRUE(MGDDCM.lsdraw && MGDDCM.ledraw && MGDDCM.ludraw);
  EXPECT_FALSE(MGDDCM.lddraw);
  EXPECT_EQ(MGDDCM.iodraw, 49);
  EXPECT_EQ(CHMGDD.cfdraw.str(), "mydump    ");
  run(dmpcrd, "USERDUMP", {-100});
  EXPECT_FALSE(MGDDCM.lsdraw || MGDDCM.lddraw || MGDDCM.ledraw || MGDDCM.ludraw);
  expect_error_stop([] { run(dmpcrd, "USERDUMP", {1}); });
  EXPECT_EQ(main_out(), " *** Old dump file obsolete and no longer implemented ***\n");
  // The reason for the stop goes word for word to both the main output and the error log.
  EXPECT_EQ(err_log(), main_out());
}

TEST_F(OptCards, UserdumpQuenchingOptions) {
  // The first value of a pair is stored times 1000, so 0.01 becomes 10, and the second times a
  // million, so 3e-6 becomes 3. The two pairs left at zero are not counted.
  run(dmpcrd, "USERDUMP", {0.01}, "UDQUENCH");
  EXPECT_TRUE(QUEMGD.lqemgd);
  EXPECT_EQ(QUEMGD.nqemgd, 1);
  EXPECT_DOUBLE_EQ(QUEMGD.brkmg1[1], 10.0);
  EXPECT_DOUBLE_EQ(QUEMGD.brkmg2[1], 0.0);
  // Each card holds three pairs, and a pair counts when either value is set: 1 + 3 * 3 = 10,
  // exactly the limit, hence no message yet.
  for (int k = 0; k < 3; ++k) run(dmpcrd, "USERDUMP", {0.01, 1e-6, 0.02, 0, 0, 3e-6}, "UDQUENCH");
  EXPECT_EQ(QUEMGD.nqemgd, 10);
  EXPECT_DOUBLE_EQ(QUEMGD.brkmg2[10], 3.0);
  EXPECT_EQ(main_out(), "");
  run(dmpcrd, "USERDUMP", {0.05}, "UDQUENCH");  // the eleventh is dropped
  EXPECT_EQ(QUEMGD.nqemgd, 10);
  // Entry 9 is the middle pair of the last accepted card, 0.02 times 1000; the dropped card must
  // not overwrite it.
  EXPECT_DOUBLE_EQ(QUEMGD.brkmg1[9], 20.0);
  EXPECT_EQ(main_lines(), (std::vector<std::string>{
                              "", "  *** Maximum number of quenching options for Mgdraw exceeded. Last ignored ***", ""}));
}

}  // namespace
