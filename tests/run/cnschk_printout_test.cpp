// The initialisation printout of a small set-up: a proton beam, a lead
// target in air, a few thresholds and biasing factors. Its sections come in
// order with their layouts; its last checks stop the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cmemfl.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/fiprou.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace {

using namespace zqora;

// Holds the smallest set-up that gives each section something to print. Tests call fiprou for the
// whole printout, or prprpr and prbmpr for the particle and beam parts alone, and then search the
// captured lines.
class Printout : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(100000);
    GLOBAL = Global{};
    GOMLOC = Gomloc{};
    BEAMCM = Beamcm{};
    THRSCM = Thrscm{};
    CASLIM = Caslim{};
    EMFSWT = Emfswt{};
    CMEMFL = Cmemfl{};
    PAPROP = Paprop{};
    ZQXMAT = Zqxmat{};
    ZQXCMP = Zqxcmp{};
    // Entry 1 is the proton, the beam particle of the printout. With 10 GeV/c this mass gives a
    // kinetic energy of sqrt(100 + 0.8804) - 0.9383 = 9.105649 GeV, the value expected in the beam
    // section.
    PAPROP.am[1] = 0.93827231;
    PAPROP.tmnlf[1] = 1e18;
    PAPROP.ichrge[1] = 1;
    PAPROP.ibarch[1] = 1;
    BEAMCM.pbeam = 10.0;
    BEAMCM.xspot = 0.5;
    // Makes only the X profile Gaussian; Y keeps its default, so both spot labels appear in one
    // printout.
    BEAMCM.ldxgss = true;
    // Two regions named by the geometry: TARGET of lead, AIR of nitrogen.
    ZQXMAT.nregs = ZQXMAT.nregcg = GOMLOC.irtru = 2;
    GOMLOC.kmiz = 1;
    // Puts the first name in the eight-byte unit (101 + 1) / 2 = 51, clear of words 1 and 2 that
    // hold the region numbers.
    GOMLOC.krnm = 101;
    const char* names[] = {"TARGET", "AIR"};
    for (int r = 1; r <= 2; ++r) {
      BLNKCM.nstor(GOMLOC.kmiz + r - 1) = r;
      FString<8> n(names[r - 1]);
      std::memcpy(BLNKCM.chblnk((GOMLOC.krnm + 1) / 2 + r - 1), n.data(), 8);
    }
    ZQXMAT.medzqx(1, 1) = ZQXMAT.medzqx(1, 2) = 17;
    ZQXMAT.medzqx(2, 1) = ZQXMAT.medzqx(2, 2) = 7;
    // Only the first column of TARGET gets a magnetic field, hence ON /OFF on its main line and
    // plain OFF on the line in parentheses for the second column.
    CMEMFL.lmgfon(1, 1) = true;
  }
  // Splits the captured text at the newlines; an unfinished last line is dropped.
  std::vector<std::string> lines() {
    std::vector<std::string> v;
    std::string s = cap.out(), l;
    for (char c : s) {
      if (c == '\n') v.push_back(l), l.clear();
      else l += c;
    }
    return v;
  }
  // Index of the first line at or after `from` that contains `what` (-1 none).
  static int find(const std::vector<std::string>& v, const std::string& what, int from = 0) {
    // Matches any part of a line, so the expected strings need no leading blanks or line ends. A
    // start past the last line simply gives -1.
    for (int i = from; i < static_cast<int>(v.size()); ++i)
      if (v[i].find(what) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(Printout, SectionsComeInOrderWithTheirLayouts) {
  // Both values lie above the global cut-off of 0.05 GeV and are listed, but 0.051 must stay
  // without the warning that 0.06 brings.
  THRSCM.ethrij[8] = 0.051;  // neutron: at the limit, no warning
  THRSCM.ethrij[13] = 0.06;  // pion+: above it
  // Taken in radians: it prints as 7000 mrad and, being more than a full 2 pi = 6.28, is labelled
  // isotropic.
  BEAMCM.divbm = 7.0;
  fiprou();
  const auto v = lines();
  const char* order[] = {
      " === Transportable Zqora particles: ===",
      " PROTON       1    0.9382723   1.000E+18      1      1      0      0      2212",
      " === Generalised particles (201-233)  (for scoring): === ",
      " ALL-PART                 201",
      " Zqora incident beam properties: ",
      "Beam particle: PROTON     Id:    1 (Zqora)        2212 (PDG)   Charge:   1   Baryon n.:   1",
      "Average beam momentum      :   10.00000     (GeV/c)",
      "Average beam kinetic energy:   9.105649     (GeV)",
      "Momentum deviation at FWHM (rectangular):   0.000000     (GeV/c)",
      "Beam spot FWHM X-width (Gaussian    ):  0.5000000     (cm)",
      "Beam spot FWHM Y-width (Rectangular ):   0.000000     (cm)",
      "Beam FWHM angular divergence (Isotropic   ):   7000.000     (mrad)",
      "The nominal beam position belongs to region: ",
      " === Particle transport thresholds:",
      " Global cut-off kinetic energy for particle transport:  5.0000E-02 GeV",
      "   Cut-off kinetic energy for NEUTRON  transport:  5.1000E-02 GeV",
      "   Cut-off kinetic energy for PION+    transport:  6.0000E-02 GeV",
      " ******* Warning!: the energy threshold has been set higher than 50 MeV ******",
      " ****** Are you sure of what you are doing? ******",
      " === Termination conditions: ===",
      " Maximum number of beam particles to be followed:          5000",
      " === Multiple Coulomb scattering: ===",
      " === Electromagnetic Showers: ===",
      " !!!! No description of EM-cascades is used !!!!",
      " === Material compositions: ===",
      "   17 LEAD         82.00            207.2            11.35     ",
      " === Regions: materials and fields ===",
      "     1  TARGET      17  LEAD     ON /OFF",
      "                  ( 17  LEAD     OFF )",
      "     2  AIR          7  NITROGEN  OFF",
      "                  (  7  NITROGEN OFF )",
      " === End of the output associated with the input ===",
  };
  // Each search starts on the line after the previous match, so the strings must appear in this
  // order and no two of them can be met by the same line.
  int at = 0;
  for (const char* want : order) {
    const int i = find(v, want, at);
    ASSERT_GE(i, 0) << "missing or out of order: " << want;
    at = i + 1;
  }
  // Only the pion threshold warns.
  EXPECT_EQ(find(v, "Warning!", find(v, "NEUTRON  transport:") + 1), find(v, "PION+    transport:") + 1);
  // Two lines past the pion entry is just beyond its own warning, so any further hit would belong
  // to another particle.
  EXPECT_EQ(find(v, "Warning!", find(v, "PION+    transport:") + 2), -1);
  // Nothing is biased in this set-up, so the flag stays on; the decay biasing test below shows it
  // going off.
  EXPECT_TRUE(GLOBAL.lgbana);
}

TEST_F(Printout, CompoundListsItsComponents) {
  ZQXMAT.nmat = 26;
  CHZQXM.matnam[26] = "WATER";
  ZQXMAT.rho[26] = 1.0;
  ZQXMAT.icomp[26] = 30;
  ZQXCMP.icompl[26] = 2;
  ZQXCMP.matnum[30] = 3;
  ZQXCMP.matnum[31] = 8;
  // These are running sums over the components: the second atom content is printed as 1.0 - 0.6667
  // = 0.3333. The contnt values are printed as they stand.
  ZQXCMP.sumacn[30] = 0.6667;
  ZQXCMP.sumacn[31] = 1.0;
  ZQXCMP.contnt[30] = 0.1119;
  ZQXCMP.contnt[31] = 0.8881;
  fiprou();
  const auto v = lines();
  const int i = find(v, "   26 WATER   ");
  ASSERT_GE(i, 0);
  EXPECT_NE(v[i + 2].find("Atom content"), std::string::npos);
  EXPECT_EQ(v[i + 3], "      HYDROGEN         3              0.66670         0.11190    ");
  EXPECT_EQ(v[i + 4], "      OXYGEN           8              0.33330         0.88810    ");
  // The empty line closes the list, so exactly two components were printed.
  EXPECT_EQ(v[i + 5], "");
}

TEST_F(Printout, DecayBiasingClearsTheAnalogueFlag) {
  PAPROP.biasdc[13] = 0.5;
  prprpr();
  EXPECT_FALSE(GLOBAL.lgbana);
  EXPECT_GE(find(lines(), " ***Biased decay: PION+    mean life reduced  by a factor 5.0000E-01 ***"), 0);
}

TEST_F(Printout, NeutrinoBeamDecodesItsInteractionDigits) {
  BEAMCM.ijbeam = 27;  // NEUTRIM
  // One decimal digit per interaction type, from the units up: quasi-elastic 3, resonance 0, deep
  // inelastic 2, charm 1. A digit of 1 means NC, 2 means CC, 3 both and 0 neither.
  BEAMCM.nucdbm = 1203;
  prbmpr();
  const auto v = lines();
  const int i = find(v, "Neutrino beam requested");
  ASSERT_GE(i, 0);
  EXPECT_EQ(v[i + 1], "           Quasi-elastic interactions: CC  ON  NC  ON");
  EXPECT_EQ(v[i + 2], "    Resonance production interactions: CC OFF  NC OFF");
  EXPECT_EQ(v[i + 3], "          Deep inelastic interactions: CC  ON  NC OFF");
  EXPECT_EQ(v[i + 4], "        Charm production interactions: CC OFF  NC  ON");
  // The thousands digit 4 is outside 0 to 3, while the other digits are valid, so only the charm
  // flag can be the reason for the abort.
  BEAMCM.nucdbm = 4333;
  zqtest::expect_abort([] { prbmpr(); }, "PRBMPR", "UNKNOWN CHA FLAG");
}

TEST_F(Printout, RefusalsAtTheEndOfTheSetUp) {
  PAPROP.biasin[24] = 0.5;  // KAONZERO biased, AKAONZER not
  zqtest::expect_abort([] { prprpr(); }, "PRPRPR", "INCONSISTENT NEUTRAL KAONS INEL. BIASING");
  // Taken back so that the kaon refusal cannot come ahead of the one tested next.
  PAPROP.biasin[24] = 0.0;

  // Hides the fixture's capture, so the comparisons below see only the text from here on.
  zqtest::Capture cap;
  // The first number past the end of the material table, the smallest one that must be refused.
  ZQXMAT.medzqx(2, 1) = ZQXMAT.nmat + 1;
  try {
    fiprou();
    FAIL();
  } catch (const RunAborted&) {
    FAIL();
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
  }
  const std::string msg = " !!!! Invalid material associated with region        2 AIR      Execution terminated !!!!\n";
  EXPECT_NE(cap.out().find(msg), std::string::npos);
  const std::string err = cap.err();  // after the beam searchs own lines
  // Compares only the tail. The min covers an error text shorter than the message: the unsigned
  // difference would wrap round and substr would throw, instead of the comparison failing.
  EXPECT_EQ(err.substr(err.size() - std::min(err.size(), msg.size())), msg);

  // The valid material is put back, since the run would otherwise stop there again and not reach
  // the check of the shower flags.
  ZQXMAT.medzqx(2, 1) = 7;
  // The two shower flags exclude each other; with both on, fiprou ends in a stop with status 1.
  EMFSWT.lemfon = EMFSWT.lemfph = true;
  try {
    fiprou();
    FAIL();
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.text(), " STOP: FIPROU LEMFPH=True");
    EXPECT_EQ(e.status(), 1);
  }
}

}  // namespace
