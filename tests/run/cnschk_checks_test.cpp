// The consistency checks at START on a small set-up of materials and four
// named regions (one of them a lattice cell): repairs, refusals, the stored
// density factors and the alternate materials.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/cmemfl.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/mulhd.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "dedx/dedxtab.h"
#include "run/cnschk.h"
#include "run/user.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace {
// What the user's region hook does in the current test (nothing by default).
std::function<void(int, std::string&, int&, std::string&, double&, double&)> g_usrhsc;
// Goes up once for each region handed to the hook, which lets a test tell how many regions the
// checks passed over.
int g_usrhsc_calls = 0;
}  // namespace

namespace zqora {
// The hook that cnschk calls for a region. It passes its references on to g_usrhsc, so whatever a
// test's lambda assigns is what the checks read back; with g_usrhsc empty the arguments return as
// they came and nothing is reassigned.
void usrhsc(int mreg, std::string& regnam, int& mmat, std::string& mmanam, double& sfrhio, double& sfrhot) {
  ++g_usrhsc_calls;
  if (g_usrhsc) g_usrhsc(mreg, regnam, mmat, mmanam, sfrhio, sfrhot);
}
}  // namespace zqora

namespace {

using namespace zqora;

// The checks read and rewrite global records, so each test starts from a full rebuild of them,
// changes a few entries, runs cnschk and compares the records and the captured text.
class Cnschk : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  // The table-driven tests also call this by hand before each case, so every record that a case
  // may alter has to be reset here, or one case would leak into the next.
  void SetUp() override {
    g_usrhsc = nullptr;
    g_usrhsc_calls = 0;
    blnk_reset(100000);
    BLNTMP = Blntmp{};
    BLNTMP.nxxrgn = 10;
    ZQXMAT = Zqxmat{};
    CHZQXM = Chzqxm{};
    ZQXCMP = Zqxcmp{};
    DPDXCM = Dpdxcm{};
    ENLSSF = Enlssf{};
    EMFSWT = Emfswt{};
    MULHD = Mulhd{};
    CMEMFL = Cmemfl{};
    GLOBAL = Global{};
    GOMLOC = Gomloc{};
    // The density factors of the 10 slots, above the geometry words of the fixture.
    ADDRCM.krfbgn = 1000;
    // The span is 1040 - 1000 = 40 words: 10 slots of two factors, each a double of two words.
    ADDRCM.krflst = 1040;
    for (int r = 1; r <= 10; ++r) strhsc(r, 1.0, 1.0);
    // Regions 1..4: TARGET (lead), AIR (nitrogen), HOLE (black hole), CELL (a lattice cell).
    ZQXMAT.nregs = ZQXMAT.nregcg = GOMLOC.irtru = 4;
    GOMLOC.kmiz = 1;
    // This is a word index, while chblnk counts in units of eight bytes, or two words: the first
    // name goes to unit (101 + 1) / 2 = 51. The index has to be odd for a name to start on such a
    // unit, and it lies clear of words 1 to 4 used by kmiz.
    GOMLOC.krnm = 101;
    const char* names[] = {"TARGET", "AIR", "HOLE", "CELL"};
    for (int r = 1; r <= 4; ++r) {
      BLNKCM.nstor(GOMLOC.kmiz + r - 1) = r;
      FString<8> n(names[r - 1]);
      std::memcpy(BLNKCM.chblnk((GOMLOC.krnm + 1) / 2 + r - 1), n.data(), 8);
    }
    // Replaces the 4 that the loop has just stored; the negative value marks region 4 as a lattice
    // cell, so this must come after the loop.
    BLNKCM.nstor(GOMLOC.kmiz + 3) = -9001;
    const int mat[] = {17, 7, 1, 11};
    // Both material columns start alike, but the checks handle them one by one, and several tests
    // change only one of them.
    for (int r = 1; r <= 4; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = mat[r - 1];
  }
  static void set_factors(int r, double io, double ot) { strhsc(r, io, ot); }
  static std::pair<double, double> factors(int r) {
    double io = 0, ot = 0;
    gtrhsc(r, io, ot);
    return {io, ot};
  }
  // Runs the checks expecting an error stop; returns the stop.
  RunStopped refused() {
    // An abort is caught ahead of the stop and rethrown, so that it cannot pass for the error stop
    // with status 1 that the caller expects.
    try {
      cnschk();
    } catch (const RunAborted&) {
      ADD_FAILURE() << "aborted";
      throw;
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.status(), 1);
      return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so a dummy stop is still
    // needed as the return value.
    ADD_FAILURE() << "the checks passed";
    return RunStopped("", 0);
  }
};

TEST_F(Cnschk, UntouchedRegionsReadUnitFactorsAndLatticeCellsBecomeVacuum) {
  // One field flag in each column is switched on for the lattice cell, to show that turning it
  // into vacuum clears the flags in both.
  CMEMFL.lmgfon(4, 1) = CMEMFL.lelfon(4, 2) = true;
  cnschk();
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(factors(r), std::make_pair(1.0, 1.0)) << r;
  }
  EXPECT_EQ(ZQXMAT.medzqx(1, 1), 17);
  EXPECT_EQ(ZQXMAT.medzqx(4, 1), 2);
  EXPECT_EQ(ZQXMAT.medzqx(4, 2), 2);
  EXPECT_FALSE(CMEMFL.lmgfon(4, 1));
  EXPECT_FALSE(CMEMFL.lelfon(4, 2));
  // The hook sees every region but the lattice cell.
  EXPECT_EQ(g_usrhsc_calls, 3);
  EXPECT_EQ(cap.out(), "");
}

