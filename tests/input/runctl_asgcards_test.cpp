// ASSIGNMA and CORRFACT.
#include "input/asgcards.h"
#include "records/blnkcm.h"
#include "runtime/workarea.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

// The fixture fills both medzqx columns with -1 for regions 1 to 20000, so -1 in an expectation
// means that no card reached the region.
class AssignCards : public RunctlTest {};

TEST_F(AssignCards, MaterialsOfARegionRange) {
  // An all-zero card puts material 1 into both columns of region 2. The flag set beforehand shows
  // that a field value of 0 leaves lmgfon alone.
  CardIo z = card({0, 0, 0, 0, 0, 0});
  CMEMFL.lmgfon(2, 1) = true;
  asmcrd(z);
  EXPECT_EQ(ZQXMAT.medzqx(2, 1), 1);
  EXPECT_EQ(ZQXMAT.medzqx(2, 2), 1);
  EXPECT_TRUE(CMEMFL.lmgfon(2, 1));  // flags unchanged
  EXPECT_EQ(z.what[2], 2.0);         // defaults written back

  // Material 5 goes to regions 3 to 9 in steps of 3, that is 3, 6 and 9, with material 2 in the
  // second column. The regions between must keep -1.
  CardIo r = card({5, 3, 9, 3, 0, 2});
  asmcrd(r);
  for (int reg = 3; reg <= 9; ++reg) {
    const bool hit = reg == 3 || reg == 6 || reg == 9;
    EXPECT_EQ(ZQXMAT.medzqx(reg, 1), hit ? 5 : -1) << reg;
    EXPECT_EQ(ZQXMAT.medzqx(reg, 2), hit ? 2 : -1) << reg;  // decay products see vacuum
  }
  // A range from 3 down to 1 assigns nothing, so region 3 still holds the 5 of the card before.
  CardIo inverted = card({7, 3, 1, 0, 0, 0});
  asmcrd(inverted);
  EXPECT_EQ(ZQXMAT.medzqx(3, 1), 5);

  // Only 1 or 2 may stand in the sixth value. The abort comes after the first column is stored:
  // region 4, untouched until now, already holds 5.
  CardIo bad = card({5, 4, 4, 0, 0, 5});
  EXPECT_EQ(abort_of([&] { asmcrd(bad); }), std::make_pair(std::string("ASMCRD"), std::string("RAD. DECAY MAT NOT 1/2")));
  EXPECT_EQ(ZQXMAT.medzqx(4, 1), 5);
  EXPECT_TRUE(has_line(15, " *** Vacuum and Blackhole only permitted as alternate radioactive product material ***"));
}

TEST_F(AssignCards, FieldFlags) {
  struct Row {
    int f;
    bool mp, ep, md, ed;
  } rows[] = {{-1, false, false, false, false}, {0, true, true, true, true},   {1, true, false, true, false},
              {2, false, true, false, true},    {3, true, true, true, true},    {4, true, false, false, false},
              {5, false, true, false, false},   {6, true, true, false, false},  {7, false, false, true, false},
              {8, false, false, false, true},   {9, false, false, true, true}};
  for (const Row& r : rows) {
    // All four flags are raised before each card, so a false afterwards was written by that card.
    for (int c = 1; c <= 2; ++c) CMEMFL.lmgfon(7, c) = CMEMFL.lelfon(7, c) = true;
    CardIo io = card({3, 7, 0, 0, double(r.f), 0});
    asmcrd(io);
    EXPECT_EQ(CMEMFL.lmgfon(7, 1), r.mp) << r.f;
    EXPECT_EQ(CMEMFL.lelfon(7, 1), r.ep) << r.f;
    EXPECT_EQ(CMEMFL.lmgfon(7, 2), r.md) << r.f;
    EXPECT_EQ(CMEMFL.lelfon(7, 2), r.ed) << r.f;
  }
  CardIo ten = card({3, 7, 0, 0, 10, 0});
  EXPECT_EQ(stop_of([&] { asmcrd(ten); }), std::make_pair(std::string(" STOP: ASMCRD INVALID EM FLAG"), 1));
  EXPECT_TRUE(has_line(11, "  *** Unknown EM field flag in ASSIGNMAt card *** "));
  EXPECT_TRUE(has_line(15, "  *** Execution terminated *** "));
}

TEST_F(AssignCards, OutsideTheTablesStopsTheRun) {
  // The range is checked before anything is stored: 20001 lies past the last region, and region
  // 19999 keeps its -1.
  CardIo far = card({3, 19999, 20001, 0, 0, 0});
  EXPECT_EQ(stop_of([&] { asmcrd(far); }).second, 1);
  EXPECT_EQ(ZQXMAT.medzqx(19999, 1), -1);
  CardIo mat = card({711, 3, 0, 0, 0, 0});
  EXPECT_EQ(stop_of([&] { asmcrd(mat); }).second, 1);
}

class CorrfactCard : public RunctlTest {
 protected:
  void SetUp() override {
    RunctlTest::SetUp();
    BLNKCM.reserve(20000);
    ADDRCM.krfbgn = 1001;
    // Each region takes two doubles of two words each, hence 4 * 1000 words from 1001 to 5000. As
    // gmstor indices that is 501 to 2500.
    ADDRCM.krflst = 1001 + 4 * 1000 - 1;
    for (int r = 1; r <= 1000; ++r) BLNKCM.gmstor(500 + 2 * r - 1) = BLNKCM.gmstor(500 + 2 * r) = 1.0;
  }
  void TearDown() override {
    // Back to the program's work area of full size (later suites of the
    // same process take its capacity from ADDRCM).
    blnk_reset(kBlnkWords);
    RunctlTest::TearDown();
  }
  // The integer division turns word 1001 into offset 500, so region 5 has its pair at 509 and 510.
  double ion(int r) { return BLNKCM.gmstor(ADDRCM.krfbgn / 2 + 2 * r - 1); }
  double other(int r) { return BLNKCM.gmstor(ADDRCM.krfbgn / 2 + 2 * r); }
};

TEST_F(CorrfactCard, FactorsOfARegionRange) {
  // A factor of 0 leaves the stored value alone, and an upper region of 0 limits the card to
  // region 5.
  CardIo a = card({0.9, 0, 0, 5, 0, 0});
  crfcrd(a);
  EXPECT_EQ(ion(5), 0.9);
  EXPECT_EQ(other(5), 1.0);
  EXPECT_EQ(ion(6), 1.0);
  CardIo b = card({0, 1.2, 0, 0, 0, 0});  // region 2 by default
  crfcrd(b);
  EXPECT_EQ(other(2), 1.2);
  // A factor of -1 restores 1.0, which 0 could not do because it means no change.
  CardIo c = card({-1, 0, 0, 5, 0, 0});
  crfcrd(c);
  EXPECT_EQ(ion(5), 1.0);

  // Region 999 has a slot of its own but stays at 1.0, since the whole range is refused before the
  // first write.
  CardIo beyond = card({0.5, 0, 0, 999, 1001, 0});  // 1000 region slots
  EXPECT_EQ(stop_of([&] { crfcrd(beyond); }).second, 1);
  EXPECT_EQ(ion(999), 1.0);
}

}  // namespace
}  // namespace zqtest
