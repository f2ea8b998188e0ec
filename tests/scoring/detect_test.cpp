// The DETECT detectors: the card rules and their messages, the histogram
// area, the closing of events (channels, triggers, events without deposits,
// the billion counter, the overflow lines), the printout and the file on
// unit 17.
#include "estim_fixture.h"
#include "records/cexpck.h"
#include "records/detct.h"

namespace zqtest {
namespace {

using namespace zqora;

class DetectTest : public EstimTest {
 protected:
  // Deposits of events 1, 2, ...: each inner list holds (region, GeV).
  void run_events(const std::vector<std::vector<std::pair<int, double>>>& events) {
    for (const auto& ev : events) {
      ++CASLIM.ncoinc;
      ++CASLIM.ncase;
      for (const auto& [r, e] : ev) detect(r, e, 1);
    }
  }
  int count(int d, int c) { return BLNKCM.nstor(ADDRCM.kdtbgn + 2 + 1024 * (d - 1) + c); }
  int total(int d) {
    int s = 0;
    for (int c = 0; c < 1024; ++c) s += count(d, c);
    return s;
  }
  std::string new_output(std::size_t& seen) {
    const std::string o = cap.out();
    const std::string n = o.substr(seen);
    seen = o.size();
    return n;
  }
};

TEST_F(DetectTest, DetectorAndCombinationCards) {
  detini(W(0, 0.1, 1.1, 0, 1, 3), "first");
  detini(W(0, 0, 0, 0, 0, 4), "&");
  detini(W(0, 0, 0, 0, 0, -7), "x&");
  detini(W(2, 1, -2, 0, 11, 3), "combi");
  const Detct& t = DETCT;
  EXPECT_TRUE(t.ldtctr);
  EXPECT_EQ(t.ndtdet, 1);
  EXPECT_EQ(t.edtmin[1], 0.1);
  EXPECT_DOUBLE_EQ(t.edtbin[1], 1.0 / 1024);
  EXPECT_EQ(t.edtcut[1], 1e-9);
  EXPECT_EQ(DETLOC.icoinc[1], 1);
  EXPECT_EQ(DETCH.titdet[1].str(), "first     ");
  EXPECT_EQ(t.kdtreg(1, 1), 3);
  EXPECT_EQ(t.kdtreg(2, 1), 4);
  EXPECT_EQ(t.kdtreg(3, 1), -7);
  EXPECT_EQ(t.kdtreg(4, 1), 0);
  EXPECT_EQ(t.idtreg[7], 1);
  EXPECT_EQ(t.ndtsco, 1);
  // Detector 11 is refused (1700) and takes its slot; 0 is skipped.
  EXPECT_EQ(t.kdtdet(1, 1), 1);
  EXPECT_EQ(t.kdtdet(2, 1), -2);
  EXPECT_EQ(t.kdtdet(3, 1), 0);
  EXPECT_EQ(t.kdtdet(4, 1), 3);
  EXPECT_EQ(t.kdtscd[1], 2);
  EXPECT_EQ(DETCH.titsco[1].str(), "combi     ");
  EXPECT_EQ(cap.out(), " *** The maximum number of detectors is   10, detector ignored!!!\n");
}

TEST_F(DetectTest, LimitsOfTheCards) {
  std::size_t seen = 0;
  // Continuation cards without a definition.
  detini(W(0, 1, 2), "&");
  detini(W(1, 1, 2), "&");
  EXPECT_EQ(new_output(seen),
            " *** No detector card to be continued, card ignored!!!\n"
            " *** No combination card to be continued, card ignored!!!\n");
  // A detector brought to eleven regions keeps the first ten.
  detini(W(0, 0, 1, 0, 0, 1), "d1");
  detini(W(0, 2, 3, 4, 5, 6), "&");
  detini(W(0, 7, 8, 9, 10, 11), "&");
  detini(W(0, 12), "&");
  EXPECT_EQ(new_output(seen),
            " *** The maximum number of regions per detector is   10, region ignored!!!\n"
            " *** No detector card to be continued, card ignored!!!\n");
  EXPECT_EQ(DETCT.kdtreg(10, 1), 10);
  EXPECT_EQ(DETCT.idtreg[11], 0);
  // A region beyond the map takes no slot; an empty energy range refuses
  // the card, and a continuation after it has no detector.
  detini(W(0, 0, 1, 0, 0, 20001), "d2");
  detini(W(0, 0.5, 0.5, 0, 0, 1), "empty");
  detini(W(0, 1), "&");
  EXPECT_EQ(new_output(seen),
            " *** The maximum number of allocated regions is ****, region ignored!!!\n"
            " *** Detector energy range is empty, card ignored!!!\n"
            " *** No detector card to be continued, card ignored!!!\n");
  EXPECT_EQ(DETCT.ndtdet, 2);
  EXPECT_EQ(DETCT.kdtreg(1, 2), 0);
  // The eleventh detector, then its continuation.
  for (int d = 3; d <= 10; ++d) detini(W(0, 0, 1, 0, 0, d), "more");
  detini(W(0, 0, 1, 0, 0, 1), "eleventh");
  detini(W(0, 2), "&");
  EXPECT_EQ(new_output(seen),
            " *** The maximum number of detectors is   10, card ignored!!!\n"
            " *** No detector card to be continued, card ignored!!!\n");
  EXPECT_EQ(DETCT.ndtdet, 10);
  // Combinations: eleven members, then the eleventh combination.
  detini(W(1, 1, 2, 3, 4, 5), "c1");
  detini(W(1, 6, 7, 8, 9, 10), "&");
  detini(W(1, 1, 2), "&");
  detini(W(1, 3), "&");
  EXPECT_EQ(new_output(seen),
            " *** The maximum number of detectors per combination is   10, detector ignored!!!\n"
            " *** No combination card to be continued, card ignored!!!\n");
  for (int c = 2; c <= 10; ++c) detini(W(1, 1), "c");
  detini(W(1, 1), "c11");
  EXPECT_EQ(new_output(seen), " *** The maximum number of detector combination is   10, card ignored!!!\n");
  EXPECT_EQ(DETCT.ndtsco, 10);
  EXPECT_EQ(DETCT.kdtscd[1], 10);
}

TEST_F(DetectTest, EnergyLimitsBeyondTheCardRangeEndTheRun) {
  try {
    detini(W(0, -1e300, 1e300, 0, 0, 1), "vast");
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
  }
  EXPECT_NE(cap.out().find(" *** DETECT: WHAT(2) = -1.0000E+300 is beyond 1.0E+30 in magnitude ***"), std::string::npos)
      << cap.out();
}

TEST_F(DetectTest, CombinationsAloneTakeTwoWords) {
  ADDRCM.kblnkl = 41;
  detini(W(1, 1, 2), "c1");
  detini(W(1, -1), "c2");
  detset();
  EXPECT_EQ(ADDRCM.kdtbgn, 43);
  EXPECT_EQ(ADDRCM.kdtlst, 44);
  EXPECT_EQ(ADDRCM.kblnkl, 45);
  EXPECT_EQ(BLNKCM.nstor(43), 0);
  EXPECT_EQ(BLNKCM.nstor(44), 2);
  EXPECT_EQ(cap.out(),
            "\n Starting location in blank common of detector data:      43\n"
            " Last location in blank common of detector data:          44\n");
  detend();
  const auto recs = usrdump::read_records((cap.dir.path() / "fort.17").string());
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].size(), 128u);
}

