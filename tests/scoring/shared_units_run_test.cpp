// Whole runs whose outputs name the same logical unit: 200 MeV protons
// stop in a water cylinder. Every output keeps a file of its own layout:
// the detectors' histograms, rewritten on unit 17 at the end of the run,
// keep the other outputs off that unit; the event data and the per-event
// binnings keep the end-of-run estimators (and each other) out of their
// files; the end of the run closes only the files the binnings opened, so
// the error log they write into is kept; the event data pass over the
// files a previous run left and a unit open in the other form; a file
// opened for reading only is never written. The results read back agree with the run summary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/records.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;
namespace fs = std::filesystem;

constexpr int kPrimaries = 4;
constexpr double kBoxVolume = 20.0 * 20.0 * 30.0;  // cm3, the binning box around the cylinder

std::string proton_deck(const std::string& cards) {
  return "TITLE\nShared units\nGLOBAL\n" + card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::water_cylinder_cards() + cards + card("START", {std::to_string(kPrimaries) + ".0"}) + "STOP\n";
}

// One cell over the box that holds the cylinder: the energy deposited.
std::string energy_cell(const char* kw, const char* unit, const char* name) {
  return card(kw, {"10.0", "ENERGY", unit, "10.0", "10.0", "30.0"}, name) +
         card(kw, {"-10.0", "-10.0", "0.0", "1.0", "1.0", "1.0"}, "&");
}
const std::string kDetector = card("DETECT", {"0.0", "0.0", "0.25", "", "", "target"}, "cyl");

std::vector<std::size_t> sizes(const std::vector<std::string>& recs) {
  std::vector<std::size_t> s;
  for (const auto& r : recs) s.push_back(r.size());
  return s;
}

// The message of a unit the search passes over, for estimator n.
std::string passed_over(int unit, int n) {
  char a[200];
  std::snprintf(a, sizeof a,
                "***** I/O unit %4d cannot be opened to write formatted (unformatted) data for "
                "binning n. %3d *****",
                unit, n);
  return a;
}

// The event-data file: its header (title, 3 regions, 4 distributions), then
// per event the event head, the balance and the region gains of the 4
// distributions, and the seeds records of the progress lines; nothing else.
void expect_event_data_only(const std::vector<std::string>& recs) {
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs[0].size(), 136u);
  std::map<std::size_t, int> count;
  for (std::size_t k = 1; k < recs.size(); ++k) ++count[recs[k].size()];
  EXPECT_EQ(count[48], kPrimaries) << "one balance record per event";
  EXPECT_EQ(count[8], 4 * kPrimaries) << "four distributions per event";
  for (const auto& [size, n] : count) EXPECT_TRUE(size == 8 || size == 12 || size == 40 || size == 48) << size;
}

// The sum over the events of a one-cell EVENTBIN file (title, description,
// then per event its 16-byte head and its cell), checking its layout.
double eventbin_sum(const std::vector<std::string>& recs) {
  std::vector<std::size_t> want{112, 86};
  for (int e = 0; e < kPrimaries; ++e) want.insert(want.end(), {16, 4});
  EXPECT_EQ(sizes(recs), want);
  double sum = 0.0;
  for (std::size_t k = 3; k < recs.size(); k += 2) sum += zqtest::real_word(recs[k], 0);
  return sum;
}

// The one cell of a USRBIN file, checking its layout (header, description, cell).
double usrbin_cell(const std::vector<std::string>& recs) {
  EXPECT_EQ(sizes(recs), (std::vector<std::size_t>{128, 86, 4}));
  return recs.size() == 3 ? zqtest::real_word(recs[2], 0) : -1.0;
}

// The detector's file holds its header, its description and its 1,024
// channels, one count per event.
void expect_detector_only(const std::vector<std::string>& recs) {
  ASSERT_EQ(sizes(recs), (std::vector<std::size_t>{128, 30, 4096}));
  int events = 0;
  for (std::size_t c = 0; c < 1024; ++c) events += zqtest::int_word(recs[2], c);
  EXPECT_EQ(events, kPrimaries);
}

