// IONFLUCT, DELTARAY and PAIRBREM on the records they write.
#include "input/eloscards.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

TEST_F(OptCards, IonfluctSwitchesAndLevels) {
  // With WHAT(4) to WHAT(6) blank the card applies to material 3 alone, which is why material 4 is
  // checked as untouched.
  run(iflcrd, "IONFLUCT", {1, 0, 2});
  EXPECT_TRUE(ENLSSF.landfl[3]);
  EXPECT_FALSE(ENLSSF.landfl[4]);
  EXPECT_EQ(ENLSSF.ilvlfl, 2);
  EXPECT_EQ(ENLSSF.ilvlhl, 0);  // the electron switch was not touched
  // Materials 3 to 4 this time. The level -5 is raised to -1, and since both switches are given,
  // both levels receive it.
  run(iflcrd, "IONFLUCT", {-1, 1, -5, 3, 4});
  EXPECT_FALSE(ENLSSF.landfl[3]);
  EXPECT_TRUE(ENLSSF.lanhlp[4]);
  EXPECT_EQ(ENLSSF.ilvlfl, -1);
  EXPECT_EQ(ENLSSF.ilvlhl, -1);
  run(iflcrd, "IONFLUCT", {1, 0, 4, 6, 5});  // empty range: no level change
  EXPECT_EQ(ENLSSF.ilvlfl, -1);
}

TEST_F(OptCards, IonfluctObsoleteAlgorithmStops) {
  for (const char* sdum : {"", "PRIM-ION"}) {
    expect_error_stop([&] { run(iflcrd, "IONFLUCT", {0, 0, 11}, sdum); }, " STOP: OBSOLETE-ENERGY-LOSS-FLUCT-INVOKED");
  }
  const std::string line = " **** The old energy loss fluctuation algorithm was obsolete and has been removed **** \n";
  // Both stops write to the same main output within one test, so the line is there twice.
  EXPECT_EQ(main_out(), line + line);
}

// w3 is WHAT(3) of a PRIM-ION card; the other fields are the values expected for material 3.
struct PrimCase {
  double w3;
  int option;
  bool liopos, lsecio;
};

TEST_F(OptCards, IonfluctPrimaryIonisationOptions) {
  // 7 is limited to option 4, 13 gives option 3 with liopos cleared, 0 gives option 1, and -1
  // switches the option off along with both flags.
  const PrimCase cases[] = {{7, 4, true, true}, {13, 3, false, true}, {0, 1, true, true}, {2, 2, true, true},
                            {-1, 0, false, false}};
  for (const PrimCase& c : cases) {
    SCOPED_TRACE(c.w3);
    // Set again for each case, since the records are not reset in this loop and the -1 case has to
    // show that the card clears it.
    DPDXCM.lsecio[3] = true;
    run(iflcrd, "IONFLUCT", {15, 0.5, c.w3}, "PRIM-ION");
    EXPECT_EQ(DPDXCM.msdpdx[3], c.option);
    EXPECT_EQ(DPDXCM.liopos[3], c.liopos);
    EXPECT_EQ(DPDXCM.lsecio[3], c.lsecio);
    // WHAT(1) is scaled by 1e-9: 15 becomes 1.5e-8.
    EXPECT_DOUBLE_EQ(DPDXCM.frstip[3], 1.5e-8);
    EXPECT_DOUBLE_EQ(DPDXCM.anpicm[3], 0.5);
  }
  // A PRIM-ION card with a positive WHAT(1) must not turn on the fluctuation switch that the plain
  // card sets from the same field.
  EXPECT_FALSE(ENLSSF.landfl[3]);
  run(iflcrd, "IONFLUCT", {20, 0.25, -1, 6}, "SECO-ION");
  EXPECT_DOUBLE_EQ(DPDXCM.aenioc[6], 2e-8);
  EXPECT_DOUBLE_EQ(DPDXCM.ansicm[6], 0.25);
  EXPECT_FALSE(DPDXCM.lsecio[6]);
  // The same card with WHAT(3) = 0 brings back the flag that -1 cleared just before.
  run(iflcrd, "IONFLUCT", {20, 0.25, 0, 6}, "SECO-ION");
  EXPECT_TRUE(DPDXCM.lsecio[6]);
}

