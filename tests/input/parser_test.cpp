// Splitting of free-format lines and region expressions, the number tests of
// the card grammar, and the defined values in free-format elements.
#include <gtest/gtest.h>

#include "../support/child.h"
#include "input/cardtext.h"
#include "input/names.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "input/zqoram.h"
#include "records/global.h"
#include "runtime/abort.h"

namespace {

std::vector<std::string> split(const std::string& line) {
  zqora::ParseResult r;
  zqora::parse(line, r, static_cast<int>(line.size()));
  std::vector<std::string> v;
  // Elements count from 1. length can be larger than the text kept, as the 200-character case
  // below shows, so the cut is limited to 60.
  for (int i = 1; i <= r.nelem; ++i)
    v.push_back(std::string(r.txelem[i].view().substr(0, static_cast<std::size_t>(std::min(r.length[i], 60)))));
  return v;
}

TEST(Parse, ElementsAndSeparators) {
  using V = std::vector<std::string>;
  struct Case {
    std::string line;
    V elements;
  };
  // Blanks next to a comma belong to it, so "A , B" has two elements. Two commas in a row, or one
  // at either end of the line, produce an empty element, but blanks at the ends do not. An empty
  // line still counts as one empty element.
  const Case cases[] = {
      {"A,B", {"A", "B"}},         {"A B", {"A", "B"}},       {"A , B", {"A", "B"}},
      {"A, B", {"A", "B"}},        {"A,,B", {"A", "", "B"}},  {"A, ,B", {"A", "", "B"}},
      {",A", {"", "A"}},           {"A,", {"A", ""}},         {"A", {"A"}},
      {"A ,B", {"A", "B"}},        {"", {""}},                {"A/B;C\\D:E", {"A", "B", "C", "D", "E"}},
      {"  BEAM  1.0  ", {"BEAM", "1.0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.line), c.elements) << "'" << c.line << "'";
}

TEST(Parse, LongLinesAreCappedNotOverrun) {
  std::string line;
  // A hundred one-letter elements are more than kMaxElements, so the count has to stop there.
  for (int i = 0; i < 100; ++i) line += "x ";
  EXPECT_EQ(split(line).size(), static_cast<std::size_t>(zqora::kMaxElements));
  zqora::ParseResult r;
  std::string big(200, 'y');
  zqora::parse(big, r, 200);
  EXPECT_EQ(r.nelem, 1);
  // The length reported is that of the input, not of the text that was kept.
  EXPECT_EQ(r.length[1], 200);
}

std::vector<std::string> rsplit(const std::string& line) {
  std::vector<std::string> el;
  std::vector<int> len;
  int n = 0;
  zqora::rparse(line, el, n, len, 60, static_cast<int>(line.size()));
  return el;
}

TEST(Parse, RegionExpressions) {
  using V = std::vector<std::string>;
  // The number after the region name stays bare, a body without a sign gets an explicit plus, and
  // a written sign becomes an element of its own.
  EXPECT_EQ(rsplit("REG 5 B1 -B2"), (V{"REG", "5", "+", "B1", "-", "B2"}));
  // Here the minus belongs to the number in second place, so "-3" is not split as "-B2" is.
  EXPECT_EQ(rsplit("REG -3 B1"), (V{"REG", "-3", "+", "B1"}));
  EXPECT_EQ(rsplit("| B3 (B4 B5)"), (V{"|", "+", "B3", "(", "+", "B4", "+", "B5", ")"}));
  EXPECT_EQ(rsplit("B6"), (V{"+", "B6"}));
  EXPECT_EQ(rsplit("END"), (V{"END"}));
  // The # takes the place of the sign, so B1 gets no plus.
  EXPECT_EQ(rsplit("#B1 +B2"), (V{"#", "B1", "+", "B2"}));
  zqtest::TempDir dir;
  // The lone parenthesis stops the run, so it is parsed in a child process, and the reason is read
  // from the log it leaves.
  auto r = zqtest::run_child(dir.path(), [] {
    return zqora::run_program([] { rsplit("("); });
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find("reason  NELEM=1, IMPOSSIBLE IC1!!"), std::string::npos);
}

TEST(CardText, NumberTests) {
  using zqora::cardtext::lnumch;
  using zqora::cardtext::lnumst;
  using zqora::cardtext::lunust;
  struct Case {
    const char* text;
    bool number;
  };
  // The grammar is looser than that of C++: blanks inside a number are ignored, the exponent may
  // lack digits, and d or g may stand for E. Yet a digit must come before the exponent letter, and
  // a sign after the first digits needs that letter, so "1-2" and "1.5+3" fail.
  const Case cases[] = {
      {"1.5E+3", true}, {" -.5", true},   {"1 2", true},   {"2d-3", true},  {"1E", true},   {"+1.E-5", true},
      {"1.2.3", false}, {"E5", false},    {".e5", false},  {"+-1", false},  {"1e5e5", false}, {"1-2", false},
      {"-E5", false},   {"1.5+3", false}, {"12", true},    {"1g3", true},   {"abc", false},
  };
  for (const auto& c : cases) {
    int n = static_cast<int>(std::string_view(c.text).size());
    EXPECT_EQ(lunust(c.text, n), c.number) << c.text;
    EXPECT_EQ(lnumst(c.text, n), c.number) << c.text;
  }
  // Blank fields are where the two tests differ. With lfrfmt off, lnumst takes a blank as a number
  // and lunust does not; with it on, lnumst refuses it too.
  zqora::GLOBAL.lfrfmt = false;
  EXPECT_TRUE(lnumst("          ", 10));
  EXPECT_TRUE(lnumst("", 0));
  EXPECT_FALSE(lunust("          ", 10));
  zqora::GLOBAL.lfrfmt = true;
  EXPECT_FALSE(lnumst("          ", 10));
  // The flag is global, so it is put back for whatever runs next in this process.
  zqora::GLOBAL.lfrfmt = false;
  EXPECT_TRUE(lnumch("  +17  "));
  EXPECT_FALSE(lnumch("+"));
  // Unlike the tests above, lnumch does not accept a blank between digits, though it allows blanks
  // around the number.
  EXPECT_FALSE(lnumch("1 7"));
  EXPECT_TRUE(lnumch("   "));
}

TEST(DefinedValuesInElements, Substitution) {
  zqtest::TempDir dir;
  // Run in a child: the errors end the run.
  auto run = [&](const std::string& elem, bool text_values) {
    // The lambdas given to the child capture nothing, so the element and the flag reach them
    // through statics set before it starts.
    static std::string e;
    static bool tv;
    e = elem;
    tv = text_values;
    auto r = zqtest::run_child(dir.path(), [] {
      int lu = 5;
      // One definition of each sort: a number, a negative number, a text and a name without a
      // value.
      zqora::lflprp("#define X 3", lu);
      zqora::lflprp("#define M -2", lu);
      zqora::lflprp("#define T 'abc'", lu);
      zqora::lflprp("#define N", lu);
      int st = zqora::run_program([] {
        zqora::ParseResult p;
        zqora::parse(e, p, static_cast<int>(e.size()));
        if (tv) zqora::ckvldf(p, p.nelem);
        else zqora::ckdfvl(p, p.nelem);
        zqtest::spit("elem.txt", std::string(p.txelem[1].view().substr(0, static_cast<std::size_t>(p.length[1]))));
      });
      return st;
    });
    std::string out = zqtest::slurp(dir / "elem.txt");
    // Removed after reading, so that a case that stops early cannot show the element of the case
    // before.
    std::filesystem::remove(dir / "elem.txt");
    // The string is the element after substitution; when the run failed, a bar and the error text
    // follow it.
    return std::make_pair(r.status, out + (r.status ? "|" + zqtest::slurp(dir / "fort.11") + r.err : ""));
  };
  // The sign before $ is combined with that of the value, so -$M with M = -2 gives +2. An element
  // with its own sign gets a leading blank, which plain $X does not have.
  EXPECT_EQ(run("+$X", false).second, " +3.00000000000000    ");
  EXPECT_EQ(run("$X", false).second, "+3.00000000000000    ");
  EXPECT_EQ(run("-$X", false).second, " -3.00000000000000    ");
  EXPECT_EQ(run("-$M", false).second, " +2.00000000000000    ");
  // ckvldf accepts a text value, while ckdfvl stops on the same $T further down.
  EXPECT_EQ(run("$T", true).second, "abc");
  auto bad = run("A$X", false);
  EXPECT_EQ(bad.first, 1);
  EXPECT_NE(bad.second.find("reason CHARACTER != +/- BEFORE $"), std::string::npos);
  auto null = run("$", false);
  EXPECT_NE(null.second.find("reason NULL VALUE AFTER $"), std::string::npos);
  auto text = run("$T", false);
  EXPECT_NE(text.second.find("STOP INVALID PREPROCESSOR VALUE IN CKDFVL statement executed"), std::string::npos);
  // A name without a value is refused by the text variant as well, with a message that still names
  // CKDFVL.
  auto none = run("$N", true);
  EXPECT_NE(none.second.find("INVALID PREPROCESSOR VALUE IN CKDFVL"), std::string::npos);
}

}  // namespace