TEST_F(Cnschk, MissingFactorsAreFilledAndVacuumAndBlackHoleAreUnscaled) {
  // A factor of zero counts as not given and takes the value of the other one, here 1.2; with both
  // at zero, as in region 2, both become 1.
  set_factors(1, 0.0, 1.2);
  set_factors(2, 0.0, 0.0);
  // The ratio 1.4 / 0.9 = 1.56 exceeds 3/2 and stops the run for lead in the next test but one, so
  // passing here depends on the early reset.
  set_factors(3, 1.4, 0.9);  // black hole: reset before the ratio test
  cnschk();
  EXPECT_EQ(factors(1), std::make_pair(1.2, 1.2));
  EXPECT_EQ(factors(2), std::make_pair(1.0, 1.0));
  EXPECT_EQ(factors(3), std::make_pair(1.0, 1.0));
}

TEST_F(Cnschk, FactorsAtTheLimitsPass) {
  set_factors(1, 1.5, 1.5);
  // This literal is the double nearest to 2/3. Together with 1.5 above it shows that the limits
  // themselves are accepted; equal factors keep the ratio at 1.
  set_factors(2, 0.6666666666666666, 0.6666666666666666);
  cnschk();
  EXPECT_EQ(factors(1), std::make_pair(1.5, 1.5));
}

TEST_F(Cnschk, FactorsOutOfRangeStopTheRun) {
  struct Case {
    double io, ot;
    const char* value;
  } cases[] = {
      {1.6, 1.0, " dE/dx density scaling factor   1.60    "},
      {1.0, 0.5, " other processes density scaling factor  0.500    "},
      {1.4, 0.9, " ratio of dE/dx and other processes density scaling factors    1.40      0.900    "},
  };
  // In the first two cases the ratio is out of range as well (1.6 and 2.0), yet the message names
  // the single factor, so the factors are tested before their ratio. In the third each factor is
  // allowed and only the ratio fails.
  for (const Case& c : cases) {
    SetUp();
    zqtest::Capture cap;
    // Set after SetUp, which clears it; it is what brings the alternate material MERCURY into the
    // message.
    DPDXCM.maltmt[17] = 16;
    set_factors(1, c.io, c.ot);
    refused();
    const std::string msg = "\n *** Region          1 (TARGET  ) containing material LEAD     with alternate material MERCURY "
                            + std::string(c.value) + "\n     is out of allowed range [2/3,3/2]: run stopped ***\n";
    EXPECT_EQ(cap.out(), msg);
    EXPECT_EQ(cap.err(), msg);
  }
}