TEST_F(DetectTest, WorkAreaTooSmall) {
  blnk_reset(1000);
  detini(W(0, 0, 1, 0, 0, 1), "d");
  try {
    detset();
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
  }
  EXPECT_EQ(cap.out(),
            " ******* Stopped in Detect: insufficient space for allocation in blank common *******\n\n"
            " *******      998 I*4 memory position available when     1026 needed *******\n");
}

// One detector of region 1 from 0 to 1 GeV: 0.5 GeV in channel 512, 1 GeV
// and more an overflow, an event without deposit in channel 0, in the
// middle of the run as at its end.
TEST_F(DetectTest, ChannelsOfEvents) {
  detini(W(0, 0, 1, 0, 0, 1), "plain");
  detini(W(0, 0, 1, 0, 0, 2), "other");
  detini(W(0, 1), "&");  // detector 2: regions 2 and 1
  detset();
  run_events({{{1, 0.25}, {1, 0.25}}, {}, {{1, 1.0}}, {{1, 0.9999}, {2, 5.0}}, {{3, 1.0}}, {}});
  detend();
  EXPECT_EQ(count(1, 512), 1);
  EXPECT_EQ(count(1, 1023), 1);
  EXPECT_EQ(count(1, 0), 3);  // events 2, 5 and 6
  EXPECT_EQ(total(1), 5);
  EXPECT_EQ(count(2, 0), 3);
  EXPECT_EQ(count(2, 512), 1);
  EXPECT_EQ(total(2), 4);  // events 3 and 4 overflow
  // The overflows of both detectors on the error log, with the counter of
  // the module (the next event when the closing comes with its deposit).
  EXPECT_EQ(cap.err(),
            "  *** Detect: histogram overflow 4 1  1. ****\n"
            "  *** Detect: histogram overflow 4 2  1. ****\n"
            "  *** Detect: histogram overflow 5 2  5.99989986 ****\n");
}

