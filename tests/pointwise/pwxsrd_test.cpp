// The point-wise file reader: file names, the layout of a loaded block in
// the work area, skipping of other blocks, repeated requests, and the
// failures of files that are missing, short, inconsistent or too large.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "lowneut/lowneut.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"

namespace {

using namespace zqora;
using pwtest::Block;

// The ZA number is padded with blanks to at least five places (3006 gives " 3006") and widens when
// it has more digits (1002350 takes seven). The temperature takes three digits with leading zeros,
// and 296 is written as 293, so both temperatures lead to the same file.
TEST(PwxFileName, ZaWidthAndTemperatureCode) {
  const struct {
    int za, t;
    const char* name;
  } cases[] = {
      {10010, 5, "10010-005.pwx"},    {10010, 77, "10010-077.pwx"},   {10010, 296, "10010-293.pwx"},
      {10010, 600, "10010-600.pwx"},  {180400, 5, "180400-005.pwx"},  {180400, 77, "180400-077.pwx"},
      {180400, 296, "180400-293.pwx"}, {180400, 600, "180400-600.pwx"}, {922350, 5, "922350-005.pwx"},
      {922350, 296, "922350-293.pwx"}, {1002350, 0, "1002350-000.pwx"}, {3006, 293, " 3006-293.pwx"},
  };
  for (const auto& c : cases) EXPECT_EQ(pwxs_file_name(c.za, c.t), c.name);
}

class Pwxsrd : public ::testing::Test {
 protected:
  void SetUp() override { pwtest::fresh_records(); }
  int read(int za, int t, int medium = 7) {
    // A preset that no test here expects, so the 0 or 1000 checked afterwards must have been
    // written by pwxsrd itself.
    int k = -5;
    pwxsrd(za, t, medium, k);
    return k;
  }
  zqtest::Capture cap;
};

// The 15 records are the block header, the energy limits, the reaction table, one reaction, the
// angular header, two level counts and eight table headers. Only 13 words are stored: 3 of block
// header, 3 of reaction table, 4 of energy and cross section pairs and 3 of angular header. The
// energy limits go to the record LWNPWX, and zero counts and empty tables take no word.
TEST_F(Pwxsrd, SmallestBlockTakesThirteenWordsWithoutAlignment) {
  const int records = pwtest::write_file("10010-293.pwx", {Block{}});
  ASSERT_EQ(records, 15);
  ADDRCM.kblnkl = 101;  // odd: the set starts right after it all the same
  ASSERT_EQ(read(10010, 293), 1000);
  const Lwnpwx& p = LWNPWX;
  const int k0 = 101;
  EXPECT_EQ(p.nmpwxs, 1);
  EXPECT_EQ(p.kbgpwx[1], k0);
  EXPECT_EQ(ADDRCM.kblnkl, k0 + 13);
  EXPECT_EQ(ADDRCM.kpwlst, k0 + 13);
  // Without angular records the pointer stays on the last reaction word, just before the angular
  // header at k0 + 11. With records it stands on the last word of that header, as the next test
  // shows.
  EXPECT_EQ(p.kelpwx[1], k0 + 10);
  EXPECT_EQ(p.nelsen[1], 0);
  EXPECT_EQ(p.nellcf[1], 0);
  EXPECT_EQ(p.kmdpwx[1], 7);
  EXPECT_EQ(p.nrcpwx[1], 1);
  EXPECT_EQ(p.nthpwx[1], 0);
  EXPECT_EQ(p.kbnpwx[1], 0);
  // The file holds the limits as floats, and 0.02f widened to double is not 0.02. Exact equality
  // therefore needs the decimal value in the record, not the bare widened float.
  EXPECT_EQ(p.emnpwx[1], 1e-14);
  EXPECT_EQ(p.emxpwx[1], 0.02);
  // A section that is absent from the block is marked by -1 in its pointer, so a pointer must be
  // tested before it is used as an address.
  for (int ptr : {p.kngpwx[1], p.kinpwx[1], p.kicpwx[1], p.knppwx[1], p.knapwx[1], p.kndpwx[1], p.kntpwx[1],
                  p.kn3pwx[1], p.k2npwx[1], p.k3npwx[1]})
    EXPECT_EQ(ptr, -1);
  EXPECT_EQ(p.nnglev[1], 0);
  // ZA, temperature and number of reactions, then the table entry of the one reaction: channel 1,
  // 2 points, 2 points summed so far.
  const int words[] = {10010, 293, 1, 1, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(BLNKCM.nstor(k0 + 1 + i), words[i]) << i;
  EXPECT_EQ(BLNKCM.siggtt(k0 + 7), 1e-14f);
  EXPECT_EQ(BLNKCM.siggtt(k0 + 8), 5.0f);
  EXPECT_EQ(BLNKCM.siggtt(k0 + 9), 0.02f);
  EXPECT_EQ(BLNKCM.siggtt(k0 + 10), 3.0f);
  for (int i = 11; i <= 13; ++i) EXPECT_EQ(BLNKCM.nstor(k0 + i), 0);
  EXPECT_EQ(cap.out(), "");
}

// A block with every optional section, whose words a test can find.
Block full_block(int za, int t) {
  // Two reactions of 3 and 2 points give 5 points in all. Level tables are triangles of N(N+1)/2
  // values, 3 for the two capture levels and 6 for the three inelastic ones, with row i starting
  // after i(i-1)/2 values. The whole block takes 55 words of the work area.
  Block b;
  b.za = za, b.t = t;
  b.reactions = {{1, {1e-14f, 9.0f, 1e-3f, 8.0f, 0.02f, 7.0f}}, {2, {1e-14f, 4.0f, 0.02f, 2.0f}}};
  b.ne = 2, b.nl = 3, b.third = 17;
  b.angular = {{1e-14f, 0.0f, 0.0f, 0.0f}, {0.02f, 0.1f, 0.2f, 0.3f}};
  b.ncap = 2, b.capture = {0.0f, 6e-3f, 1.0f};
  b.ninel = 3, b.inelastic = {0.0f, 1e-3f, 1.0f, 2e-3f, 0.5f, 0.5f};
  b.tables[0] = {2, 3, 11, {1e-3f, 0.1f, 0.2f, 0.02f, 0.3f, 0.4f}};
  b.tables[2] = {1, 2, 22, {5e-3f, 0.5f}};       // (n,alpha)
  b.tables[4] = {2, 1, 44, {6e-3f, 7e-3f}};      // (n,t)
  b.tables[6] = {1, 0, 66, {}};                  // (n,2n): NE > 0 and ND = 0
  return b;
}

// Both blocks are alike but for their temperature, so the word at k0 + 2 tells which one was
// loaded. Skipping has to pass every record of the first block, also the record of length zero
// that its (n,2n) table writes; one record too few or too many and the next header would be read
// from the wrong place.
TEST_F(Pwxsrd, SecondBlockLoadsAfterTheFirstIsSkippedWhole) {
  pwtest::write_file("180400-293.pwx", {full_block(180400, 77), full_block(180400, 293)});
  ADDRCM.kblnkl = 1000;
  ASSERT_EQ(read(180400, 293), 1000);
  const Lwnpwx& p = LWNPWX;
  const int k0 = 1000, r = 2, pts = 5;
  EXPECT_EQ(BLNKCM.nstor(k0 + 2), 293);
  // Last word of the reactions: 1000 + 3 + 6 + 10 = 1019. The angular header follows in 1020 to
  // 1022.
  const int kel = k0 + 3 + 3 * r + 2 * pts;
  EXPECT_EQ(p.kelpwx[1], kel + 3);
  EXPECT_EQ(BLNKCM.nstor(kel + 1), 2);
  EXPECT_EQ(BLNKCM.nstor(kel + 3), 17);
  EXPECT_EQ(p.nelsen[1], 2);
  EXPECT_EQ(p.nellcf[1], 3);
  EXPECT_EQ(BLNKCM.siggtt(p.kelpwx[1] + 4 + 4), 0.3f);  // record 2, coefficient 3
  // Past the 3 header words and 2 angular records of 4 words comes the capture level count, at
  // 1031. Each later section likewise starts with its count word, followed by its values: 1 + 3
  // words here, then 1 + 6 for the inelastic levels and 1 + 6 for the continuum.
  EXPECT_EQ(p.kngpwx[1], kel + 3 + 8 + 1);
  EXPECT_EQ(BLNKCM.nstor(p.kngpwx[1]), 2);
  EXPECT_EQ(BLNKCM.siggtt(p.kngpwx[1] + 2), 6e-3f);
  EXPECT_EQ(p.nnglev[1], 2);
  EXPECT_EQ(p.kinpwx[1], p.kngpwx[1] + 4);
  EXPECT_EQ(p.ninlev[1], 3);
  EXPECT_EQ(p.kicpwx[1], p.kinpwx[1] + 7);
  EXPECT_EQ(p.nincen[1], 2);
  EXPECT_EQ(p.ninden[1], 3);
  EXPECT_EQ(p.knincd[1], 11);
  EXPECT_EQ(p.knppwx[1], -1);
  // (n,alpha) and (n,t) each in an area of their own.
  EXPECT_EQ(p.knapwx[1], p.kicpwx[1] + 7);
  EXPECT_EQ(BLNKCM.siggtt(p.knapwx[1] + 1), 5e-3f);
  EXPECT_EQ(p.kntpwx[1], p.knapwx[1] + 3);
  EXPECT_EQ(BLNKCM.nstor(p.kntpwx[1]), 2);
  EXPECT_EQ(BLNKCM.siggtt(p.kntpwx[1] + 2), 7e-3f);
  EXPECT_EQ(BLNKCM.siggtt(p.knapwx[1] + 2), 0.5f);
  EXPECT_EQ(p.knntdt[1], 44);
  EXPECT_EQ(p.k2npwx[1], p.kntpwx[1] + 3);  // only its count word
  EXPECT_EQ(p.n2nden[1], 0);
  // kblnkl is the last word in use, here 1055, and not the first free one.
  EXPECT_EQ(ADDRCM.kblnkl, p.k2npwx[1]);
  // The same pair again, also within 0.01 K, reads nothing (the file is gone).
  std::remove("180400-293.pwx");
  EXPECT_EQ(read(180400, 293), 1000);
  // Moves the stored temperature by 0.005 K, inside the tolerance. With the file removed, an
  // attempt to read would return 0 and print the notice, and nmpwxs shows that no second set was
  // opened.
  LWNPWX.tmppwx[1] = 293.005;
  EXPECT_EQ(read(180400, 293), 1000);
  EXPECT_EQ(LWNPWX.nmpwxs, 1);
  EXPECT_EQ(cap.out(), "");
}

TEST_F(Pwxsrd, A296KelvinRequestTakesThe293Block) {
  pwtest::write_file("10010-293.pwx", {Block{}});
  ASSERT_EQ(read(10010, 296), 1000);
  // The set keeps the temperature asked for, both in the record and in the block header in the
  // work area, where the 293 of the file is replaced.
  EXPECT_EQ(LWNPWX.tmppwx[1], 296.0);
  EXPECT_EQ(BLNKCM.nstor(LWNPWX.kbgpwx[1] + 2), 296);
}

TEST_F(Pwxsrd, NoMatchingBlockOrEmptyFileGivesZeroSilently) {
  // ZA and temperature must both match: this block has the right temperature and the wrong ZA, the
  // second one the right ZA and the wrong temperature. Reaching the end of the file between blocks
  // is no error, unlike an end inside a block.
  Block b;
  b.za = 20040;  // another isotope in the file of hydrogen
  pwtest::write_file("10010-293.pwx", {b, full_block(10010, 77)});
  EXPECT_EQ(read(10010, 293), 0);
  zqtest::spit("10010-005.pwx", "");
  EXPECT_EQ(read(10010, 5), 0);
  EXPECT_EQ(LWNPWX.nmpwxs, 0);
  EXPECT_EQ(ADDRCM.kblnkl, 0);
  EXPECT_EQ(cap.out(), "");
}

TEST_F(Pwxsrd, MissingFileWritesTheTwoLineNotice) {
  EXPECT_EQ(read(180400, 293), 0);
  const std::string out = cap.out();
  EXPECT_NE(out.find("\n\n  **** The file 180400-293.pwx                 for pointwise ****\n"
                     "  **** neutron cross sections cannot be accessed ****\n\n"),
            std::string::npos)
      << out;
}

TEST_F(Pwxsrd, TemperatureOutsideTheNamingSchemeIsRefused) {
  // 1200 does not fit the three digits of the file name. The output is compared whole, so the
  // notice of a missing file must not appear as well.
  EXPECT_EQ(read(180400, 1200), 0);
  EXPECT_EQ(cap.out(), " **** No pointwise file for ZA  180400 at  1200 K: temperatures from 0 to 999 K only ****\n");
}

TEST_F(Pwxsrd, DamagedBlocksAbort) {
  struct Case {
    const char* why;
    Block block;
    std::size_t cut;  // bytes cut from the end of the file
    const char* reason;
  };
  Block many_levels;
  many_levels.ncap = 501;
  // The record is complete, 125751 values, so that the count itself is refused and not a wrong
  // length.
  many_levels.capture.assign(501 * 502 / 2, 0.0f);
  Block short_reaction;
  // append finds the number of points by integer division, 3 / 2 = 1, so the table announces 2
  // values while the record carries 3.
  short_reaction.reactions[0].second.pop_back();  // 3 values for 2 points
  Block negative_l = full_block(10010, 293);
  // A record has L + 1 values, which makes -1 for each of the two angular records.
  negative_l.nl = -2;
  const Case cases[] = {
      {"file ends inside the block", Block{}, 12, "PREMATURE END OF POINTWISE FILE"},
      {"level count above 500", many_levels, 0, "LEVEL COUNT ABOVE 500"},
      {"reaction record not 2 x its points", short_reaction, 0, "2:KCURR.NE.KLAST"},
      {"angular records of a negative length", negative_l, 0, "3:KCURR.NE.KLAST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pwtest::fresh_records();
    pwtest::Records r;
    pwtest::append(r, c.block);
    zqtest::spit("10010-293.pwx", r.bytes().substr(0, r.bytes().size() - c.cut));
    zqtest::expect_abort([&] { read(10010, 293); }, "PWXSRD", c.reason);
    // Each case writes the same file name again, so unit 1 is closed after the stopped read before
    // the next case begins.
    unit_close(1);
  }
}

TEST_F(Pwxsrd, WorkAreaTooSmallStopsWithStatusOne) {
  pwtest::write_file("10010-293.pwx", {full_block(10010, 293)});
  pwtest::fresh_records(1000);
  // Leaves 20 words of the 1000, while the block needs 55.
  ADDRCM.kblnkl = 980;
  try {
    read(10010, 293);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.text(), "");
  }
  EXPECT_EQ(cap.out(), "\n  **** Blank common exhausted in Pwxsrd ****\n");
}

// A real that is not a number, in any section of reals of the block read,
// stops the run naming the file and its record (a cross section that is
// not a number trapped later in the transport).
TEST_F(Pwxsrd, ARealThatIsNotANumberStopsNamingTheRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* why;
    std::function<void(Block&)> damage;
    // Records are counted from 1 and include headers and empty tables: the reactions are 4 and 5,
    // the angular records 7 and 8, the level sections 9 to 12, the continuum 13 and 14, the empty
    // (n,p) header 15, and (n,alpha) 16 and 17.
    int record;
  } cases[] = {
      {"upper energy of the data", [nan](Block& b) { b.ehigh = nan; }, 2},
      {"a cross section of the first reaction", [nan](Block& b) { b.reactions[0].second[1] = nan; }, 4},
      {"a Legendre coefficient", [nan](Block& b) { b.angular[1][2] = nan; }, 8},
      {"an (n,alpha) emission value", [nan](Block& b) { b.tables[2].values[1] = nan; }, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pwtest::fresh_records();
    Block b = full_block(10010, 293);
    c.damage(b);
    pwtest::write_file("10010-293.pwx", {b});
    try {
      read(10010, 293);
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
    }
    EXPECT_NE(cap.out().find(" *** Error reading the data file 10010-293.pwx, record " + std::to_string(c.record) +
                             ": a real item is not a finite number ***\n"),
              std::string::npos);
    unit_close(1);
  }
}

TEST_F(Pwxsrd, PrintSwitchPrintsTheLoadedSet) {
  pwtest::write_file("10010-293.pwx", {Block{}});
  // Set here because SetUp has already reset the record, which would clear the switch.
  LWNPWX.lpwxsp = true;
  ASSERT_EQ(read(10010, 293), 1000);
  EXPECT_NE(cap.out().find("    cos(theta)   T_rec (keV)    dP/dcos(theta) dP/dT_rec"), std::string::npos);
}

}  // namespace
