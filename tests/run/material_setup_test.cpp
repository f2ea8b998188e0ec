// The material, threshold and per-material table set-up at START: the whole
// program on a deck of water, lead and argon gas (stopping-power listing,
// radiation lengths, region step limits), and the set-up steps on records
// prepared by hand. The deck's neutron threshold lies above the group
// treatment (the group library has no argon), so low-energy neutrons are off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dedx/dpdxtab_setup.h"
#include "input/deck_helpers.h"
#include "input/paprop.h"
#include "records/beamcm.h"
#include "records/emfswt.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/pending_services.h"
#include "run/setup_services.h"
#include "support/nuclear_load.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/water_cylinder.h"
#include "xsection/nucleus.h"

namespace {

using namespace zqora;
using cardtest::card;

const char* kDeck = R"(TITLE
Water, lead and argon
BEAM          -0.2                                                    PROTON
BEAMPOS          0.0       0.0     -10.0       0.0       0.0          NEGATIVE
GEOBEGIN                                                              COMBNAME
  0 0 Three slabs
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RPP water -10.0 10.0 -10.0 10.0 0.0 10.0
RPP lead -10.0 10.0 -10.0 10.0 10.0 12.0
RPP gas -10.0 10.0 -10.0 10.0 12.0 30.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -water -lead -gas
water 5 +water
lead 5 +lead
gas 5 +gas
END
GEOEND
MATERIAL                             1.0                              WATER
COMPOUND         2.0  HYDROGEN       1.0    OXYGEN                    WATER
ASSIGNMA    BLCKHOLE   blkhole
ASSIGNMA      VACUUM    vacuum
ASSIGNMA       WATER     water
ASSIGNMA        LEAD      lead
ASSIGNMA       ARGON       gas                             1.0
MGNFIELD         0.0       0.0       0.0       0.0       0.0       1.0
STEPSIZE         0.0       4.0      lead
PART-THR       -0.03   NEUTRON
START           10.0
STOP
)";