TEST_F(OptCards, DeltarayPerMaterial) {
  zqora::CardIo io = run(dltcrd, "DELTARAY", {1e-3, 1, 2}, "PRINT");
  EXPECT_TRUE(DPDXCM.ldelta[3]);
  EXPECT_DOUBLE_EQ(DPDXCM.t0dpdx[3], 0.001);
  EXPECT_EQ(DPDXCM.nbdpdx[3], 2);
  EXPECT_DOUBLE_EQ(DPDXCM.p1dpdx(1, 3), 2.0);
  EXPECT_TRUE(DPDXCM.lpdetb[3]);
  // The blank range is written back to the card as material 3 to material 3.
  EXPECT_DOUBLE_EQ(io.what[4], 3.0);
  EXPECT_DOUBLE_EQ(io.what[5], 3.0);
  run(dltcrd, "DELTARAY", {0, 0, 0.9});
  EXPECT_DOUBLE_EQ(DPDXCM.p1dpdx(1, 3), 2.0);  // 0 to 1 leaves the ratio
  EXPECT_TRUE(DPDXCM.ldelta[3]);
  // Negative values undo the first card field by field, returning the threshold, the count and the
  // ratio to 0.
  run(dltcrd, "DELTARAY", {-1, -1, -1}, "NOPRINT");
  EXPECT_FALSE(DPDXCM.ldelta[3] || DPDXCM.lpdetb[3]);
  EXPECT_DOUBLE_EQ(DPDXCM.t0dpdx[3], 0.0);
  EXPECT_EQ(DPDXCM.nbdpdx[3], 0);
  EXPECT_DOUBLE_EQ(DPDXCM.p1dpdx(1, 3), 0.0);
  expect_error_stop([] { run(dltcrd, "DELTARAY", {1e-3, 0, 0, 3, 800}); });
}

TEST_F(OptCards, PairbremSwitchesThresholdsAndOptions) {
  // Start values differ from what the card would store, so a kept value can be told from a written
  // one. Materials 1, 2 and 6 serve as neighbours that must not change.
  for (int m = 1; m <= 6; ++m) {
    BRPRHV.lhpair[m] = BRPRHV.lhbrem[m] = true;
    BRPRHV.t0pair[m] = -1;
    BRPRHV.t0brem[m] = 0.5;
  }
  // The range is given as 1 to 5 but only materials 3 to 5 change, while WHAT(4) on the card keeps
  // its 1.
  zqora::CardIo io = run(pbrcrd, "PAIRBREM", {-2, 0, 0, 1, 5});
  EXPECT_DOUBLE_EQ(io.what[4], 1.0);
  for (int m = 3; m <= 5; ++m) {
    EXPECT_FALSE(BRPRHV.lhbrem[m]);
    EXPECT_TRUE(BRPRHV.lhpair[m]);
    EXPECT_DOUBLE_EQ(BRPRHV.t0pair[m], 0.0);  // a blank WHAT(2) stores 0
    EXPECT_DOUBLE_EQ(BRPRHV.t0brem[m], 0.5);  // a blank WHAT(3) leaves it
  }
  EXPECT_TRUE(BRPRHV.lhbrem[1] && BRPRHV.lhbrem[2] && BRPRHV.lhbrem[6]);
  // -7 is limited to -3, which switches off both processes; the limited value is written back.
  io = run(pbrcrd, "PAIRBREM", {-7, -1, 0.3});
  EXPECT_DOUBLE_EQ(io.what[1], -3.0);
  EXPECT_FALSE(BRPRHV.lhpair[3] || BRPRHV.lhbrem[3]);
  EXPECT_DOUBLE_EQ(BRPRHV.t0pair[3], -1.0);
  EXPECT_DOUBLE_EQ(BRPRHV.t0brem[3], 0.3);
  run(pbrcrd, "PAIRBREM", {7, 0, -1});
  EXPECT_TRUE(BRPRHV.lhpair[3] && BRPRHV.lhbrem[3]);
  EXPECT_DOUBLE_EQ(BRPRHV.t0brem[3], 0.0);
  run(pbrcrd, "PAIRBREM", {}, "KENOFC");
  EXPECT_EQ(BRPRHV.iofnbr, 4);
  EXPECT_EQ(BRPRHV.iofcbr, 0);
  run(pbrcrd, "PAIRBREM", {}, "PETRUK");
  EXPECT_EQ(BRPRHV.iofnbr, 2);
  EXPECT_EQ(BRPRHV.iofcbr, 1);
  // An unknown SDUM keeps the value set by PETRUK.
  run(pbrcrd, "PAIRBREM", {}, "OTHER");
  EXPECT_EQ(BRPRHV.iofnbr, 2);
}

}  // namespace
