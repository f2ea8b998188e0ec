// EMF, EMFRAY, EMFFLUO, EMFFIX and ZQORAFIX on the records they write.
#include <cmath>

#include "input/emfcards.h"
#include "records/zqxmat.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

// Holds the bare text; the blank lines around it are added where the output is compared.
const char* kWarning = " !!!! Old (ZQORA87-92) style photo/electrohadro production no longer working !!!!";

TEST_F(OptCards, EmfSwitchAndCuts) {
  run(emfcrd, "EMF", {0, 1e-4}, "EMF-OFF");
  EXPECT_FALSE(EMFSWT.lemfon);
  run(emfcrd, "EMF", {0, 1e-4});
  EXPECT_TRUE(EMFSWT.lemfon);
  EXPECT_DOUBLE_EQ(EMFSWT.emfpth, 1e-4);
  // The electron threshold is a total energy: with WHAT(3) blank it is the photon threshold plus
  // the electron mass in GeV.
  EXPECT_DOUBLE_EQ(EMFSWT.emfeth, 1e-4 + 0.00051099906);
  // A negative WHAT(2) resets the photon threshold to 0, and a positive WHAT(3) is stored as
  // given, without adding the mass.
  run(emfcrd, "EMF", {0, -1, 0.002});
  EXPECT_DOUBLE_EQ(EMFSWT.emfpth, 0.0);
  EXPECT_DOUBLE_EQ(EMFSWT.emfeth, 0.002);
  EXPECT_EQ(main_out(), "");  // no warning so far
}

TEST_F(OptCards, EmfOldProductionWarning) {
  run(emfcrd, "EMF", {3});
  EXPECT_TRUE(EMFSWT.lemfph && EMFSWT.lemfeh);
  const std::string framed = std::string("\n\n") + kWarning + "\n\n\n";
  EXPECT_EQ(main_out(), framed);
  EXPECT_EQ(err_log(), framed);
  run(emfcrd, "EMF", {0, 0, 0, 0, 0, 1});  // WHAT(6) alone warns too
  EXPECT_EQ(main_out(), framed + framed);
  // WHAT(1) = 0 on the second card clears the two flags that the first card set.
  EXPECT_FALSE(EMFSWT.lemfph || EMFSWT.lemfeh);
}

TEST_F(OptCards, EmfrayCodesByRegion) {
  // Entry 0 is a filler, so code[n] is the code expected for WHAT(1) = n.
  const int code[] = {0, 1, 3, -1, 2, 3, -2};
  for (int n = 1; n <= 6; ++n) {
    // Regions 5 and 7 through a step of 2; region 6 in between must stay 0.
    run(erycrd, "EMFRAY", {double(n), 5, 7, 2});
    EXPECT_EQ(EMFRGN.iraylr[5], code[n]) << n;
    EXPECT_EQ(EMFRGN.iraylr[7], code[n]) << n;
    EXPECT_EQ(EMFRGN.iraylr[6], 0) << n;
  }
  // The regions still hold -2 from the last pass of the loop, so a 0 here proves that the card
  // clears them.
  run(erycrd, "EMFRAY", {7, 5, 7, 2});  // above 6: cleared
  EXPECT_EQ(EMFRGN.iraylr[5], 0);
  run(erycrd, "EMFRAY", {4});  // blank range: region 2
  EXPECT_EQ(EMFRGN.iraylr[2], 2);
  EXPECT_EQ(EMFRGN.iraylr[3], 0);
  expect_error_stop([] { run(erycrd, "EMFRAY", {1, 19999, 20001}); });
  // The range ends beyond the table, so its first region stays unset even though it is a legal
  // one.
  EXPECT_EQ(EMFRGN.iraylr[19999], 0);
}

TEST_F(OptCards, EmffluoSetsTheFlagOnce) {
  auto& f = ZQXMAT.mulflg;
  f[3] = 4194432;
  run(eflcrd, "EMFFLUO", {1});
  // The flag is the bit 1 << 30. Adding it a second time would give 2^31, which does not fit a
  // 32-bit int, so a repeated card must change nothing.
  run(eflcrd, "EMFFLUO", {1});
  EXPECT_EQ(f[3], (1 << 30) + 4194432);
  EXPECT_EQ(f[4], 0);
  // Switching off has to give back the other bits of material 3 exactly, and must not subtract the
  // flag from material 5, which never had it.
  run(eflcrd, "EMFFLUO", {-1, 3, 5});
  EXPECT_EQ(f[3], 4194432);
  EXPECT_EQ(f[5], 0);
  expect_error_stop([] { run(eflcrd, "EMFFLUO", {1, 711}); });
}

