// The uniform generator: its sequence against an integer model, seeding,
// skipping, counting, the seed file (format, reproduction, acceptance,
// damaged files) and the RANDOMIZ reader.
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cfenv>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/abort.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;
using zqtest::lines_of;
using zqtest::slurp;
using zqtest::spit;

namespace {

// The generator carried out on integers: every value is its multiple of
// 2^-53, so this model shares none of the floating-point arithmetic.
struct IntegerModel {
  // Stands for 1.0, the modulus of the subtractions below.
  static constexpr std::int64_t kOne = std::int64_t{1} << 53;
  // Indexed 1 to 97 like the lag positions; element 0 is unused.
  std::int64_t u[98] = {};
  std::int64_t c = 0;
  int i = 97;
  int j = 33;

  // Builds each table entry from 53 bits, highest first. Two multiplicative congruential sequences
  // advance once per bit, and the bit taken is bit 5 of their exclusive or. A second seed of 0
  // stays 0 throughout, so the bits then come from the first sequence alone.
  IntegerModel(int seed1, int seed2) {
    std::int64_t x = seed1;
    std::int64_t y = seed2;
    for (int k = 1; k <= 97; ++k) {
      std::int64_t s = 0;
      for (int b = 0; b < 53; ++b) {
        x = 6969 * x % 65543;
        y = 8888 * y % 65579;
        s = 2 * s + (((x ^ y) >> 5) & 1);
      }
      u[k] = s;
    }
  }
  // One step: subtract the entry at j from the entry at i, store the result at i, and combine it
  // with the arithmetic sequence c. The entry must be stored before the positions move, since
  // later steps read it back.
  double next() {
    std::int64_t v = u[i] - u[j];
    if (v < 0) v += kOne;
    u[i] = v;
    // Both positions count down and wrap from 1 to 97, so their distance round the table stays
    // constant.
    i = i == 1 ? 97 : i - 1;
    j = j == 1 ? 97 : j - 1;
    c -= 362436069876;
    // c runs modulo 2^53 - 111, not 2^53. The first step takes it from 0 to 2^53 - 111 -
    // 362436069876.
    if (c < 0) c += kOne - 111;
    std::int64_t r = v - c;
    if (r < 0) r += kOne;
    // r is below 2^53 and the divisor is a power of two, so the result is exact and the tests can
    // compare with ==.
    return static_cast<double>(r) / static_cast<double>(kOne);
  }
};

// ntot counts numbers drawn and ntot2 the completed thousand millions, so the total is ntot + 10^9
// * ntot2.
struct Counts {
  int seed1, seed2, ntot, ntot2;
  bool operator==(const Counts&) const = default;
};
Counts counts() {
  Counts k{};
  zqrnoc(k.seed1, k.seed2, k.ntot, k.ntot2);
  return k;
}

// Each test runs in a fresh directory with the generator never initialised
// and the main output on a file of its own.
class Rng : public ::testing::Test {
 protected:
  // The change of directory comes first, because units without a name go to files such as fort.2
  // in the current directory. The units are reset before unit 11 is opened as the main output.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // The traps of the real program: no path may divide by zero, take the
    // logarithm of 0 or overflow.
    trapfpe();
    reset_units();
    reset_random_generator();
    OpenSpec opts;
    opts.status = FileStatus::Replace;
    ASSERT_TRUE(unit_open(11, "main.out", opts));
  }
  // The floating-point traps and the current directory outlive the fixture, so both are put back
  // here. Leaving the directory now also means that it is no longer the current one when dir_ is
  // destroyed.
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    reset_units();
    reset_random_generator();
    std::filesystem::current_path(old_);
  }
  // Everything written on the main output so far.
  std::string main_output() {
    // The file is read by name, apart from the unit, so buffered output has to be written out
    // first.
    flush_all_units();
    return slurp(dir_ / "main.out");
  }
  // Status Unknown lets the same helper open a file that exists and one that does not. A failed
  // ASSERT in here leaves the helper, not the calling test.
  void connect(int unit, const std::string& name) {
    OpenSpec opts;
    opts.status = FileStatus::Unknown;
    ASSERT_TRUE(unit_open(unit, name, opts));
  }
  // Draws one number at a time through zqrndm; the block routine zqrnlp is called directly where
  // it is tested.
  std::vector<double> draw(int n) {
    std::vector<double> v(n);
    for (double& x : v) x = zqrndm();
    return v;
  }
  zqtest::TempDir dir_;
  std::filesystem::path old_;
};

