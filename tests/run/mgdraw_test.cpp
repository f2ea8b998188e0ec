// The default user dump: record layout of tracks, deposits and sources, and
// the units it may not take.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "input/deck_helpers.h"
#include "records/caslim.h"
#include "records/mgddcm.h"
#include "records/paprop.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/records.h"
#include "support/water_cylinder.h"

namespace {

using namespace zqora;

// The records of an unformatted sequential file.
std::vector<std::vector<unsigned char>> records(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::vector<unsigned char>> out;
  std::int32_t n = 0, m = 0;
  while (in.read(reinterpret_cast<char*>(&n), 4)) {
    std::vector<unsigned char> r(n);
    in.read(reinterpret_cast<char*>(r.data()), n);
    in.read(reinterpret_cast<char*>(&m), 4);
    EXPECT_EQ(n, m);
    out.push_back(r);
  }
  return out;
}
template <class T>
T at(const std::vector<unsigned char>& r, int word) {
  T v;
  std::memcpy(&v, r.data() + 4 * word, 4);
  return v;
}

TEST(UserDump, TrackDepositAndSourceRecords) {
  zqtest::Capture cap;
  MGDDCM = Mgddcm{};
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(cap.dir.path());
  CHMGDD.cfdraw = "MGDRAW";

  TRACKR.ntrack = 1;
  TRACKR.mtrack = 1;
  TRACKR.jtrack = 1;
  TRACKR.etrack = 2.0;
  TRACKR.wtrack = 1.0;
  TRACKR.xtrack[1] = 3.0;
  TRACKR.dtrack[1] = 0.25;
  TRACKR.ctrack = 3.0;
  mgdraw(1, 2);
  endraw(12, 2, 0.5, 1.0, 2.0, 3.0);
  ZQXSTK.npzqxa = 3;
  for (int i = 1; i <= 3; ++i) {
    ZQXSTK.ilozqx[i] = 1;
    ZQXSTK.tkezqx[i] = 1.0;
    ZQXSTK.wtzqx[i] = 1.0;
  }
  PAPROP.am[1] = 0.93827231;
  CASLIM.ncase = 7;
  sodraw();
  ZQXSTK.npzqxa = 0;
  unit_close(MGDDCM.iodraw);

  const auto r = records("MGDRAW");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(at<std::int32_t>(r[0], 0), 1);
  EXPECT_EQ(r[1].size(), 32u);  // two points, one deposit, the step length
  EXPECT_EQ(at<float>(r[1], 3), 3.0f);
  EXPECT_EQ(at<float>(r[1], 6), 0.25f);
  EXPECT_EQ(at<std::int32_t>(r[2], 0), 0);
  EXPECT_EQ(at<std::int32_t>(r[2], 1), 12);
  EXPECT_EQ(at<float>(r[3], 3), 0.5f);
  EXPECT_EQ(at<std::int32_t>(r[4], 0), -7);
  EXPECT_EQ(at<std::int32_t>(r[4], 1), 3);
  ASSERT_EQ(r[5].size(), 36u * 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at<std::int32_t>(r[5], 9 * i), 1);
    EXPECT_EQ(at<float>(r[5], 9 * i + 1), static_cast<float>(1.0 + 0.93827231));
  }
  std::filesystem::current_path(old);
}

// Two 200 MeV protons into a water cylinder with the given cards.
std::string proton_deck(const std::string& cards) {
  using cardtest::card;
  return "TITLE\nDump units\nGLOBAL\n" + card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::water_cylinder_cards() + cards + card("START", {"2.0"}) + "STOP\n";
}

// The seed files, the input and the run's listings cannot take the dump:
// the card is refused before anything is lost.
TEST(UserDump, RunUnitsRefusedAtTheCard) {
  for (const char* unit : {"2.0", "11.0", "15.0"}) {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), proton_deck(cardtest::card("USERDUMP", {"100.0", unit})));
    EXPECT_EQ(r.status, 1) << unit;
    const std::string text = " *** USERDUMP: unit " + std::to_string(std::stoi(unit)) + " cannot take the dump ***";
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find(text), std::string::npos) << unit;
  }
}

// A dump on the unit of the event-by-event output stops the run at its
// first record, and the event file keeps what it had (its header) instead
// of being closed and its events sent into the dump.
TEST(UserDump, UnitOfAnotherOutputRefused) {
  using cardtest::card;
  zqtest::TempDir dir;
  const auto r =
      zqtest::run_zqora(dir.path(), proton_deck(card("EVENTDAT", {"-18.0"}, "ev") + card("USERDUMP", {"100.0"})));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" *** User dump: unit 18 is already connected to ev ***"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "MGDRAW"));
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "ev"));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].substr(0, 10), "Dump units");
}

// A binning whose card names the unit of the dump is written on the next
// unit, with the message of a unit taken, and the dump holds dump records
// only.
TEST(UserDump, EstimatorsKeepOutOfTheDumpFile) {
  using cardtest::card;
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(
      dir.path(), proton_deck(card("USERDUMP", {"100.0", "21.0"}) +
                              card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "30.0"}, "dose") +
                              card("USRBIN", {"-10.0", "-10.0", "0.0", "20.0", "20.0", "30.0"}, "&")));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("***** I/O unit   21 cannot be opened to write formatted (unformatted) data for binning n.   1 *****"),
            std::string::npos);
  const auto bins = zqtest::records_of(zqtest::slurp(dir / "fort.22"));
  ASSERT_GE(bins.size(), 3u);
  EXPECT_EQ(bins[0].substr(0, 10), "Dump units");
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "MGDRAW"));
  ASSERT_GE(recs.size(), 4u);
  ASSERT_EQ(recs.size() % 2, 0u);
  for (std::size_t i = 0; i < recs.size(); i += 2) ASSERT_EQ(recs[i].size(), 20u) << "record " << i;
}

}  // namespace
