// MGNFIELD, ELCFIELD, MULSOPT and MCSTHRES on the records they write.
#include "input/fieldcards.h"
#include "input/mulscards.h"
#include "records/zqxmat.h"
#include "records/cmemfl.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

constexpr double kOmemnm = 29.68263182051532;

TEST_F(OptCards, FieldCardsShareTrackingParameters) {
  auto& f = CMEMFL;
  run(mfdcrd, "MGNFIELD", {30, 0, 0, 0, 0, 2});
  EXPECT_DOUBLE_EQ(f.anglmg, 30 * 0.017453292519943295);
  EXPECT_DOUBLE_EQ(f.delfld, 0.05);
  EXPECT_DOUBLE_EQ(f.bifuni, 2.0);
  EXPECT_DOUBLE_EQ(f.wmgfld, 1.0);
  EXPECT_DOUBLE_EQ(f.umgfld, 0.0);
  // Blank components switch the field off and keep its direction.
  run(mfdcrd, "MGNFIELD", {0, 0, 0.5});
  EXPECT_DOUBLE_EQ(f.bifuni, 0.0);
  EXPECT_DOUBLE_EQ(f.wmgfld, 1.0);
  EXPECT_DOUBLE_EQ(f.dstpmg, 0.5);
  EXPECT_DOUBLE_EQ(f.anglmg, 30 * 0.017453292519943295);
  // The electric field changes the shared precision, not the magnetic field.
  run(efdcrd, "ELCFIELD", {0, 0.01, 0, 3, 0, -4});
  EXPECT_DOUBLE_EQ(f.delfld, 0.01);
  EXPECT_DOUBLE_EQ(f.elfuni, 5.0);
  EXPECT_DOUBLE_EQ(f.uelfld, 0.6);
  EXPECT_DOUBLE_EQ(f.welfld, -0.8);
  EXPECT_DOUBLE_EQ(f.wmgfld, 1.0);
  // Huge components give a huge field, not an overflow.
  run(mfdcrd, "MGNFIELD", {0, 0, 0, 1e300, 1e300, 0});
  EXPECT_NEAR(f.umgfld, 0.7071067811865476, 1e-15);
}

TEST_F(OptCards, MulsoptGlobalOptions) {
  auto& s = USPLC;
  run(mlscrd, "MULSOPT", {0.1}, "GLOBAL");
  EXPECT_DOUBLE_EQ(s.omemnm, kOmemnm);  // below 0.2: nothing
  run(mlscrd, "MULSOPT", {2, 0, 20}, "GLOBAL");
  EXPECT_DOUBLE_EQ(s.omemnm, 2 * kOmemnm);
  EXPECT_DOUBLE_EQ(s.tmsopt, 88.66867318716781);
  run(mlscrd, "MULSOPT", {-1, 102, 10}, "GLOBAL");
  EXPECT_DOUBLE_EQ(s.omemnm, kOmemnm);
  EXPECT_DOUBLE_EQ(s.tmsopt, 10 * kOmemnm / 6.695178974395889);
  EXPECT_EQ(s.iopsns, 2);
  EXPECT_TRUE(s.lhxmcs && s.lexmcs);
  // A negative option clears both checks whatever the SDUM.
  run(mlscrd, "MULSOPT", {0, -1}, "GLOBHAD");
  EXPECT_EQ(s.iopsns, 1);
  EXPECT_FALSE(s.lhxmcs || s.lexmcs);
}

