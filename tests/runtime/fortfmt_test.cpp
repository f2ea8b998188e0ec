// Formatted output, free-form output and field input.
#include "runtime/fortfmt.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// The run enables the arithmetic traps; formatting and reading fields must
// never raise them, whatever the value.
class TrapsOn {
 public:
  TrapsOn() : old_(fegetexcept()) {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  ~TrapsOn() {
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(old_);
  }

 private:
  int old_;
};

// --- Reference table made by the Fortran compiler ----------------------------
// tests/runtime/fortfmt_oracle.txt is written by tools/fortran/make_fmt_oracle.sh;
// each case holds a format, its items and the records the compiler wrote.

struct OracleCase {
  std::string format;
  std::vector<std::string> texts;  // storage of the text items
  std::vector<FItem> items;
  std::vector<std::string> expected;
  std::string described;  // the items in readable form, for failure messages
};

std::vector<OracleCase> load_oracle() {
  std::ifstream in(std::string(ZQORA_SOURCE_DIR) + "/tests/runtime/fortfmt_oracle.txt");
  std::vector<OracleCase> cases;
  std::string line;
  enum { Outside, Items, Records } state = Outside;
  // Items are built after the case is complete, so that the text storage does not move.
  struct Raw {
    char kind;
    std::string value;
  };
  std::vector<Raw> raw;
  while (std::getline(in, line)) {
    if (state != Records && line.rfind("@@ ", 0) == 0) {
      cases.emplace_back();
      cases.back().format = line.substr(3);
      raw.clear();
      state = Items;
    } else if (state == Items && line == "@=") {
      OracleCase& c = cases.back();
      for (const Raw& r : raw)
        if (r.kind == 'A') c.texts.push_back(r.value);
      std::size_t t = 0;
      std::ostringstream desc;
      for (const Raw& r : raw) {
        switch (r.kind) {
          case 'I':
            c.items.emplace_back(static_cast<long long>(std::stoll(r.value)));
            desc << r.value << ' ';
            break;
          case 'R': {
            std::uint64_t bits = std::stoull(r.value, nullptr, 16);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            c.items.emplace_back(d);
            char b[40];
            std::snprintf(b, sizeof b, "%.17g ", d);
            desc << b;
            break;
          }
          case 'A':
            c.items.emplace_back(std::string_view(c.texts[t++]));
            desc << '\'' << r.value << "' ";
            break;
          case 'L':
            c.items.emplace_back(r.value == "T");
            desc << r.value << ' ';
            break;
        }
      }
      c.described = desc.str();
      state = Records;
    } else if (state == Items && line.size() >= 3 && line[0] == '@') {
      std::string v = line.substr(3);
      if (line[1] == 'A') v = v.substr(v.find(' ') + 1);
      raw.push_back({line[1], v});
    } else if (state == Records && line == "@end") {
      state = Outside;
    } else if (state == Records) {
      cases.back().expected.push_back(line);
    }
  }
  return cases;
}

TEST(FortfmtOracle, RecordsMatchTheCompilersByteForByte) {
  std::vector<OracleCase> cases = load_oracle();
  ASSERT_GT(cases.size(), 1000u) << "reference table missing or truncated";
  TrapsOn traps;
  int failures = 0;
  for (const OracleCase& c : cases) {
    std::vector<std::string> got = format_fmt(c.format, std::span<const FItem>(c.items));
    if (got != c.expected) {
      std::ostringstream msg;
      msg << c.format << " with " << c.described << "\n";
      for (const auto& r : c.expected) msg << "  want [" << r << "]\n";
      for (const auto& r : got) msg << "  got  [" << r << "]\n";
      ADD_FAILURE() << msg.str();
      if (++failures > 40) break;
    }
  }
}

// --- Format handling beyond the table -------------------------------------------

TEST(Fortfmt, OuterParenthesesAreOptional) {
  EXPECT_EQ(format_fmt("1X,'n=',I3", {5}), format_fmt("(1X,'n=',I3)", {5}));
  // Two top-level groups: the format is used again from the second.
  EXPECT_EQ(format_fmt("(1X,I2),(I3)", {1, 2, 3}), (std::vector<std::string>{"  1  2", "  3"}));
  EXPECT_EQ(format_fmt("  ( I3 , F6.2 )  ", {7, 2.5}), (std::vector<std::string>{"  7  2.50"}));
}

TEST(Fortfmt, DoubleQuoteItemAndLowerCase) {
  EXPECT_EQ(format_fmt("(dq,a,dq,1x,i2)", {"x", 3}), (std::vector<std::string>{"\"x\"  3"}));
  EXPECT_EQ(format_fmt("(1p,e10.3)", {1.5}), (std::vector<std::string>{" 1.500E+00"}));
}

TEST(Fortfmt, TextJoinedWithLineEnds) {
  FItem items[] = {1, 2};
  EXPECT_EQ(format_fmt_text("(I2/I2)", items), " 1\n 2\n");
}

TEST(Fortfmt, ValuesOfTheOtherNumericKindAreConverted) {
  EXPECT_EQ(format_fmt("(F6.1,I4)", {3, 12.7}), (std::vector<std::string>{"   3.0  12"}));
  EXPECT_EQ(format_fmt("(I4,A3)", {"ab", 1}), (std::vector<std::string>{"*******"}));
}

TEST(Fortfmt, WideIntegersAndHexOfWideValues) {
  EXPECT_EQ(format_fmt("(I20)", {static_cast<long long>(INT64_MIN)}),
            (std::vector<std::string>{"-9223372036854775808"}));
  EXPECT_EQ(format_fmt("(Z10)", {static_cast<long long>(0x1234567890LL)}), (std::vector<std::string>{"1234567890"}));
  EXPECT_EQ(format_fmt("(Z8)", {static_cast<unsigned>(0xDEADBEEFu)}), (std::vector<std::string>{"DEADBEEF"}));
}

TEST(Fortfmt, HandMadeZ8FieldIsTheFieldOfTheFormat) {
  // Every digit value at every position (with the blanks before it), the
  // words of every length, and zero.
  std::vector<std::uint32_t> words = {0u, 0xFFFFFFFFu, 0x80000000u, 0x89ABCDEFu, 0x76543210u, 0x0F0F0F0Fu};
  for (int pos = 0; pos < 8; ++pos)
    for (std::uint32_t d = 0; d < 16; ++d) words.push_back(d << (4 * pos) | (pos > 0 ? 0x9u : 0u));
  for (int n = 1; n <= 8; ++n) words.push_back(0xFFFFFFFFu >> (32 - 4 * n));
  for (const std::uint32_t w : words) {
    char field[9] = "........";
    EXPECT_EQ(put_z8(field, w), field + 8);
    EXPECT_EQ(std::string(field), format_fmt("(Z8)", {w})[0]) << std::hex << w;
  }
}

TEST(Fortfmt, InfinityAndNaN) {
  double inf = std::numeric_limits<double>::infinity();
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(format_fmt("(F10.3,E9.2,F4.1,F2.0)", {inf, -inf, -inf, nan}),
            (std::vector<std::string>{"  Infinity-Infinity-Inf**"}));
  EXPECT_EQ(format_fmt("(G12.4)", {nan}), (std::vector<std::string>{"         NaN"}));
}

TEST(Fortfmt, InvalidFormatAborts) {
  // The abort report goes to the main output and the error log: keep them in a temporary directory.
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("fortfmt_abort_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  reset_units();
  ASSERT_TRUE(unit_open(11, (dir / "out").string(), OpenSpec{}));
  ASSERT_TRUE(unit_open(15, (dir / "err").string(), OpenSpec{}));
  for (const char* f : {"(I5", "(Q5)", "('abc)", "(F10)", "(I3))", "(0(I3))", "(-I3)", "(E12.4E)", "(E130.110)", "(200P,F5.1)", "(-3X,I2)", "(0X,I2)", "(T0,I2)"}) {
    EXPECT_THROW(format_fmt(f, {1}), RunAborted) << f;
  }
  unit_close(11);
  std::ifstream in(dir / "out");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind(" Abort called from FORTFMT reason INVALID FORMAT (I5: unbalanced parenthesis", 0), 0u)
      << first;
  reset_units();
  fs::remove_all(dir);
}

TEST(Fortfmt, ReversionToAGroupWithoutValuesStops) {
  // Items remain but the part used again takes none: one record, no endless loop.
  EXPECT_EQ(format_fmt("(I3,('x'))", {1, 2}), (std::vector<std::string>{"  1x", "x"}));
  EXPECT_EQ(format_fmt("('only')", {1, 2}), (std::vector<std::string>{"only"}));
}

TEST(Fortfmt, WriteFmtWritesEachRecordOnTheUnit) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("fortfmt_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string name = (dir / "out.txt").string();
  reset_units();
  ASSERT_TRUE(unit_open(31, name, OpenSpec{}));
  write_fmt(31, "(1X,'Starting location:',I8)", {42});
  write_fmt(31, "(I3)", {1, 2});
  write_free(31, {"a", 2.5});
  write_free(31);
  // Formatted once for several units: each gets every record.
  std::string other = (dir / "other.txt").string();
  ASSERT_TRUE(unit_open(32, other, OpenSpec{}));
  const int units[] = {31, 32};
  write_fmt_units(units, "(I3)", {7, 8});
  unit_close(31);
  unit_close(32);
  auto text_of = [](const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(text_of(name), " Starting location:      42\n  1\n  2\n a  2.5\n\n  7\n  8\n");
  EXPECT_EQ(text_of(other), "  7\n  8\n");
  reset_units();
  fs::remove_all(dir);
}

// --- Free-form output -------------------------------------------------------------

TEST(FortfmtFree, ItemLayout) {
  struct Case {
    FItem item;
    const char* want;
  } cases[] = {
      {0.0, "  0."},
      {-0.0, "  0."},
      {1.0, "  1."},
      {-1.5, " -1.5"},
      {100.0, "  100."},
      {0.1, "  0.1"},                            // 9 digits make 0.1 exact again
      {1.0 / 3.0, "  0.333333333"},
      {2.0 / 3.0, "  0.666666667"},               // rounded at the ninth digit
      {123456789.0, "  123456789."},              // exponent 8: still plain
      {999999999.4, "  999999999."},
      {999999999.6, "  1.E+09"},                  // rounds up into exponent 9
      {1.0e9, "  1.E+09"},
      {-1.25e10, " -1.25E+10"},
      {1.0e-4, "  0.0001"},                       // exponent -4: plain
      {1.23456789e-4, "  0.000123456789"},
      {9.99999999e-5, "  9.99999999E-05"},        // exponent -5
      {1.0e-5, "  1.E-05"},
      {6.02214076e23, "  6.02214076E+23"},
      {1.0e100, "  1.E+100"},
      {-2.5e-300, " -2.5E-300"},
      {3.14159265358979, "  3.14159265"},
      {42, " 42"},
      {-7, " -7"},
      {0, " 0"},
      {true, " T"},
      {false, " F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_free(std::span<const FItem>(&c.item, 1)), std::vector<std::string>{c.want}) << c.want;
  }
}

TEST(FortfmtFree, TextsAndLineLayout) {
  // A text is unchanged, with one blank in front when it starts a line.
  EXPECT_EQ(format_free(std::vector<FItem>{"Total:", 5, "events"}), std::vector<std::string>{" Total: 5events"});
  EXPECT_EQ(format_free(std::vector<FItem>{}), std::vector<std::string>{""});
  // Lines stop short of column 80: 19 items of 4 columns fill 76 columns;
  // one more would reach column 80 and starts a new line.
  std::vector<FItem> many(20, FItem(100));
  std::vector<std::string> lines = format_free(many);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 76u);
  EXPECT_EQ(lines[1], " 100");
  // An item that ends exactly at column 79 stays on the line.
  std::string t74(74, 'a');
  lines = format_free(std::vector<FItem>{t74, 100, 7});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " " + t74 + " 100");
  EXPECT_EQ(lines[1], " 7");
  // A text that starts a new line gets its blank there.
  lines = format_free(std::vector<FItem>{t74, "abcde"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], " abcde");
  // A text longer than a line stands alone on its own line.
  std::string t100(100, 'b');
  lines = format_free(std::vector<FItem>{1, t100, 2});
  EXPECT_EQ(lines, (std::vector<std::string>{" 1", " " + t100, " 2"}));
}

// --- Field input --------------------------------------------------------------------

TEST(FortfmtInput, RealFields) {
  TrapsOn traps;
  struct Case {
    const char* field;
    int d;
    double want;
  } cases[] = {
      {"", 0, 0.0},
      {"          ", 3, 0.0},
      {"12", 0, 12.0},
      {"        12", 0, 12.0},
      {"1 2", 0, 12.0},           // blanks inside are ignored
      {"25", 3, 0.025},           // implied decimals
      {"-25", 3, -0.025},
      {"2.5", 3, 2.5},            // an explicit point wins
      {"1.5+3", 0, 1500.0},       // exponent without its letter
      {"1.5-3", 0, 1.5e-3},
      {"1.5E3", 0, 1500.0},
      {"1.5e 3", 0, 1500.0},
      {"1.5D+03", 0, 1500.0},
      {"1.5d-3", 0, 1.5e-3},
      {"15E2", 1, 150.0},         // implied decimals also with an exponent
      {".5", 0, 0.5},
      {"5.", 0, 5.0},
      {"+7", 0, 7.0},
      {"0.1", 0, 0.1},
      {"1.7976931348623157E308", 0, 1.7976931348623157e308},
      {"1E-400", 0, 0.0},
  };
  for (const Case& c : cases) {
    auto v = read_real_field(c.field, c.d);
    ASSERT_TRUE(v.has_value()) << c.field;
    EXPECT_EQ(*v, c.want) << "'" << c.field << "' d=" << c.d;
  }
  for (const char* bad : {"abc", "1.5E", "1.2.3", "-", ".", "E5", "1.5x", "1e999", "-1D400", "12,5", "1.5E+", "nan", "inf"}) {
    EXPECT_FALSE(read_real_field(bad, 0).has_value()) << bad;
  }
}

TEST(FortfmtInput, IntegerAndHexFields) {
  EXPECT_EQ(read_int_field("     "), 0);
  EXPECT_EQ(read_int_field("  -1 2 "), -12);
  EXPECT_EQ(read_int_field("+42"), 42);
  EXPECT_EQ(read_int_field("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(read_int_field("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"9223372036854775808", "1.5", "12a", "-", "--1", "0x10"})
    EXPECT_FALSE(read_int_field(bad).has_value()) << bad;

  EXPECT_EQ(read_hex_field("       0"), 0);
  EXPECT_EQ(read_hex_field("        "), 0);
  EXPECT_EQ(read_hex_field("FFFFFFFF"), -1);
  EXPECT_EQ(read_hex_field("80000000"), INT32_MIN);
  EXPECT_EQ(read_hex_field("  1 2ab"), 0x12ab);
  EXPECT_EQ(read_hex_field("7fffffff"), INT32_MAX);
  EXPECT_EQ(read_hex_field("1FFFFFFFF"), -1);  // low 32 bits
  for (const char* bad : {"G0", "-1", "12.", "0x1"}) EXPECT_FALSE(read_hex_field(bad).has_value()) << bad;
}

TEST(FortfmtInput, HexFieldsReadBackWhatZ8Wrote) {
  for (std::int32_t v : {0, 1, -1, 255, INT32_MIN, INT32_MAX, 305419896, -123456789}) {
    std::string f = format_fmt("(Z8)", {v})[0];
    EXPECT_EQ(read_hex_field(f), v) << f;
  }
}

TEST(FortfmtInput, FreeForm) {
  TrapsOn traps;
  int i = 0, j = 0;
  double x = 0, y = 0;
  std::string s, t;
  EXPECT_TRUE(read_free("  12, 3.5 -2 1.5d2", {i, x, j, y}));
  EXPECT_EQ(i, 12);
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(j, -2);
  EXPECT_EQ(y, 150.0);

  // Repeats, and a slash that leaves the remaining targets as they were.
  double a = -1, b = -1, c = -1, d = -1;
  EXPECT_TRUE(read_free("2*0.5 /", {a, b, c, d}));
  EXPECT_EQ(a, 0.5);
  EXPECT_EQ(b, 0.5);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, -1);