// A binning on unit 17 went to unit 18, whose cell is the energy the summary
// gives as deposited; the event data asked for on 17 likewise; unit 17 holds
// the histograms alone.
TEST(SharedUnits, DetectorsKeepUnit17) {
  struct Case {
    const char* what;
    std::string cards;
    std::string message;
    bool binning;  // a USRBIN binning is on unit 18; else the event data
  };
  const std::vector<Case> cases = {
      {"unformatted binning", energy_cell("USRBIN", "-17.0", "dep") + kDetector, passed_over(17, 1), true},
      {"event data", card("EVENTDAT", {"-17.0"}) + kDetector,
       " *** EVENTDAT: unit   17 takes the DETECT results, event data written on unit   18 ***", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), proton_deck(c.cards));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find(c.message), std::string::npos);
    expect_detector_only(zqtest::records_of(zqtest::slurp(dir / "fort.17")));
    const auto recs18 = zqtest::records_of(zqtest::slurp(dir / "fort.18"));
    if (c.binning)
      EXPECT_NEAR(usrbin_cell(recs18) * kBoxVolume, zqtest::deposited_in_matter(out), 1e-5);
    else
      expect_event_data_only(recs18);
  }
}

// A formatted binning on unit 17 is written as text on unit 18, and the
// detector's binary file stays its own.
TEST(SharedUnits, FormattedBinningKeepsOffTheDetectorFile) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(energy_cell("USRBIN", "17.0", "dep") + kDetector));
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(passed_over(17, 1)), std::string::npos);
  expect_detector_only(zqtest::records_of(zqtest::slurp(dir / "fort.17")));
  EXPECT_NE(zqtest::slurp(dir / "fort.18").find("Cartesian binning n.   1  \"dep       \""), std::string::npos);
}

// The default dump on unit 17 beside detectors stops the run at its first
// record, in the first primary, before any file of it is written.
TEST(SharedUnits, DumpRefusedOnTheDetectorUnit) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("USERDUMP", {"100.0", "17.0"}) + kDetector));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" *** User dump: unit 17 takes the DETECT results ***"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "MGDRAW"));
  EXPECT_FALSE(fs::exists(dir / "fort.17"));
}

// Event data, a per-event binning and an end-of-run binning all on unit 21:
// the event data keep fort.21, the per-event binning moves to 22 and the
// end-of-run binning, finding 21 written and 22 still open, to 23. The
// events of the per-event binning add up to the end-of-run binning, which
// is the energy the summary gives as deposited. With unit 21 opened on a
// file of the user's by an OPEN card, that file holds the event data alone.
TEST(SharedUnits, EventOutputsKeepTheirFiles) {
  const std::string estimators = card("EVENTDAT", {"-21.0"}) + energy_cell("EVENTBIN", "-21.0", "perevt") +
                                 energy_cell("USRBIN", "-21.0", "dep");
  struct Case {
    const char* what;
    std::string cards;
    std::string event_file;
  };
  const std::vector<Case> cases = {
      {"default files", estimators, "fort.21"},
      {"OPEN card", card("OPEN", {"-21.0"}, "NEW") + "events.bin\n" + estimators, "events.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), proton_deck(c.cards));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    expect_event_data_only(zqtest::records_of(zqtest::slurp(dir / c.event_file)));
    EXPECT_NE(out.find(passed_over(21, 1)), std::string::npos);
    EXPECT_NE(out.find(passed_over(22, 2)), std::string::npos);
    const double events = eventbin_sum(zqtest::records_of(zqtest::slurp(dir / "fort.22")));
    const double cell = usrbin_cell(zqtest::records_of(zqtest::slurp(dir / "fort.23")));
    EXPECT_NEAR(events / kPrimaries / kBoxVolume, cell, 1e-6 * cell);
    EXPECT_NEAR(cell * kBoxVolume, zqtest::deposited_in_matter(out), 1e-5);
  }
}

// A per-event binning written into the error log (unit 15, which it does
// not open) leaves it open: the messages that follow the end of the run
// are added to the log, which keeps the progress table and the events.
TEST(SharedUnits, ErrorLogOfAPerEventBinningIsKept) {
  zqtest::TempDir dir;
  for (int u = 90; u <= 99; ++u) zqtest::spit(dir / ("fort." + std::to_string(u)), "kept\n");
  const std::string cards = energy_cell("EVENTBIN", "15.0", "perevt") +
                            card("USRBDX", {"101.0", "ALL-PART", "-90.0", "target", "vacuum", "628.3"}, "bdx");
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(cards));
  ASSERT_EQ(r.status, 0);
  const std::string log = zqtest::slurp(dir / "fort.15");
  EXPECT_NE(log.find("1NUMBER OF BEAM"), std::string::npos) << log;
  EXPECT_NE(log.find("Binning n:    1, \"perevt    \""), std::string::npos) << log;
  EXPECT_NE(log.find(" More than 10 unsuccessful attempts to open the output unit for bdrx n.    1"),
            std::string::npos);
}