TEST_F(Cnschk, EmptyMaterialBecomesVacuumInEveryRegionThatUsesIt) {
  ZQXMAT.rho[7] = 0.0;
  // Nitrogen now stands in three places: both columns of region 2 and the second column of region
  // 1.
  ZQXMAT.medzqx(1, 2) = 7;
  cnschk();
  EXPECT_EQ(ZQXMAT.rho[7], ZQXMAT.rho[2]);
  EXPECT_EQ(ZQXMAT.medzqx(2, 1), 2);
  EXPECT_EQ(ZQXMAT.medzqx(1, 2), 2);
  EXPECT_EQ(ZQXMAT.medzqx(2, 2), 2);
  EXPECT_EQ(ZQXMAT.medzqx(1, 1), 17);
  const std::string l2 = " *** Region          2 (AIR     ) material changed from NITROGEN to vacuum because of density ***\n";
  const std::string l1 = " *** Region          1 (TARGET  ) material changed from NITROGEN to vacuum because of density ***\n";
  // The order shows the path of the check: the first column over all regions (region 2), then the
  // second column (regions 1 and 2). This is a notice and not a stop, so nothing goes to the error
  // stream.
  EXPECT_EQ(cap.out(), "\n" + l2 + "\n" + l1 + "\n" + l2);
  EXPECT_EQ(cap.err(), "");
}

TEST_F(Cnschk, ZeroElectronShareOfScatteringWithAShowerCutStops) {
  EMFSWT.t0emfp[11] = 1.0e-3;
  // Material 11 has a cut and a nonzero share, so it must not be reported; lead gets a cut below
  // but no share, and is the one named.
  MULHD.elmcsf(11, 2) = 1.0;
  EMFSWT.t0emfp[17] = 1.0e-3;
  try {
    cnschk();
    FAIL();
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.text(), "INVALID EMFCUT/PROD-CUT WHAT(3)");
    EXPECT_EQ(e.status(), 1);
  }
  const std::string msg =
      " *** Atomic electron contribution to mcs for material    17(LEAD    ) set to 0, are you sure? ***\n"
      " *** if so re-enter it as 1.E-05 and run again, if not check the manual for the ***\n"
      " *** EMFCUT card, PROD-CUT, what(3), execution stopped meanwhile ***\n";
  EXPECT_EQ(cap.out(), msg);
  EXPECT_EQ(cap.err(), msg);
}

TEST_F(Cnschk, UserHookReassignsByNumberOrName) {
  g_usrhsc = [](int r, std::string& regnam, int& mmat, std::string& name, double& io, double&) {
    EXPECT_EQ(regnam.substr(0, 6), r == 1 ? "TARGET" : regnam.substr(0, 6));
    if (r == 1) mmat = 12;
    if (r == 2) name = "VACUUM";
    if (r == 3) io = 1.3;  // black hole: factors are reset to 1
  };
  cnschk();
  EXPECT_EQ(ZQXMAT.medzqx(1, 1), 12);
  EXPECT_EQ(ZQXMAT.medzqx(2, 1), 2);
  // The hook's choice reaches the first column only; the second keeps nitrogen.
  EXPECT_EQ(ZQXMAT.medzqx(2, 2), 7);
  EXPECT_EQ(factors(3), std::make_pair(1.0, 1.0));
}

TEST_F(Cnschk, UserHookNamingAnUnknownMaterialStops) {
  g_usrhsc = [](int r, std::string&, int&, std::string& name, double&, double&) {
    if (r == 2) name = "UNOBTAIN";
  };
  refused();
  EXPECT_EQ(cap.out(),
            "\n *** Region          2 (AIR     ) got not existing UNOBTAIN medium as user assigned material\n"
            "     in place ofNITROGEN run stopped *** \n");
}

TEST_F(Cnschk, UserHookGivingANumberOutsideTheTableStops) {
  g_usrhsc = [](int r, std::string&, int& mmat, std::string&, double&, double&) {
    if (r == 1) mmat = 9999;
  };
  refused();
  EXPECT_EQ(cap.out(), " !!!! Invalid material associated with region        1 TARGET   Execution terminated !!!!\n");
}