TEST_F(OptCards, EmffixEntriesAndPrintFlags) {
  run(efxcrd, "EMFFIX", {0, 0.3}, "PRINT");  // no entry yet: nothing to mark
  EXPECT_TRUE(EMFMAT.lfxtmx);
  EXPECT_FALSE(EMFMAT.lpemdt[1]);
  // The middle pair has material 0 and takes no entry, so material 7 becomes entry 2. The step
  // fraction 2 is limited to 1.0.
  run(efxcrd, "EMFFIX", {5, 2, 0, 0, 7, 0.05}, "PRINT");
  EXPECT_EQ(EMFMAT.istpe[1], 5);
  EXPECT_DOUBLE_EQ(EMFMAT.estepe[1], 1.0);
  EXPECT_EQ(EMFMAT.istpe[2], 7);
  EXPECT_DOUBLE_EQ(EMFMAT.estepe[2], 0.05);
  EXPECT_TRUE(EMFMAT.lpemdt[1] && EMFMAT.lpemdt[2]);
  // NOPRINT acts on the entry added by this card; the marks of earlier entries stay.
  run(efxcrd, "EMFFIX", {9, 0.1}, "NOPRINT");
  EXPECT_EQ(EMFMAT.istpe[3], 9);
  EXPECT_FALSE(EMFMAT.lpemdt[3]);
  EXPECT_TRUE(EMFMAT.lpemdt[2]);
}

TEST_F(OptCards, EmffixBeyond702EntriesIsRefused) {
  // 234 cards of three pairs make 702 entries. Repeated materials are appended, not replaced, so
  // three materials are enough to fill the table.
  for (int k = 0; k < 234; ++k) run(efxcrd, "EMFFIX", {3, 0.1, 4, 0.1, 5, 0.1});
  EXPECT_EQ(EMFMAT.istpe[702], 5);
  expect_error_stop([] { run(efxcrd, "EMFFIX", {6, 0.2}); });
  EXPECT_NE(err_log().find(" *** EMFFIX: more than 702 entries ***"), std::string::npos);
}

TEST_F(OptCards, ZqorafixStepControl) {
  // WHAT(1) is limited to 0.2 and WHAT(3) raised to 0.012. The blank range means material 3, and
  // the values used are written back.
  zqora::CardIo io = run(zqfxcd, "ZQORAFIX", {0.5, 3, 0.001});
  EXPECT_DOUBLE_EQ(MULHD.estepf[3], 0.2);
  EXPECT_DOUBLE_EQ(MULHD.parnsr[3], 3.0);
  EXPECT_DOUBLE_EQ(MULHD.heesli[3], 0.012);
  EXPECT_DOUBLE_EQ(MULHD.estepf[4], 0.1);
  EXPECT_DOUBLE_EQ(io.what[1], 0.2);
  EXPECT_DOUBLE_EQ(io.what[2], 3.0);
  EXPECT_DOUBLE_EQ(io.what[3], 0.012);
  // For materials 4 and 5, WHAT(1) = 0 gives 0.1, WHAT(2) = 1 is raised to the square root of 1.5,
  // and WHAT(3) = 5 is cut to 1.
  run(zqfxcd, "ZQORAFIX", {0, 1, 5, 4, 5});
  EXPECT_DOUBLE_EQ(MULHD.estepf[5], 0.1);
  EXPECT_DOUBLE_EQ(MULHD.parnsr[5], 1.2247448713915887);
  EXPECT_DOUBLE_EQ(MULHD.heesli[4], 1.0);
  run(zqfxcd, "ZQORAFIX", {0, 1e308});  // no overflow on a huge WHAT(2)
  EXPECT_TRUE(std::isfinite(MULHD.parnsr[3]));
}

}  // namespace
