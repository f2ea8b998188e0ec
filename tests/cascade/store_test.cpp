// The nucleus table store: block layout, loading a block into a table set,
// the checks of rtwstp, the accessors and the local Fermi quantities.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cascade/medium_fixture.h"
#include "nucmod/setvalues.h"
#include "support/child.h"

namespace zqtest {
namespace {

// The number of density sub-tables follows from the option flags. The compact layout has two, and
// l1, l2 or a non-zero irhfl1 each raise this to five. l3 adds one more, which is then the last
// and holds definition 6.
TEST(StoreLayout, DensitySubTablesFollowTheOptions) {
  struct Case {
    bool l1, l2, l3;
    int irhfl1;
    int nsfrht, sub_pc, sub_pp;
  };
  // In the compact layouts definition 5 sits in sub-table 2, so a position is not a definition
  // number there. With {false, false, true, 0} the three sub-tables put definition 5 at 2 and
  // definition 6 at 3; with five or more, position and definition agree at 5 and 6.
  const Case cases[] = {
      {false, false, false, 0, 2, 2, 1}, {false, false, true, 0, 3, 2, 3},  {true, false, false, 0, 5, 5, 1},
      {false, true, false, 0, 5, 5, 1},  {false, false, false, 1, 5, 5, 1}, {false, true, true, 0, 6, 5, 6},
      {true, true, true, 1, 6, 5, 6},
  };
  for (const Case& c : cases) {
    const DensityLayout d = density_layout(c.l1, c.l2, c.l3, c.irhfl1);
    EXPECT_EQ(d.nsfrht, c.nsfrht);
    EXPECT_EQ(d.sub_pc, c.sub_pc);
    EXPECT_EQ(d.sub_pp, c.sub_pp);
    // The sub-table of isfrpc holds definition 5, that of isfrpp 6 or 1.
    EXPECT_EQ(density_definition(d.nsfrht, d.sub_pc), 5);
    EXPECT_EQ(density_definition(d.nsfrht, d.sub_pp), c.l3 ? 6 : 1);
  }
}

class Store : public MediumTest {};

// The expected densities have the form 0.01 d + 0.001 k + 0.0001 c for definition d, bin k and
// kind c. A wrong offset in any of the three therefore shows in its own decimal place: rhotne(2)
// is definition 1, bin 2, kind 2, which gives 0.0122.
TEST_F(Store, BlockIsPlacedBehindTheLastWordAndReadBack) {
  const int kb = write_block(7, 16, 8, 8, 10, 12);
  const int k0 = NCSFTA.kasftb[7];
  // The work area starts empty at word 0, and the block base lies two words past the last used
  // one.
  EXPECT_EQ(k0, 2);
  // 39 header words, 61 scalars, then the tables; 4 + 4 paired levels.
  const SfStarts s = sf_starts(0, 8, 10, 12, 6, 8);
  EXPECT_EQ(s.isfaut, 22);
  EXPECT_EQ(kb, s.kb_after);
  EXPECT_EQ(ADDRCM.kblnkl, kb);
  load(2, 7, 16, 8);
  EXPECT_EQ(NCSFTA.isfvet[2], s.isfvet);
  EXPECT_DOUBLE_EQ(radtbb(3), 1.5);
  EXPECT_DOUBLE_EQ(radtba(3), 1.0);
  EXPECT_DOUBLE_EQ(rhotpr(2), 0.01 + 0.002 + 0.0001);
  EXPECT_DOUBLE_EQ(rhotne(2), 0.01 + 0.002 + 0.0002);
  EXPECT_DOUBLE_EQ(rhoppr(4), 0.06 + 0.004 + 0.0001);  // definition 6
  EXPECT_DOUBLE_EQ(BLNKCM.gmstor(NCSFTA.isfrnc[2] + 4), 0.05 + 0.004 + 0.0002);  // definition 5
  EXPECT_DOUBLE_EQ(vpottb(8, 2), -0.045);
  // Bin 9 is the first beyond the 8 density bins. The potential there changes to its outer value,
  // and the Fermi momentum has no table entry, so fpfrnc gives 0.
  EXPECT_DOUBLE_EQ(vpottb(9, 1), -0.02);
  EXPECT_DOUBLE_EQ(vcoutb(12), 0.02 - 0.0012);
  EXPECT_DOUBLE_EQ(rtmdtb(10, 2), 0.5);
  EXPECT_DOUBLE_EQ(rhsltb(10), 0.5);
  EXPECT_DOUBLE_EQ(fpfrnc(8, 2), 0.258);  // last bin, neutrons
  EXPECT_EQ(fpfrnc(9, 1), 0.0);
}

// The local Fermi energy is the well depth less the binding energy, and for protons also less the
// Coulomb potential scaled by zbourd. In bin 1 that is 0.04 - 0.008 - 0.9 * 0.0199 = 0.01409 for
// protons and 0.045 - 0.008 = 0.037 for neutrons.
TEST_F(Store, CentralValuesAndLocalFermiEnergies) {
  // These inputs must be set before write_block and load, because the central values are worked
  // out from them during the load.
  for (int k = 1; k <= 2; ++k) NUCSFT.bnvpsf(k, 2) = 0.008;
  NUCSFT.zbourd[2] = 0.9;
  write_block(1, 40, 20);
  load(2, 1, 40, 20);
  const Nucgeo& g = NUCGEO;
  EXPECT_DOUBLE_EQ(g.ekfcen(1, 2), 0.04 - 0.008 - 0.9 * 0.0199);
  EXPECT_DOUBLE_EQ(g.ekfcen(2, 2), 0.045 - 0.008);
  EXPECT_DOUBLE_EQ(fekfnc(1, 1), g.ekfcen(1, 2));
  EXPECT_DOUBLE_EQ(fekfnc(1, 2), g.ekfcen(2, 2));
  // Kind 3 is treated as kind 2, and an index far outside the bins gives 0 instead of a table
  // read.
  EXPECT_DOUBLE_EQ(fekfnc(5, 3), fekfnc(5, 2));
  EXPECT_EQ(fekfnc(100001, 1), 0.0);
  EXPECT_DOUBLE_EQ(g.pfrcen(1, 2), 0.201);
  EXPECT_DOUBLE_EQ(NUCSFT.pvsfmx(2, 2), 0.251);
  EXPECT_EQ(g.itncmx[2], 2);
  EXPECT_DOUBLE_EQ(NUCSFT.dradsf[2], 0.5);
  EXPECT_DOUBLE_EQ(NUCSFT.ravpot[2], 11.0);
  EXPECT_DOUBLE_EQ(g.radiu1[2], 5.5);
  // 0.211 is the proton value of bin 11, whose outer edge is the 5.5 of radiu1.
  EXPECT_DOUBLE_EQ(NUCSFT.pfsksf(1, 2), 0.211);
  EXPECT_DOUBLE_EQ(NUCSFT.zvpcou[2], 20.0);
  EXPECT_DOUBLE_EQ(CMPISG.rhpicr(1, 2), 0.5);
  EXPECT_DOUBLE_EQ(CMPISG.rhpicr(3, 2), 1.0);  // Z = N: every factor 1
  EXPECT_DOUBLE_EQ(CMPISG.rhpicr(5, 2), 1.0);
}

// The smallest density table used here: with 6 bins the skin quantities come from bin 1, so radiu1
// is that bin's outer edge 0.5 and the neutron Fermi momentum is 0.25 + 0.001.
TEST_F(Store, SixDensityBinsTakeTheSkinFromBinOne) {
  write_block(3, 4, 2, 6, 8, 10);
  load(2, 3, 4, 2);
  EXPECT_DOUBLE_EQ(NUCGEO.radiu1[2], 0.5);
  EXPECT_DOUBLE_EQ(NUCGEO.rhoskn[2], rhottt(1));
  EXPECT_DOUBLE_EQ(NUCSFT.pfsksf(2, 2), 0.251);
}

// Set 1 is first filled with the larger nucleus and must survive a load into set 2. It is then
// overwritten with the block of set 2, and equality of the two snapshots shows that no covered
// value of lead is left behind.
TEST_F(Store, LoadingOneSetLeavesTheOtherAlone) {
  write_block(1, 208, 82);
  write_block(2, 16, 8, 8, 10, 12, 0.7);
  load(1, 1, 208, 82);
  const std::vector<double> set1 = table_set_values(1);
  load(2, 2, 16, 8);
  EXPECT_EQ(table_set_values(1), set1);
  const std::vector<double> set2 = table_set_values(2);
  load(1, 2, 16, 8);
  EXPECT_EQ(table_set_values(2), set2);
  EXPECT_EQ(table_set_values(1), set2);
}

TEST_F(Store, ShellOccupations) {
  struct Case {
    int a, z;
    bool lpnrho;
    double sp, pp, sn, pn;
  };
  // For A = 7, Z = 3 the lpnrho flag decides the neutron shells. When off, the proton occupations
  // 2 and 1 are scaled by N/Z = 4/3, giving 8/3 and 4/3. When on, the 4 neutrons fill their own
  // shells as 2 and 2. With Z = N both ways agree.
  const Case cases[] = {
      {1, 1, true, 1, 0, 0, 0},    {2, 1, true, 1, 0, 1, 0},   {16, 8, true, 2, 6, 2, 6},
      {16, 8, false, 2, 6, 2, 6},  {7, 3, false, 2, 1, 8.0 / 3, 4.0 / 3}, {7, 3, true, 2, 1, 2, 2},
  };
  // The set-up stores its shell-model flag with the block.
  NCDNVP.lshmdu = true;
  int slot = 0;
  for (const Case& c : cases) {
    // The flag is set for table set 2 while the load below goes to set 1, so the occupations can
    // follow it only through the stored block.
    NUCFLG.lpnrho[2] = c.lpnrho;
    write_block(++slot, c.a, c.z, 6, 8, 10);
    load(1, slot, c.a, c.z);
    EXPECT_TRUE(NCDNVP.lshmdu);
    EXPECT_DOUBLE_EQ(NCDNVP.sshlnc[1], c.sp) << c.a << " " << c.z;
    EXPECT_DOUBLE_EQ(NCDNVP.pshlnc[1], c.pp);
    EXPECT_DOUBLE_EQ(NCDNVP.sshlnc[2], c.sn);
    EXPECT_DOUBLE_EQ(NCDNVP.pshlnc[2], c.pn);
  }
  // A nucleus without the shell model keeps the occupations of the last load.
  NCDNVP.lshmdu = false;
  write_block(++slot, 40, 20);
  load(2, slot, 40, 20);
  EXPECT_FALSE(NCDNVP.lshmdu);
  // 1.0 is the single p-shell proton of the last case in the table, Z = 3.
  EXPECT_DOUBLE_EQ(NCDNVP.pshlnc[1], 1.0);
}

// Options are set for set 2, written, wiped and then loaded into set 1, so a value found there
// must have come from the block.
TEST_F(Store, StoredOptionsComeBackWithTheBlock) {
  INCPOT.lexpif(2, 2) = true;
  INCPOT.lrhfl1[2] = INCPOT.lrhfl2[2] = false;
  INCPOT.irhfl1 = 0;
  NUCLEV.lunprl(1, 2) = true;
  NUCSFT.ivcomx[2] = 17;
  NCDNVP.rhcpsf(2, 5) = 4.25;
  IsotopeBlock b{4, 12, 6, 2, 8, 10, 12, true, 0};
  auto t = std::make_unique<IsotopeTables>();
  for (int k = 0; k <= 12; ++k) t->radsft[k] = k;
  wstblk(b, *t);
  // The reset also clears the slot table, so the block's base is saved and put back; without it
  // the load could not find slot 4.
  const int k0 = NCSFTA.kasftb[4];
  reset_medium_records();
  NCSFTA.kasftb[4] = k0;
  INCPOT.irhfl1 = 0;
  // A value other than the stored 4.25, so that the check below fails if the load does not restore
  // it.
  NCDNVP.rhcpsf(2, 5) = 1;
  load(1, 4, 12, 6);
  EXPECT_TRUE(INCPOT.lexpif(2, 1));
  EXPECT_FALSE(INCPOT.lexpif(1, 1));
  EXPECT_TRUE(INCPOT.lexpln(1, 1));
  EXPECT_FALSE(INCPOT.lrhfl1[1]);
  EXPECT_TRUE(INCPOT.lrhfl3[1]);
  EXPECT_TRUE(NUCLEV.lunprl(1, 1));
  EXPECT_TRUE(NUCLEV.lflvsl[1]);   // Fermi-gas levels: lflvsl stored on
  EXPECT_FALSE(NUCLEV.leqsbl[1]);  // and leqsbl off
  EXPECT_EQ(NUCSFT.ivcomx[1], 17);
  EXPECT_EQ(NCSFTA.nsfrht[1], 3);
  // Three sub-tables of 10 bins each: definition 6 is the third and starts 2 * 10 entries in.
  EXPECT_EQ(NCSFTA.isfrpp[1], NCSFTA.isfrpt[1] + 2 * 10);
  EXPECT_DOUBLE_EQ(NCDNVP.rhcpsf(2, 5), 4.25);
  // 6 unpaired proton levels and 3 paired neutron levels.
  EXPECT_EQ(NCSFTA.isfrlt[1] - NCSFTA.isflvt[1], 9);
}

// A refused load must leave the set as it was, so the snapshot is compared after each abort.
TEST_F(Store, RtwstpChecksBeforeCopying) {
  write_block(1, 16, 8);
  load(2, 1, 16, 8);
  const std::vector<double> before = table_set_values(2);
  struct Case {
    int ibchck, ichchk, ibcur, ichcur, slot;
    const char* reason;
  };
  NCSFTA.kasftb[9] = -1;
  // The arguments are compared with the current nucleus first, then the current nucleus with the
  // block header. 17, 8 against a current 16, 8 is thus inconsistent input, while 17, 8 on both
  // sides passes that test and fails on the stored mass number.
  const Case cases[] = {
      {16, 8, 16, 9, 1, " INCONSISTENT INPUT"}, {17, 8, 16, 8, 1, " INCONSISTENT INPUT"},
      {17, 8, 17, 8, 1, "IBCUR-NSTOR"},         {16, 9, 16, 9, 1, "ICHCUR-NSTOR"},
      {16, 8, 16, 8, 9, "NO TABLES FOR SLOT"},  {16, 8, 16, 8, 2481, "SLOT 2481"},
  };
  for (const Case& c : cases) {
    CURRPT.ibcur = c.ibcur;
    CURRPT.ichcur = c.ichcur;
    NCSFTA.icriso[2] = c.slot;
    EXPECT_EQ(abort_reason([&] { rtwstp(c.ibchck, c.ichchk); }), c.reason);
    EXPECT_EQ(table_set_values(2), before);
  }
  // A header whose nucleus has more levels than a table set holds.
  BLNKCM.nstor(NCSFTA.kasftb[1] + 1) = 400;
  CURRPT.ibcur = 400;
  CURRPT.ichcur = 8;
  NCSFTA.icriso[2] = 1;
  EXPECT_EQ(abort_reason([] { rtwstp(400, 8); }), "LEVELS 196");
  EXPECT_EQ(table_set_values(2), before);
  // The oversized header is still in place, so this reason also shows that the table set number is
  // checked before the level count.
  CURRPT.iptcur = 3;
  EXPECT_EQ(abort_reason([] { rtwstp(400, 8); }), "TABLE SET 3");
}

TEST_F(Store, WriterChecksItsCapacities) {
  IsotopeBlock b{1, 16, 8, 2, 8, 10, 50, false, 0};
  auto t = std::make_unique<IsotopeTables>();
  EXPECT_EQ(abort_reason([&] { wstblk(b, *t); }), "BIN COUNTS 8 10 50");
  // The third bin count may not be smaller than the second either: 9 is refused against 10.
  b.mcsfbn = 9;
  EXPECT_EQ(abort_reason([&] { wstblk(b, *t); }), "BIN COUNTS 8 10 9");
  b = IsotopeBlock{0, 16, 8, 2, 8, 10, 12, false, 0};
  EXPECT_EQ(abort_reason([&] { wstblk(b, *t); }), "SLOT 0");
  // 370 neutrons in pairs need 185 levels, more than one kind may have.
  b = IsotopeBlock{1, 400, 30, 2, 8, 10, 12, false, 0};
  EXPECT_EQ(abort_reason([&] { wstblk(b, *t); }), "LEVELS 185");
  // None of the refused blocks has reserved any words.
  EXPECT_EQ(ADDRCM.kblnkl, 0);
}

TEST_F(Store, FullWorkAreaStopsWithTheMissingWords) {
  TempDir dir;
  const ChildResult r = run_child(dir.path(), [this] {
    ADDRCM.kblnkl = 199500;
    try {
      write_block(1, 16, 8, 8, 10, 12);
    } catch (const RunStopped& s) {
      // The exit status packs two results: the tens digit is the stop status, and the units digit
      // is 1 only if slot and end of the work area are unchanged. The expected 11 needs both, and
      // a write that does not stop gives 0.
      return s.status() * 10 + (NCSFTA.kasftb[1] == 0 && ADDRCM.kblnkl == 199500);
    }
    return 0;
  });
  EXPECT_EQ(r.status, 11);
  const SfStarts s = sf_starts(199500, 8, 10, 12, 6, 8);
  const std::string missing = std::to_string(s.kb_after - 200000);
  // The missing word count is right-aligned in a field of 8 columns.
  EXPECT_EQ(r.err, "\n **** Virnak stopped in Wstoap: insufficient blank common dimension, " +
                       std::string(8 - missing.size(), ' ') + missing +
                       " cells missing ****\n ***** Increase the Nblnmx parameter in the Blnkcm include module ****\n");
}

TEST_F(Store, ZeroTablesOfASingleNucleon) {
  ADDRCM.kblnkl = 101;
  // A non-zero word where the tables will start, so that the zeros below prove that wstpon clears
  // the area.
  BLNKCM.gmstor(52) = 7;
  wstpon(-15);
  EXPECT_EQ(NCSFTA.isfpon, 52);  // 101 + 2 rounded up to even, halved
  // The six doubles at 52 to 57 take 12 words of the work area.
  EXPECT_EQ(ADDRCM.kblnkl, 104 + 12);
  EXPECT_EQ(NCSFTA.mcsfbn[2], 3);
  for (int j = 0; j <= 5; ++j) EXPECT_EQ(BLNKCM.gmstor(52 + j), 0.0);
}

// The list runs one entry past the last bin: four bins ending at 2.0 also give 2.25.
TEST(StoreBins, MidPoints) {
  const double equal[] = {0, 0.5, 1.0, 1.5, 2.0};
  setrbm(equal, 4);
  for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(NUCPOT.rdbnmd[i], 0.5 * (i - 1) + 0.25);
  const double wide[] = {0, 3, 4, 5};
  setrbm(wide, 3);
  // The first bin, 0 to 3, gets 2.5 and not its centre 1.5: the value lies half the next bin's
  // width below the edge at 3. The entry past the end is 5 + 0.5.
  const double want[] = {0, 2.5, 3.5, 4.5, 5.5};
  for (int i = 0; i <= 4; ++i) EXPECT_DOUBLE_EQ(NUCPOT.rdbnmd[i], want[i]);
}

// The fields are signed two-digit groups, lowest first, and summing them with weights 1, 100,
// 10000 and so on gives the word back. A group of 50 or more is carried when a non-zero group
// stands above it: 695 becomes 7 * 100 - 5, and 1500000 becomes 2 * 1000000 - 50 * 10000. A lone
// 69 stays as it is.
TEST(OptionWords, DigitFields) {
  struct Case {
    int w;
    std::array<int, 5> f;
  };
  const Case cases[] = {
      {-695, {5, -7, 0, 0, 0}}, {695, {-5, 7, 0, 0, 0}},  {1234, {34, 12, 0, 0, 0}},
      {1000000, {0, 0, 0, 1, 0}}, {69, {69, 0, 0, 0, 0}}, {-305310000, {0, 0, -31, -5, -3}},
      {1500000, {0, 0, -50, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(dflgft_fields(c.w), c.f) << c.w;
}

TEST(OptionWords, SplitOfTheIncpotWords) {
  INCPOT = Incpot{};
  INCPOT.iflgnc = -12345;
  INCPOT.nflgft = 1000000;
  dflgft();
  // Only two words are set above, so column 1 comes from a word that Incpot{} starts with; its
  // fields 5 and -7 are those of -695. Column 2 belongs to nflgft.
  EXPECT_EQ(INCPOT.jflgft(1, 1), 5);
  EXPECT_EQ(INCPOT.jflgft(2, 1), -7);
  EXPECT_EQ(INCPOT.jflgft(4, 2), 1);
  EXPECT_EQ(INCPOT.jflgnc, 123);
  // The split overwrites iflgnc: -12345 leaves the signed last two digits here and the magnitude
  // of the rest, 123, in jflgnc.
  EXPECT_EQ(INCPOT.iflgnc, -45);
  EXPECT_EQ(INCPOT.kflgnc, 0);
  EXPECT_EQ(INCPOT.nflgnc, -1);
  // INCPOT is shared by all tests of the program, so the defaults are put back.
  INCPOT = Incpot{};
}

// The test driver on the store of lead-208, against figures worked out by
// hand from the layout, the tables it writes and the potential formulas.
TEST(StoreDriver, LeadBlock) {
  // An even and an odd start give the same table offsets: the bases 1002 and 1003 round to the
  // same double, and only k0 differs.
  for (const int kb : {1000, 1001}) {
    TempDir dir;
    const ChildResult r = run_child(dir.path(), [kb] {
      return std::system((std::string(ZQORA_ZQNUCMOD) + " store --kb " + std::to_string(kb)).c_str()) == 0 ? 0 : 1;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, double> got;
    std::vector<std::string> order;
    for (const std::string& line : lines_of(r.out)) {
      const auto sp = line.find(' ');
      order.push_back(line.substr(0, sp));
      got[order.back()] = std::stod(line.substr(sp + 1));
    }
    const double e = std::exp(-1.0);
    // The six density sub-tables have 22 bins each: from 616 they end at 616 + 132 = 748, with
    // definition 5 at 616 + 4 * 22 = 704 and definition 6 at 726. Each level table has 41 proton
    // and 63 neutron levels, hence the steps of 104 from 1005 to 1421.
    const std::pair<const char*, double> want[] = {
        {"k0", kb + 2.0},        {"isfaut", 522},     {"isfrat", 584},     {"isfrpt", 616},
        {"isfrnt", 748},         {"nsfrht", 6},       {"isfrit", 881},     {"isfvpt", 897},
        {"isfcot", 941},         {"isfpft", 973},     {"isflvt", 1005},    {"isfrlt", 1109},
        {"isfret", 1213},        {"isfeet", 1317},    {"isflpt", 1421},    {"isfvet", 1465},
        {"kblnkl", 3020},        {"isfrpc", 704},     {"isfrpp", 726},     {"radiu1", 5.5},
        {"itncmx", 2},           {"rhpicr_3", 1.02014}, {"rhpicr_4", 0.94850}, {"rhpicr_5", 0.99251},
        {"set1_unchanged", 1},   {"fekfnc_100001", 0}, {"setrbm_0", 0},    {"setrbm_1", 2.5},
        {"setrbm_2", 3.5},       {"setrbm_3", 4.5},   {"setrbm_4", 5.5},   {"fednuc_above", -0.1 + 1.1 * e},
        {"fednuc_below", 1.20625}, {"vponuc_fermi", -0.043}, {"ekfrnc_fermi", 0.035},
        {"split_m695_1", 5},     {"split_m695_2", -7}, {"split_m695_3", 0}, {"split_m695_4", 0},
        {"split_m695_5", 0},
    };
    // This must stop the test on a mismatch, since the loop below indexes want by the number of
    // printed lines.
    ASSERT_EQ(order.size(), std::size(want));
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(order[i], want[i].first);
      EXPECT_NEAR(got[want[i].first], want[i].second, 1e-5) << want[i].first;
    }
  }
}

TEST(StoreDriver, BadArgumentsGiveTheUsageLine) {
  for (const char* args : {"", " store", " store --kb", " store --kb -3", " store --kb 12x", " stor --kb 5", " isotopes",
                           " isotopes 12:6,", " isotopes 12:12", " isotopes 1:1", " isotopes 12:6 --unit 6",
                           " medium --a 12 --z 6", " medium --a 12 --z 12 --proj 1 --ekin 0.1",
                           " medium --a 12 --z 6 --proj 1 --ekin x"}) {
    TempDir dir;
    const ChildResult r = run_child(dir.path(), [args] {
      const int rc = std::system((std::string(ZQORA_ZQNUCMOD) + args).c_str());
      // system returns a wait status, not the exit code. 99 marks a driver that did not exit
      // normally, so a crash cannot pass for the expected 1.
      return WIFEXITED(rc) ? WEXITSTATUS(rc) : 99;
    });
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "usage: zqnucmod store --kb KB\n       zqnucmod density --z Z --n N [--unit U]\n"
                     "       zqnucmod potential --z Z --n N --option O [--rnn R] [--unit U]\n"
                     "       zqnucmod isotopes A:Z[,A:Z...] [--unit U]\n"
                     "       zqnucmod medium --a A --z Z --proj CODE --ekin E [--collisions N] [--seed S]\n");
  }
}

TEST(StoreDriver, FullWorkAreaEndsWithStatusOne) {
  TempDir dir;
  // The lead block takes about 2020 words, as 1000 to 3020 in the test above, and this start
  // leaves less than that in the driver's work area.
  const ChildResult r = run_child(dir.path(), [] {
    const int rc = std::system((std::string(ZQORA_ZQNUCMOD) + " store --kb 169999000").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 99;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(" cells missing ****"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
