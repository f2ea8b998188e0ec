// Blank-padded texts: assignment from a part of the text itself.
#include "records/fstring.h"

#include <gtest/gtest.h>

namespace {

TEST(FString, AssignFromAViewOfItself) {
  // Dropping leading blanks shifts the text left over itself.
  zqora::FString<12> s("   abc def");
  s = s.view().substr(3);
  EXPECT_EQ(s.str(), "abc def     ");
  // Shifting right over itself, cut at the length.
  zqora::FString<8> t("abcdefgh");
  zqora::ftext_assign(t.data() + 2, 6, t.view());
  EXPECT_EQ(t.str(), "ababcdef");
}

}  // namespace
