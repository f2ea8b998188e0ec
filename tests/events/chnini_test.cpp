// The chain-model parameters: the defaults that the set-up installs with
// and without the DPM-PARA card, the Pomeron values the diffraction takes
// from them, a second installation that installs nothing, and the card in a
// whole run behind its input-version gate.
#include <gtest/gtest.h>

#include <string>

#include "events/chnini.h"
#include "records/chncmm.h"
#include "records/difsct.h"
#include "records/global.h"
#include "records/inpdat.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/example_deck.h"

namespace zqora {
namespace {

// Every member the set-up installs, spoiled.
void spoil() {
  Chncmm& c = CHNCMM;
  c.gammes = c.unomes = c.gambar = c.unobar = c.gamstr = c.unostr = c.gamsea = c.unosea = -3.0;
  c.seamtr = c.fslmtr = c.ecutrf = c.ucutrf = c.acutrf = c.bcutrf = -3.0;
  c.dfscml = c.dfscrs = c.gaext0 = c.gaexwd = c.wdalwm = c.wdblwm = -3.0;
  c.imnxfr = c.ilwmjv = -3;
  c.ldfscv = c.lpcons = c.lrealx = c.lmcons = c.llwmjv = false;
  c.lxflip = c.lmnxch = c.lsuxkn = c.l2ndmp = c.lchspn = c.lsqgsm = true;
  c.lchinc = false;
  PMRNCM.b0popp = PMRNCM.aprpom = PMRNCM.epspom = -3.0;
  PMRNCM.lmclsn = true;
  Difsct& d = DIFSCT;
  d.iflgdf = d.nlwmdf = -3;
  d.lmcldf = d.lrsdif = d.lscdif = false;
  d.lmndfs = d.lmndft = true;
  d.b0podf = d.aprdff = d.epsdff = d.crvesc = d.zbdff0 = d.dfcoml = d.acsgdf = d.bcsgdf = d.ccsgdf = -3.0;
}

void expect_defaults() {
  const Chncmm& c = CHNCMM;
  const double doubles[][2] = {{c.gammes, 0.5},  {c.unomes, 0.5}, {c.gambar, 0.5}, {c.unobar, 2.5},
                               {c.gamstr, 1.0},  {c.unostr, 1.0}, {c.gamsea, 0.0}, {c.unosea, 1.0},
                               {c.seamtr, 0.3},  {c.fslmtr, 0.3}, {c.ecutrf, 1e5}, {c.ucutrf, 433.1930547802624},
                               {c.acutrf, 0.5},  {c.bcutrf, 0.0}, {c.dfscml, 1.0}, {c.dfscrs, 2.0},
                               {c.gaext0, 0.3},  {c.gaexwd, 0.0}, {c.wdalwm, 0.2}, {c.wdblwm, 0.5}};
  for (const auto& v : doubles) EXPECT_EQ(v[0], v[1]);
  EXPECT_EQ(c.imnxfr, 0);
  EXPECT_EQ(c.ilwmjv, 500);
  const bool flags[][2] = {{c.ldfscv, true},  {c.lxflip, false}, {c.lpcons, true},  {c.lmnxch, false},
                           {c.lsuxkn, false}, {c.lrealx, true},  {c.l2ndmp, false}, {c.lchspn, false},
                           {c.lmcons, true},  {c.lsqgsm, false}, {c.llwmjv, true},  {c.lchinc, true}};
  for (const auto& f : flags) EXPECT_EQ(f[0], f[1]);
  EXPECT_EQ(PMRNCM.b0popp, 4.2);
  EXPECT_EQ(PMRNCM.aprpom, 0.24);
  EXPECT_EQ(PMRNCM.epspom, 0.0808);
  EXPECT_FALSE(PMRNCM.lmclsn);
  const Difsct& d = DIFSCT;
  EXPECT_EQ(d.iflgdf, 5112);
  EXPECT_EQ(d.nlwmdf, 2);
  EXPECT_TRUE(d.lmcldf && d.lrsdif && d.lscdif);
  EXPECT_FALSE(d.lmndfs || d.lmndft);
  EXPECT_EQ(d.crvesc, 7.0);
  EXPECT_EQ(d.zbdff0, 2.0);
  EXPECT_EQ(d.dfcoml, 2.0);
  EXPECT_EQ(d.acsgdf, 0.9);
  EXPECT_EQ(d.bcsgdf, 36.0);
  EXPECT_EQ(d.ccsgdf, 36.0);
}

// The generator set-up: heegdf, then chnini.
void set_up() {
  heegdf();
  chnini();
}

TEST(ChainParameters, SetUpWithAndWithoutTheCardEndsOnTheDefaults) {
  for (const bool card : {false, true}) {
    spoil();
    INPDAT.lhdinc = false;
    if (card) chninp(Array<double, 1, 6>{{3.0, -1.0, 1e5, 7.0, 0.5, 2.0}}, GLOBCH.crvrfl.view());
    set_up();
    expect_defaults();
    EXPECT_EQ(DIFSCT.b0podf, 4.2) << card;
    EXPECT_EQ(DIFSCT.aprdff, 0.24) << card;
    EXPECT_EQ(DIFSCT.epsdff, 0.0) << card;
    EXPECT_TRUE(INPDAT.lhdinc) << card;  // the fragmentation defaults came with them
  }
}

TEST(ChainParameters, SecondInstallationInstallsNothing) {
  spoil();
  heegdf();
  CHNCMM.gammes = 0.7;
  DIFSCT.crvesc = 1.5;
  heegdf();
  EXPECT_EQ(CHNCMM.gammes, 0.7);
  EXPECT_EQ(DIFSCT.crvesc, 1.5);
}

TEST(ChainParameters, OnlyNegativePomeronValuesTakeThePomeronRecord) {
  struct Case {
    double given, resolved;
  };
  const Case cases[] = {{-1.0, 4.2}, {-1e-15, 4.2}, {-1e-16, -1e-16}, {0.0, 0.0}, {3.0, 3.0}};
  heegdf();
  for (const Case& c : cases) {
    DIFSCT.b0podf = c.given;
    chnini();
    EXPECT_EQ(DIFSCT.b0podf, c.resolved) << c.given;
  }
}

TEST(ChainParameters, AnotherSdumAborts) {
  zqtest::expect_abort([] { chninp(Array<double, 1, 6>{}, "ZQORA010"); }, "CHNINI", "OPTION RESERVED FOR DEVELOPMENT");
}

// The fixed data of the diffraction: the class weights of every particle
// add up to 1, a class of weight 0 has no resonance, and the
// charge-conjugate map undoes itself.
TEST(DiffractionTables, FixedDataAreConsistent) {
  const Difsct d{};
  for (int ij = 1; ij <= 64; ++ij) {
    EXPECT_DOUBLE_EQ(d.brlwmd(1, ij) + d.brlwmd(2, ij), 1.0) << ij;
    if (d.brlwmd(2, ij) == 0.0) {
      EXPECT_EQ(d.ijlwmd(2, ij), 0) << ij;
    }
    const int c = d.ijchco[ij];
    if (c != 0) {
      EXPECT_EQ(d.ijchco[c], ij) << ij;
    }
  }
  EXPECT_EQ(d.ijlwmd(1, 1), 208);
  EXPECT_EQ(d.ijlwmd(2, 9), 222);
  EXPECT_EQ(d.ijlwmd(1, 39), 207);
  EXPECT_EQ(d.brlwmd(1, 13), 0.5);
  EXPECT_EQ(d.ijchco[40] + d.ijchco[63] + d.ijchco[64], 0);
  EXPECT_EQ(d.ijchco[21], 31);
  EXPECT_TRUE(d.lmcldf);
}

// The card in a whole run: another SDUM ends the run with the abort lines,
// the tag lets it go on, and the card is no longer an unsupported one.
TEST(DpmParaCard, RunAbortsOnAnotherSdumAndGoesOnWithTheTag) {
  const auto with_card = [](const std::string& sdum) {
    return zqtest::example_deck_with("DPM-PARA         1.0      -2.0" + std::string(40, ' ') + sdum);
  };
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), with_card("DEVELOPR"));
    EXPECT_EQ(r.status, 1);
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_NE(out.find("Abort called from CHNINI reason OPTION RESERVED FOR DEVELOPMENT"), std::string::npos) << out;
  }
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), with_card("ZQORA011"));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(out.find("The DPM-PARA card is not supported yet"), std::string::npos);
    EXPECT_NE(out.find("DPM-PARA"), std::string::npos);  // echoed
  }
}

}  // namespace
}  // namespace zqora