TEST_F(Rng, FirstDrawsUseTheDefaultSeedsAndMatchTheIntegerModel) {
  IntegerModel model(98765, 12345);
  for (int k = 0; k < 10; ++k) ASSERT_EQ(zqrndm(), model.next()) << "draw " << k;
  EXPECT_EQ(counts(), (Counts{98765, 12345, 10, 0}));
  EXPECT_NE(main_output().find("ZQRM64 INITIALIZED"), std::string::npos);
  // Long enough to wrap both lag positions and the arithmetic sequence many
  // times, through both front ends.
  double v[1000];
  for (int block = 0; block < 100; ++block) {
    zqrnlp(v, 1000);
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(v[k], model.next()) << "block " << block << " draw " << k;
  }
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(zqrndm(), model.next());
  // 100 blocks of 1000 plus 1000 single draws make the 101000, so both front ends advance the same
  // counter.
  EXPECT_EQ(counts(), (Counts{98765, 12345, 10 + 101000, 0}));
}

TEST_F(Rng, SeedSplitting) {
  struct Case {
    int is1, is2, seed1, seed2;
    const char* why;
  };
  // A single seed splits into its last five digits and the rest: 1234567 gives 34567 and 12. The
  // second seed is reduced further, as in 30000 - 21401 = 8599.
  const Case cases[] = {
      {1234567, 0, 34567, 12, "one seed above 99999 carries the second seed in its upper digits"},
      {0, 0, 98765, 12345, "no seeds: the defaults"},
      {-7, 0, 98765, 12345, "a negative seed counts as none"},
      {17, 0, 17, 12345, "a small single seed keeps the default second seed"},
      {100000, 0, 98765, 1, "a first seed of 0 modulo 100000 becomes the default"},
      {5, 30000, 5, 8599, "the second seed is taken modulo 21401"},
      {5, 100000, 5, 0, "the second seed is taken modulo 100000 first"},
      {2140012345, 0, 12345, 21400, "the largest second seed"},
  };
  for (const Case& c : cases) {
    zq64in(c.is1, c.is2, 0, 0);
    EXPECT_EQ(counts(), (Counts{c.seed1, c.seed2, 0, 0})) << c.why;
    // The model starts from the split seeds, so agreement shows that the reported seeds are the
    // ones that filled the table.
    IntegerModel model(c.seed1, c.seed2);
    for (int k = 0; k < 200; ++k) ASSERT_EQ(zqrndm(), model.next()) << c.why;
  }
  // The check word of 1234567 is the seed itself.
  zq64in(1234567, 0, 0, 0);
  zq64wr(2);
  const auto lines = lines_of(slurp("fort.2"));
  char expected[9];
  std::snprintf(expected, sizeof expected, "%8X", static_cast<unsigned>(-1234567));
  // The check word is the fifth field of eight characters, columns 33 to 40. It holds the combined
  // seed negated, as 32-bit two's complement in hexadecimal.
  EXPECT_EQ(lines.at(0).substr(32, 8), expected);
}

TEST_F(Rng, SkippingEqualsDiscardingAndReportsTheCount) {
  zq64in(4711, 0, 0, 0);
  draw(5);
  // These are draws 6 to 8, which a start that skips 5 must give first.
  const auto after_discard = draw(3);
  zq64in(4711, 0, 5, 0);
  EXPECT_EQ(counts(), (Counts{4711, 12345, 5, 0})) << "the skip is counted as already drawn";
  EXPECT_EQ(draw(3), after_discard);
  EXPECT_EQ(counts().ntot, 8);
  const std::string out = main_output();
  EXPECT_NE(out.find(" ZQRM64 SKIPPING OVER               5\n"), std::string::npos) << out;
  // Negative counts skip nothing.
  zq64in(4711, 0, -3, -2);
  EXPECT_EQ(counts(), (Counts{4711, 12345, 0, 0}));
}

