// EMFCUT and EMF-BIAS on the records they write: cuts, thresholds, the
// biasing settings, the defaulted ranges and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emf_setup_fixture.h"

namespace {

using namespace zqora;
using emftest::EmfSetup;

// Electron rest energy in GeV. It has to agree with the mass the cards use, because the converted
// cuts are compared to within a few units in the last place.
constexpr double kMass = 0.00051099906;

// Builds the card's six values from a short list: missing WHATs become 0.0, surplus ones are cut
// off, and the 0-based list moves to indices 1 to 6.
Array<double, 1, 6> whats(std::vector<double> w) {
  w.resize(6, 0.0);
  Array<double, 1, 6> a{};
  for (int k = 1; k <= 6; ++k) a[k] = w[k - 1];
  return a;
}

// The card works on a local array, so range defaults written back into it are lost here. A test
// that needs to see them calls emfcts itself.
void emfcut(std::vector<double> w, const char* sdum = "") {
  Array<double, 1, 6> a = whats(std::move(w));
  emfcts(a, sdum);
}

void emfbias(std::vector<double> w, const char* sdum = "") {
  Array<double, 1, 6> a = whats(std::move(w));
  emfbss(a, sdum);
}

// The call ends the run with an error stop and no abort lines.
template <class F>
void expect_error_stop(F f) {
  // Only a stop with status 1 passes; a normal return and an abort are each reported as a failure,
  // the abort with its reason.
  try {
    f();
    ADD_FAILURE() << "no stop";
  } catch (const RunAborted& a) {
    ADD_FAILURE() << "aborted: " << a.reason();
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
}

using EmfcutCard = EmfSetup;
using EmfBiasCard = EmfSetup;

TEST_F(EmfcutCard, TransportCutsOfRegions) {
  // A kinetic WHAT(1) becomes a total energy; no range: region 2 only.
  Array<double, 1, 6> w = whats({-0.001, 0.0001});
  // The minus sign marks a kinetic energy: 0.001 + 0.00051099906 = 0.00151099906 GeV is stored.
  emfcts(w, "");
  EXPECT_DOUBLE_EQ(EMFRGN.elethr[2], 0.00151099906);
  EXPECT_DOUBLE_EQ(EMFRGN.phothr[2], 0.0001);
  EXPECT_EQ(EMFRGN.elethr[3], 0.0);
  EXPECT_EQ(w[4], 2.0);  // defaulted in place
  EXPECT_EQ(w[5], 2.0);
  EXPECT_EQ(w[6], 1.0);
  // A negative photon cut keeps the regions' photon cuts; a typing error in
  // the SDUM is a transport-cut card too.
  emfcut({0.002, -1, 0, 2, 6, 2}, "PROD-CUR");
  // The range 2 to 6 in steps of 2 reaches regions 2, 4 and 6, so region 5 must stay at zero. The
  // positive 0.002 is already a total energy and is stored unchanged.
  for (int r : {2, 4, 6}) EXPECT_EQ(EMFRGN.elethr[r], 0.002) << r;
  EXPECT_DOUBLE_EQ(EMFRGN.phothr[2], 0.0001);
  EXPECT_EQ(EMFRGN.phothr[4], 0.0);
  EXPECT_EQ(EMFRGN.elethr[5], 0.0);
}

TEST_F(EmfcutCard, ProductionCutsOfMaterials) {
  // Production cuts are held as kinetic energies, the reverse of the transport cuts: a positive
  // WHAT(1) loses the rest mass, a negative one is stored with its sign dropped. A WHAT(3) of -1
  // gives the factor 1.0.
  emfcut({0.001, 2e-4, -1, 5}, "PROD-CUT");
  EXPECT_DOUBLE_EQ(EMFSWT.t0emfp[5], 0.001 - kMass);
  EXPECT_EQ(EMFSWT.p0emfp[5], 2e-4);
  EXPECT_EQ(MULHD.elmcsf(5, 2), 1.0);
  emfcut({-0.001, 1e-12, 0.5, 5}, "PROD-CUT");
  EXPECT_EQ(EMFSWT.t0emfp[5], 0.001);
  EXPECT_EQ(EMFSWT.p0emfp[5], 1e-9);  // at least 1e-9 GeV
  EXPECT_EQ(MULHD.elmcsf(5, 2), 0.5);
  // This total energy lies only 1e-11 GeV above the rest mass, so the kinetic cut is raised to the
  // 1e-9 GeV floor.
  emfcut({0.00051099907, 1e-4}, "PROD-CUT");  // no range: material 3
  EXPECT_DOUBLE_EQ(EMFSWT.t0emfp[3], 1e-9);
  EXPECT_EQ(EMFSWT.t0emfp[4], 0.0);
}

TEST_F(EmfcutCard, ProcessThresholds) {
  // Nonzero starting values tell the two cases apart: a zero WHAT clears the threshold, a negative
  // one leaves it.
  EMFTHR.uppair[5] = 0.7;
  EMFTHR.upphel[5] = 0.3;
  emfcut({0.01, 0, -1, 3, 7, 2}, "PHOT-THR");
  for (int m : {3, 5, 7}) {
    EXPECT_EQ(EMFTHR.upcmpt[m], 0.01) << m;
    EXPECT_EQ(EMFTHR.upphel[m], 0.0) << m;
  }
  EXPECT_EQ(EMFTHR.uppair[5], 0.7);  // a negative WHAT keeps it
  EXPECT_EQ(EMFTHR.upcmpt[4], 0.0);
  emfcut({0.1, 0.2, 0.3, 4}, "ELPO-THR");
  EXPECT_DOUBLE_EQ(EMFTHR.uebrms[4], 0.1 + kMass);  // a total energy
  EXPECT_DOUBLE_EQ(EMFTHR.uebhml[4], 0.2 + kMass);
  EXPECT_DOUBLE_EQ(EMFTHR.uephnc[4], 0.3 + kMass);
  // ANNH-THR reads only WHAT(1); the two 9s are there to show that the thresholds set by ELPO-THR
  // survive. The 9 on the PHO2-THR card below does the same for the pair threshold.
  emfcut({0.05, 9, 9, 4}, "ANNH-THR");
  EXPECT_DOUBLE_EQ(EMFTHR.ueannh[4], 0.05 + kMass);
  EXPECT_DOUBLE_EQ(EMFTHR.uebhml[4], 0.2 + kMass);
  emfcut({0.003, 0.004, 9, 4}, "PHO2-THR");
  EXPECT_EQ(EMFTHR.uprlgh[4], 0.003);
  EXPECT_EQ(EMFTHR.upphnc[4], 0.004);
  EXPECT_EQ(EMFTHR.uppair[4], 0.0);
}

TEST_F(EmfcutCard, InvalidCutsAbortWithTheirMessages) {
  // The limits are covered from both sides: a total energy below the rest mass, one equal to it
  // (no kinetic energy left), and a tiny positive 1e-17 that counts as null.
  struct Case {
    std::vector<double> w;
    const char* sdum;
    const char* reason;
    std::string line;
  } cases[] = {
      {{0.0005, 1e-4, 0, 26}, "PROD-CUT", "INVALID E+E- PROD CUT",
       "\n *** Invalid e+/e- total prod. energy threshold 0.00050000 GeV, for material    26 ***\n"},
      {{kMass, 1e-4, 0, 26}, "PROD-CUT", "INVALID E+E- PROD CUT",
       "\n *** Invalid e+/e- total prod. energy threshold 0.00051100 GeV, for material    26 ***\n"},
      {{1e-17, 1e-4}, "PROD-CUT", "NULL E+/- THRESHOLD", "  *** Invalid null e+/- threshold ***\n"},
      {{0.001, 0}, "PROD-CUT", "NULL GAMMA THRESHOLD", "  *** Invalid null photon threshold ***\n"},
      {{0.0003, 1e-4}, "", "INVALID E+E- TRANSPORT CUT",
       "\n *** Invalid e+/e- total energy transport threshold 0.00030000 GeV ***\n"},
      {{0, 1e-4}, "", "NULL E+/- THRESHOLD", "  *** Invalid null e+/- threshold ***\n"},
      {{0.001, 0}, "", "NULL GAMMA THRESHOLD", "  *** Invalid null photon threshold ***\n"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps earlier messages out, so the expected line can be required at
    // the very start of the error stream.
    zqtest::Capture each;
    zqtest::expect_abort([&] { emfcut(c.w, c.sdum); }, "EMFCTS", c.reason);
    EXPECT_EQ(each.err().substr(0, c.line.size()), c.line) << c.reason;
    EXPECT_NE(each.out().find(c.line), std::string::npos) << c.reason << each.out();
  }
  EXPECT_EQ(EMFSWT.t0emfp[26], 0.0);
}

TEST_F(EmfcutCard, LeadingParticleBiasingThroughEmfcutStops) {
  expect_error_stop([] { emfcut({0.001, 1e-4, 1}); });
  const std::string text =
      "\n Setting EMF leading particle biasing with What(3) of EMFCUT is deprecated!\n"
      " If you really want EMF leading particle biasing use the EMF-BIAS card instead\n\n";
  // Comparing the whole of both streams also proves that nothing else is printed.
  EXPECT_EQ(out(), text);
  EXPECT_EQ(cap.err(), text);
}

TEST_F(EmfcutCard, RangesBeyondTheTablesAreRefused) {
  // Each range begins inside its table and ends outside. The first entry must still be zero
  // afterwards, so the range is checked before anything is stored.
  expect_error_stop([] { emfcut({0.001, 1e-4, 0, 19999, 20001}); });
  expect_error_stop([] { emfcut({0.001, 1e-4, 0, 709, 711}, "PROD-CUT"); });
  EXPECT_EQ(EMFRGN.elethr[19999], 0.0);
  EXPECT_EQ(EMFSWT.t0emfp[709], 0.0);
  EXPECT_NE(out().find("region 20001 outside the table of 1 to 20000"), std::string::npos) << out();
}

TEST_F(EmfBiasCard, LeadingParticleBitsAndThresholds) {
  const double never = 1e30 * EMFSWT.emf2gv;
  struct Case {
    double w1;
    int bits;
  } cases[] = {{1, 6}, {5000, 1022}, {100, 100}, {0, 100}, {-1, 0}};
  // The cases build on each other in region 2, the default: 0 keeps the 100 of the case before it,
  // and -1 then clears it. Reordering them changes the expected bits.
  for (const Case& c : cases) {
    emfbias({c.w1});
    EXPECT_EQ(EMFBCM.lpbemf[2], c.bits) << c.w1;
  }
  EXPECT_EQ(EMFBCM.lpbemf[3], 0);
  emfbias({2, 0.01, 0.02, 3, 4}, "LPBEMF");
  EXPECT_EQ(EMFBCM.ethlpb[4], 0.01);
  EXPECT_EQ(EMFBCM.pthlpb[4], 0.02);
  // WHAT(1) = 0 keeps the bits at 2, while the -1 resets only the electron threshold.
  emfbias({0, -1, 0, 3, 4});
  EXPECT_EQ(EMFBCM.ethlpb[4], never);  // back to "never"
  EXPECT_EQ(EMFBCM.pthlpb[4], 0.02);   // unchanged
  EXPECT_EQ(EMFBCM.lpbemf[4], 2);
}

TEST_F(EmfBiasCard, InteractionLengthKindsAndFamilies) {
  struct Case {
    const char* sdum;
    int kind;
  } cases[] = {{"LAMBEMF", 2}, {"LAMBPAIR", 2}, {"LAMBBREM", 1}, {"LBRREMF", 12},
               {"LBRRPAIR", 12}, {"LBRRBREM", 11}, {"XLAMBEMF", 2}};
  // Every card rewrites material 3, so each kind replaces the previous one in both families. The
  // LBRR kinds are the LAMB ones plus ten: 2 becomes 12, 1 becomes 11.
  for (const Case& c : cases) {
    emfbias({0.1, 0.5, 0, 3, 3}, c.sdum);
    EXPECT_EQ(EMFBCM.ilbemf(3, 1), c.kind) << c.sdum;
    EXPECT_EQ(EMFBCM.ilbemf(3, 2), c.kind) << c.sdum;
  }
  EXPECT_EQ(EMFBCM.rlbemf(3, 1), 0.1);
  EXPECT_EQ(EMFBCM.rlbemf(3, 2), 0.5);
  EXPECT_EQ(EMFBCM.nlbemf(3, 1), 1);  // WHAT(3) = 0: the limit stays
  emfbias({0.2, 0, 4, 3}, "LAMBBREM");
  EXPECT_EQ(EMFBCM.nlbemf(3, 1), 4);
  EXPECT_EQ(EMFBCM.nlbemf(3, 2), 1);  // family 2 untouched by a zero factor
  // A factor of 1 switches family 1 off; family 2 stays.
  emfbias({1.0, 0, 0, 3}, "LBRREMF");
  EXPECT_EQ(EMFBCM.rlbemf(3, 1), 0.0);
  EXPECT_EQ(EMFBCM.ilbemf(3, 1), 0);
  // Switching the family off also returns its generation limit from 4 to 1, although WHAT(3) = 0
  // otherwise leaves the limit alone.
  EXPECT_EQ(EMFBCM.nlbemf(3, 1), 1);
  EXPECT_EQ(EMFBCM.rlbemf(3, 2), 0.5);
  // Black hole and vacuum are skipped; a negative generation limit is 1.
  emfbias({0.3, 0.3, -5, 1, 4}, "LAMBEMF");
  EXPECT_EQ(EMFBCM.ilbemf(1, 1), 0);
  EXPECT_EQ(EMFBCM.ilbemf(2, 2), 0);
  EXPECT_EQ(EMFBCM.rlbemf(4, 1), 0.3);
  EXPECT_EQ(EMFBCM.nlbemf(4, 1), 1);
}

TEST_F(EmfBiasCard, UnknownKeywordStopsAndStoresNothing) {
  expect_error_stop([] { emfbias({0.1, 0.5, 0, 3}, "XYZ"); });
  EXPECT_EQ(out(), "  *** EMF-BIAS: UNKNOWN SDUM KEYWORD ***\n");
  EXPECT_EQ(EMFBCM.rlbemf(3, 1), 0.0);
  // The keyword is valid here but the range runs past the material table; material 3, though
  // inside it, must stay unset.
  expect_error_stop([] { emfbias({0.1, 0.5, 0, 3, 711}, "LAMBEMF"); });
  EXPECT_EQ(EMFBCM.rlbemf(3, 1), 0.0);
}

}  // namespace