// The line of the listing that starts with `head`, or "" when none does.
std::string line_starting(const cardtest::DeckRun& r, const std::string& head) {
  for (const std::string& l : r.lines())
    if (l.rfind(head, 0) == 0) return l;
  return "";
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(MaterialSetupRun, WaterLeadAndArgonGetTheirTablesAndStepLimits) {
  const cardtest::DeckRun r = cardtest::run_deck(kDeck);
  ASSERT_EQ(r.status, 0) << r.err << r.main_out;

  // Stopping-power listing: header, one summary per medium filling a region
  // (the gas with its pressure line), the work-area lines of both tables.
  EXPECT_TRUE(r.has_line("  *** dp/dx tab. generated up to       4.88 GeV/c/n ***"));
  EXPECT_TRUE(r.has_line("   *** Barkas Z^3 corrections accounted for ***"));
  EXPECT_TRUE(r.has_line(" *****   dp/dx : material number  26 \"WATER   \"    *****"));
  EXPECT_TRUE(r.has_line(" *****   dp/dx : material number  17 \"LEAD    \"    *****"));
  EXPECT_TRUE(r.has_line(" *****   dp/dx : material number  20 \"ARGON   \"    *****"));
  EXPECT_TRUE(r.has_line("   ***** Gas: actual (Zqora) pressure : 1.0000E+00 atm.                                      *****"));
  EXPECT_TRUE(r.has_line("   ***** Average excitation energy : 8.2300E+02 eV, weighted Z/A : 3.9575E-01                *****"));
  EXPECT_NE(line_starting(r, " ***** dp/dx tabulations in blank common start at location "), "");
  EXPECT_NE(line_starting(r, " ***** Range tabulations in blank common start at location "), "");
  EXPECT_NE(line_starting(r, "  *** Range: P_max:"), "");
  EXPECT_FALSE(r.contains("FUFLIN: set-up")) << "the stand-in line is gone";
  // The cross-section tables: water after its elements, lead, argon.
  EXPECT_TRUE(r.has_line(" *****  Sigtab : material number  26 \"WATER   \"    *****"));
  EXPECT_TRUE(r.has_line(
      " ***** Total,elastic,inelastic,pair,bremss. macroscopic cross sections tabulated in     70 intervals *****"));
  EXPECT_FALSE(r.contains("cross-section tables are not available yet"));

  // Radiation lengths (cm) against the standard tabulated values.
  struct X0 {
    const char* head;
    const char* x0;
  } x0s[] = {{"   17 LEAD ", " 0.5612 "}, {"   26 WATER ", " 36.08 "}, {"   11 IRON ", " 1.757 "}};
  for (const X0& c : x0s) {
    const std::string l = line_starting(r, c.head);
    EXPECT_NE(l.find(c.x0), std::string::npos) << l;
  }

  // Step limits: no limit given gives 1e5 cm, in a field 10 cm, a STEPSIZE
  // maximum of 4 cm stays; each times sin(89.01 degrees) = 0.99985196.
  EXPECT_TRUE(ends_with(line_starting(r, "     3  water "), "0.00000E+00     9.99852E+04"));
  EXPECT_TRUE(ends_with(line_starting(r, "     4  lead "), "0.00000E+00     3.99941E+00"));
  EXPECT_TRUE(ends_with(line_starting(r, "     5  gas "), "0.00000E+00     9.99852E+00"));
}

// The stopping-power build is reached from the set-up: a work area too
// small for it stops the run with its own lines.
TEST(MaterialSetup, WorkAreaTooSmallForTheStoppingPowerTables) {
  zqtest::Capture cap;
  dpdxtab_setup::set_up(5000);
  try {
    fuflin();
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  const auto v = zqtest::lines_of(cap.out());
  ASSERT_GE(v.size(), 2u);
  EXPECT_EQ(v[v.size() - 2], " ***** Insufficient residual storage in blank common for dp/dx tabulations *****");
}

// A region filled with an element that has no positive atomic number (Z
// blank, zero or negative, with or without A, and no COMPOUND card) stops
// the run at START with the region and the material named; it used to die
// of a floating-point trap in the stopping-power set-up. Such a material
// left in no region does not matter.
TEST(MaterialSetupRun, ElementWithoutAnAtomicNumberInARegionIsRefused) {
  const auto deck = [](const std::string& material, const std::string& fill) {
    return card("TITLE") + "Element without Z\n" + card("BEAM", {"-0.2"}, "PROTON") +
           card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
           zqtest::target_cylinder_geometry("cylinder", "10.0", "5.0", "100.0", "1000.0") + material +
           card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
           card("ASSIGNMA", {fill, "target"}) + card("START", {"2.0"}) + card("STOP");
  };
  const std::string refusal =
      " !!!! Invalid material associated with region        3 target   Execution terminated !!!!\n"
      " *** material SILICON  has no positive atomic number and no COMPOUND composition ***\n";
  // The same element in a compound that fills the region is refused by its
  // name too (the multiple-scattering set-up died of a trap on it).
  const std::string in_compound = card("MATERIAL", {"", "", "2.0"}, "MIX") +
                                  card("COMPOUND", {"1.0", "HYDROGEN", "1.0", "SILICON"}, "MIX");
  struct Case {
    const char* what;
    std::string material;
    const char* fill;  // the material of the target region
  } refused[] = {
      {"Z and A blank", card("MATERIAL", {"", "", "2.33"}, "SILICON"), "SILICON"},
      {"Z blank, A given", card("MATERIAL", {"", "28.0", "2.33"}, "SILICON"), "SILICON"},
      {"Z negative", card("MATERIAL", {"-5.0", "", "2.33"}, "SILICON"), "SILICON"},
      {"Z blank, A given, in a compound", card("MATERIAL", {"", "28.0", "2.33"}, "SILICON") + in_compound, "MIX"},
  };
  for (const Case& c : refused) {
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck(c.material, c.fill));
    EXPECT_EQ(r.status, 1) << c.what;  // before: killed by SIGFPE
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find(refusal), std::string::npos) << c.what;
    EXPECT_NE(zqtest::slurp(dir / "fort.15").find(refusal), std::string::npos) << c.what;
  }
  zqtest::TempDir dir;
  const zqtest::ChildResult r =
      zqtest::run_zqora(dir.path(), deck(card("MATERIAL", {"", "", "2.33"}, "UNUSED"), "IRON"));
  EXPECT_EQ(r.status, 0);
}

