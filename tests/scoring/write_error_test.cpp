// A result file that cannot be written (a full device) is a failure of the
// run: the abort names the unit and the file, and the status is 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child.h"

namespace {

std::string field(const std::string& s) { return std::string(10 - s.size(), ' ') + s; }

// The example deck with a USRBIN of nx x 10 x 10 bins on unit `unit`, opened
// by an OPEN card on /dev/full.
std::string deck_on_full_device(const std::string& unit, const std::string& nx) {
  std::string deck = zqtest::slurp(std::filesystem::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  const std::string cards = "OPEN      " + field(unit) + std::string(50, ' ') +
                            "UNKNOWN\n/dev/full\n" + "USRBIN    " + field("10.0") + field("208.0") + field(unit) +
                            field("10.0") + field("10.0") + field("30.0") + "dose\n" + "USRBIN    " + field("-10.0") +
                            field("-10.0") + field("0.0") + field(nx) + field("10.0") + field("10.0") + "&\n";
  deck.insert(deck.find("START "), cards);
  deck.replace(deck.find("START         100.0"), 19, "START           2.0");
  return deck;
}

TEST(WriteErrors, ResultFileOnAFullDeviceEndsTheRunWithAnAbort) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* unit;  // negative: unformatted
    const char* nx;    // 1 000 cells fill the stream's buffer, 100 do not
  };
  for (const Case c : {Case{"21.0", "10.0"}, Case{"-21.0", "10.0"}, Case{"21.0", "1.0"}}) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.nx);
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck_on_full_device(c.unit, c.nx));
    const std::string reason = "WRITE ERROR ON UNIT 21, FILE /dev/full: No space left on device";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" STOP " + reason + "\n"), std::string::npos) << r.out;
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" Abort called from UNITS reason " + reason + " Run stopped!"),
              std::string::npos);
  }
}

}  // namespace