TEST_F(Rng, SeedFileLayout) {
  zq64in(17, 0, 0, 0);
  draw(10);
  zq64wr(2);
  EXPECT_FALSE(unit_is_open(2)) << "writing closes the unit";
  const auto lines = lines_of(slurp("fort.2"));
  // A line of counts and seeds, a line with the lag positions and c, and 97 table entries at four
  // to a line, which takes 24 full lines and one more: 2 + 25 = 27.
  ASSERT_EQ(lines.size(), 27u);
  // ntot 10, ntot2 0, seeds 17 and 12345, check word -(17 + 100000 * 12345).
  EXPECT_EQ(lines[0], "       A       0      11    3039B66B064F");
  EXPECT_EQ(lines[1].size(), 32u);
  // The fields are hexadecimal: 57 is 97 - 10 = 87 and 17 is 33 - 10 = 23.
  EXPECT_EQ(lines[1].substr(0, 16), "      57      17") << "lag positions 87 and 23 after 10 steps";
  // Four entries of two eight-digit words make 64 characters; the single entry left for the last
  // line makes 16.
  for (int k = 2; k < 26; ++k) EXPECT_EQ(lines[k].size(), 64u) << "line " << k + 1;
  EXPECT_EQ(lines[26].size(), 16u);
  for (const auto& l : lines)
    for (char ch : l) EXPECT_TRUE(ch == ' ' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << l;
  // A second write rewrites the file from its start.
  zq64wr(2);
  EXPECT_EQ(lines_of(slurp("fort.2")).size(), 27u);
}

TEST_F(Rng, SeedFileReadBackIsWrittenAgainByteForByte) {
  // A state whose words have every length from 1 to 8 digits (and 0), with
  // every hexadecimal digit: read and written again without a draw, the
  // file comes back unchanged.
  auto z8 = [](std::uint32_t w) {
    char f[12];
    std::snprintf(f, sizeof f, "%8X", w);
    return std::string(f);
  };
  // The fifth field, FFFFFFFF, is -1: a check word has to be negative for the file to be accepted.
  std::string file = z8(999999999) + z8(7) + z8(0xABC) + z8(0x12345) + z8(0xFFFFFFFFu) + "\n";
  // A double is stored as two 32-bit words, the low one first. This value is 362436069876 * 2^-53,
  // the step of the arithmetic sequence.
  const std::uint64_t cd_bits = std::bit_cast<std::uint64_t>(362436069876.0 / 9007199254740992.0);
  file += z8(61) + z8(5) + z8(static_cast<std::uint32_t>(cd_bits)) + z8(static_cast<std::uint32_t>(cd_bits >> 32)) + "\n";
  for (int k = 1; k <= 97; ++k) {
    // Entries in [0.5, 1) take any low word; every ninth entry is 0.
    const int digits = k % 9;
    const std::uint32_t pattern = k % 2 == 0 ? 0x9A5F3C1Bu : 0xFEDCB0E8u;
    // The shift leaves the leading hexadecimal digits of the pattern, so 3 digits of 9A5F3C1B give
    // 9A5. Zero digits are handled apart because shifting a 32-bit word by 32 is undefined.
    const std::uint32_t low = digits == 0 ? 0u : pattern >> (32 - 4 * digits);
    // 3FE in the top bits is the exponent of [0.5, 1), where doubles are exactly 2^-53 apart. Any
    // mantissa there is a multiple of 2^-53, as the generator requires.
    const std::uint32_t high = digits == 0 ? 0u : 0x3FE00000u | (static_cast<std::uint32_t>(k) * 0x2D4E7u & 0xFFFFFu);
    file += z8(low) + z8(high) + (k % 4 == 0 || k == 97 ? "\n" : "");
  }
  spit("made.txt", file);
  connect(30, "made.txt");
  bool lseedi = false;
  // A requested seed of -1 asks for none in particular, so the made-up seeds in the header do not
  // matter.
  zq64rd(30, -1, lseedi);
  ASSERT_TRUE(lseedi);
  zq64wr(2);
  EXPECT_EQ(slurp("fort.2"), file);
}

TEST_F(Rng, RestartFromTheSeedFileReproducesTheSequence) {
  zq64in(31415, 0, 0, 0);
  draw(12345);
  zq64wr(2);
  // Drawn after the state was written, so these numbers are the reference for what the file must
  // reproduce.
  const auto uninterrupted = draw(5000);
  const Counts at_end = counts();

  // Without this reset the draws below could continue from memory instead of from the file.
  reset_random_generator();
  bool lseedi = false;
  zq64rd(2, -1, lseedi);
  ASSERT_TRUE(lseedi);
  EXPECT_FALSE(unit_is_open(2)) << "reading closes the unit";
  EXPECT_EQ(counts(), (Counts{31415, 12345, 12345, 0}));
  EXPECT_NE(main_output().find(" RM64 INITIALIZED:       31415     12345       12345         0\n"), std::string::npos)
      << main_output();
  EXPECT_EQ(draw(5000), uninterrupted);
  EXPECT_EQ(counts(), at_end);
}

TEST_F(Rng, ASeedFileWrittenByAnotherProcessContinuesItsSequence) {
  zq64in(27182, 0, 0, 0);
  draw(777);
  const auto uninterrupted = draw(1000);
  // The writer is a separate process with its own generator state.
  auto child = zqtest::run_child(dir_.path(), [] {
    // The child starts from reset units and a reset generator, so the state it writes comes from
    // its own seeding and draws.
    reset_units();
    reset_random_generator();
    zq64in(27182, 0, 0, 0);
    for (int k = 0; k < 777; ++k) zqrndm();
    zq64wr(2);
    return 0;
  });
  ASSERT_EQ(child.status, 0) << child.err;
  reset_random_generator();
  bool lseedi = false;
  // The request names the seed here, so the check word has to match it as well.
  zq64rd(2, 27182, lseedi);
  ASSERT_TRUE(lseedi);
  EXPECT_EQ(draw(1000), uninterrupted);
}

TEST_F(Rng, CountRollsOverAtAThousandMillion) {
  // A seed file saying 999999999 numbers lie behind.
  zq64in(17, 0, 0, 0);
  zq64wr(2);
  auto text = slurp("fort.2");
  // The first field is ntot, and 3B9AC9FF is 999999999.
  text.replace(0, 8, "3B9AC9FF");
  spit("fort.2", text);
  bool lseedi = false;
  zq64rd(2, -1, lseedi);
  ASSERT_TRUE(lseedi);
  EXPECT_EQ(counts(), (Counts{17, 12345, 999999999, 0}));
  double v[2];
  zqrnlp(v, 2);
  // 999999999 + 2 = 1000000001, which is one thousand million in ntot2 and 1 in ntot. The carry
  // falls inside a block of two.
  EXPECT_EQ(counts(), (Counts{17, 12345, 1, 1}));
  zqrndm();
  EXPECT_EQ(counts(), (Counts{17, 12345, 2, 1}));
}

TEST_F(Rng, AcceptanceOfASeedFileBySeed) {
  struct Case {
    int written_from;  // zq64in(is1, 0)
    double what2;      // the RANDOMIZ card's WHAT(2)
    bool accepted;
    const char* why;
  };
  const Case cases[] = {
      {17, 17, true, "the seed given as the first seed"},
      {17, 0, true, "no seed requested"},
      {17, -5, true, "a negative request is no request"},
      {17, 18, false, "another seed"},
      {1234567, 1234567, true, "the seed given as a whole"},
      {1234567, 34567, true, "the first-seed part of the seed"},
      {500000, 500000, false, "a multiple of 100000 gives a check word of the seed plus 98765"},
      {500000, 5, true, "... which is second seed 5 with the default first seed"},
  };
  // For 500000 the last five digits are 0, so the first seed becomes 98765 and the second is 5.
  // The check word then holds 598765, which a request for 500000 does not match.
  for (const Case& c : cases) {
    reset_random_generator();
    zq64in(c.written_from, 0, 0, 0);
    draw(3);
    connect(30, "seeds.txt");
    zq64wr(30);
    const Counts written = counts();
    const auto next = draw(4);
    // The main output grows over all the cases, so the refusal is looked for only in what is
    // written after this length.
    const std::size_t out_before = main_output().size();

    // Writing closed unit 30, so the file has to be connected again before it is read.
    connect(30, "seeds.txt");
    // The array is indexed from 1: WHAT(1) is the unit and WHAT(2) the requested seed.
    Array<double, 1, 6> what{};
    what[1] = 30;
    what[2] = c.what2;
    bool lseedi = false;
    rndcrd(what, "", lseedi);
    EXPECT_TRUE(lseedi) << c.why;
    const std::string out = main_output().substr(out_before);
    const bool refused = out.find("Seed file not accepted") != std::string::npos;
    EXPECT_EQ(!refused, c.accepted) << c.why << "\n" << out;
    if (c.accepted) {
      EXPECT_EQ(counts(), written) << c.why;
      EXPECT_EQ(draw(4), next) << c.why;
    } else {
      // A fresh start from the requested seed, whose state went to unit 1.
      const int seed = static_cast<int>(c.what2);
      // The expected numbers come from seeding directly. They must be drawn before unit 1 is read,
      // because the read replaces the generator's state.
      reset_random_generator();
      zq64in(seed, 0, 0, 0);
      const auto fresh = draw(4);
      bool again = false;
      zq64rd(1, -1, again);
      EXPECT_TRUE(again) << c.why << ": the fresh state on unit 1 is the requested seed's";
      EXPECT_EQ(draw(4), fresh) << c.why;
    }
  }
}

TEST_F(Rng, NotAcceptedMessageAndFreshStartFromTheDefaults) {
  zq64in(17, 0, 0, 0);
  connect(30, "seeds.txt");
  zq64wr(30);
  auto text = slurp("seeds.txt");
  text.replace(32, 8, "       5");  // a positive check word: not a seed file
  spit("seeds.txt", text);
  connect(30, "seeds.txt");
  int unit = 30;
  bool lseedi = false;
  rnread(unit, -1, lseedi);
  EXPECT_TRUE(lseedi);
  // rnread takes the unit by reference and changes it to 1, where the state of the fresh start was
  // written.
  EXPECT_EQ(unit, 1);
  EXPECT_FALSE(unit_is_open(30));
  const auto lines = lines_of(main_output());
  const std::string refusal = std::string(10, '!') + " Seed file not accepted: or corrupted or" +
                              " main seed not matching the requested one " + std::string(10, '!');
  bool found = false;
  // The bounds leave out the first and last lines, so the neighbours read below exist.
  for (std::size_t k = 1; k + 1 < lines.size(); ++k)
    if (lines[k] == refusal) {
      found = true;
      EXPECT_EQ(lines[k - 1], " ");
      EXPECT_EQ(lines[k + 1], "");
    }
  EXPECT_TRUE(found) << main_output();
  EXPECT_EQ(counts(), (Counts{98765, 12345, 0, 0}));
  EXPECT_EQ(lines_of(slurp("fort.1")).size(), 27u);
}

TEST_F(Rng, DamagedSeedFilesAbortOrStartAfresh) {
  zq64in(17, 0, 0, 0);
  zq64wr(2);
  const auto good = lines_of(slurp("fort.2"));
  auto join = [](const std::vector<std::string>& ls) {
    std::string s;
    for (const auto& l : ls) s += l + "\n";
    return s;
  };
  // Lines are numbered from 1, as in the descriptions of the cases, hence line - 1.
  auto with_line = [&](int line, const std::string& text) {
    auto ls = good;
    ls.at(line - 1) = text;
    return join(ls);
  };
  auto first_lines = [&](int n) { return join(std::vector<std::string>(good.begin(), good.begin() + n)); };

  // NoFile and Invalid are the two aborts, told apart by their reason. Fresh is a refused file: no
  // abort, but a new start from the default seeds.
  enum Outcome { NoFile, Invalid, Fresh };
  struct Case {
    std::string content;
    bool exists;
    Outcome outcome;
    const char* why;
  };
  // The low word 0 and the high word 3FF00000 make the double 1.0, just above the range [0, 1) of
  // the table entries.
  const std::string u_one = "       0" + std::string("3FF00000");
  const Case cases[] = {
      {"", false, NoFile, "no file at all"},
      {"", true, NoFile, "an empty file"},
      {with_line(1, "hello world"), true, NoFile, "a first line that is not hexadecimal"},
      {with_line(1, good[0].substr(0, 32) + "       5"), true, Fresh, "a positive check word"},
      {with_line(1, good[0].substr(0, 32)), true, Fresh, "a missing check word reads as 0"},
      {first_lines(1), true, Invalid, "the state itself is missing"},
      {first_lines(20), true, Invalid, "a file cut short"},
      {with_line(2, "       0      21" + good[1].substr(16)), true, Invalid, "lag position 0"},
      {with_line(2, "      57       0" + good[1].substr(16)), true, Invalid, "the other lag position 0"},
      {with_line(2, "      62      62" + good[1].substr(16)), true, Invalid, "lag position 98"},
      {with_line(2, "FFFFFFFF      21" + good[1].substr(16)), true, Invalid, "a negative lag position"},
      {with_line(2, good[1].substr(0, 24)), true, Invalid, "line 2 short of a field"},
      {with_line(7, good[6].substr(0, 8) + "  xyz   " + good[6].substr(16)), true, Invalid, "a table word not hex"},
      {with_line(27, good[26].substr(0, 8)), true, Invalid, "the last line short"},
      {with_line(27, u_one), true, Invalid, "a table entry of 1, outside the generator's domain"},
      {with_line(2, good[1].substr(0, 16) + "       07FF80000"), true, Invalid, "c not a number"},
      {with_line(1, "FFFFFFFF" + good[0].substr(8)), true, Invalid, "a negative count"},
  };
  for (const Case& c : cases) {
    // Each case starts without the file, so the one that needs it missing does not find the
    // previous content.
    std::filesystem::remove("seeds.txt");
    if (c.exists) spit("seeds.txt", c.content);
    connect(30, "seeds.txt");
    const std::size_t out_before = main_output().size();
    int unit = 30;
    bool lseedi = false;
    // Stays empty when rnread returns normally, which is what the Fresh cases check.
    std::string reason;
    try {
      rnread(unit, -1, lseedi);
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "ZQRM64") << c.why;
      reason = e.reason();
    }
    const std::string out = main_output().substr(out_before);
    switch (c.outcome) {
      case NoFile:
        EXPECT_EQ(reason, "NO RANDOM FILE") << c.why;
        EXPECT_NE(out.find(" **** No Random file available !!!!!! ****"), std::string::npos) << c.why;
        break;
      case Invalid:
        EXPECT_EQ(reason, "INVALID RANDOM FILE") << c.why;
        EXPECT_NE(out.find(" **** Check the Random file !! ****"), std::string::npos) << c.why;
        break;
      case Fresh:
        EXPECT_EQ(reason, "") << c.why;
        EXPECT_TRUE(lseedi) << c.why;
        EXPECT_NE(out.find("Seed file not accepted"), std::string::npos) << c.why;
        EXPECT_EQ(counts(), (Counts{98765, 12345, 0, 0})) << c.why;
        break;
    }
    // An abort leaves rnread early, so the unit is closed here before the next case replaces the
    // file and connects it again.
    unit_close(30);
  }
}

