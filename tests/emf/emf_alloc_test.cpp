// Work-area tables of the shower set-up: the returned indices, the words
// taken and the stop when a table does not fit.
#include <gtest/gtest.h>

#include "emf/emfset.h"
#include "records/blnkcm.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace {

using namespace zqora;

struct EmfAlloc : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override { blnk_reset(1000); }
  void TearDown() override { blnk_reset(kBlnkWords); }
  // The request fails with an error stop and the shortfall line.
  void expect_lack(int (*alloc)(int), int n, const std::string& line) {
    try {
      alloc(n);
      ADD_FAILURE() << "no stop";
    } catch (const RunAborted&) {
      ADD_FAILURE() << "aborted";
    } catch (const RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
      EXPECT_EQ(s.text(), "");
    }
    EXPECT_EQ(cap.out(), "\n" + line + "\n");
  }
};

TEST_F(EmfAlloc, DoubleTablesStartOnAnOddWord) {
  struct Case {
    int kblnkl, n, index, last;
  } cases[] = {{11, 0, 7, 14}, {10, 0, 6, 12}, {0, 4, 1, 10}, {13, 2, 8, 20}};
  for (const Case& c : cases) {
    ADDRCM.kblnkl = c.kblnkl;
    const int d = maletb(c.n);
    EXPECT_EQ(d, c.index) << c.kblnkl;
    EXPECT_EQ(ADDRCM.kblnkl, c.last) << c.kblnkl;
    // The first value covers an odd word and the table ends at kblnkl.
    EXPECT_EQ((2 * d - 1) % 2, 1);
    EXPECT_EQ(2 * (d + c.n), c.last);
  }
  EXPECT_EQ(cap.out(), "");  // no lines for a double table
}

TEST_F(EmfAlloc, SingleTablesAreNotPaddedAndReported) {
  ADDRCM.kblnkl = 11;
  EXPECT_EQ(malets(4), 12);
  EXPECT_EQ(ADDRCM.kblnkl, 16);
  EXPECT_EQ(cap.out(), "\n *** Blank common cells from         12 to         16 allocated for an EMF R*4 tab. array\n");
}

TEST_F(EmfAlloc, TemporaryTablesComeDownFromTheTop) {
  blnk_reset(kBlnkWords);
  const int n = 1000, m = 3;
  EXPECT_EQ(malett(n), 85000000 - n);
  EXPECT_EQ(ADDRCM.ktmbgn, 170000001 - 2 * n);
  // The next one ends at the word below the first: doubles p + 1 .. p + m
  // cover words 2p + 1 .. 2p + 2m.
  const int p = malett(m);
  EXPECT_EQ(2 * p + 2 * m, 170000001 - 2 * n - 1);
  EXPECT_EQ(ADDRCM.ktmbgn, 2 * p + 1);
  EXPECT_EQ(ADDRCM.ktmbgn % 2, 1);
}

TEST_F(EmfAlloc, ATableReachingTheTemporaryAreaStops) {
  // The last word would be ktmbgn itself: shortfall 0.
  ADDRCM.kblnkl = 10;
  ADDRCM.ktmbgn = 20;
  expect_lack(maletb, 4, " *** Program stopped in Maletb: because of lack of at least          0 I*4 memory cells ***");
}

TEST_F(EmfAlloc, SingleAndTemporaryShortfalls) {
  ADDRCM.kblnkl = 10;
  ADDRCM.ktmbgn = 20;
  expect_lack(malets, 12, " *** Program stopped in Malets: because of lack of at least          3 I*4 memory cells ***");
}

TEST_F(EmfAlloc, TemporaryShortfall) {
  ADDRCM.kblnkl = 990;
  ADDRCM.ktmbgn = 1000;
  // 1000 - 12 = 988 (even): the table would start at word 989, below kblnkl.
  expect_lack(malett, 6, " *** Program stopped in Malett: because of lack of at least          1 I*4 memory cells ***");
}

}  // namespace