TEST_F(Cnschk, AlternateMaterialExchangesSettings) {
  DPDXCM.maltmt[17] = 16;  // lead uses mercury's stopping-power constants
  DPDXCM.ldelta[17] = true;
  DPDXCM.t0dpdx[17] = 1e-3;
  DPDXCM.p1dpdx(1, 17) = 1.2;
  ENLSSF.landfl[17] = true;
  EMFSWT.p0emfp[17] = 2e-3;
  MULHD.estepf[17] = 0.05;
  MULHD.elmcsf(17, 1) = 0.7;
  // Both materials get a different value here, so the result tells the direction of the copy: 17
  // must end at 800 and 16 must keep it.
  DPDXCM.avionp[16] = 800.0;
  DPDXCM.avionp[17] = 823.0;
  DPDXCM.ccster[16] = -5.1;
  DPDXCM.gaspfl[16] = 0.0;
  DPDXCM.rhorfl[16] = 0.9;
  cnschk();
  // Settings given for lead move to its alternate, 16, while the stopping-power constants checked
  // further down move the other way, from 16 to 17.
  EXPECT_TRUE(DPDXCM.ldelta[16]);
  EXPECT_EQ(DPDXCM.t0dpdx[16], 1e-3);
  EXPECT_EQ(DPDXCM.p1dpdx(1, 16), 1.2);
  EXPECT_TRUE(ENLSSF.landfl[16]);
  EXPECT_EQ(EMFSWT.p0emfp[16], 2e-3);
  EXPECT_EQ(MULHD.estepf[16], 0.05);
  EXPECT_EQ(MULHD.elmcsf(16, 1), 0.7);
  EXPECT_EQ(DPDXCM.avionp[17], 800.0);
  EXPECT_EQ(DPDXCM.ccster[17], -5.1);
  EXPECT_EQ(DPDXCM.rhorfl[17], 0.9);
  EXPECT_EQ(DPDXCM.avionp[16], 800.0);
}

TEST_F(Cnschk, AlternateMaterialRefusals) {
  struct Case {
    std::function<void()> setup;
    const char* msg;
  } cases[] = {
      {[] { DPDXCM.maltmt[17] = 2; },
       "\n *** Region          1 (TARGET  ) contains material LEAD     with nonsense alternate material VACUUM   "
       "run stopped ***\n"},
      {[] { DPDXCM.maltmt[17] = 16, DPDXCM.maltmt[16] = 15; },
       "\n *** Region          1 (TARGET  ) contains material LEAD     with alternate material MERCURY  which in turn "
       "has material GOLD     as alternate: run stopped ***\n"},
      {[] { DPDXCM.maltmt[10] = 17; },
       "\n *** Region          1 (TARGET  ) contains material LEAD     with is the alternate of material ALUMINUM "
       "run stopped ***\n"},
      {[] {
         // Compound 26 of lead and iron; lead has an alternate of its own.
         ZQXMAT.nmat = 26;
         ZQXMAT.rho[26] = 7.0;
         // Index of the compound's first component; with icompl at 2 its components are entries 30
         // and 31 of matnum.
         ZQXMAT.icomp[26] = 30;
         ZQXCMP.icompl[26] = 2;
         ZQXCMP.matnum[30] = 11;
         ZQXCMP.matnum[31] = 17;
         CHZQXM.matnam[26] = "PBFE";
         // No region holds compound 26 in this case, so the refusal shows that the search covers
         // the table of materials and not just the assigned ones.
         DPDXCM.maltmt[17] = 16;
       },
       "\n *** Region          1 (TARGET  ) contains material LEAD     with has an alternate material but is also "
       "part of material PBFE     run stopped ***\n"},
      {[] {
         // The region's compound has a component that is another material's alternate.
         ZQXMAT.nmat = 26;
         // Without a density the compound would be turned into vacuum in region 1, as in the test
         // of the empty material, and its components would not be reached.
         ZQXMAT.rho[26] = 7.0;
         ZQXMAT.icomp[26] = 30;
         ZQXCMP.icompl[26] = 2;
         ZQXCMP.matnum[30] = 11;
         ZQXCMP.matnum[31] = 6;
         CHZQXM.matnam[26] = "STEELC";
         // The message names carbon, material 6, and not the compound: the components of a
         // region's material are checked like the material itself.
         ZQXMAT.medzqx(1, 1) = 26;
         DPDXCM.maltmt[13] = 6;
       },
       "\n *** Region          1 (TARGET  ) contains material CARBON   with is the alternate of material SILVER   "
       "run stopped ***\n"},
  };
  // The setup has to run after SetUp, which would otherwise wipe its changes, and the inner
  // Capture keeps the text of each case apart.
  for (const Case& c : cases) {
    SetUp();
    zqtest::Capture cap;
    c.setup();
    refused();
    EXPECT_EQ(cap.out(), c.msg);
    EXPECT_EQ(cap.err(), c.msg);
  }
}

}  // namespace