TEST_F(DetectTest, Triggers) {
  // Coincidence at 1e-9 GeV, coincidence at 0.1 GeV, anti-coincidence at
  // 0.1 GeV, and one without trigger whose cut and mode are dropped.
  detini(W(0, 0, 1, 0, 1, 1), "co-min");
  detini(W(0, -2), "&");
  detini(W(0, 0, 1, 0.1, 1, 1), "co");
  detini(W(0, -2), "&");
  detini(W(0, 0, 1, 0.1, 0, 1), "anti");
  detini(W(0, -2), "&");
  detini(W(0, 0, 1, 0.1, 1, 1), "none");
  detset();
  EXPECT_EQ(DETLOC.icoinc[4], 0);
  EXPECT_EQ(DETCT.edtcut[4], 0.0);
  EXPECT_EQ(DETLOC.icoinc[3], -1);
  // Trigger energy 0, exactly the cut (in the middle and at the end of the
  // run), and above it.
  run_events({{{1, 0.5}}, {{1, 0.5}, {2, 0.1}}, {{1, 0.5}, {2, 0.3}}, {{1, 0.5}, {2, 0.1}}});
  detend();
  EXPECT_EQ(count(1, 512), 3);
  EXPECT_EQ(count(2, 512), 3);
  EXPECT_EQ(count(3, 512), 3);
  EXPECT_EQ(count(4, 512), 4);
}

TEST_F(DetectTest, EventsCountedAcrossTheBillion) {
  detect_reset(999999998, 0);
  detini(W(0, 0, 1, 0, 0, 1), "d");
  detset();
  CASLIM.ncoinc = 999999998;
  detect(1, 0.5, 1);
  // Events 999,999,999, 1,000,000,000 and 1,000,000,001 pass without a
  // deposit; 1,000,000,002 deposits; 1,000,000,003 ends the run without.
  CASLIM.ncoinc = 2, CASLIM.mcoinc = 1;
  detect(1, 0.25, 1);
  CASLIM.ncoinc = 3, CASLIM.ncase = 3, CASLIM.mcase = 1;
  detend();
  EXPECT_EQ(count(1, 512), 1);
  EXPECT_EQ(count(1, 0), 4);
  EXPECT_EQ(count(1, 256), 1);
  EXPECT_EQ(total(1), 6);
}

TEST_F(DetectTest, OverflowLinesStopAtAHundred) {
  detini(W(0, 0, 1, 0, 0, 1), "d");
  detset();
  std::vector<std::vector<std::pair<int, double>>> events(150, {{1, 2.0}});
  run_events(events);
  detend();
  EXPECT_EQ(lines_of(cap.err()).size(), 100u);
  EXPECT_EQ(total(1), 0);
}

