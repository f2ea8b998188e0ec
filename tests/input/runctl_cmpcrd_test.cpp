// COMPOUND cards and the compound finalisation.
#include <cmath>

#include "input/cmpcrd.h"
#include "runctl_helpers.h"
#include "support/nuclear_load.h"

namespace zqtest {
namespace {

using namespace zqora;

// Work is split in two steps: cmpcrd checks and stores cards by compound name, and stpcmp later
// matches the names to materials and fills the composition tables. Tests that look at those tables
// must call stpcmp after the last card.
class CompoundCards : public RunctlTest {
 protected:
  // A material defined by hand as a MATERIAL card would leave it.
  int material(const char* name, double rho, double z = 0.0, double a = 0.0) {
    // Numbers are handed out consecutively. The first material made in a test is 26, as the
    // message about WATER further down shows.
    const int m = ++ZQXMAT.nmat;
    CHZQXM.matnam[m] = name;
    ZQXMAT.rho[m] = rho;
    ZQXMAT.ztar[m] = z;
    ZQXMAT.amss[m] = a;
    return m;
  }
  bool compound(std::initializer_list<double> w, const char* name) {
    CardIo io = card(w, name);
    cmpcrd(io);
    // True means that the card was refused. Errors that stop the run arrive as exceptions and
    // never reach this return.
    return io.lexit;
  }
  int slot_of(int mat, int element) {
    // The components of a material lie side by side, icompl of them from slot icomp. Slots count
    // from 1, so 0 can stand for not found.
    for (int s = ZQXMAT.icomp[mat]; s < ZQXMAT.icomp[mat] + ZQXCMP.icompl[mat]; ++s)
      if (ZQXCMP.matnum[s] == element) return s;
    return 0;
  }
};

const double kH = 1.00794, kO = 15.9994;
// Mass fractions of water: 2.01588 / 18.01528 = 0.111898 for hydrogen and 0.888102 for oxygen.
const double kWaterH = 2 * kH / (2 * kH + kO), kWaterO = kO / (2 * kH + kO);

TEST_F(CompoundCards, WaterFromNumbersOfAtoms) {
  const int w = material("WATER", 1.0);
  // Positive fractions count atoms: two of material 3 and one of material 8.
  EXPECT_FALSE(compound({2, 3, 1, 8, 0, 0}, "WATER"));
  stpcmp();
  EXPECT_EQ(ZQXMAT.icomp[w], 1);
  EXPECT_EQ(ZQXCMP.icompl[w], 2);
  EXPECT_EQ(ZQXCMP.matnum[1], 3);
  EXPECT_EQ(ZQXCMP.matnum[2], 8);
  EXPECT_TRUE(ZQXMAT.lcmpnd[w]);
  // The content is density times mass fraction; the two look alike here only because the density
  // is 1.0.
  EXPECT_NEAR(ZQXCMP.contnt[1], kWaterH, 1e-12);
  EXPECT_NEAR(ZQXCMP.contnt[2], kWaterO, 1e-12);
  // sumacn is a running sum of atom fractions: 2/3 after hydrogen, then 1 after oxygen. The last
  // slot must reach 1.
  EXPECT_NEAR(ZQXCMP.sumacn[1], 2.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(ZQXCMP.sumacn[2], 1.0);
  // This is the number of atoms per barn and centimetre, content * 0.60221367 / atomic weight,
  // about 0.0669 for hydrogen. The next check multiplies by the charge 8 to get electrons.
  EXPECT_NEAR(ZQXCMP.aocmbc[1], kWaterH * 0.60221367 / kH, 1e-12);
  EXPECT_NEAR(ZQXCMP.eocmbc[2], 8 * kWaterO * 0.60221367 / kO, 1e-12);
  EXPECT_EQ(ZQXMAT.imetal[w], -1);
}

TEST_F(CompoundCards, WaterFromMassFractions) {
  const int w = material("WATER", 1.0);
  // Negative fractions with positive material numbers are mass fractions. They carry six digits,
  // so the tolerances are wider than in the test above, and lcmpnd stays false.
  EXPECT_FALSE(compound({-0.111898, 3, -0.888102, 8, 0, 0}, "WATER"));
  stpcmp();
  EXPECT_FALSE(ZQXMAT.lcmpnd[w]);
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(w, 3)], kWaterH, 1e-6);
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(w, 8)], kWaterO, 1e-6);
  EXPECT_NEAR(ZQXCMP.sumacn[slot_of(w, 3)], 2.0 / 3.0, 1e-5);
}