TEST(MaterialSetup, PhotonuclearRequestsNeedTheShowerAndScatteringCountsTheirDefault) {
  zqtest::Capture cap;
  for (bool shower : {false, true}) {
    dpdxtab_setup::set_up();
    EMFSWT = Emfswt{};
    EMFSWT.lemfon = shower;
    EMFSWT.lemfph = true;
    PHNCCM = Phnccm{};
    PHNCCM.ifphnc[1] = PHNCCM.ifphnc[17] = 1111;
    USPLC = Usplc{};
    USPLC.nhsnsc = USPLC.nesnsc = 3;
    USPLC.lesnth = true;  // keeps its count
    USPLC.mhsnsc[1] = USPLC.mhsnsc[17] = USPLC.mesnsc[17] = -1;
    USPLC.mhsnsc[20] = 2;
    fuflin();
    EXPECT_EQ(PHNCCM.ifphnc[1], 0);
    EXPECT_EQ(PHNCCM.ifphnc[17], shower ? 1111 : 0) << shower;
    EXPECT_EQ(EMFSWT.lemfph, !shower) << shower;
    EXPECT_EQ(USPLC.nhsnsc, 1);  // no single scattering asked for hadrons
    EXPECT_EQ(USPLC.nesnsc, 3);
    EXPECT_EQ(USPLC.mhsnsc[1], 0);
    EXPECT_EQ(USPLC.mhsnsc[17], 1);
    EXPECT_EQ(USPLC.mesnsc[17], 3);
    EXPECT_EQ(USPLC.mhsnsc[20], 2);
  }
}

struct Records : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    ZQXMAT = Zqxmat{};
    CHZQXM = Chzqxm{};
    ZQXCMP = Zqxcmp{};
    THRSCM = Thrscm{};
    BEAMCM = Beamcm{};
    EMFSWT = Emfswt{};
    PHNCCM = Phnccm{};
    BEAMCM.ijbeam = 1;
    BEAMCM.pbeam = 2.0;
    load_nuclear_data();
  }
};

TEST_F(Records, ThresholdsFromTheGlobalCutOff) {
  THRSCM.ethrij[13] = 0.002;  // given on input: kept
  THRSCM.ethstr = 1e-17;
  thrini();
  const Thrscm& t = THRSCM;
  EXPECT_EQ(t.ethrij[1], 0.05);
  EXPECT_DOUBLE_EQ(t.pthrij[1], std::sqrt(0.05 * (0.05 + 2 * PAPROP.am[1])));
  EXPECT_EQ(t.ethrij[13], 0.002);
  EXPECT_EQ(t.pthrij[13], 0.0);  // a given threshold is left entirely alone
  for (int nu : {5, 6, 27, 28, 43, 44}) EXPECT_EQ(t.ethrij[nu], 0.0) << nu;
  EXPECT_EQ(t.ethrij[3], 0.05);  // electrons too while the shower is off
  EXPECT_EQ(t.ethrij[0], 0.0);
  EXPECT_EQ(t.ethstr, -1.0);

  // With the shower on, electrons, positrons and photons are left to it;
  // light ions below -khvtrn take the proton's momentum threshold by mass.
  THRSCM = Thrscm{};
  EMFSWT.lemfon = true;
  THRSCM.khvtrn = 4;
  PAPROP.ijdisc[1] = 1;
  thrini();
  EXPECT_EQ(THRSCM.ethrij[3], 0.0);
  EXPECT_EQ(THRSCM.ethrij[7], 0.0);
  EXPECT_EQ(PAPROP.ijdisc[-4], 1);  // discarded with the protons
  for (int j : {-6, -5}) {
    const double p = THRSCM.pthrij[1] * PAPROP.am[j] / PAPROP.am[1];
    EXPECT_DOUBLE_EQ(THRSCM.pthrij[j], p) << j;
    EXPECT_NEAR(THRSCM.ethrij[j], std::sqrt(p * p + PAPROP.am[j] * PAPROP.am[j]) - PAPROP.am[j], 1e-15) << j;
  }
}

TEST_F(Records, NaturalAndIsotopicAtomicWeights) {
  EXPECT_EQ(dfatwg(2), 0.0);
  EXPECT_NEAR(dfatwg(17), 207.2, 0.03);  // lead: the standard atomic weight
  ZQXMAT.mssnum[6] = 12;                 // carbon-12: 12 by definition
  EXPECT_NEAR(dfatwg(6), 12.0, 1e-12);
  ZQXMAT.mssnum[6] = 13;  // carbon-13: 13.0033548 u
  EXPECT_NEAR(dfatwg(6), 13.0033548, 1e-7);
  ZQXMAT.icomp[26] = 1;
  zqtest::expect_abort([] { dfatwg(26); }, "DFATWG", "COMPOUND IN DFATWG");
}