TEST_F(Rng, AHandMadeFileInsideTheDomainIsUsedUnchangedAndZeroIsADrawableNumber) {
  // All table entries 0 and c = cd: the next step gives v = 0 and c = 0, so
  // the number is exactly 0.
  std::string file = "       0       0       1       0FFFFFFFF\n";
  char line2[40];
  // c starts at one step of the arithmetic sequence, so the first subtraction brings it to exactly
  // 0.
  const std::uint64_t cd_bits = std::bit_cast<std::uint64_t>(362436069876.0 / 9007199254740992.0);
  // The format prints hexadecimal, so the starting positions 97 and 33 appear as 61 and 21.
  std::snprintf(line2, sizeof line2, "%8X%8X%8X%8X\n", 97u, 33u, static_cast<unsigned>(cd_bits & 0xFFFFFFFF),
                static_cast<unsigned>(cd_bits >> 32));
  file += line2;
  // 24 lines of four entries hold 96 of them; the short line after the loop is the 97th.
  for (int k = 0; k < 24; ++k) file += "       0       0       0       0       0       0       0       0\n";
  file += "       0       0\n";
  spit("hand.txt", file);
  connect(30, "hand.txt");
  bool lseedi = false;
  // The header has first seed 1, second seed 0 and check word -1, so a request for seed 1 matches.
  zq64rd(30, 1, lseedi);
  ASSERT_TRUE(lseedi);
  EXPECT_EQ(zqrndm(), 0.0);
  // c now goes from 0 below zero and wraps, while v is still 0. The number becomes (362436069876 +
  // 111) / 2^53, about 4.02e-5.
  const double next = zqrndm();
  EXPECT_GT(next, 0.0);
  EXPECT_LT(next, 1.0);
}