TEST_F(CompoundCards, VolumeFractionsTakeEachComponentAtItsOwnDensity) {
  const int mix = material("MIX", 2.0);
  // Two minus signs, on fraction and material, mean volume fractions. The masses 0.5 * 7.874 =
  // 3.937 and 0.5 * 11.35 = 5.675 are then scaled to the density 2.0, giving about 0.819 and
  // 1.181.
  EXPECT_FALSE(compound({-0.5, -11, -0.5, -17, 0, 0}, "MIX"));  // iron and lead
  stpcmp();
  const double fe = 0.5 * 7.874, pb = 0.5 * 11.35;
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(mix, 11)], 2.0 * fe / (fe + pb), 1e-12);
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(mix, 17)], 2.0 * pb / (fe + pb), 1e-12);
}

TEST_F(CompoundCards, CompoundOfCompoundsIsBuiltAfterItsParts) {
  // HEAVYMIX names WATER before WATER's own card: it waits for a later pass.
  const int hm = material("HEAVYMIX", 1.2);
  const int w = material("WATER", 1.0);
  EXPECT_FALSE(compound({1, double(w), 1, 3, 0, 0}, "HEAVYMIX"));
  EXPECT_FALSE(compound({2, 3, 1, 8, 0, 0}, "WATER"));
  stpcmp();
  // Slots follow the order of building, not of material numbers or cards: WATER takes 1 and 2, so
  // HEAVYMIX starts at 3.
  EXPECT_EQ(ZQXMAT.icomp[w], 1);
  EXPECT_EQ(ZQXMAT.icomp[hm], 3);
  EXPECT_EQ(ZQXCMP.icompl[hm], 2);  // hydrogen once, with both contributions
  // A compound component counts by its atoms: one atom of water (2/3 H,
  // 1/3 O) and one hydrogen atom give 5/3 H for 1/3 O.
  EXPECT_NEAR(ZQXCMP.sumacn[slot_of(hm, 3)], 5.0 / 6.0, 1e-12);
  // Hydrogen has 5/3 of 2 atoms in all, hence 5/6 above. By mass it is about 0.2395 of the
  // mixture, and the density 1.2 makes that 0.2874.
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(hm, 3)], 1.2 * (5.0 / 3.0) * kH / ((5.0 / 3.0) * kH + kO / 3.0), 1e-12);
}

TEST_F(CompoundCards, ContinuationCardsAreJoined) {
  const int x = material("XMIX", 1.0);
  const int y = material("YMIX", 1.0);
  EXPECT_FALSE(compound({1, 3, 0, 0, 0, 0}, "XMIX"));
  EXPECT_FALSE(compound({1, 7, 0, 0, 0, 0}, "YMIX"));
  EXPECT_FALSE(compound({1, 8, 0, 0, 0, 0}, "XMIX"));  // moves YMIX's entry up
  stpcmp();
  EXPECT_EQ(ZQXCMP.icompl[x], 2);
  EXPECT_NE(slot_of(x, 3), 0);
  EXPECT_NE(slot_of(x, 8), 0);
  EXPECT_EQ(ZQXCMP.icompl[y], 1);
  // YMIX must still find its own component after the move; a start index left behind would point
  // into XMIX.
  EXPECT_EQ(ZQXCMP.matnum[ZQXMAT.icomp[y]], 7);
}

