// The fragmentation parameters: the built-in values the SORLEN card (or the
// generator defaults) stores, the flavour tables, the fall-backs, and the
// card's version check in a whole run.
#include <string>

#include "chain_fixture.h"
#include "records/global.h"
#include "run/pending_services.h"
#include "support/child.h"
#include "support/example_deck.h"

namespace chaintest {
namespace {

// One row ties a parameter's name and its place in Inpdat to the expected default. The pointer to
// member lets the same table both spoil the record and check it, so the two steps cannot cover
// different parameters.
struct Member {
  const char* name;
  double Inpdat::*m;
  double value;
};

// Builds the text and the member pointer from one token, so the name in a failure message cannot
// differ from the member tested. The macro is undefined after the table to keep its short name
// from spreading.
#define M(x, v) {#x, &Inpdat::x, v}
const Member kDoubles[] = {
    M(a1vbvx, 1.0),   M(a1vmvx, 1.0),  M(a1obvx, 1.0),   M(a1omvx, 1.0),  M(a1bsrl, 1.0),   M(a1msrl, 1.0),
    M(amesrz, 0.912), M(avbsrl, 0.4),  M(avmsrl, 0.82),  M(aobsrl, 0.4),  M(aomsrl, 0.82),  M(anbsrl, 2.0),
    M(anmsrl, 0.82),  M(bvbsrl, 0.85), M(bvmsrl, 0.85),  M(bobsrl, 0.85), M(bomsrl, 0.85),  M(bzbsrl, 0.85),
    M(bzmsrl, 0.85),  M(epcsrl, 2.5),  M(b1sorl, 7.0),   M(b2sorl, 7.0),  M(c1sorl, 0.0),   M(c2sorl, 0.0),
    M(d12srl, 1.0),   M(b1ssrl, 0.0),  M(b2ssrl, 0.0),   M(b1dsrl, 0.0),  M(b2dsrl, 0.0),   M(b3sorl, 2.3),
    M(c3sorl, 5.0),   M(d3sorl, 1e4),  M(e3sorl, 0.0),   M(f3sorl, 1.0),  M(q3sorl, 1.0),   M(t3sorl, 0.0),
    M(p3sorl, 0.0),   M(r3sorl, 0.5),  M(s3sorl, 0.7),   M(w3sorl, 0.4),  M(y3sorl, -4.0),  M(z3sorl, -1.0),
    M(betmvx, 7.7),   M(betbvx, 8.5),  M(betmch, 9.3),   M(betbch, 10.1), M(betmbt, 8.0),   M(betbbt, 8.0),
    M(betmtp, 8.0),   M(betbtp, 8.0),  M(assorl, 0.25),  M(b8sorl, 1 / 3.), M(p1sorl, 0.5), M(p2sorl, 0.5),
    M(e2sorl, 1.0),   M(estsrl, 0.5),  M(diqsrl, 0.65),  M(popsrl, 0.75), M(polwvx, 0.5),   M(popevx, 0.94),
    M(popsvx, 0.75),  M(psssrl, 1 / 3.), M(dsssrl, 0.5), M(pccsrl, -0.86), M(dccsrl, 0.5),  M(pvcsrl, 80000.2),
    M(uqmsrl, 0.25),  M(dqmsrl, 0.25), M(cqmsrl, 1.29),  M(sqmsrl, 0.5),  M(bqmsrl, 5.0),   M(tqmsrl, 175.0),
    M(dm0srl, 0.71),  M(fm0srl, 1.0),  M(rm0srl, 0.3),   M(sm0srl, 0.1),  M(bm0srl, 1e6),   M(em0srl, 0.1),
    M(tm0srl, 0.25),  M(ur0srl, 1.0),  M(dr0srl, 1.0),   M(sr0srl, 1.0),  M(uuusrl, 0.35),  M(suusrl, -0.01),
    M(ssusrl, -0.22), M(ssssrl, -0.07), M(b0chvx, 4.2),  M(bpchvx, 0.48), M(c0chvx, 6.0),   M(cpchvx, 0.0),
    M(ch3srl, 0.75),  M(betpch, 1.0)};
#undef M

// A second row type is needed because the type of a member pointer includes the type of the
// member: one for double cannot address an int.
struct IntMember {
  const char* name;
  int Inpdat::*m;
  int value;
};
#define I(x, v) {#x, &Inpdat::x, v}
const IntMember kInts[] = {I(ltsorl, 0),        I(lesorl, 0),        I(isusrz, 4),   I(iptsrl, 2053),
                           I(i3sorl, 0),        I(ie0srl, 11),       I(iudsrl, 32),  I(ippsrl, 4312101),
                           I(ifrsrl, 40102203), I(im0srl, 22022092), I(ivlsrl, 1),   I(iqqsrl, 1),
                           I(itchvx, 0),        I(ichsrl, 1)};
#undef I

// Overwrites the parameters with -777, which is none of the expected values. A default that the
// code under test fails to store then stands out and does not pass on a value left from the
// set-up.
void spoil_parameters() {
  for (const Member& d : kDoubles) INPDAT.*d.m = -777.0;
  for (const IntMember& d : kInts) INPDAT.*d.m = -777;
  for (int f = 0; f <= 6; ++f) INPDAT.qrkmss[f] = -777.0;
  HRSCCM = {-7, -7, -7, -7, -7};
}

// Uses EXPECT throughout, so one run reports every wrong parameter by name.
void expect_defaults() {
  for (const Member& d : kDoubles) EXPECT_DOUBLE_EQ(INPDAT.*d.m, d.value) << d.name;
  for (const IntMember& d : kInts) EXPECT_EQ(INPDAT.*d.m, d.value) << d.name;
  // Indexed by flavour code, with entry 0 unused by any quark and set to 0. These masses are
  // separate from the single members above: entry 4 is 2.1 whereas cqmsrl is 1.29.
  const double qm[7] = {0.0, 0.08, 0.08, 0.35, 2.1, 5.0, 175.0};
  for (int f = 0; f <= 6; ++f) EXPECT_DOUBLE_EQ(INPDAT.qrkmss[f], qm[f]) << f;
  EXPECT_DOUBLE_EQ(HRSCCM.pahrsc, 1.1);
  EXPECT_DOUBLE_EQ(HRSCCM.pjhrsc, 1.3);
  EXPECT_EQ(HRSCCM.pghrsc, 0.0);
  EXPECT_EQ(HRSCCM.xehrsc, 0.0);
  EXPECT_EQ(HRSCCM.ifhrsc, 1);
  EXPECT_TRUE(INPDAT.lhdinc);
}

using Parameters = ChainTest;

TEST_F(Parameters, CardWithTheTagStoresEveryDefaultWhateverItsWhats) {
  spoil_parameters();
  // A marker outside both tables: the card must leave it alone while it resets the rest.
  INPDAT.ikmsrl = 9;
  // Arbitrary numbers, none of which may find its way into the parameters.
  Array<double, 1, 6> what{{3.0, -1.0, 1e5, 7.0, 0.5, 2.0}};
  hdrinp(what, GLOBCH.crvrfl.view());
  expect_defaults();
  EXPECT_EQ(INPDAT.ikmsrl, 9);  // not one of the card's values
}

TEST_F(Parameters, GeneratorDefaultsApplyOnlyWithoutAnEarlierSetting) {
  // A fresh record stands for a run without a SORLEN card, the state in which heegdf() fills in
  // the defaults.
  INPDAT = Inpdat{};
  heegdf();
  expect_defaults();
  // Once the parameters are set, a second heegdf() must keep a changed value; storing 2.3 again
  // would undo a user's setting.
  INPDAT.b3sorl = 4.0;
  heegdf();
  EXPECT_EQ(INPDAT.b3sorl, 4.0);
}

TEST_F(Parameters, CardWithAnotherTagAborts) {
  // The tag must match in full; a differing last digit is enough to abort. The abort is reported
  // under HDRINI although hdrinp is the function called.
  zqtest::expect_abort([] { hdrinp(Array<double, 1, 6>{}, "ZQORA010"); }, "HDRINI",
                       "OPTION RESERVED FOR DEVELOPERS");
}

TEST_F(Parameters, NegativeMembersFallBackToTheirGeneralValues) {
  Inpdat& d = INPDAT;
  // Baryon and meson values all differ, so a member that falls back to the wrong source gets a
  // visibly wrong number.
  d.a1bsrl = 0.3, d.a1msrl = 0.4, d.anbsrl = 1.5, d.anmsrl = 0.6, d.bzbsrl = 0.7, d.bzmsrl = 0.9;
  d.a1vbvx = d.a1obvx = d.a1vmvx = d.a1omvx = -1.0;
  // The threshold for falling back lies between -4e-16 and -5e-16, so rounding noise just under
  // zero does not count as negative.
  d.avbsrl = d.aobsrl = d.avmsrl = d.aomsrl = -5e-16;
  d.bvbsrl = d.bobsrl = -2.0;
  d.bvmsrl = -4e-16;  // above the threshold: kept
  d.bomsrl = -3.0;
  hdrini();
  // The a1 members take a1bsrl or a1msrl, the av and ao members anbsrl or anmsrl, the bv and bo
  // members bzbsrl or bzmsrl, the first of each pair for baryons and the second for mesons.
  EXPECT_EQ(d.a1vbvx, 0.3); EXPECT_EQ(d.a1obvx, 0.3); EXPECT_EQ(d.a1vmvx, 0.4); EXPECT_EQ(d.a1omvx, 0.4);
  EXPECT_EQ(d.avbsrl, 1.5); EXPECT_EQ(d.aobsrl, 1.5); EXPECT_EQ(d.avmsrl, 0.6); EXPECT_EQ(d.aomsrl, 0.6);
  EXPECT_EQ(d.bvbsrl, 0.7); EXPECT_EQ(d.bobsrl, 0.7); EXPECT_EQ(d.bvmsrl, -4e-16); EXPECT_EQ(d.bomsrl, 0.9);
}

// Codes of the particle table: PI+ 13, PI- 14, K+ 15, K- 16, PI0 23, ETA 31,
// RHO0 33, P 1, NEU 8, LAM 17, SIGM0 22, DE++ 53, DEL+ 54, AP 2.
TEST_F(Parameters, FlavourTablesHoldTheirStates) {
  const Inpdat& d = INPDAT;
  struct Cell {
    int i, j, ps, ve;
  } mesons[] = {{1, 1, 23, 33}, {1, 2, 14, 34}, {2, 1, 13, 32}, {1, 3, 16, 0}, {3, 1, 15, 0}, {3, 3, 31, 96}};
  for (const Cell& c : mesons) {
    EXPECT_EQ(d.imps(c.i, c.j), c.ps) << c.i << c.j;
    if (c.ve) {
      EXPECT_EQ(d.imve(c.i, c.j), c.ve) << c.i << c.j;
    }
  }
  // The row is a quark and the column a diquark: u with ud gives the proton, d with ud the
  // neutron. u with uu has no octet state, so that cell holds 0, while the decuplet has the
  // Delta++ there.
  EXPECT_EQ(d.ib08(1, 2), 1); EXPECT_EQ(d.ib08(2, 2), 8); EXPECT_EQ(d.ib08(1, 8), 22); EXPECT_EQ(d.ib08(1, 1), 0);
  EXPECT_EQ(d.ib10(1, 1), 53); EXPECT_EQ(d.ib10(1, 2), 54); EXPECT_EQ(d.ia08(1, 2), 2); EXPECT_EQ(d.ia08(3, 12), 0);
  // Rows and columns of b and t quarks, and the diquarks with them, hold no state.
  for (int i = 1; i <= 6; ++i)
    for (int j = 5; j <= 6; ++j) EXPECT_EQ(d.imps(i, j) + d.imps(j, i) + d.imve(i, j) + d.imve(j, i), 0);
  // The 21 columns are the pairs of six flavours. Ten of them are made of u, d, s and c alone, and
  // four quark rows times these ten columns give the 40 states counted below.
  const int filled[10] = {1, 2, 3, 4, 7, 8, 9, 12, 13, 16};
  int states = 0;
  for (int i = 1; i <= 6; ++i)
    for (int k = 1; k <= 21; ++k) {
      const bool in = i <= 4 && std::find(filled, filled + 10, k) != filled + 10;
      if (!in) {
        EXPECT_EQ(d.ib08(i, k) + d.ib10(i, k) + d.ia08(i, k) + d.ia10(i, k), 0) << i << " " << k;
      }
      states += d.ib10(i, k) > 0;
    }
  EXPECT_EQ(states, 40);  // every decuplet cell of u, d, s, c is filled
}

// The card in a whole run: another SDUM ends the run with the abort lines,
// the tag lets it go on.
TEST(SorlenCard, RunAbortsOnAnotherSdumAndGoesOnWithTheTag) {
  const auto with_card = [](const std::string& sdum) {
    // The keyword and 64 blanks fill 70 columns, which puts the SDUM in columns 71 to 78 and
    // leaves the numeric fields blank.
    return zqtest::example_deck_with("SORLEN" + std::string(64, ' ') + sdum);
  };
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), with_card("DEVELOPR"));
    EXPECT_EQ(r.status, 1);
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_NE(out.find("Abort called from HDRINI reason OPTION RESERVED FOR DEVELOPERS"), std::string::npos) << out;
  }
  {
    // A directory of its own keeps this run's files apart from those of the aborted one.
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), with_card("ZQORA011"));
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
}  // namespace chaintest