TEST_F(Rng, AnyLagPositionsOfASeedFileGiveTheModelsSequence) {
  // Seed files may hold any lag positions in 1..97. Those where a step reads
  // the entry a step up to seven before wrote (j = i + 1 .. i + 7, here or
  // after a wrap) must give the same sequence as the others, through both
  // front ends.
  struct Case {
    int i, j;
  } cases[] = {{97, 33}, {40, 41}, {97, 1}, {1, 97}, {50, 50}, {10, 74},
               {40, 42}, {40, 43}, {40, 44}, {40, 47}, {60, 95}, {93, 3}};
  for (const Case& lag : cases) {
    IntegerModel model(4711, 815);
    // The 1000 steps move the table and c away from their seeded start before the lag positions
    // are overwritten.
    for (int k = 0; k < 1000; ++k) model.next();
    model.i = lag.i;
    model.j = lag.j;
    auto words = [](std::int64_t v) {
      // The model's integers are below 2^53, so the division is exact and the file carries the
      // model's state without rounding.
      const std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(v) / IntegerModel::kOne);
      char w[20];
      std::snprintf(w, sizeof w, "%8X%8X", static_cast<unsigned>(bits & 0xFFFFFFFF), static_cast<unsigned>(bits >> 32));
      return std::string(w);
    };
    std::string file = "       0       0       1       0FFFFFFFF\n";
    char positions[20];
    std::snprintf(positions, sizeof positions, "%8X%8X", static_cast<unsigned>(lag.i), static_cast<unsigned>(lag.j));
    file += positions + words(model.c) + "\n";
    for (int k = 1; k <= 97; ++k) file += words(model.u[k]) + (k % 4 == 0 || k == 97 ? "\n" : "");
    spit("lags.txt", file);
    connect(30, "lags.txt");
    bool lseedi = false;
    zq64rd(30, 1, lseedi);
    ASSERT_TRUE(lseedi) << lag.i << " " << lag.j;
    double v[301];
    // A round draws 301 + 37 = 338 numbers, which is 47 more than three turns of the table. The 20
    // rounds therefore begin at 20 different positions, and the wraps fall at different places in
    // the blocks.
    for (int round = 0; round < 20; ++round) {
      zqrnlp(v, 301);
      for (int k = 0; k < 301; ++k) ASSERT_EQ(v[k], model.next()) << lag.i << " " << lag.j << " round " << round;
      for (int k = 0; k < 37; ++k) ASSERT_EQ(zqrndm(), model.next()) << lag.i << " " << lag.j << " round " << round;
    }
  }
}

TEST_F(Rng, RandomizCardUnitAndSeed) {
  // WHAT(1) 0 reads unit 1; a missing file there is "NO RANDOM FILE".
  Array<double, 1, 6> what{};
  bool lseedi = false;
  EXPECT_THROW(rndcrd(what, "", lseedi), RunAborted);
  // The abort must leave the flag unset.
  EXPECT_FALSE(lseedi);
  // A fresh start writes unit 1; the card with WHAT(1) = 0.6 rounds to unit 1
  // and reads it back; WHAT(2) = 17.4 asks for seed 17.
  int unit = 5;
  rninit(unit, 17, 0, 0);
  EXPECT_EQ(unit, 1);
  // The state went to unit 1 before these draws, so reading it back has to give the same three
  // numbers again.
  const auto first = draw(3);
  what[1] = 0.6;
  what[2] = 17.4;
  rndcrd(what, "", lseedi);
  EXPECT_TRUE(lseedi);
  EXPECT_EQ(draw(3), first);
  EXPECT_EQ(main_output().find("Seed file not accepted"), std::string::npos);
}

}  // namespace
