// MATERIAL, MAT-PROP and STERNHEI.
#include <cmath>

#include "input/matcards.h"
#include "runctl_helpers.h"

namespace zqtest {
namespace {

using namespace zqora;

// Feeds material cards to matcrd, mtpcrd and strncr and checks what they leave in the global
// material records and in the messages of units 11 and 15. The helper card builds the input from
// up to six numbers and a name, and the reader turns it into entries of ZQXMAT, CHZQXM, DPDXCM and
// related records. Cards within one test act on the same records in turn, so a later expectation
// often rests on an earlier card. Refused cards end in an abort or a stop, which abort_of and
// stop_of catch so that the records can still be examined afterwards.
class MaterialCards : public RunctlTest {};

TEST_F(MaterialCards, NumberChoiceWithoutNames) {
  GLOBAL.lnminp = false;
  // The fourth value is the material number. Zero asks for the next free one: 25 materials are
  // predefined, so this card becomes number 26.
  CardIo a = card({6, 12.0, 2.0, 0, 0, 0}, "GRAPHITE");
  matcrd(a);
  EXPECT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(CHZQXM.matnam[26].str(), "GRAPHITE");
  EXPECT_EQ(ZQXMAT.x0rad[26], 0.0);

  CardIo b = card({26, 55.845, 7.0, 27, 0, 0}, "STEEL");  // nmat + 1: the next material
  matcrd(b);
  EXPECT_EQ(ZQXMAT.nmat, 27);
  CardIo c = card({26, 55.845, 7.5, 11, 0, 0}, "IRON");  // redefined in place
  matcrd(c);
  EXPECT_EQ(ZQXMAT.nmat, 27);
  EXPECT_EQ(ZQXMAT.rho[11], 7.5);

  // With 27 materials defined the next number is 28. The reader reports the change from 29 to 28
  // on both units and then aborts, so a gap in the numbering never passes silently.
  CardIo d = card({26, 55.845, 7.5, 29, 0, 0}, "SKIPPED");  // nmat + 2
  EXPECT_EQ(abort_of([&] { matcrd(d); }), std::make_pair(std::string(" MATCRD"),
                                                         std::string("NON SEQUENTIAL MATERIAL NUMBER")));
  EXPECT_TRUE(has_line(11, "  !!!! Input material SKIPPED  number changed from     29 to     28 !!!!"));
  EXPECT_TRUE(has_line(15, "  !!!! Input material SKIPPED  number changed from     29 to     28 !!!!"));
}

TEST_F(MaterialCards, NameBasedRedefinition) {
  // The leading blanks of the name are dropped before the lookup. LEAD is predefined as number 17,
  // so the card overwrites that entry and the count stays at 25.
  CardIo lead = card({82, 207.2, 11.0, 0, 0, 0}, "  LEAD");
  matcrd(lead);
  EXPECT_EQ(ZQXMAT.nmat, 25);
  EXPECT_EQ(ZQXMAT.rho[17], 11.0);
  EXPECT_TRUE(has_line(11, "  !!!! Material n.   17 name LEAD     redefined !!!!"));

  CardIo vac = card({0, 0, 0, 0, 0, 0}, "VACUUM");
  matcrd(vac);
  EXPECT_TRUE(has_line(11, "  !!!! Attempt to redefine material    2 ignored !!!!"));
  EXPECT_EQ(ZQXMAT.nmat, 25);

  // Materials 1 and 2 cannot be redefined. VACUUM was recognised by its name, this card by its
  // number, and the name X must not reach the table.
  CardIo one = card({0, 0, 0, 1, 0, 0}, "X");
  matcrd(one);
  EXPECT_TRUE(has_line(11, "  !!!! Attempt to redefine material    1 ignored !!!!"));
  EXPECT_EQ(CHZQXM.matnam[1].str(), "BLCKHOLE");
}

TEST_F(MaterialCards, RedefinitionByNameResetsGas) {
  CardIo h = card({1, 1.00794, 0.0708, 0, 0, 0}, "HYDROGEN");  // liquid hydrogen
  matcrd(h);
  EXPECT_EQ(DPDXCM.gaspfl[3], 0.0);
  EXPECT_TRUE(has_line(11, "  !!!! Gas pressure for material n.    3 name HYDROGEN reset to no gas !!!!"));
}

TEST_F(MaterialCards, GasPressureFollowsTheDefinition) {
  // With name lookup off, the explicit number 3 selects the entry, so a row can give that entry
  // another name.
  GLOBAL.lnminp = false;
  struct Row {
    const char* name;
    double rho;
    double gas;
    const char* why;
  } rows[] = {
      {"HYDROGEN", 1.674e-4, 2.0, "same gas twice as dense: 2 atm"},
      {"HYDROGEN", 0.0708, 0.0, "more than three times denser: not a gas"},
      {"LH2", 0.0708, 0.0, "another name, condensed"},
      {"H2GAS", 0.005, 1.0, "another name, thin: a new gas at 1 atm"},
  };
  for (const Row& r : rows) {
    // Each row starts from fresh records; otherwise the density and pressure left by one row would
    // be the reference for the next.
    SetUp();
    // Under the same name the pressure scales with the density, so a doubled density gives 2 atm.
    // Under another name the density is judged on its own: 0.005 is about 60 times the old value,
    // yet it counts as a gas at 1 atm.
    CardIo c = card({1, 1.00794, r.rho, 3, 0, 0}, r.name);
    matcrd(c);
    EXPECT_NEAR(DPDXCM.gaspfl[3], r.gas, 1e-12) << r.why;
  }
}

TEST_F(MaterialCards, AtomicNumberWeightAlternateAndIsotope) {
  GLOBAL.lnminp = false;
  // The sixth value is the mass number, stored without its sign: -12 becomes 12. The atomic weight
  // was given as zero and stays zero.
  CardIo a = card({1, 0, 1, 3, 0, -12}, "HYDROGEN");
  matcrd(a);
  EXPECT_EQ(ZQXMAT.amss[3], 0.0);
  EXPECT_EQ(ZQXMAT.mssnum[3], 12);
  // For Z = 26 the limit is 1.8 * 25 = 45, so a weight of 40 is stored as 0, while the 55.8 used
  // further down is above it.
  CardIo b = card({26, 40, 7.0, 11, -3, 0}, "IRON");  // A below 1.8 (Z - 1): not given
  // A nonzero alternate is planted first so that the effect of the card shows: -3 clears the
  // entry, whereas the later card with 2 leaves the planted 5 alone.
  DPDXCM.maltmt[11] = 5;
  matcrd(b);
  EXPECT_EQ(ZQXMAT.amss[11], 0.0);
  EXPECT_EQ(DPDXCM.maltmt[11], 0);
  DPDXCM.maltmt[11] = 5;
  CardIo c = card({26, 55.8, 7.0, 11, 2, 0}, "IRON");
  matcrd(c);
  EXPECT_EQ(DPDXCM.maltmt[11], 5);
  // A negative whole Z is accepted and stored with its sign.
  CardIo d = card({-3, 0, 1.0, 11, 0, 0}, "IRON");
  matcrd(d);
  EXPECT_EQ(ZQXMAT.ztar[11], -3.0);

  // Being whole is not enough: 101 is refused with the same reason as 2.5, and alternate 711 lies
  // past the last material slot, 710, so it is refused like 4.5.
  struct Bad {
    double z, alt;
    const char* reason;
  } bad[] = {{2.5, 0, "FRACTIONAL Z MATERIAL"},
             {101, 0, "FRACTIONAL Z MATERIAL"},
             {26, 711, "FRACTIONAL ALTERNATE MATERIAL"},
             {26, 4.5, "FRACTIONAL ALTERNATE MATERIAL"}};
  for (const Bad& x : bad) {
    CardIo e = card({x.z, 55.8, 7.0, 11, x.alt, 0}, "IRON");
    // The routine name has no leading blank here, unlike in the abort for a number out of
    // sequence. The pairs are compared exactly, so that blank counts.
    EXPECT_EQ(abort_of([&] { matcrd(e); }), std::make_pair(std::string("MATCRD"), std::string(x.reason)));
  }
  EXPECT_TRUE(has_line(11, "  !!!! A fractional or nonsense atomic number     2.50 has been input for material #     11 !!!!"));
  EXPECT_TRUE(has_line(15, "  !!!! A fractional or nonsense alternate material     4.50 number has been input for material #     11 !!!!"));
}

TEST_F(MaterialCards, SharedNameWarning) {
  // An explicit number takes precedence over the name: the card adds material 26 instead of
  // redefining iron at 11. The duplicate only draws a warning, and name lookups go to the lower
  // number.
  CardIo c = card({26, 55.845, 7.87, 26, 0, 0}, "IRON");
  matcrd(c);
  EXPECT_EQ(ZQXMAT.nmat, 26);
  const std::string w = "  !!!! Materials n.   11(IRON    ) and n.   26(IRON    ) share the same name, n.   11 will be "
                        "used for all name based inputs !!!!";
  EXPECT_TRUE(has_line(11, w));
  EXPECT_TRUE(has_line(15, w));
}

TEST_F(MaterialCards, NameCutTo8CharactersRedefinesNoOtherMaterial) {
  // A name holds 8 characters: "CONCRETE1" is stored as CONCRETE, and
  // "CONCRETE2", "HYDROGEN2" or "BLCKHOLE1" cut the same way would redefine
  // (or, for the black hole, be ignored as a redefinition of) a material
  // the user did not name.
  CardIo first = card({26, 55.845, 7.874, 0, 0, 0}, "CONCRETE1");
  matcrd(first);
  ASSERT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(CHZQXM.matnam[26].str(), "CONCRETE");
  struct Case {
    const char* sdum;
    const char* line;
  };
  const Case cases[] = {
      {"CONCRETE2", " *** MATERIAL: the name CONCRETE2 holds more than 8 characters; cut to CONCRETE it is the name "
                    "of material n. 26 ***"},
      {"HYDROGEN2", " *** MATERIAL: the name HYDROGEN2 holds more than 8 characters; cut to HYDROGEN it is the name "
                    "of material n. 3 ***"},
      {"BLCKHOLE1", " *** MATERIAL: the name BLCKHOLE1 holds more than 8 characters; cut to BLCKHOLE it is the name "
                    "of material n. 1 ***"},
  };
  for (const auto& c : cases) {
    CardIo again = card({13, 26.98, 2.699, 0, 0, 0}, c.sdum);
    EXPECT_EQ(stop_of([&] { matcrd(again); }).second, 1) << c.sdum;
    EXPECT_TRUE(has_line(11, c.line)) << c.sdum;
    EXPECT_TRUE(has_line(15, c.line)) << c.sdum;
  }
  // The refused cards carried Z = 13 and density 2.699. The old density of material 26 and the Z
  // of hydrogen show that the stop came before these entries were written.
  EXPECT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(ZQXMAT.rho[26], 7.874);
  EXPECT_EQ(ZQXMAT.ztar[3], 1.0);
  // Written again as first written, or in its 8 characters, the name still
  // redefines the material.
  CardIo again = card({29, 63.546, 8.96, 0, 0, 0}, "CONCRETE1");
  matcrd(again);
  EXPECT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(ZQXMAT.rho[26], 8.96);
  CardIo same = card({13, 26.98, 2.699, 0, 0, 0}, "CONCRETE");
  matcrd(same);
  EXPECT_EQ(ZQXMAT.nmat, 26);
  EXPECT_EQ(ZQXMAT.rho[26], 2.699);
}

TEST_F(MaterialCards, TableFullStopsTheRun) {
  GLOBAL.lnminp = false;
  // The table ends at 710. The first card asks for the next number and the second names 712, so
  // neither has a slot, and the count must not move.
  ZQXMAT.nmat = 710;
  CardIo c = card({6, 12, 2, 0, 0, 0}, "EXTRA");
  EXPECT_EQ(stop_of([&] { matcrd(c); }).second, 1);
  CardIo d = card({6, 12, 2, 712, 0, 0}, "EXTRA");
  EXPECT_EQ(stop_of([&] { matcrd(d); }).second, 1);
  EXPECT_EQ(ZQXMAT.nmat, 710);
}

TEST_F(MaterialCards, MatPropRangesAndSettings) {
  // The fourth to sixth values are first material, last material and step. Left at zero they
  // select material 3 alone.
  CardIo a = card({2.0, 0, 0, 0, 0, 0});
  mtpcrd(a);
  EXPECT_EQ(DPDXCM.gaspfl[3], 2.0);
  EXPECT_EQ(DPDXCM.gaspfl[4], 1.0);  // only material 3

  // A last material below the first makes an empty range, so nothing is set, not even for material
  // 5.
  CardIo empty = card({5.0, 0, 0, 5, 2, 0});
  mtpcrd(empty);
  EXPECT_EQ(DPDXCM.gaspfl[5], 0.0);

  // Step 2 from 10 to 12 skips 11. The zero second value leaves the density factor at its default
  // of 1.
  CardIo metal = card({0, 0, 0, 10, 12, 2}, "METAL");
  mtpcrd(metal);
  EXPECT_EQ(ZQXMAT.imetal[10], 1);
  EXPECT_EQ(ZQXMAT.imetal[11], 0);
  EXPECT_EQ(ZQXMAT.imetal[12], 1);
  EXPECT_EQ(DPDXCM.rhorfl[10], 1.0);

  // Negative values restore the defaults: no gas pressure, density factor 1 and no given avionp.
  // The 20 planted below makes that last reset visible.
  CardIo neg = card({-1, -1, -1, 3, 0, 0});
  DPDXCM.avionp[3] = 20;
  mtpcrd(neg);
  EXPECT_EQ(DPDXCM.gaspfl[3], 0.0);
  EXPECT_EQ(DPDXCM.rhorfl[3], 1.0);
  EXPECT_EQ(DPDXCM.avionp[3], 0.0);

  // The value is scaled by 1e-9 when stored, so 25 becomes 2.5e-8. A negative value brings back
  // the default 3.0e-8.
  CardIo dpa = card({25, 0, 0, 7, 0, 0}, "DPA-ENER");
  mtpcrd(dpa);
  EXPECT_DOUBLE_EQ(ZQXMAT.dmgene[7], 2.5e-8);
  CardIo dpa2 = card({-1, 0, 0, 7, 0, 0}, "DPA-ENER");
  mtpcrd(dpa2);
  EXPECT_DOUBLE_EQ(ZQXMAT.dmgene[7], 3.0e-8);

  CardIo lt = card({0, 50, -5, 8, 0, 0}, "LOWNTEMP");
  mtpcrd(lt);
  EXPECT_EQ(LOWNEU.igtmrt[8], 35);
  EXPECT_EQ(LOWNEU.tmnmln[8], -1.0);
  CardIo ud = card({1, 0, 0, 9, 0, 0}, "USERDIRE");
  mtpcrd(ud);
  EXPECT_TRUE(RRCOUN.lmducl[9]);

  // The range runs past 710. The untouched entry 700 shows that the range is checked before
  // anything is stored.
  CardIo beyond = card({1, 0, 0, 700, 720, 0});
  EXPECT_EQ(stop_of([&] { mtpcrd(beyond); }).second, 1);
  EXPECT_EQ(DPDXCM.gaspfl[700], 0.0);
}

TEST_F(MaterialCards, SternheimerMaterialFromSdum) {
  // The name field holds the material number as text. A word, a blank field or a negative number
  // selects no material, and the card then changes nothing.
  struct Row {
    const char* sdum;
    int mat;
  } rows[] = {{"7", 7}, {"7.0", 7}, {"LEAD", 0}, {"", 0}, {"-2", 0}};
  for (const Row& r : rows) {
    SetUp();
    CardIo c = card({3.5, 1.5, 3.0, 0.2, 3.1, 0.1}, r.sdum);
    strncr(c);
    // The first constant is stored with its sign reversed, 3.5 as -3.5, and the scan over 30
    // materials also catches a value written to the wrong one.
    for (int m = 1; m <= 30; ++m)
      EXPECT_EQ(DPDXCM.ccster[m], m == r.mat ? -3.5 : 0.0) << r.sdum << " material " << m;
  }
  EXPECT_EQ(DPDXCM.xoster[7], 0.0);
  CardIo c = card({3.5, 1.5, 3.0, 0.2, 3.1, 0.1}, "7");
  strncr(c);
  EXPECT_EQ(DPDXCM.d0ster[7], 0.1);
  // A zero first value disables the whole card: the 1.5 that follows is not stored either.
  CardIo off = card({0.0, 1.5, 3.0, 0.2, 3.1, 0.1}, "8");
  strncr(off);
  EXPECT_EQ(DPDXCM.xoster[8], 0.0);
}

}  // namespace
}  // namespace zqtest
