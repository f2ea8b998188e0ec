// Six significant digits of single-precision file values.
#include <gtest/gtest.h>

#include "lowneut/wrea8.h"

namespace {

using zqora::wrea8;

TEST(Wrea8, KeepsSixSignificantDigits) {
  struct Case {
    float x;
    double expect;
  } cases[] = {
      {283.8f, 283.8},          {88004.5f, 88004.5},      {1021998.125f, 1022000.0}, {4.34066f, 4.34066},
      {0.5f, 0.5},              {0.0123456789f, 0.0123457}, {-7.3205f, -7.3205},
      {2.5e-12f, 2.5e-12},      {123456789.0f, 123457000.0}, {0.0f, 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(wrea8(c.x), c.expect) << c.x;
  // Beyond the exact powers of ten the result is the nearest double.
  EXPECT_DOUBLE_EQ(wrea8(1.2345675e-20f), 1.23457e-20);
}

TEST(Wrea8, HalvesGoAwayFromZero) {
  // Exact integers whose seventh digit is a 5.
  EXPECT_EQ(wrea8(1234565.0f), 1234570.0);
  EXPECT_EQ(wrea8(-1234565.0f), -1234570.0);
  EXPECT_EQ(wrea8(1000000.5f), 1000000.0);
}

}  // namespace