// Events are not counted beyond the primaries started: none in a run that
// started none.
TEST_F(DetectTest, NoPrimaryNoEvent) {
  detini(W(0, 0, 1, 0, 0, 1), "d");
  detset();
  detend();
  EXPECT_EQ(total(1), 0);
}

TEST_F(DetectTest, Printout) {
  detpro();
  EXPECT_EQ(cap.out(), "\n\n ******* \"Detect\" option:\n\n\n No detector defined\n");
  reset();
  detini(W(0, 0, 0.25, 0.01, 0, 3), "single");
  detini(W(0, 0.001, 0.002, 0.01, 1, 3), "multi");
  detini(W(0, 4, -5, 6, -7), "&");
  detset();
  const std::size_t start = cap.out().size();
  detpro();
  EXPECT_EQ(cap.out().substr(start),
            "\n\n ******* \"Detect\" option:\n"
            "\n   Detector n.   1  \"single    \" , Ecutoff = 0.000E+00 GeV\n"
            "    1024 energy bins 2.441E-04 GeV wide, from 0.000E+00 to 2.500E-01 GeV\n"
            "      energy deposition in   1 regions, (n.:   3)\n"
            "\n   Detector n.   2  \"multi     \" , Ecutoff = 1.000E-02 GeV\n"
            "    1024 energy bins 9.766E-07 GeV wide, from 1.000E-03 to 2.000E-03 GeV\n"
            "      energy deposition in   3 regions, (n.:   3,   4,   6,\n"
            "          in coincidence with\n"
            "      energy deposition in   2 regions, (n.:   5,   7,\n");
}

// Unit 17: a fresh file with the header, a unit of an OPEN card taken over
// with the header, an open unit not registered without it, a text unit
// refused.
TEST_F(DetectTest, FileOnUnitSeventeen) {
  detini(W(0, 0, 0.25, 0, 0, 1), "first");
  detini(W(0, 0, 1, 0, 0, 2), "second");
  detset();
  run_events({{{1, 0.1}}, {{2, 0.5}}});
  detend();
  auto recs = usrdump::read_records((cap.dir.path() / "fort.17").string());
  std::vector<size_t> sizes;
  for (const auto& r : recs) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{128, 30, 4096, 30, 4096}));
  usrdump::Fields a(recs[1]);
  EXPECT_EQ(a.i4(), 1);
  EXPECT_EQ(a.chars(10), "first");
  EXPECT_EQ(a.i4(), 1024);
  EXPECT_EQ(a.r4(), 0.0f);
  EXPECT_EQ(a.r4(), static_cast<float>(0.25 / 1024));
  EXPECT_EQ(a.r4(), 0.0f);
  usrdump::Fields b(recs[2]);
  std::vector<int> c;
  for (int k = 0; k < 1024; ++k) c.push_back(b.i4());
  EXPECT_EQ(c[409], 1);  // 0.1 / (0.25 / 1024) = 409.6
  EXPECT_EQ(c[0], 1);
  EXPECT_FALSE(unit_is_open(17));

  for (bool registered : {true, false}) {
    OpenSpec o;
    o.form = FileForm::Unformatted;
    unit_open(17, (cap.dir.path() / "opened").string(), o);
    CEXPCK = Cexpck{};
    if (registered) CEXPCK.ioutun[++CEXPCK.iopout] = 17;
    detend();
    recs = usrdump::read_records((cap.dir.path() / "opened").string());
    EXPECT_EQ(recs.size(), registered ? 5u : 4u);
    EXPECT_EQ(CEXPCK.ioutun[1], registered ? -17 : 0);
  }
  OpenSpec text;
  unit_open(17, (cap.dir.path() / "text").string(), text);
  detend();
  const std::string msg = " *** Detect: unit 17 cannot be opened, histograms not written ***\n";
  EXPECT_NE(cap.out().find(msg), std::string::npos);
  EXPECT_EQ(cap.err(), msg);
  EXPECT_EQ(file("text"), "");
}

}  // namespace
}  // namespace zqtest
