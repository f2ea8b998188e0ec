// The consistency checks at START.
#include <cmath>

#include "records/geowrk.h"
#include "input/prchck.h"
#include "deck_helpers.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

// Runs prchck on records filled in by hand and checks what it repairs, what it refuses and what it
// prints. SetUp lays down a consistent problem of four regions, all of iron, with column 1 of
// medzqx for prompt and column 2 for decay materials. Each test then breaks or switches on one
// thing and calls prchck, which completes the records, aborts or stops the run. Tests with several
// cases call SetUp again between them, because both the planted fault and the changes of prchck
// stay in the global records. A last test runs the whole program on a small deck to show that a
// real card leads to the same check.
class StartChecks : public RunctlTest {
 protected:
  void SetUp() override {
    RunctlTest::SetUp();
    // Four regions, all assigned: a consistent problem.
    ZQXMAT.nregs = ZQXMAT.nregcg = 4;
    for (int r = 1; r <= 4; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 11;
  }
};

TEST_F(StartChecks, ConsistentInputPasses) {
  // Only the decay column is left unassigned. That is repaired from the prompt column without any
  // message, whereas a missing prompt material ends the run.
  ZQXMAT.medzqx(3, 2) = -1;
  prchck();
  EXPECT_EQ(ZQXMAT.medzqx(3, 2), 11);  // decay material from the prompt one
  EXPECT_TRUE(GENFLG.levpgn);
  EXPECT_TRUE(PAREVT.levprt);
  EXPECT_TRUE(PAREVT.ldeexg);
  EXPECT_TRUE(PAREVT.lheavy);
  EXPECT_EQ(text(11), "");
}

TEST_F(StartChecks, InvalidDensity) {
  ZQXMAT.rho[12] = 0.0;
  EXPECT_EQ(abort_of([] { prchck(); }),
            std::make_pair(std::string("PRCHCK"), std::string("INVALID MATERIAL DENSITY")));
  EXPECT_TRUE(has_line(11, " Invalid density  0.0000E+00 for material COPPER  "));
  EXPECT_TRUE(has_line(15, " Invalid density  0.0000E+00 for material COPPER  "));
  SetUp();
  ZQXMAT.rho[12] = -2.5;
  EXPECT_EQ(abort_of([] { prchck(); }).second, "INVALID MATERIAL DENSITY");
  // Four significant digits are printed. A value such as -2.5 appears in plain form with blanks in
  // place of the exponent, while zero and values that round to 10000 get an exponent.
  EXPECT_TRUE(has_line(11, " Invalid density  -2.500     for material COPPER  ")) << text(11);
  SetUp();
  ZQXMAT.rho[12] = -9999.96;  // rounds up to 10,000: scientific notation
  EXPECT_EQ(abort_of([] { prchck(); }).second, "INVALID MATERIAL DENSITY");
  EXPECT_TRUE(has_line(11, " Invalid density -1.0000E+04 for material COPPER  ")) << text(11);
}

TEST_F(StartChecks, DuplicateNamesOnlyWithNameBasedInput) {
  CHZQXM.matnam[25] = "IRON";
  EXPECT_EQ(stop_of([] { prchck(); }).second, 1);
  const std::string l = " Materials n.   11 (IRON    ) and n.   25(IRON    ) share the same name in a (possibly) "
                        "name based input";
  EXPECT_TRUE(has_line(11, l));
  EXPECT_TRUE(has_line(15, " Execution terminated."));
  SetUp();
  CHZQXM.matnam[25] = "IRON";
  // With numbers as the only references, two materials called IRON are not ambiguous. The call
  // below must simply return; a stop would throw and fail the test.
  GLOBAL.lnminp = false;
  prchck();
}

TEST_F(StartChecks, RegionsWithoutMaterial) {
  ZQXMAT.medzqx(2, 1) = -1;
  // No geometry is loaded here, so the regions are named as the outside
  // geometry names them, by number; a deck test checks the name of a region
  // of the built-in geometry.
  GLOBAL.lflgeo = false;
  EXPECT_EQ(abort_of([] { prchck(); }),
            std::make_pair(std::string("PRCHCK"), std::string("NO MATERIAL ASSIGNED TO A REGION")));
  EXPECT_TRUE(has_line(11, " **** Region n.        2 (2       ) has no assigned material, run stopped ****"))
      << text(11);

  SetUp();
  VXLGCM.nr0vxl = 3;  // the voxel container becomes vacuum
  // Both columns are unassigned, which would end the run for an ordinary region. Region 3 is let
  // through because it is the voxel container, and it receives material 2.
  ZQXMAT.medzqx(3, 1) = ZQXMAT.medzqx(3, 2) = -1;
  prchck();
  EXPECT_EQ(ZQXMAT.medzqx(3, 1), 2);
  EXPECT_EQ(ZQXMAT.medzqx(3, 2), 2);

  SetUp();
  // The two region counts must agree; here they are 4 and 5.
  ZQXMAT.nregcg = 5;
  EXPECT_EQ(abort_of([] { prchck(); }).second, "NREGS!=NREGCG");
  SetUp();
  // Four regions do not fit into three slots.
  BLNTMP.nxxrgn = 3;
  EXPECT_EQ(stop_of([] { prchck(); }).second, 1);
  EXPECT_TRUE(has_line(15, " Too many regions, increase Nxxrgn. Execution terminated."));
}

TEST_F(StartChecks, BeamAndNeutronSwitches) {
  // An ion beam needs ion and heavy-particle transport, so prchck must turn on what is switched
  // off here and raise khvtrn from 0 to 6.
  BEAMCM.ijbeam = -2;
  THRSCM.lhvtrn = false;
  THRSCM.khvtrn = 0;
  PAPROP.ijdisc[7] = 1;  // photons discarded: no de-excitation gammas
  // Both flags start off so that a change can be seen: lheavy is turned on, but ldeexg stays off
  // because of the discarded photons.
  PAREVT.ldeexg = false;
  PAREVT.lheavy = false;
  prchck();
  EXPECT_TRUE(THRSCM.liontr && THRSCM.lhvtrn);
  EXPECT_EQ(THRSCM.khvtrn, 6);
  EXPECT_FALSE(PAREVT.ldeexg);
  EXPECT_TRUE(PAREVT.lheavy);

  SetUp();
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.0196;
  // The neutron threshold is 5e-7 above the upper limit of the low-energy range. That counts as
  // equal, so the threshold drops to 1e-14 and its momentum is recomputed from sqrt(T * (T + 2m)).
  THRSCM.ethrij[8] = 0.0196 + 5e-7;
  LOWNEU.nmgp = 72;
  prchck();
  EXPECT_TRUE(THRSCM.llownt);
  EXPECT_EQ(THRSCM.ethrij[8], 1e-14);
  EXPECT_DOUBLE_EQ(THRSCM.pthrij[8], std::sqrt(1e-14 * (1e-14 + 2 * PAPROP.am[8])));

  SetUp();
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.0196;
  // A threshold of 0.05 is clearly above the limit of 0.0196, so low-energy transport is switched
  // off. The threshold stays, and the momentum is still derived from it.
  THRSCM.ethrij[8] = 0.05;
  prchck();
  EXPECT_FALSE(THRSCM.llownt);
  EXPECT_DOUBLE_EQ(THRSCM.pthrij[8], std::sqrt(0.05 * (0.05 + 2 * PAPROP.am[8])));
}

TEST_F(StartChecks, WaterForLetScoring) {
  // No predefined material is called WATER, so one is added as number 26, its ztar set to minus
  // that number. No region contains it, hence the dummy region 5 after the four real ones.
  USRBN.lusqlt = true;
  prchck();
  EXPECT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(ZQXMAT.matqlt, 26);
  EXPECT_EQ(CHZQXM.matnam[26].str(), "WATER   ");
  EXPECT_EQ(ZQXMAT.ztar[26], -26.0);
  EXPECT_EQ(ZQXMAT.rho[26], 1.0);
  EXPECT_EQ(ZQXMAT.nregs, 5);
  EXPECT_EQ(ZQXMAT.mrgqlt, 5);
  EXPECT_EQ(ZQXMAT.medzqx(5, 2), 26);
  const std::vector<std::string> want = {
      "",
      " Material n.     26 (WATER   ) added for LET/Q(LET) ",
      " calculations.",
      "",
      "",
      " Dummy region n.        5  added for material n.    26 (WATER   ) to be used for LET/Q(LET) calculations.",
      "",
      "",
      " Material n.     26 (WATER   ) selected for Q(LET) ",
      " calculations.",
      ""};
  EXPECT_EQ(lines(11), want);

  SetUp();
  USRBN.lusqlt = true;
  ZQXMAT.nmat = 26;
  CHZQXM.matnam[26] = "WATER";
  ZQXMAT.rho[26] = 1.0;
  ZQXMAT.ztar[26] = 1.0;
  // Water already exists and fills region 4, so neither a material nor a region is added and
  // region 4 is the one recorded.
  ZQXMAT.medzqx(4, 1) = 26;
  prchck();
  EXPECT_EQ(ZQXMAT.nregs, 4);
  EXPECT_EQ(ZQXMAT.mrgqlt, 4);
  EXPECT_EQ(lines(11).size(), 4u);  // only the "selected" lines

  SetUp();
  USRBN.lusqlt = true;
  ZQXMAT.nmat = 710;
  // The added entries get a valid density, so that the run stops for want of a free slot and not
  // for an invalid density.
  for (int m = 26; m <= 710; ++m) ZQXMAT.rho[m] = 1.5;
  EXPECT_EQ(stop_of([] { prchck(); }).second, 1);
  EXPECT_EQ(ZQXMAT.nmat, 710);
}

}  // namespace
}  // namespace zqtest

namespace {

// The whole program: a DOSEQLET binning (243) read from its card makes the
// START checks add the water of the LET calculations.
TEST(StartChecksRun, LetBinningAddsTheWaterMaterial) {
  using cardtest::card;
  // The second USRBIN card, marked with &, continues the first. The dummy region is number 3 here
  // because it follows the regions of the minimal geometry.
  const std::string deck = card("BEAM", {"-0.01"}, "PROTON") + cardtest::minimal_geometry() +
                           card("USRBIN", {"10.0", "243.0", "-21.0", "10.0", "10.0", "10.0"}, "let") +
                           card("USRBIN", {"-10.0", "-10.0", "-10.0", "1.0", "1.0", "1.0"}, "&") +
                           card("START", {"1.0"}) + card("STOP");
  const cardtest::DeckRun r = cardtest::run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains(" Dummy region n.        3  added for material n.    26 (WATER   ) to be used for LET/Q(LET)"
                         " calculations."))
      << r.main_out;
}

}  // namespace
