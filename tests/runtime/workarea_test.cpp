// The blank work area: views, allocation rules, overflow and resident size.
#include "runtime/workarea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "records/blnkcm.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

const BlnkKind kBinning{"usrbin", "binning"};

TEST(WorkArea, ViewsOverlapAsWords) {
  blnk_reset(1000);
  BLNKCM.gmstor(2) = 1.0;  // words 3 and 4
  EXPECT_EQ(BLNKCM.nstor(3), 0);
  EXPECT_EQ(BLNKCM.nstor(4), 0x3ff00000);
  BLNKCM.siggtt(5) = 2.0f;
  EXPECT_EQ(BLNKCM.nstor(5), 0x40000000);
  BLNKCM.jvstor(11) = 7;  // low half of word 6
  EXPECT_EQ(BLNKCM.nstor(6), 7);
  std::memcpy(BLNKCM.chblnk(4), "ABCDEFGH", 8);  // words 7 and 8
  EXPECT_EQ(BLNKCM.nstor(7), 0x44434241);
  EXPECT_EQ(BLNKCM.nstor(999), 0);  // zero-filled
}

TEST(WorkArea, PermanentKindsStartOnOddWords) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    blnk_reset(1000);
    std::int32_t b = 0, l = 0;
    if (blnk_next_start() != 3) return 2;  // 0 + 2 is even, so 0 + 3
    blnk_claim(kBinning, 3, 10, ADDRCM.mblnmx, b, l);
    if (b != 3 || l != 10 || ADDRCM.kblnkl != 11) return 3;  // even last word W gives W + 1
    if (blnk_next_start() != 13) return 4;                   // and the next kind starts at W + 3
    blnk_claim(kBinning, 13, 21, ADDRCM.mblnmx, b, l, true);
    if (ADDRCM.kblnkl != 21 || blnk_next_start() != 23) return 5;  // odd W: kblnkl W, next W + 2
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(zqtest::slurp(dir / "fort.11"),
            "\n Starting location in blank common of binning data:       3\n"
            " Last location in blank common of binning data:          10\n");
}

TEST(WorkArea, LastWordAtCapacityIsAcceptedOneMoreStops) {
  zqtest::TempDir dir;
  auto ok = zqtest::run_child(dir.path(), [] {
    reset_units();
    blnk_reset(1000);
    std::int32_t b = 0, l = 0;
    blnk_claim(kBinning, 3, 1000, ADDRCM.mblnmx, b, l, true);
    return l == 1000 ? 0 : 2;
  });
  EXPECT_EQ(ok.status, 0);
  auto over = zqtest::run_child(dir.path(), [] {
    reset_units();
    blnk_reset(1000);
    return run_program([] {
      std::int32_t b = 0, l = 0;
      blnk_claim(kBinning, 3, 1001, ADDRCM.mblnmx, b, l);
    });
  });
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "");  // no further text
  EXPECT_EQ(zqtest::slurp(dir / "fort.11"),
            " ******* Stopped in usrbin: insufficient space for allocation in blank common *******\n"
            "\n"
            " *******      998 I*4 memory position available when      999 needed *******\n");
}

TEST(WorkArea, TemporaryTablesComeFromTheTop) {
  blnk_reset(1000);
  ADDRCM.kblnkl = 899;
  std::int32_t s = 0;
  ASSERT_TRUE(blnk_take_temporary(50, s));
  EXPECT_EQ(s, 950);
  EXPECT_EQ(ADDRCM.ktmbgn, 950);
  EXPECT_TRUE(blnk_take_temporary(49, s));   // words 901..949: 900 still free
  EXPECT_FALSE(blnk_take_temporary(1, s));   // would touch the permanent area
  EXPECT_EQ(ADDRCM.ktmbgn, 901);
}

// The full-size area is reserved but not resident: only touched pages count.
TEST(WorkArea, FullAreaStaysSmallWhenLittleIsUsed) {
  blnk_reset(kBlnkWords);
  for (std::int64_t i = 1; i <= 1000000; ++i) BLNKCM.nstor(i) = 1;  // 4 MB touched
  BLNKCM.gmstor(kBlnkWords / 2) = 1.0;                               // the last element is addressable
  std::ifstream st("/proc/self/status");
  std::string line;
  long rss_kb = -1;
  while (std::getline(st, line))
    if (line.rfind("VmRSS:", 0) == 0) rss_kb = std::stol(line.substr(6));
  ASSERT_GT(rss_kb, 0);
  EXPECT_LT(rss_kb, 200 * 1024);  // far below the 680 MB of the whole area
}

}  // namespace
