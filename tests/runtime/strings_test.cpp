// Text utilities on blank-padded fields: case conversion, first and last
// non-blank positions, chemical symbols to atomic numbers.
#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/chemsym.h"

using namespace zqora;

namespace {

TEST(Strings, CaseConversionTouchesOnlyAsciiLetters) {
  // Digits, blanks, punctuation, a tab and the bytes of an accented letter
  // stay; the whole length is converted, trailing blanks included.
  std::string card = "aZ9 _\t\xc3\xa9xY   ";
  std::string up = card, down = card;
  go2ucs(up);
  go2lcs(down);
  EXPECT_EQ(up, "AZ9 _\t\xc3\xa9XY   ");
  EXPECT_EQ(down, "az9 _\t\xc3\xa9xy   ");
}

TEST(Strings, FirstAndLastNonBlank) {
  struct Case {
    const char* card;
    int first, last;
  } cases[] = {
      {"          ", 11, 0},  // all blank: length + 1 and 0
      {"", 1, 0},             // empty text
      {"  ab c  ", 3, 6},
      {"\t ", 1, 1},          // a tab is no blank
      {"x", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ifnbln(c.card), c.first) << '"' << c.card << '"';
    EXPECT_EQ(lstnbl(c.card), c.last) << '"' << c.card << '"';
  }
}

TEST(Strings, ChemicalSymbolInThreeCases) {
  struct Case {
    const char* so;
    int z;
  } cases[] = {
      {"C ", 6},  {" C", 6},  {"c ", 6},   {"fe", 26},  {"FE", 26}, {"Fe", 26},
      {"fE", -1},  // mixed case other than the standard one
      {"Xx", -1},  {"  ", -1}, {" H", 1},  {"Ds", 110}, {"DS", 110}, {"u ", 92},
  };
  for (const Case& c : cases) EXPECT_EQ(iztnum(c.so), c.z) << '"' << c.so << '"';
}

}  // namespace
