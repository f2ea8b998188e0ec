// The unit search of the estimator writers: units already open, units that
// cannot be opened, the ten attempts, OPEN-card units and shared units.
#include <cstdio>

#include "estim_fixture.h"
#include "records/cexpck.h"
#include "scoring/newplo.h"

namespace zqtest {
namespace {

using namespace zqora;

class UnitSearchTest : public EstimTest {
 protected:
  // A 2-cell Cartesian USRBIN binning on `unit`.
  void binning(double unit, const char* name = "b") {
    usrbin(W(0, 208, unit, 2, 1, 1), name);
    usrbin(W(0, 0, 0, 2, 1, 1), "&");
  }
  // The three message lines, built from the layout with printf widths.
  static std::string cannot(int l, int n, bool open, const char* words = "binning n. ") {
    char a[160], b[64];
    std::snprintf(a, sizeof a, "\n     ***** I/O unit %4d cannot be opened to write formatted (unformatted) data for %s%3d *****\n", l,
                  words, n);
    std::snprintf(b, sizeof b, "     ***** try with unit %4d *****\n", l + 1);
    return std::string(a) +
           (open ? "     ***** it is  already opened in unformatted (formatted) I/O mode  *****\n"
                 : "     ***** because of an unrecognized error  *****\n") +
           b;
  }
};

TEST_F(UnitSearchTest, TextOnTheMainOutputIsAppendedWithoutHeader) {
  binning(0);
  usbset();
  SUMCOU.weipri = 1.0;
  usbend();
  const std::string out = cap.out();
  EXPECT_NE(out.find("1\n   Cartesian binning n.   1"), std::string::npos);
  EXPECT_EQ(out.find("Total number of particles followed"), std::string::npos);
  EXPECT_TRUE(unit_is_open(11));
}

TEST_F(UnitSearchTest, UnformattedOnTheMainOutputMovesToTheNextUnit) {
  binning(-11);
  usbset();
  usbend();
  EXPECT_NE(cap.out().find(cannot(11, 1, true)), std::string::npos) << cap.out();
  EXPECT_EQ(record_sizes("fort.12"), (std::vector<size_t>{128, 86, 8}));
}

TEST_F(UnitSearchTest, SystemUnitsAreNeverWrittenInto) {
  binning(-16);
  binning(-5, "c");
  usbset();
  usbend();
  const std::string out = cap.out();
  EXPECT_NE(out.find(cannot(16, 1, true)), std::string::npos) << out;
  EXPECT_NE(out.find(cannot(5, 2, true)), std::string::npos) << out;
  EXPECT_FALSE(exists("fort.16"));
  EXPECT_EQ(record_sizes("fort.17"), (std::vector<size_t>{128, 86, 8}));
}

TEST_F(UnitSearchTest, NewRefusesAnExistingFile) {
  spit(cap.dir.path() / "fort.41", "kept");
  binning(-41);
  usbset();
  usbend();
  EXPECT_NE(cap.out().find(cannot(41, 1, false)), std::string::npos) << cap.out();
  EXPECT_EQ(file("fort.41"), "kept");
  EXPECT_EQ(record_sizes("fort.42"), (std::vector<size_t>{128, 86, 8}));
}

TEST_F(UnitSearchTest, GivesUpAfterTenAttemptsAndTheOthersAreWritten) {
  // The card refuses units beyond 99; from unit 95 the search meets units
  // 95 to 99 open in the other form, then units the system does not hand
  // out.
  for (int l = 95; l <= 99; ++l) {
    OpenSpec opts;
    opts.form = FileForm::Formatted;
    ASSERT_TRUE(unit_open(l, (cap.dir.path() / ("text." + std::to_string(l))).string(), opts));
  }
  binning(-95);
  binning(-21, "c");
  usbset();
  usbend();
  const std::string out = cap.out();
  std::string tries;
  for (int l = 95; l < 105; ++l) tries += cannot(l, 1, l <= 99);
  const std::string give_up =
      "\n More than 10 unsuccessful attempts to open the output unit for usr/eventbin n.    1\n"
      " printout skipped for this binning\n";
  EXPECT_NE(out.find(tries + give_up), std::string::npos) << out;
  EXPECT_NE(cap.err().find(give_up), std::string::npos);
  EXPECT_EQ(record_sizes("fort.21"), (std::vector<size_t>{128, 86, 8}));
}

TEST_F(UnitSearchTest, OpenCardUnitIsTakenOverOnce) {
  OpenSpec opts;
  opts.form = FileForm::Unformatted;
  ASSERT_TRUE(unit_open(45, (cap.dir.path() / "mine.bin").string(), opts));
  CEXPCK.iopout = 1;
  CEXPCK.ioutun[1] = 45;
  binning(-45);
  usbset();
  usbend();
  EXPECT_EQ(CEXPCK.ioutun[1], -45);
  EXPECT_FALSE(unit_is_open(45));
  EXPECT_EQ(record_sizes("mine.bin"), (std::vector<size_t>{128, 86, 8}));
}

TEST_F(UnitSearchTest, TwoKindsOnOneUnitWithoutOpenCard) {
  binning(-26);
  usrtrk(W(1, 201, -26, 1, 1, 2), "t");
  usrtrk(W(1, 0), "&");
  usbset();
  utcset();
  SUMCOU.weipri = 1.0;
  newplo();
  EXPECT_NE(cap.out().find(cannot(26, 1, false, "track/coll n. ")), std::string::npos) << cap.out();
  EXPECT_EQ(record_sizes("fort.26"), (std::vector<size_t>{128, 86, 8}));
  EXPECT_EQ(record_sizes("fort.27"), (std::vector<size_t>{128, 50, 8}));
}

TEST_F(UnitSearchTest, EventbinUnitsStayOpenUntilTheEndOfRun) {
  evtbin(W(0, 208, -23, 2, 1, 1), "ev");
  evtbin(W(0, 0, 0, 2, 1, 1), "&");
  evtbin(W(0, 208, -23, 2, 1, 1), "ev2");
  evtbin(W(0, 0, 0, 2, 1, 1), "&");
  usbset();
  usevst();
  EXPECT_TRUE(unit_is_open(23));
  CASLIM.ncase = 1;
  SUMCOU.weipri = 1.0;
  usevpr();
  usbend();  // writes no USRBIN file, closes the event unit
  EXPECT_FALSE(unit_is_open(23));
  // One title, both descriptions, then per event the two records of each binning.
  EXPECT_EQ(record_sizes("fort.23"), (std::vector<size_t>{112, 86, 86, 16, 8, 16, 8}));
}

}  // namespace
}  // namespace zqtest