TEST_F(CompoundCards, NonsenseCardsAreRefused) {
  struct Row {
    std::initializer_list<double> w;
    const char* name;
    const char* why;
  } rows[] = {
      {{0.0, 8, 0, 0, 0, 0}, "AIR", "fraction 0 with a material"},
      {{1.0, 0, 0, 0, 0, 0}, "AIR", "fraction without material"},
      {{1.0, 2, 0, 0, 0, 0}, "AIR", "vacuum as a component"},
      {{1.0, 8, 0, 0, 0, 0}, "VACUUM", "vacuum as the compound"},
      {{0, 0, 0, 0, 0, 0}, "", "blank name"},
      {{-0.5, 8, 0.5, 3, 0, 0}, "AIR", "fraction signs differ"},
      {{0.5, -8, 0, 0, 0, 0}, "AIR", "volume material with a positive fraction"},
  };
  for (const Row& r : rows) {
    // Calling SetUp by hand empties the stored list and resets the records, so no row depends on
    // the cards before it.
    SetUp();
    EXPECT_TRUE(compound(r.w, r.name)) << r.why;
  }
  // The text belongs to the last row, whose medium keeps its minus sign in the message.
  EXPECT_TRUE(has_line(11, " *** Nonsense compound card, fraction  0.500000000000000     of medium       -8 for "
                           "compound AIR      ***")) << text(11);
  EXPECT_TRUE(has_line(15, " *** Execution terminated ***"));
  SetUp();
  EXPECT_FALSE(compound({0, 0, 0, 0, 0, 0}, "AIR"));  // nothing stored, accepted
  // A material number above 710 stops the run at once, whereas the rows above only return a
  // refusal.
  EXPECT_EQ(stop_of([&] { compound({1, 3, 1, 711, 0, 0}, "AIR"); }).second, 1);
}

TEST_F(CompoundCards, SelfContainingCompoundsStopTheRun) {
  material("AA", 1.0);
  const int b = material("BB", 1.0);
  EXPECT_FALSE(compound({1, double(b), 1, 3, 0, 0}, "AA"));
  // AA was made just before BB, so b - 1 is its number and the two contain each other. Both cards
  // are accepted; the circle shows only when stpcmp can resolve neither.
  EXPECT_FALSE(compound({1, double(b - 1), 1, 8, 0, 0}, "BB"));
  EXPECT_EQ(abort_of([] { stpcmp(); }),
            std::make_pair(std::string("STPCMP"), std::string("COMPOUND CONTAINS ITSELF")));
  EXPECT_TRUE(has_line(11, " *** Compounds that contain themselves, directly or through other compounds: AA BB ***"));
}

TEST_F(CompoundCards, CompoundWithoutMaterial) {
  // The card is accepted without a material of that name, because names are matched only in
  // stpcmp.
  EXPECT_FALSE(compound({2, 3, 1, 8, 0, 0}, "WATER"));
  EXPECT_EQ(abort_of([] { stpcmp(); }),
            std::make_pair(std::string("STPCMP"), std::string("NO CORR. MATERIAL FOUND")));
  EXPECT_TRUE(has_line(15, " *** No corresponding material found for compound WATER    ***"));
}

TEST_F(CompoundCards, CapacityOfTheStoredList) {
  // 4000 entries fit, the next one is refused.
  for (int i = 0; i < 4000 / 3; ++i) EXPECT_FALSE(compound({1, 3, 1, 7, 1, 8}, "BIG"));
  // The integer division gives 1333 cards of three entries, 3999 in all. This card fills entry
  // 4000 and the next is refused.
  EXPECT_FALSE(compound({1, 3, 0, 0, 0, 0}, "BIG"));
  EXPECT_TRUE(compound({1, 3, 0, 0, 0, 0}, "BIG"));
  EXPECT_TRUE(has_line(11, " *** Too many compound cards. Increase the Icomax (and maybe Mxxmdf) ***"));

  SetUp();
  // Compound names have a limit of their own: 710 fit with one entry each, far below 4000 entries,
  // and a further name stops the run.
  for (int i = 1; i <= 710; ++i) EXPECT_FALSE(compound({1, 3, 0, 0, 0, 0}, ("C" + std::to_string(i)).c_str()));
  EXPECT_EQ(stop_of([&] { compound({1, 3, 0, 0, 0, 0}, "C711"); }).second, 1);
}