  // Null values (empty between commas, r* alone) keep the target too.
  a = b = c = d = -1;
  EXPECT_TRUE(read_free("1,,3, 2*", {a, b, c, d}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, -1);

  // Texts: quoted (with doubled quotes and separators inside) or bare.
  EXPECT_TRUE(read_free("'it''s, here' bare \"x\"", {s, t, i}) == false);  // "x" is no integer
  EXPECT_EQ(s, "it's, here");
  EXPECT_EQ(t, "bare");
  EXPECT_TRUE(read_free("\"a b\",cd", {s, t}));
  EXPECT_EQ(s, "a b");
  EXPECT_EQ(t, "cd");

  // Failures: too few values, bad characters, real for an integer, open quote.
  EXPECT_FALSE(read_free("1 2", {i, j, x}));
  EXPECT_FALSE(read_free("abc", {x}));
  EXPECT_FALSE(read_free("1.5", {i}));
  EXPECT_FALSE(read_free("'abc", {s}));
  EXPECT_FALSE(read_free("99999999999", {i}));
  EXPECT_FALSE(read_free("", {x}));
  EXPECT_FALSE(read_free("1e400", {x}));
  EXPECT_TRUE(read_free("3600", {x}));
  EXPECT_EQ(x, 3600.0);
  EXPECT_TRUE(read_free("1.5+3", {x}));
  EXPECT_EQ(x, 1500.0);
}

// The bits strtod gives for a number's text.
std::uint64_t strtod_bits(const std::string& text) {
  double v = std::strtod(text.c_str(), nullptr);
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
std::uint64_t bits_of(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(FortfmtInput, RealsReadToTheDoublesOfStrtod) {
  TrapsOn traps;
  // Around the limits of exact integers (2^53) and exact powers of ten
  // (10^22), with many digits, leading and trailing zeros, signed zeros,
  // and the ends of the range.
  for (const char* text :
       {"9007199254740992", "9007199254740993", "9007199254740991e22", "9007199254740993e-22", "1e22", "1e23",
        "1e-22", "1e-23", "1234567890123456789", "12345678901234567890", "123456789012345678901",
        "0.000000000000000000001", "00000000000000000000000000012.5", "12.50000000000000000000000000", "0.1",
        "0.30000000000000004", "-0", "-0.0e5", "+0.", "-1.5e-7", "123.456e-20", "4.9e-324", "2.2250738585072014e-308",
        "1.7976931348623157e308", "8.9884656743115795e307", "1.096478E-01", "-2.5e+00", "3.0000001e-38"}) {
    double x = 12345.0;
    ASSERT_TRUE(read_free(text, {x})) << text;
    EXPECT_EQ(bits_of(x), strtod_bits(text)) << text;
  }
  // Implied decimals: the digits scaled by the field's power of ten.
  for (const char* digits : {"25", "-9007199254740993", "123456789", "7"}) {
    auto v = read_real_field(digits, 5);
    ASSERT_TRUE(v.has_value()) << digits;
    EXPECT_EQ(bits_of(*v), strtod_bits(std::string(digits) + "e-5")) << digits;
  }
}

// Every number of the shipped neutrino cross-section tables reads to the
// double strtod makes of its text.
TEST(FortfmtInput, ShippedNeutrinoTablesReadToTheDoublesOfStrtod) {
  TrapsOn traps;
  std::ifstream in(std::string(ZQORA_SOURCE_DIR) + "/data/nunstab.data");
  ASSERT_TRUE(in.good());
  std::string line;
  long numbers = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      char* end = nullptr;
      std::strtod(w.c_str(), &end);
      if (end == w.c_str() || *end != '\0') continue;  // not a number (the title lines)
      double x = 0.0;
      ASSERT_TRUE(read_free(w, {x})) << w;
      ASSERT_EQ(bits_of(x), strtod_bits(w)) << w;
      ++numbers;
    }
  }
  EXPECT_GT(numbers, 10000);
}

}  // namespace
}  // namespace zqora
