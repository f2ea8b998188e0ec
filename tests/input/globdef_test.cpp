// The GLOBAL card and the named sets of defaults, on the records they write.
#include <gtest/gtest.h>

#include <cmath>

#include "input/globdef.h"
#include "input/paprop.h"
#include "input/zqoram.h"
#include "records/blntmp.h"
#include "records/brprhv.h"
#include "records/cmphnu.h"
#include "records/dpdxcm.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/frbkcm.h"
#include "records/genflg.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/mulhd.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"

namespace {

using zqora::Array;

// Builds the WHAT array of one card. Indices start at 1, arguments left out read as 0, and
// WHAT(6), which has no argument here, keeps the zero from the braces.
Array<double, 1, 6> whats(double w1 = 0, double w2 = 0, double w3 = 0, double w4 = 0, double w5 = 0) {
  Array<double, 1, 6> w{};
  w[1] = w1;
  w[2] = w2;
  w[3] = w3;
  w[4] = w4;
  w[5] = w5;
  return w;
}

// Records at load, with the masses of the transport particles derived.
void reset() {
  // The restore comes first, so that the two steps after it start from load values and not from
  // what an earlier test left in the shared records.
  zqora::reset_input_state_for_tests();
  zqora::compute_discard_energies();
  zqora::derive_paprop();
}

// The calls build on one another: nothing is reset between them, so a switch that a card leaves
// alone still shows its value from the card before.
TEST(GlobalCard, Switches) {
  using namespace zqora;
  reset();
  bool lfanal = false;
  // WHAT(1) is capped, 50000 giving 20000. WHAT(3) is held between -2 and 1: 5 gives 1 here, and
  // -7 gives -2 in the next call. A WHAT(2) of -1 turns on lgbana together with lfanal, which
  // comes back through the argument.
  glbcrd(whats(50000, -1, 5, -1, 1), "OLDMVBDY", lfanal);
  EXPECT_EQ(BLNTMP.nxxrgn, 20000);
  EXPECT_TRUE(lfanal);
  EXPECT_TRUE(GLOBAL.lgbana);
  EXPECT_EQ(GLOBAL.kfldnr, 1);
  EXPECT_TRUE(GLOBAL.lnminp);
  EXPECT_FALSE(GLOBAL.lfrfmt);
  EXPECT_TRUE(GLOBAL.lnmgeo);
  EXPECT_TRUE(GLOBAL.lldmvn && GLOBAL.ldpbdy);
  glbcrd(whats(-3, 2, -7, 4, -1), "OLDMOVAN", lfanal);
  EXPECT_EQ(BLNTMP.nxxrgn, 20000);  // a non-positive WHAT(1) leaves it
  EXPECT_TRUE(GLOBAL.lgbias);
  EXPECT_FALSE(GLOBAL.lgbana);
  EXPECT_FALSE(lfanal);
  EXPECT_EQ(GLOBAL.kfldnr, -2);
  EXPECT_FALSE(GLOBAL.lnminp);
  EXPECT_FALSE(GLOBAL.lfrfmt);
  EXPECT_FALSE(GLOBAL.lnmgeo);
  EXPECT_TRUE(GLOBAL.lldmvn);  // never cleared here
  EXPECT_FALSE(GLOBAL.ldpbdy);
  glbcrd(whats(0, 1, 0, 2), "DEPRBODY", lfanal);
  EXPECT_FALSE(GLOBAL.lgbias || GLOBAL.lgbana || lfanal);
  EXPECT_FALSE(GLOBAL.lnminp);
  EXPECT_TRUE(GLOBAL.lfrfmt);
  EXPECT_TRUE(GLOBAL.ldpbdy);
  // Values beyond the integer range are held at its ends.
  glbcrd(whats(1e300, -1e300, 1e300, 1e300, -1e300), "", lfanal);
  EXPECT_EQ(BLNTMP.nxxrgn, 20000);
  EXPECT_TRUE(lfanal);
  EXPECT_EQ(GLOBAL.kfldnr, 1);
  EXPECT_FALSE(GLOBAL.lnminp || GLOBAL.lfrfmt);
  // WHAT(4) drives two switches at once. Over the calls of this test -1 gives lnminp alone, 2
  // gives lfrfmt alone, 3 gives both, and 4 and 1e300 give neither.
  glbcrd(whats(0, 0, 0, 3), "", lfanal);
  EXPECT_TRUE(GLOBAL.lnminp && GLOBAL.lfrfmt);
  EXPECT_FALSE(GLOBAL.ldpbdy);
  reset();
}

// A dump of the records the sets write, one text per setting.
struct Dump {
  // Filled by position, both in dump() and in the table of expected rows, so a new or moved field
  // has to change in all three places. Two neighbours of the same type swapped in one of them
  // still compile, and are then compared under the wrong name.
  bool lemfon, llownt, lpwxsc, lheavy, lpreeq, lfrmbk, ldelta, landfl, lanhlp, lhpair;
  int iraylr, ngnaof, nbdpdx, jflphn;
  double glbthr, thmspr, thmssc, t0dpdx, estepf, p1dpdx, t0pair, t0brem, ethrin, e_proton, e_electron, e_photon,
      e_muon, e_neutron, e_aneutron;
};

Dump dump() {
  using namespace zqora;
  // One material and one region serve as samples of the arrays. Material 17 is the one that input
  // cards call LEAD; 1 and 2 would not do, since the sets leave them alone.
  const int m = 17, r = 5;
  return Dump{EMFSWT.lemfon, THRSCM.llownt, LOWNEU.lpwxsc, PAREVT.lheavy, NUCFLG.lpreeq, FRBKCM.lfrmbk,
              DPDXCM.ldelta[m], ENLSSF.landfl[m], ENLSSF.lanhlp[m], BRPRHV.lhpair[m], EMFRGN.iraylr[r],
              LOWNEU.ngnaof, DPDXCM.nbdpdx[m], CMPHNU.jflphn[m], THRSCM.glbthr, MULHD.thmspr, MULHD.thmssc,
              DPDXCM.t0dpdx[m], MULHD.estepf[m], DPDXCM.p1dpdx(1, m), BRPRHV.t0pair[m], BRPRHV.t0brem[m],
              THRSCM.ethrin, THRSCM.ethrij[1], THRSCM.ethrij[3], THRSCM.ethrij[7], THRSCM.ethrij[10],
              THRSCM.ethrij[8], THRSCM.ethrij[9]};
}

TEST(DefaultSets, EachSetWritesItsColumn) {
  using namespace zqora;
  // Expected values after the set is applied to the records at load (load
  // values: estepf 0.1, thmspr 0.02, thmssc 1, igrthn 31, pre-equilibrium on, so
  // that the antineutron threshold of the threshold sets is 1e-5 GeV; Fermi
  // break-up on, cleared only by the sets without hadron interactions).
  struct Row {
    const char* set;
    Dump d;
  };
  const double L = 0.1;  // estepf at load
  // Thresholds that depend on another are written as the calculation. In CALORIME the muon gets
  // the proton's 0.001 scaled by the ratio of their masses, about 1.126e-4, and the photon a third
  // of the electron's value. EM-CASCA departs from that third, with 1e-4 and 1e-5. The two rows
  // with lfrmbk off, EM-CASCA and NEUTRONS, are also the ones with ethrin at 1e30.
  const Row rows[] = {
      {"ICARUS", {true, true, true, true, true, true, true, true, true, true, 2, 1, 80, 1, 1e-4, 0, 0, 1e-4,
                  0.05, 1.04, 0, 3e-4, 0, 1e-4, 1e-4, 1e-4 / 3, 1e-4, 1e-14, 1e-5}},
      {"CALORIME", {true, true, true, true, true, true, true, true, true, true, 2, 1, 80, 1, 1e-4, 0, 0,
                    1e-4, 0.08, 0, 0, 3e-4, 0, 0.001, 1.0219981e-4, 1.0219981e-4 / 3,
                    0.001 * 0.105658389 / 0.93827231, 1e-14, 1e-5}},
      {"PRECISIO", {true, true, true, true, true, true, true, true, true, true, 2, 1, 80, 1, 1e-4, 0, 0,
                    1e-4, 0.05, 1.04, 0, 3e-4, 0, 1e-4, 1e-4, 1e-4 / 3, 1e-4, 1e-14, 1e-5}},
      {"HADROTHE", {true, true, false, true, true, true, true, true, true, false, 2, -30, 0, 0, 1e-4, 0, 0,
                    1e-4, 0.02, 1.03, 0, 0, 0, 1e-4, 1e-4, 1e-4 / 3, 1e-4, 1e-14, 1e-5}},
      {"NEW-DEFA", {true, true, false, true, true, true, true, true, true, true, -1, -30, 0, 1, 0.01, 0.02,
                    0.02, 0.001, L, 0, 0, 0.001, 0, 0.01, 0.01, 0.01 / 3, 0.01, 1e-14, 1e-5}},
      {"EM-CASCA", {true, false, false, false, false, false, false, false, true, false, 2, 0, 0, 0, 0.05, 0.02,
                    1, 0, L, 0, -1, 0, 1e30, 0, 1e-4, 1e-5, 0, 0, 0}},
      {"SHIELDIN", {false, true, false, true, true, true, false, false, false, false, 0, -30, 0, 0, 0.01,
                    0.02, 0.02, 0, L, 0, -1, 0, 0, 0.01, 0.01, 0.01 / 3, 0.01, 1e-14, 1e-5}},
      {"NEUTRONS", {false, true, true, true, false, false, false, false, false, false, 0, 1, 0, 0, 0.05, 0.02, 1,
                    0, L, 0, -1, 0, 1e30, 0, 0, 0, 0, 1e-14, 0}},
      {"EET-TRAN", {false, true, false, true, true, true, false, true, true, false, 0, -30, 0, 0, 0.001,
                    0.01, 0.02, 0, L, 0, -1, 0, 0, 0.001, 0.001, 0.001 / 3, 0.001, 1e-14, 1e-5}},
  };
  // The tolerance is absolute up to a magnitude of 1 and relative above it, so 1e30 may differ by
  // 1e18. It absorbs rounding in values such as 0.01 / 3.
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); };
  for (const auto& row : rows) {
    // A set writes only some of the records, so each row must start from load values. Without
    // this, NEW-DEFA, which leaves estepf at 0.1, would show the 0.02 written by HADROTHE just
    // before it.
    reset();
    deflts(whats(), row.set);
    Dump g = dump();
    const Dump& e = row.d;
    SCOPED_TRACE(row.set);
    EXPECT_EQ(g.lemfon, e.lemfon);
    EXPECT_EQ(g.llownt, e.llownt);
    EXPECT_EQ(g.lpwxsc, e.lpwxsc);
    EXPECT_EQ(g.lheavy, e.lheavy);
    EXPECT_EQ(g.lpreeq, e.lpreeq);
    EXPECT_EQ(g.lfrmbk, e.lfrmbk);
    EXPECT_EQ(g.ldelta, e.ldelta);
    EXPECT_EQ(g.landfl, e.landfl);
    EXPECT_EQ(g.lanhlp, e.lanhlp);
    EXPECT_EQ(g.lhpair, e.lhpair);
    EXPECT_EQ(g.iraylr, e.iraylr);
    EXPECT_EQ(g.ngnaof, e.ngnaof);
    EXPECT_EQ(g.nbdpdx, e.nbdpdx);
    EXPECT_EQ(g.jflphn, e.jflphn);
    EXPECT_TRUE(near(g.glbthr, e.glbthr)) << g.glbthr;
    EXPECT_TRUE(near(g.thmspr, e.thmspr)) << g.thmspr;
    EXPECT_TRUE(near(g.thmssc, e.thmssc)) << g.thmssc;
    EXPECT_TRUE(near(g.t0dpdx, e.t0dpdx)) << g.t0dpdx;
    EXPECT_TRUE(near(g.estepf, e.estepf)) << g.estepf;
    EXPECT_TRUE(near(g.p1dpdx, e.p1dpdx)) << g.p1dpdx;
    EXPECT_TRUE(near(g.t0pair, e.t0pair)) << g.t0pair;
    EXPECT_TRUE(near(g.t0brem, e.t0brem)) << g.t0brem;
    EXPECT_TRUE(near(g.ethrin, e.ethrin)) << g.ethrin;
    EXPECT_TRUE(near(g.e_proton, e.e_proton)) << g.e_proton;
    EXPECT_TRUE(near(g.e_electron, e.e_electron)) << g.e_electron;
    EXPECT_TRUE(near(g.e_photon, e.e_photon)) << g.e_photon;
    EXPECT_TRUE(near(g.e_muon, e.e_muon)) << g.e_muon;
    EXPECT_TRUE(near(g.e_neutron, e.e_neutron)) << g.e_neutron;
    EXPECT_TRUE(near(g.e_aneutron, e.e_aneutron)) << g.e_aneutron;
  }
  reset();
}