TEST_F(CompoundCards, ElementWithoutWeightGetsTheNaturalOne) {
  load_nuclear_data();
  // The charge is known but the weight is 0. stpcmp must fill in the natural weight before it
  // computes mass fractions, or this hydrogen would count for nothing.
  const int h = material("MYH", 8e-5, 1.0, 0.0);
  const int w = material("WATER", 1.0);
  EXPECT_FALSE(compound({2, double(h), 1, 8, 0, 0}, "WATER"));
  stpcmp();
  EXPECT_NEAR(ZQXMAT.amss[h], 1.00794, 1e-5);
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(w, h)], kWaterH, 1e-6);
}

TEST_F(CompoundCards, KnownCompoundNamedOnlyInTheInput) {
  const int w = material("WATER", 1.0);
  ZQXMAT.ztar[w] = -w;  // made from the name of a known compound
  // No COMPOUND card was read: the negative charge alone makes stpcmp supply the two components,
  // and it then clears the mark to 0.
  stpcmp();
  EXPECT_EQ(ZQXMAT.ztar[w], 0.0);
  EXPECT_GT(ZQXMAT.icomp[w], 0);
  EXPECT_EQ(ZQXCMP.icompl[w], 2);
  EXPECT_TRUE(has_line(11, " *** Material WATER    (#     26 automatically guessed by ZQORA, please check its "
                           "correctness ***"));
}

TEST_F(CompoundCards, KnownCompoundAsAComponent) {
  const int mix = material("WETSAND", 1.8);
  const int w = material("WATER", 1.0);
  ZQXMAT.ztar[w] = -w;
  EXPECT_FALSE(compound({-0.2, double(w), -0.8, 14, 0, 0}, "WETSAND"));
  stpcmp();
  EXPECT_EQ(ZQXMAT.icomp[w], 1);  // set up first, in the first pass
  EXPECT_EQ(ZQXMAT.icomp[mix], 1 + ZQXCMP.icompl[w]);
  // Water enters as its own two components, which with material 14 makes three slots. The latter
  // holds 0.8 * 1.8 = 1.44.
  EXPECT_EQ(ZQXCMP.icompl[mix], 3);
  EXPECT_NEAR(ZQXCMP.contnt[slot_of(mix, 14)], 0.8 * 1.8, 1e-12);
}

TEST_F(CompoundCards, MetalFlagOfACompound) {
  // The elements' metal flags come from the nuclear data (iron is a metal,
  // carbon is not); a compound is a metal only through MAT-PROP.
  const int s = material("STEEL", 7.0);
  // Stands for what a MAT-PROP card would set, and it has to be there before stpcmp runs.
  ZQXMAT.imetal[s] = 1;
  const int c = material("COAL", 1.2);
  EXPECT_FALSE(compound({0.6, 11, 0.4, 6, 0, 0}, "STEEL"));
  EXPECT_FALSE(compound({1, 6, 0, 0, 0, 0}, "COAL"));
  stpcmp();
  // The explicit flag survives although STEEL contains carbon, while COAL, left unset, becomes -1.
  // The flags of the elements themselves do not change.
  EXPECT_EQ(ZQXMAT.imetal[s], 1);
  EXPECT_EQ(ZQXMAT.imetal[c], -1);
  EXPECT_EQ(ZQXMAT.imetal[11], 1);
  EXPECT_EQ(ZQXMAT.imetal[6], -1);
}

}  // namespace
}  // namespace zqtest