TEST_F(OptCards, MulsoptFamilies) {
  auto& s = USPLC;
  run(mlscrd, "MULSOPT", {0, 0, 0, 1, 1, -1}, "GLOBHAD");
  EXPECT_TRUE(s.lhsnsc && s.lhsnth);
  EXPECT_EQ(s.nhsnsc, 1);
  EXPECT_FALSE(s.lesnsc || s.lesnth);
  run(mlscrd, "MULSOPT", {0, 100, 0, 0, 1, 4}, "GLOBEMF");
  EXPECT_TRUE(s.lexmcs);
  EXPECT_FALSE(s.lhxmcs);
  EXPECT_FALSE(s.lesnth);  // follows the boundary switch, still off
  EXPECT_EQ(s.nesnsc, 4);
  run(mlscrd, "MULSOPT", {0, 0, 0, -1, -1, 0}, "GLOBAL");
  EXPECT_FALSE(s.lhsnsc || s.lhsnth);
  EXPECT_EQ(s.nesnsc, 4);  // zero leaves the count
}

TEST_F(OptCards, MulsoptPerMaterialWord) {
  // 1000031: optimisation digit 1, hadron count 3, electron count 10.
  zqora::CardIo io = run(mlscrd, "MULSOPT", {1000031, 0, 0, 5});
  EXPECT_TRUE(MULHD.ltopt[5]);
  EXPECT_EQ(USPLC.mhsnsc[5], 2);
  EXPECT_EQ(USPLC.mesnsc[5], 9);
  EXPECT_DOUBLE_EQ(io.what[5], 5.0);  // the defaults are written back
  EXPECT_DOUBLE_EQ(io.what[6], 1.0);
  EXPECT_FALSE(MULHD.ltopt[4] || MULHD.ltopt[6]);
  // A card with WHAT(1) = 0 applies the kept parts again.
  run(mlscrd, "MULSOPT", {0, 0, 0, 8});
  EXPECT_TRUE(MULHD.ltopt[8]);
  EXPECT_EQ(USPLC.mesnsc[8], 9);
  // Negative: optimisation off, counts back to the run-wide number.
  run(mlscrd, "MULSOPT", {-1, 0, 0, 5});
  EXPECT_FALSE(MULHD.ltopt[5]);
  EXPECT_EQ(USPLC.mhsnsc[5], -1);
  EXPECT_EQ(USPLC.mesnsc[5], -1);
}

TEST_F(OptCards, MulsoptLevelsKeepTheFluorescenceFlag) {
  ZQXMAT.mulflg[3] = (1 << 30) + 12345;
  run(mlscrd, "MULSOPT", {});  // blank: material 3, levels 0 and 0
  EXPECT_EQ(ZQXMAT.mulflg[3], (1 << 30) + 4194432);
  zqora::CardIo io = run(mlscrd, "MULSOPT", {0, 5, -7, 4}, "FANO-OFF");
  EXPECT_DOUBLE_EQ(io.what[2], 3.0);
  EXPECT_DOUBLE_EQ(io.what[3], -3.0);
  EXPECT_EQ(ZQXMAT.mulflg[4], (1 << 10) + (1 << 19));
  EXPECT_FALSE(MULHD.lhfano[4]);
  run(mlscrd, "MULSOPT", {0, 0, 0, 4}, "FANO-ON");
  EXPECT_TRUE(MULHD.lhfano[4]);
  run(mlscrd, "MULSOPT", {}, "MLSH-OFF");
  EXPECT_FALSE(MULHD.lmlrgh);
}

TEST_F(OptCards, MulsoptRangeBeyondTheMaterialsIsRefused) {
  expect_error_stop([] { run(mlscrd, "MULSOPT", {1, 0, 0, 700, 720, 5}); });
  EXPECT_FALSE(MULHD.ltopt[700]);  // refused before anything is written
  EXPECT_NE(main_out().find(" *** MULSOPT: material 720 outside the table of 1 to 710 ***"), std::string::npos);
}

TEST_F(OptCards, McsthresThresholds) {
  MULHD.lmcspr = MULHD.lmcssc = false;
  run(mthcrd, "MCSTHRES", {0.5, -0.5});
  EXPECT_DOUBLE_EQ(MULHD.thmspr, 0.0);
  EXPECT_DOUBLE_EQ(MULHD.thmssc, 0.5);
  EXPECT_TRUE(MULHD.lmcspr && MULHD.lmcssc);
}

}  // namespace