TEST(DefaultSets, DetailsOfTheBlocks) {
  using namespace zqora;
  reset();
  // Both spellings must select the same set. The two values compared differ from those at load
  // (glbthr 0.05, thmspr 0.02 against 0.001 and 0.01), so a spelling that was ignored would show
  // up here.
  deflts(whats(), "EET/TRAN");
  Dump slash = dump();
  reset();
  deflts(whats(), "EET-TRAN");
  Dump dash = dump();
  EXPECT_EQ(slash.glbthr, dash.glbthr);
  EXPECT_EQ(slash.thmspr, dash.thmspr);
  // Materials 1 and 2 are never touched, neutrinos get no threshold, momenta follow.
  EXPECT_FALSE(DPDXCM.ldelta[1] || ENLSSF.landfl[2]);
  EXPECT_EQ(THRSCM.ethrij[5], 0.0);
  // The records still hold the EET-TRAN set, so e is 0.001 GeV. The momentum for that kinetic
  // energy is sqrt((2 * 0.93827231 + 0.001) * 0.001), about 0.0433 GeV/c.
  double m = 0.93827231, e = THRSCM.ethrij[1];
  EXPECT_NEAR(THRSCM.pthrij[1], std::sqrt((2 * m + e) * e), 1e-15);
  // OLD-DEFA changes nothing.
  reset();
  deflts(whats(), "OLD-DEFA");
  EXPECT_FALSE(EMFSWT.lemfon);
  EXPECT_EQ(THRSCM.glbthr, 0.05);
  // Fluorescence is a bit of the material's option word.
  for (const char* set : {"ICARUS", "NEW-DEFA"}) {
    reset();
    deflts(whats(), set);
    // The shift brings bit 30 down to the lowest place and the mask drops the rest of the word, so
    // other options of the material do not disturb the check. The string_view makes the comparison
    // one of text, not of pointers.
    EXPECT_EQ((ZQXMAT.mulflg[17] >> 30) & 1, std::string_view(set) == "ICARUS" ? 1 : 0) << set;
    EXPECT_EQ(ZQXMAT.mulflg[2], 0);
  }
  // With pre-equilibrium on, the antineutron threshold is 1e-5 GeV.
  reset();
  NUCFLG.lpreeq = true;
  deflts(whats(), "PRECISIO");
  EXPECT_EQ(THRSCM.ethrij[9], 1e-5);
  reset();
}

}  // namespace
