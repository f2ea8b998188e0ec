// Primaries that start in no region of the geometry: a beam far outside it
// and a cosmic-ray source whose emission sphere the geometry does not
// reach stop after ten such starts with the cause named, instead of writing
// the geometry's location report of every one; a beam that only partly
// misses the geometry runs on, with the reports of the first ten only.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;

// The water cylinder of the run tests (vacuum to radius 100 cm, black
// hole to 1000 cm), with the beam cards given.
std::string cylinder_deck(const std::string& beam, const std::string& primaries) {
  return card("TITLE") + "Where the beam starts\n" + beam + zqtest::water_cylinder_cards() +
         card("START", {primaries}) + card("STOP");
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each failed location writes a report of some 1.1 kB ending in this line:
// a start in no region writes one, or two when the location of a point
// moved a little is tried after it; the set-up locates the beam too.
const char* const kReport = "Exit being called from Zqxlkz";
constexpr int kReports = 2 * 10 + 2;

TEST(FailedStart, SourcesOutsideTheGeometryStopAfterTenStarts) {
  struct Case {
    const char* what;
    std::string deck;
    const char* routine;
    const char* cause;
  } cases[] = {
      {"beam 1e30 cm away",
       cylinder_deck(card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"1.0E+30", "0.0", "0.0"}), "100000.0"),
       "FEEDER", "the beam starts outside the geometry"},
      {"emission sphere of 6.4e8 cm around a geometry of 1000 cm",
       cylinder_deck(card("BEAM", {"-1.0"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
                         card("SPECSOUR", {"2.7", "6.4E+08", "1.0", "1000.0", "0.0", "0.0"}, "GCR-ISOF"),
                     "100000.0"),
       "GCRSPE", "the cosmic-ray source starts its primaries outside the geometry"},
  };
  for (const Case& c : cases) {
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), c.deck);
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(out.find(" **** 10 primaries in a row started in no region of the geometry: " + std::string(c.cause) +
                       " ****"),
              std::string::npos)
        << c.what;
    std::string reason = c.cause;
    for (char& ch : reason) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(out.find(" Abort called from " + std::string(c.routine) + " reason " + reason), std::string::npos)
        << c.what;
    EXPECT_NE(r.out.find(" STOP " + reason), std::string::npos) << c.what;
    EXPECT_LE(count_of(out, kReport), kReports) << c.what;
    // Before: 2.3 kB for every primary on the two files, hundreds of MB.
    EXPECT_LT(out.size() + zqtest::slurp(dir / "fort.15").size(), 200000u) << c.what;
  }
}

// A flat spot 100 cm wide centred 970 cm off the axis: a fifth of the
// primaries start beyond the black-hole sphere, in no region, the others in
// the black hole. The run goes on; only the first ten get their reports.
TEST(FailedStart, ABeamThatPartlyMissesRunsOnWithTenReports) {
  zqtest::TempDir dir;
  const std::string deck = cylinder_deck(
      card("BEAM", {"-0.2", "0.0", "0.0", "100.0"}, "PROTON") + card("BEAMPOS", {"970.0", "0.0", "0.0"}), "400.0");
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_LE(count_of(out, kReport), kReports);
  EXPECT_NE(out.find(" **** 10 primaries started in no region of the geometry: later ones are discarded without "
                     "message ****"),
            std::string::npos);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      out, m, std::regex(R"( \*\*\*\* (\d+) primaries started in no region of the geometry and were discarded)")));
  // 400 / 5 = 80, binomial spread 8.
  EXPECT_NEAR(std::stoi(m[1]), 80, 30);
  EXPECT_LT(out.size(), 300000u);
}

}  // namespace