TEST_F(Records, MaterialsCompletedFromTheirComposition) {
  Zqxmat& z = ZQXMAT;
  z.amss[6] = 0.0;     // carbon: filled in silently
  z.amss[11] = 56.0;   // iron: within 1 % of 55.845, no message
  z.amss[12] = 60.0;   // copper: more than 1 % off, kept with a warning
  z.rho[13] = 1e-11;   // silicon this thin is empty
  // Water: hydrogen and oxygen by partial density.
  z.nmat = 26;
  z.rho[26] = 1.0;
  z.icomp[26] = 1;
  ZQXCMP.icompl[26] = 2;
  const double ch = 0.111894, co = 0.888106;
  ZQXCMP.matnum[1] = 3;
  ZQXCMP.matnum[2] = 8;
  ZQXCMP.contnt[1] = ch;
  ZQXCMP.contnt[2] = co;
  ZQXCMP.sumacn[1] = 2.0 / 3.0;
  ZQXCMP.sumacn[2] = 1.0;
  for (int i = 1; i <= 2; ++i) {
    ZQXCMP.aocmbc[i] = ZQXCMP.contnt[i] * 6.0221367e23 * 1e-24 / z.amss[ZQXCMP.matnum[i]];
    ZQXCMP.eocmbc[i] = ZQXCMP.aocmbc[i] * z.ztar[ZQXCMP.matnum[i]];
  }
  mtprin();

  EXPECT_NEAR(z.amss[6], 12.0107, 1e-4);
  EXPECT_EQ(z.amss[11], 56.0);
  EXPECT_EQ(z.amss[12], 60.0);
  const auto out = zqtest::lines_of(cap.out());
  int warnings = 0;
  for (const std::string& l : out)
    if (l.find("input atomic weight") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(std::find(out.begin(), out.end(),
                      " *** Material COPPER  (#     12) input atomic weight   60.00 differs from computed   63.55 ***"),
            out.end());

  EXPECT_EQ(z.ainlng[13], 1e30);
  EXPECT_EQ(z.aellng[13], 1e30);
  EXPECT_EQ(z.x0rad[13], 1e30);
  EXPECT_EQ(z.ainnth[13], 1e30);
  EXPECT_EQ(z.aocmbm[13], 0.0);

  // Lead: atom and electron densities from Avogadro's number.
  EXPECT_NEAR(z.aocmbm[17], 11.35 * 0.60221367 / 207.2, 1e-15);
  EXPECT_NEAR(z.eocmbm[17], 82 * 11.35 * 0.60221367 / 207.2, 1e-13);
  EXPECT_NEAR(z.x0rad[17], 0.5612, 0.0005);

  // Water: harmonic mean of the weights by partial density, charge by atoms.
  const double nh = ch / 1.00794, no = co / 15.9994;
  EXPECT_NEAR(z.amss[26], 1.0 / (nh + no), 1e-12);
  EXPECT_NEAR(z.ztar[26], (nh * 1 + no * 8) / (nh + no), 1e-12);
  EXPECT_NEAR(z.aocmbm[26], ZQXCMP.aocmbc[1] + ZQXCMP.aocmbc[2], 1e-15);
  EXPECT_NEAR(z.x0rad[26], 36.08, 0.02);
  EXPECT_GT(z.ztarem[26], 6.0);  // dominated by oxygen
  EXPECT_LT(z.ztarem[26], 8.0);
  EXPECT_GT(z.amssem[26], 0.0);

  // Water: the inelastic length sums the partial densities over the lengths
  // (g/cm2) of its elements at the beam momentum.
  const int ij = BEAMCM.ijbeam;
  const double pr = BEAMCM.pbeam, tr = std::hypot(pr, PAPROP.am[ij]) - PAPROP.am[ij];
  double sine = 0.0, lh = 0.0, lo = 0.0;
  siginm(ij, 3, tr, pr, sine, lh);
  siginm(ij, 8, tr, pr, sine, lo);
  EXPECT_NEAR(z.ainlng[26], 1.0 / (ch / lh + co / lo), 1e-9 * z.ainlng[26]);
  EXPECT_EQ(z.ainlng[1], 1e30);
  EXPECT_EQ(z.x0rad[2], 1e30);
}

TEST_F(Records, RayOrOpticalPhotonBeamHasNoInteractionLengths) {
  for (int ij : {0, -1}) {
    BEAMCM.ijbeam = ij;
    ZQXMAT = Zqxmat{};
    mtprin();
    for (int m : {6, 17}) {
      EXPECT_EQ(ZQXMAT.ainlng[m], 1e30) << ij;
      EXPECT_EQ(ZQXMAT.aellng[m], 1e30) << ij;
    }
  }
}

}  // namespace
