// Reduced-memory storage: search of the newest pairs, compression at the
// fill checkpoints and when full, the cell-address check.
#include "estim_fixture.h"
#include "scoring/ubrmsm.h"

namespace zqtest {
namespace {

using namespace zqora;

class ReducedTest : public EstimTest {
 protected:
  // Binning 1: 999 x 1000 cells, 1 per mille reduced: 1000 slots.
  void define(double nx = 999, double ny = 1000, double permille = 1) {
    usrbin(W(0, 208, -21, nx, ny, 1), "r");
    usrbin(W(0, 0, 0, nx, ny, 1), "&");
    extpar(2, W(100 * permille, 0, 0, 1, 0, 0), "");
    usbset();
  }
  void add(int cell, double v) { ubrmsm(1, USRBN.kbusbn[1] + cell - 1, v); }
  int cell_at(int i) { return BLNKCM.nstor(USRBN.kausbn[1] + i - 1); }
  double value_at(int i) { return BLNKCM.gmstor(USRBN.kbusbn[1] + i - 1); }
};

TEST_F(ReducedTest, NewestPairsAreSearchedAndCompressionMergesTheRest) {
  define();
  ASSERT_EQ(USRBN.narmbn[1], 1000);
  add(1, 0.0);  // nothing
  EXPECT_EQ(USRBN.nusdbn[1], 0);
  add(1, 1.0);
  add(1, 2.0);  // the newest pair: added
  EXPECT_EQ(USRBN.nusdbn[1], 1);
  for (int c = 2; c <= 52; ++c) add(c, 1.0);  // 51 other cells
  add(1, 4.0);  // beyond the 51 newest pairs: a second pair
  EXPECT_EQ(USRBN.nusdbn[1], 53);
  EXPECT_EQ(cell_at(53), 1);
  for (int c = 53; USRBN.nusdbn[1] < 900; ++c) add(c, 1.0);
  EXPECT_EQ(cap.err().find("successfully compressed"), std::string::npos);
  // A new cell at a fill of 0.9 compresses first: the two pairs of cell 1 merge.
  add(5000, 1.0);
  EXPECT_NE(cap.err().find(" *** Binning     1       900       899      1000 successfully compressed ***"), std::string::npos)
      << cap.err();
  EXPECT_EQ(USRBN.nusdbn[1], 900);
  EXPECT_EQ(cell_at(1), 1);
  EXPECT_EQ(value_at(1), 7.0);
  EXPECT_EQ(cell_at(900), 5000);
}

TEST_F(ReducedTest, FullListOfDistinctCellsAborts) {
  define(2000, 1, 5);  // 5 per mille of 2000 cells: 15 slots
  ASSERT_EQ(USRBN.narmbn[1], 15);
  for (int c = 1; c <= 15; ++c) add(c, 1.0);
  ASSERT_EQ(USRBN.nusdbn[1], 15);
  expect_abort([&] { add(16, 1.0); }, "UBRMSM", "NARMBN EXCEEDED");
  EXPECT_NE(cap.out().find(" *** Maximum allocated bins exceeded for binning n.     1       15\n"), std::string::npos)
      << cap.out();
  EXPECT_NE(cap.err().find(" *** Binning     1        15        15        15 successfully compressed ***"), std::string::npos);
  // The results written after the abort take the list as it stands: only
  // the 15 real pairs, none from beyond its end.
  EXPECT_EQ(USRBN.nusdbn[1], 15);
  for (int i = 1; i <= USRBN.nusdbn[1]; ++i) EXPECT_EQ(cell_at(i), i);
}

TEST_F(ReducedTest, AddressOutsideTheBinning) {
  define(20, 1, 1000);
  const int kb = USRBN.kbusbn[1];
  ubchck(1, kb);
  ubchck(1, kb + 19);
  expect_abort([&] { ubchck(1, kb - 1); }, "UBCHCK", " IXYZ-0");
  expect_abort([&] { ubchck(1, kb + 20); }, "UBCHCK", " IXYZ-1");
}

}  // namespace
}  // namespace zqtest