// A previous run's event-data file on the unit asked for: the event data
// are written on the next unit's own file, and the old file is kept.
TEST(SharedUnits, EventDataPassOverAnOldFile) {
  zqtest::TempDir dir;
  zqtest::spit(dir / "fort.21", "previous run\n");
  const auto r = zqtest::run_zqora(dir.path(), proton_deck(card("EVENTDAT", {"-21.0"})));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(out.find("***** I/O unit   21 cannot be opened to write formatted (unformatted) event-data  *****"),
            std::string::npos);
  EXPECT_EQ(zqtest::slurp(dir / "fort.21"), "previous run\n");
  expect_event_data_only(zqtest::records_of(zqtest::slurp(dir / "fort.22")));
}

// Rays on a file of the user's (unit 10, OPEN card) and a binning on the
// same unit: the ray file holds ray records alone and the binning, passed
// over the ray unit, the main output (text) and on to unit 12, holds no
// energy, as rays deposit none.
TEST(SharedUnits, RayRecordsKeepTheirFile) {
  const std::string deck = "TITLE\nShared units\nGLOBAL\n" +
                           card("BEAM", {"-1.0", "0.0", "10000.0", "", "", ""}, "RAY") +
                           card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + zqtest::water_cylinder_cards() +
                           card("OPEN", {"-10.0"}, "NEW") + "rays.dat\n" + energy_cell("USRBIN", "-10.0", "dep") +
                           card("START", {"3.0"}) + "STOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const auto rays = zqtest::records_of(zqtest::slurp(dir / "rays.dat"));
  ASSERT_FALSE(rays.empty());
  for (const auto& rec : rays) {
    const std::size_t n = rec.size();
    EXPECT_TRUE(n == 20 || n == 24 || n == 28 || n == 36) << n;
  }
  EXPECT_NE(out.find(passed_over(10, 1)), std::string::npos);
  EXPECT_EQ(usrbin_cell(zqtest::records_of(zqtest::slurp(dir / "fort.12"))), 0.0);
}

}  // namespace

// A file an OPEN card opens "READONLY" is the user's input: a formatted
// binning or the event data asked on its unit move to the next unit and
// the file is left as it was (the binning was written over it; the event
// data stopped the run at their first write).
TEST(SharedUnits, ReadOnlyFileOfAnOpenCardIsNeverWritten) {
  struct Case {
    const char* what;
    std::string cards;
    std::string moved;  // the listing's line for the unit passed over
    std::function<void(const std::string&)> check_unit_31;
  };
  const std::vector<Case> cases = {
      {"formatted binning", card("OPEN", {"30.0"}, "READONLY") + "table.dat\n" + energy_cell("USRBIN", "30.0", "dep"),
       passed_over(30, 1),
       [](const std::string& f) { EXPECT_NE(f.find("Cartesian binning n.   1  \"dep       \""), std::string::npos); }},
      {"unformatted event data", card("OPEN", {"-30.0"}, "READONLY") + "table.dat\n" + card("EVENTDAT", {"-30.0"}),
       " *** EVENTDAT: unit   30 takes the file open for reading only, event data written on unit   31 ***",
       [](const std::string& f) { expect_event_data_only(zqtest::records_of(f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const std::string mine = "my source table\n1.0 2.0\n";
    zqtest::spit(dir / "table.dat", mine);
    const auto r = zqtest::run_zqora(dir.path(), proton_deck(c.cards));
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(zqtest::slurp(dir / "table.dat"), mine);
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find(c.moved), std::string::npos);
    c.check_unit_31(zqtest::slurp(dir / "fort.31"));
  }
}

// Unformatted event data asked on the unit of the geometry listing, open
// formatted, go to the next free unit; the listing stays text (the binary
// records were appended to it).
TEST(SharedUnits, UnformattedEventDataKeepOffTheGeometryListing) {
  std::string deck = proton_deck(card("EVENTDAT", {"-30.0"}));
  const std::string geobegin = card("GEOBEGIN", {}, "COMBNAME");
  deck.replace(deck.find(geobegin), geobegin.size(), card("GEOBEGIN", {"", "", "", "30.0"}, "COMBNAME") + "geo.out\n");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(out.find(" *** EVENTDAT: unit   30 takes the file of the other form, event data written on unit   31 ***"),
            std::string::npos);
  const std::string listing = zqtest::slurp(dir / "geo.out");
  EXPECT_NE(listing.find("Volumes (cm**3)"), std::string::npos);
  EXPECT_EQ(listing.find('\0'), std::string::npos);  // text only
  expect_event_data_only(zqtest::records_of(zqtest::slurp(dir / "fort.31")));
}
